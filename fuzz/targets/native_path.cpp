// Names from the system carried in 1252 text: any bytes come back from the
// program's form byte for byte, also through the form shown to the user and
// the wide form; separators and plain letters are never part of an escape, and
// no '?' is made up. Any 1252 text goes to the system with its separators.
#include "FuzzSupport.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string ansi = CodePage::NativeToAnsi(bytes);
    FUZZ_CHECK(CodePage::AnsiToNative(ansi) == bytes, "native bytes of %zu changed on the way back", size);
    FUZZ_CHECK(CodePage::Utf16ToNative(CodePage::NativeToUtf16(bytes)) == bytes, "the wide form lost bytes");
    FUZZ_CHECK(CodePage::Utf16ToNative(CodePage::AnsiToShownUtf16(ansi)) == bytes, "the shown form lost bytes");
    FUZZ_CHECK(CodePage::ShownUtf16ToAnsi(CodePage::AnsiToShownUtf16(ansi)) == ansi, "the shown form reads back differently");
    for (char c : {'/', '\\', '?', '*', '.', ':'})
        FUZZ_CHECK(std::count(ansi.begin(), ansi.end(), c) == std::count(bytes.begin(), bytes.end(), c),
                   "the count of '%c' changed", c);
    // The other way: program text (any bytes) keeps its ASCII where the system sees it.
    const std::string native = CodePage::AnsiToNative(bytes);
    for (char c : {'/', '\\', '?', '*', '.'})
        FUZZ_CHECK(std::count(native.begin(), native.end(), c) == std::count(bytes.begin(), bytes.end(), c),
                   "the count of '%c' changed on the way out", c);
    FUZZ_CHECK(CodePage::AnsiToNative(CodePage::NativeToAnsi(native)) == native, "the round trip of program text");
    return 0;
}
