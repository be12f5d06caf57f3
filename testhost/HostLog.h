#pragma once
// The stand-in editor's log: one UTF-8 line per event, flushed at once so that a test can
// read it while the editor runs.

#include <cstdio>
#include <string>

void OpenHostLog(const std::wstring& path);
void CloseHostLog();
void HostLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string ToUtf8(const std::wstring& text);
