// The predecessor records' field description and the filters over it.
#include "LegacyFileTestSupport.h"

#include "records/DataSet.h"

#include <vector>

using namespace LegacyTest;

// Cases run in order on one record, so a refused write leaves the last accepted value: after "-7"
// is accepted, "4x", the empty text and the eleven-digit number are refused and Nummer still reads
// "-7".
TEST(CDataSet, DescribesItsFieldsByNameAndReadsAndWritesThemAsText)
{
    CDataSet record;
    CLegacyFieldList fields;
    record.DescribeFields(fields);
    std::vector<std::string> names;
    for (const CLegacyField& f : fields)
        names.push_back(f.name.str());
    // The comparison is order-sensitive, so DescribeFields must append the fields in exactly this
    // order.
    EXPECT_EQ(names, (std::vector<std::string>{"Belegt", "Dnr", "Nummer", "Extern", "Name", "Typ", "Symbol"}));

    struct Case {
        const char* field;
        const char* text;
        BOOL accepted;
        const char* reads; // the field's text afterwards
    } cases[] = {
        {"Nummer", "42", TRUE, "42"},
        {"Nummer", "-7", TRUE, "-7"},
        {"Nummer", "4x", FALSE, "-7"},
        {"Nummer", "", FALSE, "-7"},
        {"Nummer", "99999999999", FALSE, "-7"},
        {"Extern", "+12", TRUE, "12"},
        {"Belegt", "1", TRUE, "1"},
        {"Dnr", "3", TRUE, "3"},
        {"Typ", "2", TRUE, "2"},
        {"Symbol", "-1", TRUE, "-1"},
        {"Name", "Muster GmbH", TRUE, "Muster GmbH"},
        {"Name", "0123456789012345678901234567890123456789xyz", TRUE, "012345678901234567890123456789012345678"},
        {"Name", "", TRUE, ""},
        {"Unbekannt", "1", FALSE, nullptr},
        {"nummer", "1", FALSE, nullptr},
    };
    // Each row sets and then reads one field. A Name longer than the field keeps its first 39
    // characters: the 43-character text reads back as "012…8". Field names match only in this
    // exact case, so "nummer" is refused like an unknown name.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.text);
        EXPECT_EQ(record.SetFieldText(c.field, c.text), c.accepted);
        CString text;
        // GetFieldText returns FALSE only for names that are not fields; for every known field it
        // reads, even after a refused write.
        EXPECT_EQ(record.GetFieldText(c.field, text), c.reads != nullptr ? TRUE : FALSE);
        if (c.reads) {
            EXPECT_EQ(text, c.reads);
        }
    }
    // The typed getters see the text writes: the last Nummer accepted was -7 and the last Dnr 3.
    EXPECT_EQ(record.GetNummer(), -7);
    EXPECT_EQ(record.GetDnr(), 3);
}

// Six records are written: nummer is i + 1, Extern is 100 + 10·i, Typ is i % 2, and Symbol is i
// except for the last, which is -1. Only Emil (nummer 5) has Belegt 0.
TEST(CDataFilter, SelectsTheRecordsThatMeetEveryCondition)
{
    FixedToday today;
    Installation installation;
    Bytes file;
    const char* names[] = {"Anna", "Bert", "Carla", "Dora", "Emil", "Frida"};
    for (int i = 0; i < 6; ++i) {
        Record r;
        r.belegt = i == 4 ? 0 : 1; // Emil is deleted
        r.nummer = i + 1;
        r.externNumber = 100 + 10 * i;
        r.name = names[i];
        r.typ = i % 2;
        r.symbol = i == 5 ? -1 : i;
        file += Write(r);
    }
    installation.Store(file);

    struct Condition {
        const char* field;
        bool text;
        int low;
        int high;
        const char* textLow;
        const char* textHigh;
    };
    struct Case {
        const char* what;
        std::vector<Condition> conditions;
        BOOL all;
        // Expected nummers are listed in file order. For example, "two conditions" keeps Extern
        // 100 to 150 (all six) with Typ 1 (i = 1, 3, 5), giving 2, 4, 6. "names in a range" works
        // because '~' sorts after every letter, so "Dora" is below "D~".
        std::vector<int> nummers;
    } cases[] = {
        {"no condition: every record in use", {}, FALSE, {1, 2, 3, 4, 6}},
        {"Nummer equal", {{"Nummer", false, 3, 3, nullptr, nullptr}}, FALSE, {3}},
        {"Extern in a range", {{"Extern", false, 110, 130, nullptr, nullptr}}, FALSE, {2, 3, 4}},
        {"two conditions", {{"Extern", false, 100, 150, nullptr, nullptr}, {"Typ", false, 1, 1, nullptr, nullptr}},
         FALSE, {2, 4, 6}},
        {"a name", {{"Name", true, 0, 0, "Carla", "Carla"}}, FALSE, {3}},
        {"names in a range", {{"Name", true, 0, 0, "B", "D~"}}, FALSE, {2, 3, 4}},
        {"places in a range", {{"Dnr", false, 3, 5, nullptr, nullptr}}, FALSE, {4, 6}},
        {"Symbol -1", {{"Symbol", false, -1, -1, nullptr, nullptr}}, FALSE, {6}},
        {"the deleted record with all", {{"Belegt", false, 0, 0, nullptr, nullptr}}, TRUE, {5}},
        {"a field the record does not have", {{"Betrag", false, 0, 100, nullptr, nullptr}}, FALSE, {}},
        {"a number compared with a text", {{"Nummer", true, 0, 0, "3", "3"}}, FALSE, {}},
    };
    // Equal bounds use the Add*Equal form and different bounds use the range form. Every Add must
    // succeed, even for "Betrag" and for a text compared with the numeric Nummer. Those conditions
    // are accepted but match no record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDataFilter filter;
        for (const Condition& k : c.conditions) {
            if (k.text)
                ASSERT_TRUE(k.textLow == k.textHigh || std::string(k.textLow) == k.textHigh
                        ? filter.AddEqualText(k.field, k.textLow)
                        : filter.AddRangeText(k.field, k.textLow, k.textHigh));
            else
                ASSERT_TRUE(k.low == k.high ? filter.AddEqual(k.field, k.low) : filter.AddRange(k.field, k.low, k.high));
        }
        CTolvane1 record;
        std::vector<int> read;
        // With all set to FALSE, records whose Belegt is 0 are skipped. With TRUE they are read
        // too, so filtering Belegt 0 returns only nummer 5.
        while (record.ReadNext(&filter, c.all))
            read.push_back(record.GetNummer());
        EXPECT_EQ(read, c.nummers);
        // Every case reads up to the end of the file, even when no record matches.
        EXPECT_EQ(g_TolvaneLegacyFile.GetReadEnd(), CBase::ReadEnd::endOfFile);
    }
}

// Conditions combine with AND. The i-th range is 0 to 1000 - i, so the last one (i = 99) is the
// tightest and ends at 901. Once the filter is full, Adds of either kind return FALSE and the
// count stays at 100.
TEST(CDataFilter, HoldsUpTo100Conditions)
{
    CDataFilter filter;
    for (int i = 0; i < CDataFilter::kMaxConditions; ++i)
        ASSERT_TRUE(filter.AddRange("Nummer", 0, 1000 - i)) << i;
    EXPECT_FALSE(filter.AddEqual("Nummer", 5));
    EXPECT_FALSE(filter.AddEqualText("Name", "x"));
    EXPECT_EQ(filter.GetCount(), 100);
    CDataSet record;
    record.SetBelegt(1);
    record.SetNummer(901);
    EXPECT_TRUE(record.MatchesFilter(filter));
    record.SetNummer(902); // the hundredth condition ends at 901
    EXPECT_FALSE(record.MatchesFilter(filter));
}
