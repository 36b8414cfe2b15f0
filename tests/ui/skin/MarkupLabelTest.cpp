/*
 * Checks DrawMarkupLabel and the CNewTextCtrl label by drawing into a context that records calls
 * instead of painting, then comparing the recorded shapes and texts with each case. The cases show
 * that leading tags are taken only in the order big, bold, then centre or right. The first tag out
 * of that order stays in the text. The last test drives the control's DrawItem directly with its
 * own colours, indent and frame.
 */
#include "ui/skin/MarkupLabel.h"

#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/skin/NewTextCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Records what a label draws: shapes, and each text with the font it is drawn in.
class RecordingDC : public CDC {
public:
    // A display context gives GetDeviceCaps and the HDC the tests read a real device behind them.
    RecordingDC() { CreateDC("DISPLAY", nullptr, nullptr, nullptr); }
    // Height and weight come from the font selected when DrawText is called, so a test sees the
    // font the label chose for this text.
    struct Text {
        std::string text;
        UINT format;
        RECT rect;
        LONG height, weight;
        COLORREF color;
    };
    std::vector<std::string> shapes;
    std::vector<Text> texts;

    BOOL Rectangle(int l, int t, int r, int b) override
    {
        shapes.push_back(Format("rect %d,%d,%d,%d", l, t, r, b));
        return TRUE;
    }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) override
    {
        shapes.push_back(Format("round %d,%d,%d,%d %dx%d", l, t, r, b, w, h));
        return TRUE;
    }
    // A negative count means the text ends at its terminating null, as DrawText takes it; the
    // fixed 10 is the height reported back to the caller.
    int DrawText(LPCTSTR text, int count, LPRECT rc, UINT format) override
    {
        LOGFONT lf{};
        if (CFont* f = GetCurrentFont())
            f->GetLogFont(&lf);
        texts.push_back({count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count)), format, *rc,
                         lf.lfHeight, lf.lfWeight, GetTextColor()});
        return 10;
    }

private:
    template <typename... A>
    static std::string Format(const char* f, A... a)
    {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, f, a...);
        return buffer;
    }
};

LOGFONT DialogFont()
{
    LOGFONT lf{};
    GetUiPointFontLogFont(&lf, 90);
    return lf;
}

TEST(DrawMarkupLabel, PrefixesInTheirOrder)
{
    const LOGFONT font = DialogFont();
    RecordingDC probe;
    // Ten points in pixels, negative as LOGFONT character heights are: at 96 dots per inch
    // MulDiv(10, 96, 72) rounds 13.33 to 13, so big is -13.
    const LONG big = -MulDiv(10, probe.GetDeviceCaps(LOGPIXELSY), 72);
    const CRect rect(0, 0, 400, 20);
    // A centred or right-aligned text starts at left 0, a left-aligned one at the indent 8 passed
    // in; a tag that follows a later-ranked one, or is written in capitals, is kept as text.
    struct Case {
        const char* name;
        const char* in;
        const char* drawn;
        bool big, bold;
        UINT alignment; // DT_CENTER, DT_RIGHT or the given format (DT_VCENTER)
        int left;
    } cases[] = {
        {"BigBoldCentred", "<big><b><c>Titel", "Titel", true, true, DT_CENTER, 0},
        {"BoldBeforeBigLeavesBig", "<b><big>Titel", "<big>Titel", false, true, DT_VCENTER, 8},
        {"CentredBeforeBoldLeavesBold", "<c><b>Titel", "<b>Titel", false, false, DT_CENTER, 0},
        {"RightAligned", "<big><r>Betrag", "Betrag", true, false, DT_RIGHT, 0},
        {"CentreWinsOverRight", "<c><r>x", "<r>x", false, false, DT_CENTER, 0},
        {"CapitalsAreText", "<B><BIG>Titel", "<B><BIG>Titel", false, false, DT_VCENTER, 8},
        {"PlainIsIndented", "Titel", "Titel", false, false, DT_VCENTER, 8},
        {"OnlyPrefixes", "<big><b>", "", true, true, DT_VCENTER, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDC dc;
        // Arguments in order: text, background, text colour, default format, font, frame, left
        // indent, rectangle.
        DrawMarkupLabel(&dc, c.in, 0xFFFFFF, 0x141414, DT_VCENTER, &font, FALSE, 8, rect);
        ASSERT_EQ(dc.texts.size(), 1u);
        const auto& t = dc.texts[0];
        EXPECT_EQ(t.text, c.drawn);
        EXPECT_EQ(t.height, c.big ? big : font.lfHeight);
        EXPECT_EQ(t.weight, c.bold ? FW_BOLD : font.lfWeight);
        EXPECT_EQ(t.format & (DT_CENTER | DT_RIGHT | DT_VCENTER), c.alignment);
        EXPECT_EQ(t.rect.left, c.left);
        // DT_NOPREFIX keeps an '&' in a label as a plain character instead of a mnemonic.
        EXPECT_EQ(t.format & (DT_SINGLELINE | DT_NOPREFIX), DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(t.color, 0x141414u);
    }
}

// A line feed, or a text wider than its rectangle, swaps DT_SINGLELINE for DT_WORDBREAK;
// DT_NOPREFIX stays either way.
TEST(DrawMarkupLabel, LongOrBrokenTextsWrap)
{
    const LOGFONT font = DialogFont();
    struct Case {
        const char* name;
        const char* text;
        int width;
        bool wraps;
    } cases[] = {
        {"Short", "kurz", 200, false},
        {"LineFeed", "eins\nzwei", 200, true},
        {"WiderThanTheRectangle", "ein Text, der nicht in zwanzig Pixel passt", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDC dc;
        DrawMarkupLabel(&dc, c.text, 0xFFFFFF, 0, 0, &font, FALSE, 0, CRect(0, 0, c.width, 40));
        ASSERT_EQ(dc.texts.size(), 1u);
        EXPECT_EQ((dc.texts[0].format & DT_WORDBREAK) != 0, c.wraps);
        EXPECT_EQ((dc.texts[0].format & DT_SINGLELINE) != 0, !c.wraps);
        EXPECT_TRUE(dc.texts[0].format & DT_NOPREFIX);
    }
}

// A frame makes the background a rounded rectangle with 5x5 corners plus a plain rectangle from
// six pixels below the top, squaring the lower corners: top 20 gives 26. The Transparent case's
// background value draws no shape at all.
TEST(DrawMarkupLabel, BackgroundPlainRoundedOnTopOrNone)
{
    struct Case {
        const char* name;
        COLORREF background;
        BOOL frame;
        std::vector<std::string> shapes;
    } cases[] = {
        {"Plain", 0xFFFFFF, FALSE, {"rect 10,20,110,60"}},
        {"Framed", 0xFFFFFF, TRUE, {"round 10,20,110,60 5x5", "rect 10,26,110,60"}},
        {"Transparent", 0x010101, TRUE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDC dc;
        DrawMarkupLabel(&dc, "x", c.background, 0, 0, nullptr, c.frame, 0, CRect(10, 20, 110, 60));
        EXPECT_EQ(dc.shapes, c.shapes);
        ASSERT_EQ(dc.texts.size(), 1u);
        LOGFONT ui = DialogFont();
        EXPECT_EQ(dc.texts[0].height, ui.lfHeight) << "no font means the user-interface font";
    }
}

// The plain label draws its window text with its own settings and its frame.
class LabelDialog : public CNewDialog {
public:
    LabelDialog() : CNewDialog(31400) {}
};

// The theme tables are reset and the skinner hook emptied so that creating the dialog skins
// nothing; both are restored at the end.
TEST(NewTextCtrl, DrawsItsTextAndFrame)
{
    ResetThemeTables();
    InitThemeColors(0, 0);
    DialogSkinnerHook old = SetDialogSkinnerHook({});
    LabelDialog dlg;
    ASSERT_TRUE(dlg.Create(31400));
    CNewTextCtrl label; // not self-deleting: the test owns it
    ASSERT_TRUE(label.SubclassDlgItem(31403, &dlg));
    EXPECT_EQ(label.GetBackgroundColor(), 0xC0FFFFu);
    EXPECT_EQ(label.GetTextColor(), 0x141414u);
    EXPECT_EQ(label.GetFormat(), DT_VCENTER);
    label.SetWindowText("<b>Rahmen");
    label.SetColors(0xF0E0D0, 0x202020);
    label.SetLeftIndent(4);
    // Background shapes come first, one without a frame and two with one; only a frame with a
    // colour adds an outline, rounded at width 1 and square at width 3.
    struct Case {
        const char* name;
        BOOL frame;
        COLORREF frameColor;
        int frameWidth;
        std::vector<std::string> shapes; // after the background's
    } cases[] = {
        {"NoFrame", FALSE, 0x0000FF, 1, {}},
        {"FrameWithoutColour", TRUE, 0, 1, {}},
        {"ThinFrameIsRounded", TRUE, 0x0000FF, 1, {"round 0,0,%d,%d 5x5"}},
        {"WideFrameIsSquare", TRUE, 0x0000FF, 3, {"rect 0,0,%d,%d"}},
    };
    CRect client;
    label.GetClientRect(&client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label.SetFrame(c.frame, c.frameColor, c.frameWidth);
        RecordingDC dc;
        // A hand-made DRAWITEMSTRUCT points hDC at the recording context, so no window painting is
        // needed.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.hDC = dc.GetSafeHdc();
        dis.hwndItem = label.GetSafeHwnd();
        dis.rcItem = client;
        label.DrawItem(&dis);
        ASSERT_EQ(dc.texts.size(), 1u);
        EXPECT_EQ(dc.texts[0].text, "Rahmen");
        EXPECT_EQ(dc.texts[0].weight, FW_BOLD);
        EXPECT_EQ(dc.texts[0].rect.left, 4);
        EXPECT_EQ(dc.texts[0].color, 0x202020u);
        const size_t background = c.frame ? 2 : 1;
        ASSERT_EQ(dc.shapes.size(), background + c.shapes.size());
        for (size_t i = 0; i < c.shapes.size(); ++i) {
            char expected[64];
            // The %d fields take the client's right and bottom; GetClientRect gives left and top
            // as 0.
            std::snprintf(expected, sizeof expected, c.shapes[i].c_str(), client.right, client.bottom);
            EXPECT_EQ(dc.shapes[background + i], expected);
        }
    }
    EXPECT_STRNE(label.GetLogFont().lfFaceName, "") << "the first draw takes the user-interface font";
    // The label object on the stack is detached before the dialog destroys its window.
    label.UnsubclassWindow();
    dlg.DestroyWindow();
    SetDialogSkinnerHook(old);
    ResetThemeTables();
}

} // namespace
