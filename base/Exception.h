#pragma once
// The program's common exception base: every error that Pixelgram raises derives from it.
// It knows its class name and its message, which the host frame writes to the debug line
// and the dialogs show in their message boxes.

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);
    ~Exception() override = default;

    // The name of the most derived class, e.g. "EQRMatrixTooLarge".
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const std::u16string& Message() const noexcept { return message_; }
    // The message in UTF-8.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

// An operation that is not valid in the object's current state.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EInvalidOperation"; }
};
