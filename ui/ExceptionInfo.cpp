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

}  // namespace

// The C++ library's demangler is 46 KB of the DLL; exceptions are classes, whose type names
// are short: std::bad_alloc is "St9bad_alloc", a::b::E is "N1a1b1EE". Anything else (templates,
// local classes, ABI tags) keeps its mangled name, which still says what it was.
std::string ReadableTypeName(std::string_view mangled) {
    std::string_view rest = mangled;
    std::string out;
    const bool nested = !rest.empty() && rest.front() == 'N';
    if (nested) rest.remove_prefix(1);
    if (rest.substr(0, 2) == "St") {
        out = "std::";
        rest.remove_prefix(2);
    }
    if (!ReadSourceName(rest, out)) return std::string(mangled);
    while (nested && !rest.empty() && rest.front() != 'E') {
        out += "::";
        if (!ReadSourceName(rest, out)) return std::string(mangled);
    }
    if (nested) {
        if (rest.empty()) return std::string(mangled);
        rest.remove_prefix(1);
    }
    return rest.empty() ? out : std::string(mangled);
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
