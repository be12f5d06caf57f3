/*
 * Turns a caught exception into a type name and a message by throwing it again and letting a chain
 * of handlers sort it.
 */
#include "ExceptionInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Exception.h"
#include "Utf8.h"

namespace {

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

}  // namespace

TExceptionInfo DescribeException(const std::exception_ptr& error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            return {e.ClassName(), e.Message()};
        } catch (const std::exception& e) {
            return {Demangle(typeid(e).name()), Utf8ToUtf16(e.what())};
        } catch (...) {
            // Inside a handler the ABI still knows the type in flight, even one without a class,
            // such as a thrown int.
            const std::type_info* type = abi::__cxa_current_exception_type();
            return {type ? Demangle(type->name()) : std::string("unknown"), u""};
        }
    } catch (...) {
        return {"unknown", u""};  // out of memory while describing
    }
}
