#pragma once
// Shared by the tests that load the test plugin into the stand-in editor.

#include <memory>
#include <string>
#include <vector>

#include "HostDriver.h"

inline std::unique_ptr<hostdriver::THost> StartHost(std::vector<std::wstring> args = {},
                                                    std::vector<std::wstring> environment = {}) {
    return std::make_unique<hostdriver::THost>(hostdriver::WinePath(PIXELGRAM_TEST_PLUGIN),
                                               std::move(args), std::move(environment));
}

// The plugin's lines: its reports "TestPlugin: ..." and its error lines "name> ...".
inline std::vector<std::string> PluginLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.rfind("TestPlugin", 0) == 0 || line.rfind("> ", 0) == 0) out.push_back(line);
    }
    return out;
}
