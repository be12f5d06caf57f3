#include "ExceptionInfo.h"

#include <cxxabi.h>

#include <cctype>
#include <typeinfo>

#include "Exception.h"
#include "Utf8.h"

namespace {

// Reads one <length><identifier> of a mangled name into out; false when there is none.
bool ReadSourceName(std::string_view& rest, std::string& out) {
    std::size_t length = 0, digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
        length = length * 10 + static_cast<std::size_t>(rest[digits] - '0');
        if (++digits > 4) return false;
    }
    if (digits == 0 || length == 0 || rest.size() - digits < length) return false;
    out += rest.substr(digits, length);
    rest.remove_prefix(digits + length);
    return true;
}

// The C++ names of the one-letter codes of built-in types.
std::string_view BuiltInType(char code) {
    switch (code) {
        case 'v':
            return "void";
        case 'b':
            return "bool";
        case 'c':
            return "char";
        case 'a':
            return "signed char";
        case 'h':
            return "unsigned char";
        case 'w':
            return "wchar_t";
        case 's':
            return "short";
        case 't':
            return "unsigned short";
        case 'i':
            return "int";
        case 'j':
            return "unsigned int";
        case 'l':
            return "long";
        case 'm':
            return "unsigned long";
        case 'x':
            return "long long";
        case 'y':
            return "unsigned long long";
        case 'f':
            return "float";
        case 'd':
            return "double";
        case 'e':
            return "long double";
        default:
            return {};
    }
}

// Reads one type from the front of rest into out: a built-in type, a class (St for std::,
// N...E for a nested name), or a pointer to or const form of one; false for anything else.
bool ReadType(std::string_view& rest, std::string& out) {
    if (rest.empty()) return false;
    if (rest.front() == 'P' || rest.front() == 'K') {
        const char modifier = rest.front();
        rest.remove_prefix(1);
        if (!ReadType(rest, out)) return false;
        out += modifier == 'P' ? "*" : " const";
        return true;
    }
    if (const std::string_view builtIn = BuiltInType(rest.front()); !builtIn.empty()) {
        out += builtIn;
        rest.remove_prefix(1);
        return true;
    }
    const bool nested = rest.front() == 'N';
    if (nested) rest.remove_prefix(1);
    if (rest.substr(0, 2) == "St") {
        out += "std::";
        rest.remove_prefix(2);
    }
    if (!ReadSourceName(rest, out)) return false;
    if (!nested) return true;
    while (!rest.empty() && rest.front() != 'E') {
        out += "::";
        if (!ReadSourceName(rest, out)) return false;
    }
    if (rest.empty()) return false;
    rest.remove_prefix(1);
    return true;
}

}  // namespace

// The C++ library's demangler is 46 KB of the DLL, and what is thrown has short type names:
// std::bad_alloc is "St9bad_alloc", a::b::E is "N1a1b1EE", int is "i", const char* is "PKc".
// Anything else (templates, local classes, ABI tags) keeps its mangled name, which still says
// what it was.
std::string ReadableTypeName(std::string_view mangled) {
    std::string_view rest = mangled;
    std::string out;
    return ReadType(rest, out) && rest.empty() ? out : std::string(mangled);
}

TExceptionInfo DescribeException(const std::exception_ptr& error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            return {e.ClassName(), e.Message()};
        } catch (const std::exception& e) {
            return {ReadableTypeName(typeid(e).name()), Utf8ToUtf16(e.what())};
        } catch (...) {
            const std::type_info* type = abi::__cxa_current_exception_type();
            return {type ? ReadableTypeName(type->name()) : std::string("unknown"), u""};
        }
    } catch (...) {
        return {"unknown", u""};  // out of memory while describing
    }
}
