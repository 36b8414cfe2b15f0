/*
 * Copies texts with a line break, high bytes and an empty string to the clipboard, then expects
 * each to read back unchanged.
 */
#include "foundation/WinHelpers.h"

#include "platform/gui/kernel/Clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardTest, TextArrivesUnchangedIncludingAccents)
{
    for (const char* text : {"Beleg 12\r\nSumme 3,50 \x80", "K\xE4se", ""}) {
        ASSERT_TRUE(CopyTextToClipboard(text));
        EXPECT_EQ(Platform::GetClipboardText(), CString(text));
    }
}

} // namespace
