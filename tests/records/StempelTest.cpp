/*
 * Tests CStempel stamp records in the fixture's store. The tests check the exact bytes that a new
 * or filled stamp inserts, and that Load reads all nine fields back, including values that other
 * program versions wrote. They also check Edit through the stamp editor hook: the hook sees the
 * stamp's current fields, and seven of them are taken over only when the hook returns true.
 */
#include "StoredRecordTestSupport.h"

#include "records/StampEditor.h"
#include "records/Stempel.h"

#include <optional>

using namespace RecordTest;

namespace {

class StempelTest : public StoredRecordTest {
protected:
    void TearDown() override
    {
        // Clears the hook so no later test calls a lambda that captured locals of a finished test.
        SetStampEditorHook({});
        StoredRecordTest::TearDown();
    }
};

TEST_F(StempelTest, NewStampHasTheDefaultsAndStoresThemInFieldOrder)
{
    CStempel s;
    EXPECT_EQ(s.GetRecordType(), CVarData::typeStamp);
    ASSERT_TRUE(s.Insert());
    // The defaults in stored order: kind 0, name, image file and text empty, auto size 1, font
    // size 10, text colour 0, font Arial and reserved 4. They form one block of record 1 behind a
    // header whose next id is 2.
    const Bytes payload = Int(0) + Str("") + Str("") + Str("") + Int(1) + Int(10) + Int(0) + Str("Arial") + Int(4);
    EXPECT_EQ(FirstDifference(StoreFile(), Header(2) + RecordBlocks(CVarData::typeStamp, 1, payload)), "");
}

TEST_F(StempelTest, StampReadBackHasAllNineFields)
{
    CStempel s;
    s.SetKind(CStempel::kindText);
    s.SetName("Firma");
    s.SetImageFile("stempel.png");
    s.SetText("M\xFCller GmbH\nHauptstra\xDF" "e 1");
    s.SetAutoSize(0);
    s.SetFontSize(14);
    s.SetFontName("Times New Roman");
    ASSERT_TRUE(s.Insert());
    // The seventh value is the text colour, which is never set and so is stored as 0.
    const Bytes payload = Int(1) + Str("Firma") + Str("stempel.png") + Str("M\xFCller GmbH\nHauptstra\xDF" "e 1") + Int(0)
        + Int(14) + Int(0) + Str("Times New Roman") + Int(4);
    EXPECT_EQ(FirstDifference(StoreFile(), Header(2) + RecordBlocks(CVarData::typeStamp, 1, payload)), "");

    CStempel loaded;
    // A colour set before Load shows that Load overwrites it with the stored 0.
    loaded.SetTextColor(0x123456);
    ASSERT_TRUE(loaded.Load(s.GetRecordId()));
    EXPECT_EQ(loaded.GetKind(), CStempel::kindText);
    EXPECT_EQ(loaded.GetName(), "Firma");
    EXPECT_EQ(loaded.GetImageFile(), "stempel.png");
    EXPECT_EQ(loaded.GetText(), s.GetText());
    EXPECT_EQ(loaded.GetAutoSize(), 0);
    EXPECT_EQ(loaded.GetFontSize(), 14);
    EXPECT_EQ(loaded.GetTextColor(), 0);
    EXPECT_EQ(loaded.GetFontName(), "Times New Roman");
    EXPECT_EQ(loaded.GetReserved(), 4);

    // A stamp of another program version with other values keeps them.
    SetStoreFile(Header(3) + RecordBlocks(CVarData::typeStamp, 2,
                                 Int(0) + Str("Alt") + Str("alt.bmp") + Str("") + Int(1) + Int(8) + Int(0xFF) + Str("Arial") + Int(9)));
    // The file was replaced behind the store's back, so its map is dropped before record 2 is
    // loaded.
    g_VarBase.InvalidateMap();
    CStempel other;
    ASSERT_TRUE(other.Load(2));
    EXPECT_EQ(other.GetImageFile(), "alt.bmp");
    EXPECT_EQ(other.GetTextColor(), 0xFF);
    EXPECT_EQ(other.GetReserved(), 9);
}

TEST_F(StempelTest, EditTakesOverTheSevenDialogFieldsOnlyOnOk)
{
    // The same edit runs once confirmed and once cancelled.
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        CStempel s;
        s.SetName("Alt");
        s.SetImageFile("alt.png");
        s.SetFontSize(12);
        s.SetTextColor(0x0000FF);
        std::optional<StampEditorFields> shown;
        SetStampEditorHook([&](StampEditorFields& f, CWnd*) {
            // Saves the fields as the dialog received them, before the hook changes every one of
            // them.
            shown = f;
            f.kind = CStempel::kindText;
            f.name = "Neu";
            f.imageFile = "neu.jpg";
            f.text = "Zeile 1\nZeile 2";
            f.autoSize = 0;
            f.fontSize = 16;
            f.fontName = "Courier";
            return confirm;
        });
        EXPECT_EQ(s.Edit(nullptr) != FALSE, confirm);
        ASSERT_TRUE(shown);
        // Kind image, empty text, auto size 1 and font Arial were never set here, so the dialog is
        // expected to show the defaults.
        EXPECT_EQ(shown->kind, CStempel::kindImage);
        EXPECT_EQ(shown->name, "Alt");
        EXPECT_EQ(shown->imageFile, "alt.png");
        EXPECT_EQ(shown->text, "");
        EXPECT_EQ(shown->autoSize, 1);
        EXPECT_EQ(shown->fontSize, 12);
        EXPECT_EQ(shown->fontName, "Arial");

        EXPECT_EQ(s.GetKind(), confirm ? CStempel::kindText : CStempel::kindImage);
        EXPECT_EQ(s.GetName(), confirm ? "Neu" : "Alt");
        EXPECT_EQ(s.GetImageFile(), confirm ? "neu.jpg" : "alt.png");
        EXPECT_EQ(s.GetText(), confirm ? "Zeile 1\nZeile 2" : "");
        EXPECT_EQ(s.GetAutoSize(), confirm ? 0 : 1);
        EXPECT_EQ(s.GetFontSize(), confirm ? 16 : 12);
        EXPECT_EQ(s.GetFontName(), confirm ? "Courier" : "Arial");
        // No control in the dialog changes these.
        EXPECT_EQ(s.GetTextColor(), 0x0000FF);
        EXPECT_EQ(s.GetReserved(), 4);
    }
    // With no hook and no parent window, Edit returns FALSE.
    SetStampEditorHook({});
    CStempel s;
    EXPECT_FALSE(s.Edit(nullptr));
}

} // namespace
