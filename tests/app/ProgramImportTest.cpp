// The import run as another program starts it: "/import:" with the file, the
// receipt editor confirmed with Enter or cancelled with Escape, and what the
// calling program then finds: the exit code, the answer line, the PDF, the
// record and the next number.
#include "ProgramTestSupport.h"

#include "app/editor/TolvaneDlg.h"
#include "records/Stammdaten.h"

#include <sys/stat.h>

using namespace programtest;
using Platform::GuiDriver;

namespace {

class ProgramImportTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        std::filesystem::create_directories(m_home + "/Von Kasse");
        m_import = m_home + "/Von Kasse/Beleg 1.txt";
    }

    // The settings the run finds in a base folder that holds nothing else.
    void WriteSettings(const std::string& lines)
    {
        std::filesystem::create_directories(m_base + "/daten");
        std::ofstream(m_base + "/daten/data.ini", std::ios::binary) << "[GLOBAL]\r\n" << lines;
    }

    // The run as the entry point starts it: the file's name with its blank
    // unquoted, so it arrives as two arguments.
    int RunImport(const std::function<void(GuiDriver&)>& script)
    {
        const std::string name = m_import;
        const size_t blank = name.find(' ', m_home.size());
        CtolvaneApp app;
        app.SetArguments({Platform::FromNativePath("/base:" + m_base),
                          Platform::FromNativePath("/import:" + name.substr(0, blank)),
                          Platform::FromNativePath(name.substr(blank + 1))});
        GuiDriver d(ReportToTest);
        script(d);
        const int code = AfxWinMain();
        m_boxes = d.MessageBoxes();
        EXPECT_TRUE(d.ScriptDone()) << "the run ended before its script did";
        EXPECT_EQ(AfxGetMainWnd(), nullptr) << "an import run opens no main window";
        return code;
    }

    std::vector<CTolvane> StoredReceipts() const
    {
        g_VarBase.SetFileName(Platform::FromNativePath(StorePath()));
        std::vector<CTolvane> receipts;
        CTolvane r;
        while (r.Next())
            receipts.push_back(r);
        return receipts;
    }

    std::vector<std::string> PdfFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_base + "/daten"))
            if (e.path().extension() == ".pdf")
                names.push_back(e.path().filename().string());
        return names;
    }

    std::string Setting(const char* key) const
    {
        const std::string ini = ReadBytes(m_base + "/daten/data.ini");
        const std::string line = std::string("\n") + key + "=";
        const size_t at = ini.find(line);
        if (at == std::string::npos)
            return "";
        const size_t from = at + line.size();
        return ini.substr(from, ini.find_first_of("\r\n", from) - from);
    }

    std::string m_import;
};

const char kImportFile[] = "BRUTTO=1250\r\nMWST=1900\r\nVON=Import GmbH\r\nFUER=Wartung der Kasse\r\nDATUM=01.06.2026\r\n"
                           "ORT=Hamburg\r\nAUTOPDF=1\r\n";

} // namespace

// Enter confirms the receipt: the run ends with 1, the file holds only the
// answer line with the PDF's path, the PDF shows the receipt, the record is
// stored with the number 17, and the next number and the default title are kept.
TEST_F(ProgramImportTest, EnterStoresTheReceiptWritesItsPdfAndAnswersWithItsPath)
{
    // The second standard title ("Beleg") is the default one.
    WriteSettings("NUMMER=17\r\nTITELID=2\r\n");
    std::ofstream(m_import, std::ios::binary) << kImportFile;
    const std::string picture = GuiDriver::PictureFolder() + "/import-editor.png";
    std::filesystem::remove(picture);
    const int code = RunImport([&](GuiDriver& d) {
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_PAYER)), "Import GmbH");
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_NUMBER)), "17");
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_GROSS)), "12,50 EUR");
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_PLACE)), "Hamburg");
            EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), picture));
            d.Key(nullptr, VK_RETURN);
        });
    });
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(m_boxes.empty());
    const std::string pdf = m_base + "/daten/Tolvane17.pdf";
    EXPECT_EQ(ReadBytes(m_import), "PDF=" + pdf + "\r\n");
    EXPECT_EQ(PdfFiles(), std::vector<std::string>{"Tolvane17.pdf"});
    EXPECT_EQ(PdfPages(pdf), 1);
    const std::string text = PdfText(pdf);
    for (const char* shown : {"Import GmbH", "Wartung der Kasse", "Hamburg", "12,50", "01.06.2026", "Beleg"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
    // A picture of the PDF, to look at.
    RunCommand("pdftoppm -png -r 50 -singlefile " + Quote(pdf) + " " +
               Quote(GuiDriver::PictureFolder() + "/import-pdf"));

    const std::vector<CTolvane> stored = StoredReceipts();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].m_number, 17);
    EXPECT_EQ(stored[0].m_gross, 1250);
    EXPECT_EQ(stored[0].m_vatRate, 1900);
    EXPECT_EQ(stored[0].GetPayer(), "Import GmbH");
    EXPECT_EQ(stored[0].GetDate(), CDateValue(1, 6, 2026));
    EXPECT_EQ(stored[0].GetTitle(), "Beleg");
    EXPECT_EQ(Setting("NUMMER"), "18");
    EXPECT_EQ(Setting("TITELID"), "2") << "the import keeps the default title";
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// Escape cancels: the run ends with 0, the file is byte for byte as it was, no
// PDF is written and nothing is stored.
TEST_F(ProgramImportTest, EscapeLeavesTheFileAsItWasAndWritesNoPdf)
{
    WriteSettings("NUMMER=17\r\n");
    std::ofstream(m_import, std::ios::binary) << kImportFile;
    const int code = RunImport([&](GuiDriver& d) {
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadBytes(m_import), kImportFile);
    EXPECT_TRUE(PdfFiles().empty());
    EXPECT_TRUE(StoredReceipts().empty());
    EXPECT_EQ(Setting("NUMMER"), "17");
}

// A store that refuses the confirmed receipt says so; the run ends with 0,
// answers that there is no PDF, and the PDF written for it is gone.
TEST_F(ProgramImportTest, AStoreThatRefusesTheReceiptLeavesNoPdfAndAnEmptyAnswer)
{
    WriteSettings("NUMMER=17\r\n");
    // A run without a file leaves the store with its standard titles.
    {
        CtolvaneApp app;
        app.SetArguments({Platform::FromNativePath("/base:" + m_base), "/import"});
        GuiDriver d(ReportToTest);
        EXPECT_EQ(AfxWinMain(), 0);
        EXPECT_TRUE(d.MessageBoxes().empty()) << "a file that cannot be read shows nothing";
    }
    ASSERT_TRUE(std::filesystem::exists(StorePath()));
    std::filesystem::permissions(StorePath(), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    std::ofstream(m_import, std::ios::binary) << kImportFile;
    const int code = RunImport([&](GuiDriver& d) {
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.Then([&] { d.Key(nullptr, VK_RETURN); });
    });
    std::filesystem::permissions(StorePath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_GE(m_boxes[0].text.Find("Schreibgesch\xFCtzt"), 0) << m_boxes[0].text.GetString();
    EXPECT_EQ(ReadBytes(m_import), "PDF=\r\n");
    EXPECT_TRUE(PdfFiles().empty());
    EXPECT_TRUE(StoredReceipts().empty());
    EXPECT_EQ(Setting("NUMMER"), "17");
}

// A PDF that cannot be written (a folder holds its name) is said; the receipt is
// not stored, the run ends with 0 and answers that there is no PDF.
TEST_F(ProgramImportTest, APdfThatCannotBeWrittenStoresNothingAndAnswersWithoutAPath)
{
    WriteSettings("NUMMER=17\r\n");
    std::filesystem::create_directories(m_base + "/daten/Tolvane17.pdf");
    std::ofstream(m_import, std::ios::binary) << kImportFile;
    const int code = RunImport([&](GuiDriver& d) {
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.Then([&] { d.Key(nullptr, VK_RETURN); });
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_GE(m_boxes[0].text.Find("Dateifehler"), 0) << m_boxes[0].text.GetString();
    EXPECT_GE(m_boxes[0].text.Find("Tolvane17.pdf"), 0) << m_boxes[0].text.GetString();
    EXPECT_EQ(m_boxes[1].text.Find("<h1>Tolvane nicht gespeichert</h1>"), 0) << m_boxes[1].text.GetString();
    EXPECT_EQ(ReadBytes(m_import), "PDF=\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(m_base + "/daten/Tolvane17.pdf")) << "the folder stays as it was";
    EXPECT_TRUE(StoredReceipts().empty());
    EXPECT_EQ(Setting("NUMMER"), "17");
}

// An empty file shows the defaults. The editor refuses a receipt without an
// amount, so the user types one; OK then stores the receipt with the defaults,
// the run ends with 1 and the file, which asked for no PDF, stays empty.
TEST_F(ProgramImportTest, AnEmptyFileShowsTheDefaultsAndStoresThemOnceAnAmountIsTyped)
{
    WriteSettings("NUMMER=4\r\nORT=Bremen\r\nFUER=Miete\r\nMWST=700\r\n");
    std::ofstream(m_import, std::ios::binary) << "";
    const int code = RunImport([&](GuiDriver& d) {
        d.ThenWaitForDialog(IDD_TOLVANE);
        d.Then([&] {
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_PLACE)), "Bremen");
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_PURPOSE)), "Miete");
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_NUMBER)), "4");
            EXPECT_EQ(GuiDriver::Text(d.FindControl(IDC_TOLVANE_DATE)), "15.06.2026");
            d.Key(nullptr, VK_RETURN);
        });
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the amount refused");
        TypeInto(d, IDC_TOLVANE_GROSS, "20");
        d.Then([&] { d.Key(nullptr, VK_RETURN); });
    });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_GE(m_boxes[0].text.Find("Gesamtbetrag fehlt"), 0) << m_boxes[0].text.GetString();
    EXPECT_EQ(ReadBytes(m_import), "");
    EXPECT_TRUE(PdfFiles().empty());
    const std::vector<CTolvane> stored = StoredReceipts();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].m_number, 4);
    EXPECT_EQ(stored[0].m_gross, 2000);
    EXPECT_EQ(stored[0].m_vatRate, 700);
    EXPECT_EQ(stored[0].GetPlace(), "Bremen");
    EXPECT_EQ(stored[0].GetPurpose(), "Miete");
    EXPECT_EQ(stored[0].GetDate(), CDateValue(15, 6, 2026));
    EXPECT_EQ(Setting("NUMMER"), "5");
}
