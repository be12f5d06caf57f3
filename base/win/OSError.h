#pragma once
// The error raised when a Windows call fails: it carries the thread's last error code and
// the system's text for it.

#include <windows.h>

#include "Exception.h"

// Carries the thread's last error code; its message is "System Error.  Code: N." followed by
// the system's text on a line of its own.
class EOSError : public Exception {
public:
    explicit EOSError(DWORD errorCode);
    const char* ClassName() const noexcept override { return "EOSError"; }
    DWORD ErrorCode() const noexcept { return errorCode_; }

private:
    DWORD errorCode_;
};

// Raises EOSError with GetLastError(), read before anything else can change it.
[[noreturn]] void RaiseLastOSError();
