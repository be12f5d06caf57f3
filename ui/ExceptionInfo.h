#pragma once
// Describes any caught C++ exception for a report: the program's own errors by their class
// name and message, standard exceptions by their type and what(), anything else by its type.

#include <exception>
#include <string>
#include <string_view>

struct TExceptionInfo {
    std::string ClassName;
    std::u16string Message;
};

// Must be called with a non-empty exception pointer.
TExceptionInfo DescribeException(const std::exception_ptr& error) noexcept;

// The readable form of a class's mangled type name (typeid(...).name()): "St9bad_alloc" is
// "std::bad_alloc"; a name it cannot read comes back as it is.
std::string ReadableTypeName(std::string_view mangled);
