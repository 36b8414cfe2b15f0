/*
 * Checks that a CTitel title record is stored as its text followed by a resource id, and that
 * GetText falls back to the translated resource string when the stored text is empty. It also
 * checks that EnsureStandardTitles appends the two standard titles only when needed, and that Edit
 * goes through a replaceable editor hook. The fixture builds on StoredRecordTest and adds two
 * helpers: one inserts a title, the other scans all titles back in store order. TearDown empties
 * the editor hook before the base teardown runs.
 */
#include "StoredRecordTestSupport.h"

#include "records/Titel.h"
#include "records/TitleEditor.h"

#include <utility>
#include <vector>

using namespace RecordTest;

namespace {

class TitelTest : public StoredRecordTest {
protected:
    // The editor hooks in the Edit test capture locals by reference, so the hook is emptied before
    // the base teardown and cannot outlive them.
    void TearDown() override
    {
        SetTitleEditorHook({});
        StoredRecordTest::TearDown();
    }

    // (text, resource id) of every stored title in scan order.
    static std::vector<std::pair<std::string, int>> StoredTitles()
    {
        std::vector<std::pair<std::string, int>> out;
        // A fresh CTitel starts its scan at the store's first record, and Next returns false after
        // the last title.
        CTitel t;
        while (t.Next())
            out.emplace_back(t.GetStoredText().str(), t.GetResourceId());
        return out;
    }

    static void StoreTitle(const char* text, int resourceId)
    {
        CTitel t;
        t.SetText(text);
        t.SetResourceId(resourceId);
        EXPECT_TRUE(t.Insert());
    }
};

TEST_F(TitelTest, TitleIsStoredAsTextAndResourceId)
{
    StoreTitle("Quittung f\xFCr Spenden", 0);
    StoreTitle("", CTitel::kVoucherTitleId);
    // Header(3) comes before two records with ids 1 and 2, each a title-typed block holding the
    // text and then the resource id. The voucher id is written as 247.
    EXPECT_EQ(FirstDifference(StoreFile(), Header(3) + RecordBlocks(CVarData::typeTitle, 1, Str("Quittung f\xFCr Spenden") + Int(0))
                                  + RecordBlocks(CVarData::typeTitle, 2, Str("") + Int(247))),
        "");
    // The stale text shows that Load overwrites the text even when the stored text is empty.
    CTitel t;
    t.SetText("stale");
    ASSERT_TRUE(t.Load(2));
    EXPECT_EQ(t.GetStoredText(), "");
    EXPECT_EQ(t.GetResourceId(), 247);
    // Clear resets the resource id to 0 but keeps the record type.
    t.Clear();
    EXPECT_EQ(t.GetRecordType(), CVarData::typeTitle);
    EXPECT_EQ(t.GetResourceId(), 0);
}

TEST_F(TitelTest, GetTextFallsBackToTheTranslatedResource)
{
    // A language file of the form the program reads, for the "com" slot.
    std::ofstream(Path("lang_test_com.ini"), std::ios::binary) << "utf8=1\r\nitem=Tolvane\tReceipt\r\nitem=Beleg\tVoucher\r\n";
    struct Case {
        const char* text;
        int resourceId;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {"Quittung", 0, "Quittung", "Quittung"},
        {"", 0, "", ""},
        {"", CTitel::kReceiptTitleId, "Tolvane", "Receipt"},
        {"", CTitel::kVoucherTitleId, "Beleg", "Voucher"},
        {"Eigener Titel", CTitel::kReceiptTitleId, "Eigener Titel", "Eigener Titel"},
        {"", 9999, "", ""}, // no such string
        {"", -3, "", ""},
    };
    // Language 0 expects the German texts, and language 2 expects the English ones once a language
    // file is loaded.
    for (int language : {0, 2}) {
        SetLanguage(language);
        if (language == 2) {
            ASSERT_TRUE(GetLanguageTable().LoadFile(Path("lang_test_de.ini").c_str()));
        }
        // A non-empty text always wins. An empty one takes the resource's translation, and an
        // unknown or negative id leaves it empty.
        for (const Case& c : cases) {
            CTitel t;
            t.SetText(c.text);
            t.SetResourceId(c.resourceId);
            EXPECT_EQ(t.GetText(), language == 0 ? c.german : c.english) << c.text << " " << c.resourceId;
        }
    }
}

TEST_F(TitelTest, StandardTitlesAreStoredOnceWhenTheFirstIsMissing)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> before;
        std::vector<std::pair<std::string, int>> after;
    };
    // EnsureStandardTitles looks only for a title with id 246. When there is none, it appends 246
    // and 247, even if a 247 is already stored, as the third case shows. When there is one,
    // whatever its text, nothing is added.
    const Case cases[] = {
        {"empty store", {}, {{"", 246}, {"", 247}}},
        {"only user titles", {{"Quittung", 0}}, {{"Quittung", 0}, {"", 246}, {"", 247}}},
        {"only the second", {{"", 247}}, {{"", 247}, {"", 246}, {"", 247}}},
        {"the first, even renamed, is enough", {{"Meine Tolvane", 246}}, {{"Meine Tolvane", 246}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_VarBase.RemoveFile();
        for (const auto& [text, id] : c.before)
            StoreTitle(text.c_str(), id);
        EXPECT_TRUE(EnsureStandardTitles());
        EXPECT_EQ(StoredTitles(), c.after);
        // Every later start finds them.
        EXPECT_TRUE(EnsureStandardTitles());
        EXPECT_EQ(StoredTitles(), c.after);
        // The store file is closed again after each call.
        EXPECT_EQ(g_VarBase.GetOpenCount(), 0);
    }
    EXPECT_EQ(m_messages.Count(), 0u);

    // This is the store left by the last case: its record 1 keeps its own text rather than the
    // resource's.
    CTitel first;
    ASSERT_TRUE(first.Load(1));
    EXPECT_EQ(first.GetText(), "Meine Tolvane");
}

TEST_F(TitelTest, StandardTitlesShowTheirResourceTexts)
{
    // On an empty store the two titles come back in order with their resource texts, because their
    // stored texts are empty.
    ASSERT_TRUE(EnsureStandardTitles());
    std::vector<std::string> texts;
    CTitel t;
    while (t.Next())
        texts.push_back(t.GetText().str());
    EXPECT_EQ(texts, (std::vector<std::string> {"Tolvane", "Beleg"}));
}

TEST_F(TitelTest, EditReplacesTheTextAndKeepsTheResourceId)
{
    struct Case {
        const char* text;
        int resourceId;
        bool confirm;
        const char* shown;
        const char* storedAfter;
    };
    // The editor is shown GetText, so an empty text shows the resource string. On confirm the
    // edited text replaces the stored one, on cancel it stays, and the resource id never changes.
    const Case cases[] = {
        {"", CTitel::kReceiptTitleId, true, "Tolvane", "Quittung"},
        {"", CTitel::kReceiptTitleId, false, "Tolvane", ""},
        {"Alt", 0, true, "Alt", "Quittung"},
        {"Alt", 0, false, "Alt", "Alt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CTitel t;
        t.SetText(c.text);
        t.SetResourceId(c.resourceId);
        CString shown;
        SetTitleEditorHook([&](CString& text, CWnd*) {
            shown = text;
            text = "Quittung";
            return c.confirm;
        });
        EXPECT_EQ(t.Edit(nullptr) != FALSE, c.confirm);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(t.GetStoredText(), c.storedAfter);
        EXPECT_EQ(t.GetResourceId(), c.resourceId);
    }
    // With no hook installed, Edit shows nothing and returns false.
    SetTitleEditorHook({});
    CTitel t;
    EXPECT_FALSE(t.Edit(nullptr));
}

} // namespace
