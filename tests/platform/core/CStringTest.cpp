/*
 * Pins down CString where an operation could reach outside its text. Out-of-range indexes and
 * counts clamp or give empty results, and case changes and case-blind comparison follow the 1252
 * table. The tests also show that Format grows past a small buffer, a raw buffer can be written
 * and then released, and LoadString reads the compiled string table.
 */
#include "platform/core/CString.h"

#include <gtest/gtest.h>

TEST(CStringTest, FindAndSlicesStayInsideTheText)
{
    CString s("a;b;c");
    EXPECT_EQ(s.Find(';'), 1);
    EXPECT_EQ(s.Find(';', 2), 3);
    // A start past the end, or a negative one, gives -1 instead of reading outside.
    EXPECT_EQ(s.Find(';', 99), -1);
    EXPECT_EQ(s.Find(';', -1), -1);
    EXPECT_EQ(s.Find("b;c"), 2);
    EXPECT_EQ(s.ReverseFind(';'), 3);
    EXPECT_EQ(s.Mid(2), "b;c");
    EXPECT_EQ(s.Mid(2, 1), "b");
    // Mid past the end is empty, and Left with a count larger than the length returns the whole
    // text.
    EXPECT_EQ(s.Mid(10), "");
    EXPECT_EQ(s.Left(99), "a;b;c");
    EXPECT_EQ(s.Right(2), ";c");
    EXPECT_EQ(s.Right(-1), "");
    // The index equal to the length returns the terminator.
    EXPECT_EQ(s.GetAt(5), '\0');
}

TEST(CStringTest, EditingOperations)
{
    CString s("x<br>y<br>z");
    // Returns the number of replacements: two "<br>".
    EXPECT_EQ(s.Replace("<br>", "\r\n"), 2);
    EXPECT_EQ(s, "x\r\ny\r\nz");
    EXPECT_EQ(s.Remove('\r'), 2);
    EXPECT_EQ(s, "x\ny\nz");
    s.Insert(0, "[");
    // An index past the end appends.
    s.Insert(99, ']');
    EXPECT_EQ(s, "[x\ny\nz]");
    // From "[x\ny\nz]", four characters starting at index 1 ("x\ny\n") are removed, which leaves
    // "[z]".
    s.Delete(1, 4);
    EXPECT_EQ(s, "[z]");
    CString t("  \tpad \r\n");
    // Spaces, tabs, CR and LF are removed from both ends.
    EXPECT_EQ(t.Trim(), "pad");
}

TEST(CStringTest, CaseFollowsTheWindows1252Table)
{
    CString s("\xE4\xF6\xFC\xDF abc \x9A\xFF");
    s.MakeUpper();
    // The byte \xDF has no other case form, so it is the same in both directions.
    EXPECT_EQ(s, "\xC4\xD6\xDC\xDF ABC \x8A\x9F");
    s.MakeLower();
    EXPECT_EQ(s, "\xE4\xF6\xFC\xDF abc \x9A\xFF");
    EXPECT_EQ(CString("\xC4pfel").CompareNoCase("\xE4PFEL"), 0);
    // Each row: two bytes and whether they are the capital and small form of one letter.
    struct Pair {
        const char* what;
        char upper;
        char lower;
        bool isPair;
    };
    const Pair pairs[] = {
        {"S caron", '\x8A', '\x9A', true},
        {"Z caron", '\x8E', '\x9E', true},
        {"OE ligature", '\x8C', '\x9C', true},
        {"Y diaeresis", '\x9F', '\xFF', true},
        {"A grave", '\xC0', '\xE0', true},
        {"thorn", '\xDE', '\xFE', true},
        {"multiplication and division signs", '\xD7', '\xF7', false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        const CString upper(std::string(1, p.upper));
        const CString lower(std::string(1, p.lower));
        CString u = lower;
        u.MakeUpper();
        EXPECT_EQ(u, p.isPair ? upper : lower);
        CString l = upper;
        l.MakeLower();
        EXPECT_EQ(l, p.isPair ? lower : upper);
        // Case-blind equality holds only for real case pairs, so the two signs stay apart.
        EXPECT_EQ(upper.CompareNoCase(lower) == 0, p.isPair);
    }
    // Bytes compare as unsigned: an umlaut sorts after every ASCII letter.
    EXPECT_LT(CString("z").Compare("\xE4"), 0);
}

TEST(CStringTest, FormatGrowsBeyondTheSmallBuffer)
{
    CString s;
    s.Format("%d-%s", 42, "x");
    EXPECT_EQ(s, "42-x");
    CString longText(std::string(1000, 'a'));
    // The 1000-character argument makes the result grow past the small buffer: 1000 plus "!" gives
    // 1001.
    s.Format("%s!", longText.GetString());
    EXPECT_EQ(s.GetLength(), 1001);
    // Appends to the existing text: 7 with "%03d" adds "007".
    s.AppendFormat("%03d", 7);
    EXPECT_EQ(s.Right(4), "!007");
}

TEST(CStringTest, BufferAccess)
{
    CString s;
    char* p = s.GetBuffer(10);
    std::snprintf(p, 10, "abc");
    // ReleaseBuffer takes the length from the terminator that snprintf wrote, which gives 3.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.GetLength(), 3);
}

TEST(CStringTest, LoadStringReadsTheCompiledTable)
{
    CString s("unchanged");
    EXPECT_TRUE(s.LoadString(29003));
    EXPECT_EQ(s, "M\xE4rz"); // the UTF-8 script text arrives as 1252
    CString missing("unchanged");
    // An id not in the table returns FALSE and leaves the text as it was.
    EXPECT_FALSE(missing.LoadString(1));
    EXPECT_EQ(missing, "unchanged");
}
