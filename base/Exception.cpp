/*
 * Converts the message once, so what() only returns a stored pointer.
 */
#include "Exception.h"

#include "Utf8.h"

// message_ is initialised before utf8_, which reads the member because the parameter is moved
// from.
Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(Utf16ToUtf8(message_)) {}
