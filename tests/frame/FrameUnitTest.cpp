// Parts of the frame that need no editor: the version normalisation, the debug line's
// format and the command table's rules.

#include <gtest/gtest.h>

#include "DebugLine.h"
#include "Exception.h"
#include "NppPlugin.h"

namespace {

TEST(FrameUnit, MinorVersionNormalisedToThreeDigits) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {{0, 0},     {4, 400},     {41, 410},
                                                             {412, 412}, {4123, 412},  {10, 100},
                                                             {54, 540},  {65535, 655}, {9, 900}};
    for (auto [minor, normalised] : cases)
        EXPECT_EQ(NormalizeMinorVersion(minor), normalised) << minor;
}

TEST(FrameUnit, DebugLineFormat) {
    EXPECT_EQ(FormatDebugLine(u"Pixelgram", "EQRMatrixTooLarge", u"Trying to store too many bytes"),
              "Pixelgram> EQRMatrixTooLarge: \"Trying to store too many bytes\"");
    // Name and message in the ANSI code page (1252 here); what it cannot hold becomes "?".
    EXPECT_EQ(FormatDebugLine(u"Caf\u00e9", "E", u"\u00e9\u4e00"), "Caf\xe9> E: \"\xe9?\"");
    EXPECT_EQ(FormatDebugLine(u"", "E", u""), "> E: \"\"");
}

void Command() {}

TEST(FrameUnit, CommandTable) {
    TNppPlugin plugin;
    std::int32_t count = -1;
    EXPECT_EQ(plugin.CommandTable(count), nullptr);
    EXPECT_EQ(count, 0);

    TNppPlugin other;
    EXPECT_EQ(other.AddCommand(u"&First", &Command), 0);
    auto key = std::make_unique<ShortcutKey>(ShortcutKey{true, false, true, 'Q'});
    const ShortcutKey* keyAddress = key.get();
    EXPECT_EQ(other.AddCommand(std::u16string(64, u'x'), &Command, std::move(key)), 1);
    _TFuncItem* table = other.CommandTable(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(table[0]._pShKey, nullptr);
    EXPECT_EQ(table[1]._pShKey, keyAddress);
    EXPECT_EQ(std::wstring(table[1]._itemName), std::wstring(63, L'x'));
    EXPECT_EQ(table[1]._cmdID, 0);
    EXPECT_FALSE(table[1]._init2Check);
    // The editor holds a pointer into the table now: it must not move.
    EXPECT_THROW(other.AddCommand(u"Late", &Command), EInvalidOperation);
    EXPECT_EQ(other.CommandTable(count), table);
}

}  // namespace
