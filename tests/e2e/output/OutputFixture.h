#pragma once
// The fixture of the output tests: the editor with Pixelgram.dll, the QR dialog open on a
// text, and a scratch folder for what gets saved.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OutputSession.h"
#include "QRFormResources.h"

namespace pixelgram {

// The text of the tests: version 1, 29 modules with the quiet zone.
inline const std::string kText = "Hello";

class TOutputTest : public testing::Test {
protected:
    explicit TOutputTest(const std::string& folder) : folder_(folder) {}
    virtual std::string Text() const { return kText; }

    void SetUp() override {
        const std::string text = Text();
        host_ = StartPixelgram({L"--text", std::wstring(text.begin(), text.end())});
        ASSERT_TRUE(host_->Ready());
        dialog_ = OpenQrDialog(*host_);
        ASSERT_NE(dialog_, nullptr);
    }
    void ChooseMode(int mode) {
        ChooseEntry(dialog_, IDC_CBBDRAWINGMODE, mode);
        ASSERT_TRUE(WaitUntil([&] { return SelectedEntry(dialog_, IDC_CBBDRAWINGMODE) == mode; }));
    }
    // Saves under a name in the folder; the overwrite question, if any, answered Yes.
    TSaveOutcome Save(const std::string& name, std::optional<int> type = std::nullopt) {
        return SaveThroughDialog(*host_, dialog_, folder_.Windows(name), type);
    }
    // Waits for the dialog's file-name field to show that name of the folder.
    bool Saved(const std::string& name) {
        return WaitForControlText(dialog_, IDC_EDTFILENAME, folder_.Windows(name)) ==
               folder_.Windows(name);
    }

    TScratchFolder folder_;
    std::unique_ptr<hostdriver::THost> host_;
    HWND dialog_ = nullptr;
};

}  // namespace pixelgram
