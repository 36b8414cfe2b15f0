/*
 * Drives the dialog data exchange routines against a live test dialog. A CDataExchange in load
 * mode writes a member into a control, and one in save mode reads it back. The fixture creates the
 * dialog for each test with fresh theme tables and date format 0, and restores both afterwards, so
 * a case that changes g_DateFormat cannot reach the next test. Money, date, check box and combo
 * routines are driven both by setting text or selection directly and by typing or clicking through
 * the GUI driver. Refused input must set m_bFailed, show exactly one message box and leave the
 * member as it was.
 */
#include "ui/ddx/DDXRoutines.h"

#include "foundation/DateValue.h"
#include "ui/Theme.h"
#include "ui/controls/BitmapDialogTestSupport.h"

#include <gtest/gtest.h>

using namespace bitmaptest;
using Platform::GuiDriver;

namespace {

class DDXRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Theme colours and the date format are global, so they are reset before the dialog is
        // created and paints with them.
        ResetThemeTables();
        InitThemeColors(0, 0);
        g_DateFormat = 0;
        ASSERT_TRUE(dlg.Create(IDD_BITMAP_CONTROLS));
        dlg.ShowWindow(SW_SHOW);
        Platform::ProcessEvents();
    }
    void TearDown() override
    {
        g_DateFormat = 0;
        // Creation can fail in SetUp, so the window is destroyed only if it exists.
        if (::IsWindow(dlg.GetSafeHwnd()))
            dlg.DestroyWindow();
        ResetThemeTables();
    }
    CWnd* Field() { return dlg.GetDlgItem(IDC_FIELD); }
    CString FieldText()
    {
        CString s;
        Field()->GetWindowText(s);
        return s;
    }

    BitmapDialog dlg;
};

using MoneyExchange = void (*)(CDataExchange*, int, int&, const char*);

TEST_F(DDXRoutinesTest, AmountsLoadWithTheirUnit)
{
    // Each row pairs one of the three money routines with the member value, the unit and the exact
    // text expected after loading.
    struct Case {
        const char* name;
        MoneyExchange exchange;
        int cents;
        const char* unit;
        const char* text;
    } cases[] = {
        {"Amount", DDX_MoneyEdit, 1634, "EUR", "16,34 EUR"},
        {"RateWithUnit", DDX_MoneyEditWithUnit, 1900, "%", "19,00 %"},
        {"ZeroRateInTheEditor", DDX_MoneyEdit, 0, "%", "0,00 %"},
        {"ZeroRateOnTheBlankForm", DDX_MoneyEditBlankZero, 0, "%", ""},
        {"RateOnTheBlankForm", DDX_MoneyEditBlankZero, 1900, "%", "19,00 %"},
        {"NegativeWithoutUnit", DDX_MoneyEditWithUnit, -5, nullptr, "-0,05 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A placeholder is written first to prove the load overwrites the field, also with the
        // empty text of the blank-zero case.
        Field()->SetWindowText("alt");
        CDataExchange dx(&dlg, FALSE);
        int cents = c.cents;
        // A null unit still leaves the space after the amount, as in "-0,05 "; only
        // DDX_MoneyEditBlankZero turns 0 into an empty field, while DDX_MoneyEdit writes "0,00 %".
        c.exchange(&dx, IDC_FIELD, cents, c.unit);
        EXPECT_EQ(FieldText(), CString(c.text));
        EXPECT_FALSE(dx.m_bFailed);
    }
}

TEST_F(DDXRoutinesTest, AmountsSaveByTheirReader)
{
    struct Case {
        const char* name;
        const char* text;
        int first;  // DDX_MoneyEdit
        int second; // DDX_MoneyEditWithUnit and DDX_MoneyEditBlankZero
    } cases[] = {
        {"Whole", "12", 1200, 1200},
        {"OneDecimal", "12,5", 1250, 1250},
        {"WithUnit", "12,50 EUR", 1250, 1250},
        {"CentsOnly", ",5", 50, 50},
        {"NegativeBelowOne", "-0,50", -50, -50},
        {"OnlyTwoDecimals", "5,123", 512, 512},
        {"GermanThousands", "1.234,56 EUR", 123456, 123456},
        {"Rate", "19,00 %", 1900, 1900},
        {"Empty", "", 0, 0},
        {"Largest", "21.474.836,47", 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field()->SetWindowText(c.text);
        // All three readers run on the same text, and the table keeps one column for DDX_MoneyEdit
        // and one shared by the other two.
        const std::pair<MoneyExchange, int> readers[] = {
            {DDX_MoneyEdit, c.first}, {DDX_MoneyEditWithUnit, c.second}, {DDX_MoneyEditBlankZero, c.second}};
        for (const auto& [exchange, expected] : readers) {
            CDataExchange dx(&dlg, TRUE);
            // The member starts at 777, a value no case expects, so each pass proves the reader
            // wrote its result; "5,123" drops its third decimal to give 512, and "21.474.836,47"
            // reads exactly INT_MAX.
            int cents = 777;
            exchange(&dx, IDC_FIELD, cents, "EUR");
            EXPECT_EQ(cents, expected);
            EXPECT_FALSE(dx.m_bFailed);
        }
    }
}

TEST_F(DDXRoutinesTest, AnAmountBeyondTheIntIsRefusedAndKeepsTheMember)
{
    GuiDriver d(FailTest());
    // Each text exceeds an int in cents: "21474836,48" is INT_MAX + 1, and "-21.474.837" is
    // -2147483700, below -INT_MAX.
    for (const char* text : {"50000000", "21474836,48", "-21.474.837", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        Field()->SetWindowText(text);
        for (MoneyExchange exchange : {DDX_MoneyEdit, DDX_MoneyEditWithUnit, DDX_MoneyEditBlankZero}) {
            const size_t boxes = d.MessageBoxes().size();
            CDataExchange dx(&dlg, TRUE);
            int cents = 777;
            exchange(&dx, IDC_FIELD, cents, "EUR");
            EXPECT_EQ(cents, 777);
            EXPECT_TRUE(dx.m_bFailed);
            // Each refusal adds exactly one box with OK and the exclamation icon, and its text
            // names the largest accepted amount, 21474836,47.
            ASSERT_EQ(d.MessageBoxes().size(), boxes + 1);
            EXPECT_GE(d.MessageBoxes().back().text.Find("21474836,47"), 0);
            EXPECT_EQ(d.MessageBoxes().back().flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        }
    }
}

TEST_F(DDXRoutinesTest, AnAmountTypedIntoTheFieldIsSaved)
{
    GuiDriver d(FailTest());
    Field()->SetWindowText("");
    // Typed keys arrive asynchronously, so the test waits for the full text before saving; the
    // thousands dot and the unit still yield 123456.
    ASSERT_TRUE(d.Type(Field(), "1.234,56 EUR"));
    ASSERT_TRUE(d.WaitUntil([&] { return FieldText() == CString("1.234,56 EUR"); }, "the typed amount"));
    CDataExchange dx(&dlg, TRUE);
    int cents = 0;
    DDX_MoneyEdit(&dx, IDC_FIELD, cents, "EUR");
    EXPECT_EQ(cents, 123456);
}

TEST_F(DDXRoutinesTest, DatesInEveryDateFormat)
{
    struct Case {
        int format;
        const char* text;
    } cases[] = {
        {0, "05.03.2024"}, {1, "05-03-2024"}, {2, "05/03/2024"},
        {3, "03/05/2024"}, {4, "03-05-2024"}, {5, "2024-03-05"},
    };
    // Formats 0 to 2 write the day first with a dot, dash or slash, 3 and 4 write the month first,
    // and 5 writes year-month-day; each must read back the date it wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        g_DateFormat = c.format;
        CDateValue date(5, 3, 2024);
        CDataExchange load(&dlg, FALSE);
        DDX_DateEdit(&load, IDC_FIELD, date);
        EXPECT_EQ(FieldText(), CString(c.text));
        CDateValue back;
        CDataExchange save(&dlg, TRUE);
        DDX_DateEdit(&save, IDC_FIELD, back);
        EXPECT_TRUE(back == CDateValue(5, 3, 2024));
    }
}

// An empty field is the empty date; a text that reads as no date is refused with
// one message, the member kept and the exchange failed.
TEST_F(DDXRoutinesTest, DatesThatDoNotParseAreRefused)
{
    // Six plain digits such as "050324" read as 5.3.2024, while five digits are refused; refused
    // cases must keep the starting 1.1.2000.
    struct Case {
        const char* name;
        const char* text;
        bool refused;
        int day, month, year; // day 0: the empty date
    } cases[] = {
        {"Empty", "", false, 0, 0, 0},
        {"Blanks", "  ", false, 0, 0, 0},
        {"Letters", "abc", true, 1, 1, 2000},
        {"FiveDigits", "05032", true, 1, 1, 2000},
        {"NoSuchMonth", "31.13.2026", true, 1, 1, 2000},
        {"DayBeyondTheMonth", "31.04.2024", true, 1, 1, 2000},
        {"NoLeapDay", "29.02.2027", true, 1, 1, 2000},
        {"LeapDay", "29.02.2028", false, 29, 2, 2028},
        {"DigitsOnly", "050324", false, 5, 3, 2024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh driver for each case starts the message box count at zero.
        GuiDriver d(FailTest());
        Field()->SetWindowText(c.text);
        CDateValue date(1, 1, 2000);
        CDataExchange dx(&dlg, TRUE);
        DDX_DateEdit(&dx, IDC_FIELD, date);
        EXPECT_EQ(dx.m_bFailed != FALSE, c.refused);
        EXPECT_EQ(d.MessageBoxes().size(), c.refused ? 1u : 0u);
        // A field refused before is not read again: one message only.
        DDX_DateEdit(&dx, IDC_FIELD, date);
        EXPECT_EQ(d.MessageBoxes().size(), c.refused ? 1u : 0u);
        // A day of 0 in the table stands for the empty date.
        if (c.day == 0) {
            EXPECT_TRUE(date.IsEmpty());
        } else {
            EXPECT_TRUE(date == CDateValue(c.day, c.month, c.year)) << date.FormatGerman().GetString();
        }
    }
    // Loading the empty date writes an empty field.
    CDateValue empty;
    CDataExchange load(&dlg, FALSE);
    DDX_DateEdit(&load, IDC_FIELD, empty);
    EXPECT_EQ(FieldText(), CString(""));
}

TEST_F(DDXRoutinesTest, CheckBoxStatesOfTheLibraryBoxOnly)
{
    // States go 1, 2, 0; each load shows the member's state in the box, then the box is set to
    // (state + 1) % 3, so 2 wraps to 0, and saving must copy that value back.
    for (int state : {1, 2, 0}) {
        SCOPED_TRACE(state);
        int member = state;
        CDataExchange load(&dlg, FALSE);
        DDX_NewCheckBox(&load, IDC_LIBRARY_CHECK, member);
        EXPECT_EQ(dlg.check.GetCheckState(), state);
        dlg.check.SetCheckState((state + 1) % 3);
        CDataExchange save(&dlg, TRUE);
        DDX_NewCheckBox(&save, IDC_LIBRARY_CHECK, member);
        EXPECT_EQ(member, (state + 1) % 3);
    }
    // A plain Windows check box does not answer 1130: nothing moves either way.
    CWnd* plain = dlg.GetDlgItem(IDC_PLAIN_CHECK);
    int member = 1;
    CDataExchange load(&dlg, FALSE);
    DDX_NewCheckBox(&load, IDC_PLAIN_CHECK, member);
    EXPECT_EQ(plain->SendMessage(BM_GETCHECK), 0);
    plain->SendMessage(BM_SETCHECK, 1);
    member = 7;
    CDataExchange save(&dlg, TRUE);
    DDX_NewCheckBox(&save, IDC_PLAIN_CHECK, member);
    EXPECT_EQ(member, 7);
}

TEST_F(DDXRoutinesTest, ACheckBoxClickedByTheUserIsSaved)
{
    GuiDriver d(FailTest());
    int member = 0;
    CDataExchange load(&dlg, FALSE);
    DDX_NewCheckBox(&load, IDC_LIBRARY_CHECK, member);
    // The click is handled asynchronously, so the test waits for state 1 before saving.
    ASSERT_TRUE(d.Click(&dlg.check));
    ASSERT_TRUE(d.WaitUntil([&] { return dlg.check.GetCheckState() == 1; }, "the clicked box"));
    CDataExchange save(&dlg, TRUE);
    DDX_NewCheckBox(&save, IDC_LIBRARY_CHECK, member);
    EXPECT_EQ(member, 1);
}

TEST_F(DDXRoutinesTest, CombosByItemData)
{
    // InsertItem takes the text, an image index and the item data; matching uses only the data, so
    // member 1 in the ImageIsNoValue case finds nothing although image 1 exists.
    dlg.combo.InsertItem(-1, "Deutsch", 0, 10);
    dlg.combo.InsertItem(-1, "English", 1, 20);
    dlg.combo.InsertItem(-1, "Fran\xE7" "ais", 2, 30);
    struct Case {
        const char* name;
        int member;
        int selection;
    } loads[] = {{"First", 10, 0}, {"Second", 20, 1}, {"Missing", 99, -1}, {"ImageIsNoValue", 1, -1}};
    for (const Case& c : loads) {
        SCOPED_TRACE(c.name);
        // Starting from selection 2 shows that a value not found clears the selection to -1
        // instead of leaving the old one.
        dlg.combo.SetCurSel(2);
        int member = c.member;
        CDataExchange dx(&dlg, FALSE);
        DDX_ComboItemData(&dx, IDC_BITMAP_COMBO, member);
        EXPECT_EQ(dlg.combo.GetCurSel(), c.selection);
        EXPECT_EQ(FindComboItemByData(&dlg.combo, c.member), c.selection);
    }
    struct Save {
        const char* name;
        int selection;
        int member;
    } saves[] = {{"Selected", 2, 30}, {"NoSelectionGivesZero", -1, 0}};
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        dlg.combo.SetCurSel(s.selection);
        int member = 55;
        CDataExchange dx(&dlg, TRUE);
        // With no selection DDX_ComboItemData writes 0 over the member's 55.
        DDX_ComboItemData(&dx, IDC_BITMAP_COMBO, member);
        EXPECT_EQ(member, s.member);
    }
}

TEST_F(DDXRoutinesTest, CombosByTheNumberInTheirText)
{
    CComboBox* sizes = dlg.PlainCombo();
    // The last item has text after its number; DDX_ComboNumber matches the leading number, so
    // member 14 selects index 3, and 11 finds nothing.
    for (const char* text : {"8", "10", "12", "14 pt"})
        sizes->AddString(text);
    struct Case {
        const char* name;
        int member;
        int selection;
    } loads[] = {{"Exact", 10, 1}, {"NumberBeforeText", 14, 3}, {"Missing", 11, -1}};
    for (const Case& c : loads) {
        SCOPED_TRACE(c.name);
        sizes->SetCurSel(0);
        int member = c.member;
        CDataExchange dx(&dlg, FALSE);
        DDX_ComboNumber(&dx, IDC_PLAIN_COMBO, member);
        EXPECT_EQ(sizes->GetCurSel(), c.selection);
        EXPECT_EQ(FindComboItemByNumber(sizes, c.member), c.selection);
    }
    struct Save {
        const char* name;
        int selection;
        int member;
    } saves[] = {{"Selected", 3, 14}, {"NoSelectionKeepsTheMember", -1, 55}};
    for (const Save& s : saves) {
        SCOPED_TRACE(s.name);
        sizes->SetCurSel(s.selection);
        int member = 55;
        CDataExchange dx(&dlg, TRUE);
        // Unlike the item-data routine, no selection leaves the member at 55.
        DDX_ComboNumber(&dx, IDC_PLAIN_COMBO, member);
        EXPECT_EQ(member, s.member);
    }
}

} // namespace
