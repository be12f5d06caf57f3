#pragma once
// The plugin's one diagnostic output: a line on the debug-output channel for an error that
// a notification (or any other entry point) caught.

#include <exception>
#include <string>
#include <string_view>

// name> class: "message", with name and message in the system's ANSI code page.
std::string FormatDebugLine(std::u16string_view pluginName, std::string_view className,
                            std::u16string_view message);
// Writes the line for a caught error with OutputDebugStringA.
void WriteDebugLine(std::u16string_view pluginName, const std::exception_ptr& error) noexcept;
// UTF-16 to the system's ANSI code page.
std::string ToAnsi(std::u16string_view text);
