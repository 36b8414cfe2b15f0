/*
 * Tests the folder and path helpers: the base folder kept for the run and the fixed subfolders
 * under it, splitting paths into name and folder with either separator, finding a free file name
 * by numbering, listing files by wildcard, quiet deletion, and the file error message with its
 * translation. The fixture's Folder() is the base folder here.
 */
#include "LanguageTestSupport.h"

#include "foundation/Folders.h"
#include "foundation/LanguageTable.h"

#include <algorithm>
#include <cerrno>

namespace {

using testsupport::LanguageFixture;
using testsupport::MessageBoxRecorder;
using testsupport::TempFolder;
using testsupport::WriteBytes;

class FoldersTest : public LanguageFixture {
protected:
    // The helpers return folders with a trailing slash, so Base() adds one to the fixture's path.
    CString Base() const { return CString(Folder().Path() + "/"); }
};

TEST_F(FoldersTest, FolderLayoutUnderTheKeptBaseFolder)
{
    EXPECT_EQ(GetBaseFolder(), Base());
    std::filesystem::create_directory(File("elsewhere"));
    // The current directory changes, but GetBaseFolder must keep the folder it read first.
    ASSERT_TRUE(Platform::SetCurrentDirectory(File("elsewhere").c_str()));
    // Kept for the run, not following the current directory.
    EXPECT_EQ(GetBaseFolder(), Base());
    EXPECT_EQ(GetProgramFolder(), Base());

    EXPECT_EQ(GetBaseFilePath("x.exe"), Base() + "x.exe");
    EXPECT_EQ(GetProgramFilePath("lang_de.ini"), Base() + "lang_de.ini");
    EXPECT_EQ(GetDataFilePath("data.ini"), Base() + "daten/data.ini");
    EXPECT_EQ(GetImageFilePath("stempel.jpg"), Base() + "bilder/stempel.jpg");
    EXPECT_EQ(GetBackupFilePath("b.zip"), Base() + "backup/b.zip");
    EXPECT_EQ(GetTempFilePath("a.txt"), Base() + "tmp/a.txt");
    // An empty name gives the temp folder without a trailing slash.
    EXPECT_EQ(GetTempFilePath(""), Base() + "tmp");

    // After the reset, the base folder is read again from the current directory, which is now
    // "elsewhere".
    ResetBaseFolderForTests();
    EXPECT_EQ(GetBaseFolder(), CString(File("elsewhere") + "/"));
}

TEST(PathTest, SplittingAndSeparators)
{
    struct SplitCase {
        const char* path;
        const char* name;
        const char* folder;
    };
    // The split falls after the last slash, backslash or drive colon. A path ending in a
    // separator, or one with none, comes back whole as both name and folder.
    const SplitCase cases[] = {
        {"C:\\a/b\\c.txt", "c.txt", "C:\\a/b\\"},
        {"C:\\dir\\c.txt", "c.txt", "C:\\dir\\"},
        {"/home/u/x.vdt", "x.vdt", "/home/u/"},
        {"C:a.txt", "a.txt", "C:"},
        {"C:\\dir\\", "C:\\dir\\", "C:\\dir\\"}, // nothing after the separator
        {"plain.txt", "plain.txt", "plain.txt"},
        {"", "", ""},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(GetFileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(GetFolderPart(c.path), c.folder) << c.path;
    }

    // A separator is added only when the text does not already end in one; empty text stays empty,
    // and "C:" gets a slash.
    const char* separators[][2] = {{"", ""}, {"a", "a/"}, {"a/", "a/"}, {"a\\", "a\\"}, {"C:", "C:/"}};
    for (auto& c : separators)
        EXPECT_EQ(AppendPathSeparator(c[0]), c[1]) << c[0];
}

TEST(UniqueNameTest, FindsAFreeName)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    for (const char* name : {"report.pdf", "Report2.PDF", "notes.tmp", ".profile.tmp", "x"})
        WriteBytes(folder.File(name), "");

    struct UniqueCase {
        const char* name;
        const char* expected;
    };
    // Numbering starts at 2 and is inserted before the extension; "report.pdf" and "Report2.PDF"
    // are taken, so the answer is 3. A name without a dot gets ".tmp" first, so "x" becomes
    // "x.tmp" and "notes" moves on to "notes2.tmp" because "notes.tmp" exists.
    const UniqueCase cases[] = {
        {"report.pdf", "report3.pdf"},
        {"REPORT.pdf", "REPORT3.pdf"}, // letter case does not matter
        {"free.txt", "free.txt"},
        {"notes", "notes2.tmp"},
        {"notes.", "notes..tmp"},
        {".profile", ".profile2.tmp"},
        {"x", "x.tmp"},
        {"", ".tmp"},
    };
    for (const UniqueCase& c : cases) {
        EXPECT_EQ(MakeUniqueFileName(folder.Path().c_str(), c.name), c.expected) << c.name;
        // A trailing slash on the folder gives the same answer.
        EXPECT_EQ(MakeUniqueFileName((folder.Path() + "/").c_str(), c.name), c.expected) << c.name;
    }
    // In a folder that does not exist, every name is free.
    EXPECT_EQ(MakeUniqueFileName(folder.File("missing").c_str(), "report.pdf"), "report.pdf");

    CString path = (folder.Path() + "/report.pdf").c_str();
    EXPECT_EQ(MakeUniquePath(path), CString(folder.Path() + "/report3.pdf"));
    // A bare name without a folder comes back unchanged, as does a path ending in a separator.
    EXPECT_EQ(MakeUniquePath("report.pdf"), "report.pdf");
    EXPECT_EQ(MakeUniquePath((folder.Path() + "/").c_str()), CString(folder.Path() + "/"));
}

TEST(UniqueNameTest, ManyTakenNumbers)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    WriteBytes(folder.File("a.txt"), "");
    // With "a.txt" and "a2.txt" through "a299.txt" taken, the numbering must go past 299.
    for (int i = 2; i < 300; ++i)
        WriteBytes(folder.File("a" + std::to_string(i) + ".txt"), "");
    EXPECT_EQ(MakeUniqueFileName(folder.Path().c_str(), "a.txt"), "a300.txt");
}

TEST(FileListTest, FindFilesAppendsMatchingFilesOnly)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    WriteBytes(folder.File("a.ini"), "");
    WriteBytes(folder.File("B.INI"), "");
    WriteBytes(folder.File("c.txt"), "");
    WriteBytes(folder.File("noext"), "");
    std::filesystem::create_directory(folder.File("d.ini"));

    CStringArray names;
    names.Add("kept");
    // FindFiles appends to the list it is given and returns 1. The extension matches regardless of
    // letter case, and the directory "d.ini" is left out.
    EXPECT_EQ(FindFiles((folder.Path() + "/*.ini").c_str(), names), 1);
    std::vector<std::string> got;
    for (const CString& n : names)
        got.push_back(n.str());
    // Only the found names are sorted, because the listing order is not fixed; "kept" stays first.
    std::sort(got.begin() + 1, got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"kept", "B.INI", "a.ini"}));

    names.RemoveAll();
    FindFiles((folder.Path() + "/*.*").c_str(), names);
    // "*.*" also matches a name without a dot; the directory is still left out, so there are four
    // files.
    EXPECT_EQ(names.GetSize(), 4); // also the name without a dot

    names.RemoveAll();
    // A missing folder still returns 1 and adds nothing.
    EXPECT_EQ(FindFiles(folder.File("missing/*.*").c_str(), names), 1);
    EXPECT_TRUE(names.IsEmpty());
}

TEST(FileListTest, DeleteFileQuietly)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    MessageBoxRecorder boxes;
    WriteBytes(folder.File("gone.txt"), "x");
    // Deleting returns 1, a second try on the missing file returns 0, and neither shows a message
    // box.
    EXPECT_EQ(DeleteFileQuietly(folder.File("gone.txt").c_str()), 1);
    EXPECT_FALSE(CFile::Exists(folder.File("gone.txt").c_str()));
    EXPECT_EQ(DeleteFileQuietly(folder.File("gone.txt").c_str()), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FoldersTest, FileErrorNamesTheErrorAndTheFile)
{
    MessageBoxRecorder boxes;
    // ENOENT gives a system text to compare against.
    Platform::SetLastError(ENOENT);
    CString systemText = Platform::GetLastErrorText();
    ASSERT_FALSE(systemText.IsEmpty());
    EXPECT_EQ(GetLastErrorText(), systemText);

    ShowFileError("daten/x.vdt");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "<h1>Dateifehler</h1><br><br>Beim Dateizugriff ist ein Fehler aufgetreten:<br>" + systemText +
                                       "<br><br>daten/x.vdt");
    EXPECT_EQ(boxes.boxes[0].flags, 48u);
    EXPECT_EQ(boxes.boxes[0].countdown, 0);

    // Translated, with the arguments in the same order.
    LoadLibraryRows(Folder(), "item=<h1>Dateifehler</h1><br><br>Beim Dateizugriff ist ein Fehler aufgetreten:<br>%s<br><br>%s"
                              "#x#<h1>File error</h1>%s / %s\r\n");
    SetLanguage(2);
    Platform::SetLastError(ENOENT);
    ShowFileError("a.txt");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "<h1>File error</h1>" + systemText + " / a.txt");

    // Error 0 gives an empty text.
    Platform::SetLastError(0);
    EXPECT_TRUE(GetLastErrorText().IsEmpty());
}

} // namespace
