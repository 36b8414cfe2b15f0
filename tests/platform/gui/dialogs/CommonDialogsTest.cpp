/*
 * Tests the dialog wrappers and the message box from the program's side. The file dialog turns
 * pipe-separated filters into Qt's ";;" form, hands its answer and the current folder through a
 * replaceable presenter, and is also driven as the real Qt dialog for the overwrite question and
 * its language. The colour dialog, the font family list and message boxes from a worker thread are
 * checked as well. Each test that swaps a process-wide setting (presenter, interface language,
 * font override, message box handler) keeps the previous one and puts it back at the end. In the
 * real-dialog tests the GuiDriver steps are queued before DoModal, because the dialog they wait
 * for exists only while DoModal runs.
 */
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/WindowTestSupport.h"

#include "platform/core/MessageBoxHook.h"
#include "platform/gui/dialogs/CColorDialog.h"
#include "platform/gui/dialogs/CFileDialog.h"
#include "platform/gui/dialogs/GuiMessageBox.h"
#include "platform/gui/kernel/UiLanguage.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/painting/FontFamilies.h"
#include "platform/gui/testing/GuiTesting.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

// Each pair of description and pattern is joined to the next by ";;". Where the description does
// not already end in its patterns, they are added in brackets with ";" turned into a space:
// "Bilder|*.bmp;*.png||" becomes "Bilder (*.bmp *.png)". A pair without a pattern, as in
// "Kaputt|", gives nothing, and an empty filter stays empty.
TEST(CFileDialog, WindowsFiltersBecomeQtFilters)
{
    struct Case {
        const char* windows;
        const char* qt;
    } cases[] = {
        // A description that shows its pattern already keeps it once.
        {"Text (*.txt)|*.txt|All (*.*)|*.*||", "Text (*.txt);;All (*.*)"},
        {"Pdf-Datei (*.pdf)|*.pdf||", "Pdf-Datei (*.pdf)"},
        {"Bilder (*.bmp; *.PNG) |*.bmp;*.png||", "Bilder (*.bmp; *.PNG)"},
        // Other brackets are part of the name: Qt takes the patterns from the last one.
        {"Alt (*.txt)|*.pdf||", "Alt (*.txt) (*.pdf)"},
        {"Bilder (*.bmp)|*.bmp;*.png||", "Bilder (*.bmp) (*.bmp *.png)"},
        {"Bilder|*.bmp;*.png||", "Bilder (*.bmp *.png)"},
        {"Pdf|*.pdf", "Pdf (*.pdf)"},
        {"", ""},
        {"Kaputt|", ""},
    };
    // Streaming the input into the expectation names the failing case in the message.
    for (const Case& c : cases)
        EXPECT_EQ(CFileDialog::ToQtFilter(c.windows), CString(c.qt)) << c.windows;
}

// One file dialog run: "open" chooses the open or save dialog, "answer" is what the presenter
// returns as the path, "result" is the DoModal return expected, and "path" is GetPathName
// afterwards, which is empty after a cancel.
struct FileDialogCase {
    const char* name;
    BOOL open;
    const char* answer; // null: cancel
    INT_PTR result;
    const char* path;
};

// The presenter stands in for the visible dialog. It records the request it got and the process's
// current folder while it runs. That folder must be the initial folder during the call and must be
// back to the earlier one afterwards.
TEST(CFileDialog, TheAnswerComesBackAndTheCurrentFolderStays)
{
    guitest::TempFolder tmp;
    // The start folder must exist: std::filesystem::canonical at the comparison below fails on a
    // path that does not.
    std::filesystem::create_directories(tmp.File("start"));
    const FileDialogCase cases[] = {
        {"SaveGetsTheDefaultExtension", FALSE, "/x/beleg", IDOK, "/x/beleg.pdf"},
        {"SaveKeepsAGivenExtension", FALSE, "/x/beleg.txt", IDOK, "/x/beleg.txt"},
        {"OpenTakesTheNameAsItIs", TRUE, "/x/beleg", IDOK, "/x/beleg"},
        {"Cancel", TRUE, nullptr, IDCANCEL, ""},
    };
    // Read once, so every case must leave the current folder as the whole test found it.
    std::string before = std::filesystem::current_path().string();
    for (const FileDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seenFolder;
        CFileDialog::Request seen{};
        // SetPresenter returns the presenter it replaces, which is put back at the end of each
        // case. Each case installs a new lambda that captures that case's answer. Returning false
        // means the user cancelled.
        auto old = CFileDialog::SetPresenter([&](const CFileDialog::Request& r, CString& path) {
            seen = r;
            seenFolder = std::filesystem::current_path().string();
            if (c.answer == nullptr)
                return false;
            path = c.answer;
            return true;
        });
        // The default extension "pdf" is added only when saving and only to a name without an
        // extension: "/x/beleg" becomes "/x/beleg.pdf", "/x/beleg.txt" stays, and the open dialog
        // keeps "/x/beleg".
        CFileDialog dlg(c.open, "pdf", "beleg", OFN_OVERWRITEPROMPT, "Pdf (*.pdf)|*.pdf||");
        std::string start = tmp.File("start");
        // The pointer refers into "start", which lives until the end of the loop body and so
        // outlasts DoModal.
        dlg.m_ofn.lpstrInitialDir = start.c_str();
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.GetPathName(), CString(c.path));
        EXPECT_EQ(seen.open, c.open != FALSE);
        // The presenter sees the filter in its original pipe-separated form, not the converted
        // one.
        EXPECT_EQ(seen.filter, CString("Pdf (*.pdf)|*.pdf||"));
        // Compared with the canonical form of the start folder, so a symbolic link in the
        // temporary path does not make equal folders differ.
        EXPECT_EQ(seenFolder, std::filesystem::canonical(start).string());
        EXPECT_EQ(std::filesystem::current_path().string(), before);
        CFileDialog::SetPresenter(old);
    }
}

// Qt's real dialog, driven as a user would: the name is typed without its
// extension, so the question must be about the name with the default one.
TEST(CFileDialog, SavingOverAnExistingFileAsksFirst)
{
    // An empty beleg.pdf already lies in the folder. Typing "beleg" in the real save dialog must
    // therefore raise the question about beleg.pdf, while "neu" must raise none.
    guitest::TempFolder tmp;
    const std::string existing = tmp.File("beleg.pdf");
    std::FILE* f = std::fopen(existing.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The canonical folder is used both as the initial folder and to build the expected path, so
    // the two compare equal.
    const std::string folder = std::filesystem::canonical(tmp.Path()).string();
    struct Case {
        const char* name;
        const char* typed;
        int answer; // IDYES or IDNO to the question, 0 when none may come
        INT_PTR result;
        const char* chosen; // in the folder; empty for none
    } cases[] = {
        {"YesReplacesTheFileWithTheDefaultExtension", "beleg", IDYES, IDOK, "beleg.pdf"},
        {"NoKeepsTheDialogOpen", "beleg", IDNO, IDCANCEL, ""},
        {"ANewNameIsNotQuestioned", "neu", 0, IDOK, "neu.pdf"},
    };
    // Events are processed first so that the application object exists before the interface
    // language is read and set.
    Platform::ProcessEvents();
    const CString language = Platform::GetUserInterfaceLanguage();
    // German is set so that the question text can be checked for "existiert bereits". The earlier
    // language is restored after the loop.
    Platform::SetUserInterfaceLanguage("de");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString question;
        bool openAfterNo = false;
        // A wait that never comes true is reported through ADD_FAILURE instead of hanging the
        // test.
        Platform::GuiDriver d([](const std::string& message) { ADD_FAILURE() << message; });
        d.ThenWaitUntil([] { return Platform::IsFileDialogOpen(); }, "the file dialog");
        d.Then([&] { EXPECT_TRUE(Platform::TypeIntoFileDialogAndAccept(c.typed)); });
        // Only the cases that expect a question wait for one. The text is kept for the checks
        // after DoModal.
        if (c.answer != 0) {
            d.ThenWaitUntil(
                [&] {
                    question = Platform::GetOpenQuestionText();
                    return !question.IsEmpty();
                },
                "the question about the existing file");
            d.Then([&] { EXPECT_TRUE(Platform::AnswerOpenQuestion(c.answer == IDYES)); });
        }
        // After "No" the question closes but the save dialog stays open. That is recorded, and the
        // dialog is then cancelled so that DoModal returns IDCANCEL with no path.
        if (c.answer == IDNO) {
            d.ThenWaitUntil([] { return Platform::GetOpenQuestionText().IsEmpty(); }, "the question to close");
            d.Then([&] {
                openAfterNo = Platform::IsFileDialogOpen();
                EXPECT_TRUE(Platform::CancelFileDialog());
            });
        }
        // A question where none may come keeps the dialog open: the wait fails and ends it.
        d.ThenWaitUntil([] { return !Platform::IsFileDialogOpen(); }, "the file dialog to close");
        // No default name is given, but OFN_OVERWRITEPROMPT is, which is what makes the dialog ask
        // before replacing.
        CFileDialog dlg(FALSE, "pdf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Pdf (*.pdf)|*.pdf||");
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
        EXPECT_EQ(dlg.DoModal(), c.result);
        // The question must name the file with the default extension added, which proves the
        // extension was added before the existence check.
        EXPECT_EQ(question.Find("beleg.pdf") >= 0, c.answer != 0) << question.GetString();
        EXPECT_EQ(question.Find("existiert bereits") >= 0, c.answer != 0) << question.GetString();
        EXPECT_EQ(openAfterNo, c.answer == IDNO);
        // An empty "chosen" expects an empty path; otherwise the folder and the name are joined
        // with "/".
        const std::string expected = *c.chosen ? folder + "/" + c.chosen : std::string();
        EXPECT_EQ(dlg.GetPathName(), CString(expected.c_str()));
        EXPECT_TRUE(d.RunScript());
    }
    Platform::SetUserInterfaceLanguage(language);
}

// Qt's real save dialog speaks the program's language, also after the language changed
// while the program runs, and names the file type once.
TEST(CFileDialog, TheSaveDialogSpeaksTheProgramsLanguage)
{
    // The last case returns to "de" after "en" and "fr", so a language set while the program runs
    // must take effect again, not only the first time.
    guitest::TempFolder tmp;
    const std::string folder = std::filesystem::canonical(tmp.Path()).string();
    struct Case {
        const char* language;
        const char* title;
        const char* lookIn;
    } cases[] = {
        {"de", "Speichern unter", "Suchen in:"},
        {"en", "Save As", "Look in:"},
        {"fr", "Enregistrer sous", "Voir dans :"},
        {"de", "Speichern unter", "Suchen in:"},
    };
    Platform::ProcessEvents(); // the application object exists from here on
    const CString before = Platform::GetUserInterfaceLanguage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before the dialog object is built and shown.
        Platform::SetUserInterfaceLanguage(c.language);
        Platform::FileDialogView view;
        bool grabbed = false;
        Platform::GuiDriver d([](const std::string& message) { ADD_FAILURE() << message; });
        d.ThenWaitUntil([] { return Platform::IsFileDialogOpen(); }, "the file dialog");
        d.Then([&] {
            EXPECT_TRUE(Platform::ReadFileDialog(view));
            // Only the German run saves a screenshot; "grabbed" is checked only for that language
            // below.
            if (std::string(c.language) == "de")
                grabbed = Platform::GrabFileDialogToPng((wintest::ScreenshotFolder() + "/save-dialog-de.png").c_str());
            EXPECT_TRUE(Platform::CancelFileDialog());
        });
        d.ThenWaitUntil([] { return !Platform::IsFileDialogOpen(); }, "the file dialog to close");
        // The description already shows its pattern, so the dialog must list exactly one file
        // type, "Pdf-Datei (*.pdf)", not the pattern twice.
        CFileDialog dlg(FALSE, "pdf", "beleg", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Pdf-Datei (*.pdf)|*.pdf||");
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(view.title, CString(c.title));
        EXPECT_EQ(view.lookInLabel, CString(c.lookIn));
        EXPECT_EQ(view.fileTypes, std::vector<CString>{"Pdf-Datei (*.pdf)"});
        if (std::string(c.language) == "de") {
            // The "&" marks the mnemonic letter of the German "Speichern" button.
            EXPECT_EQ(view.acceptButton, CString("S&peichern"));
            EXPECT_TRUE(grabbed);
        }
    }
    Platform::SetUserInterfaceLanguage(before);
}

// A picture for people: <build>/screenshots/print-dialog-de.png.
TEST(CPrintDialog, QtsPrintDialogSpeaksGerman)
{
    // The grab must return "Drucken", the German word, after the interface language is set to
    // "de"; the earlier language is restored afterwards.
    Platform::ProcessEvents();
    const CString before = Platform::GetUserInterfaceLanguage();
    Platform::SetUserInterfaceLanguage("de");
    EXPECT_EQ(Platform::GrabPrintDialogToPng((wintest::ScreenshotFolder() + "/print-dialog-de.png").c_str()), CString("Drucken"));
    Platform::SetUserInterfaceLanguage(before);
}

// The presenter gets the initial colour by reference. Returning true makes DoModal give IDOK, and
// the colour it wrote becomes GetColor. Returning false gives IDCANCEL and leaves the initial
// colour.
TEST(CColorDialog, ThePresentersChoiceIsTheColour)
{
    auto old = CColorDialog::SetPresenter([](COLORREF& c) {
        EXPECT_EQ(c, RGB(1, 2, 3));
        c = RGB(10, 20, 30);
        return true;
    });
    CColorDialog dlg(RGB(1, 2, 3));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
    // The return value is dropped here; "old", from the first call, is what gets restored at the
    // end.
    CColorDialog::SetPresenter([](COLORREF&) { return false; });
    CColorDialog cancelled(RGB(5, 5, 5));
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(5, 5, 5));
    CColorDialog::SetPresenter(old);
}

TEST(FontFamilies, TheListIsSortedWithoutDuplicatesAndHasTheProgramsFonts)
{
    // The real list must be non-empty and strictly increasing without regard to case, so no two
    // names differ only in case.
    std::vector<CString> families = Platform::GetFontFamilies();
    ASSERT_FALSE(families.empty());
    for (size_t i = 1; i < families.size(); ++i)
        EXPECT_LT(families[i - 1].CompareNoCase(families[i]), 0);
    // The override's "A" and "a" count as one name, so the result keeps "A" and sorts it before
    // "b"; passing nullptr afterwards removes the override.
    Platform::SetFontFamiliesOverride([] { return std::vector<CString>{"b", "A", "a"}; });
    EXPECT_EQ(Platform::GetFontFamilies(), (std::vector<CString>{"A", "b"}));
    Platform::SetFontFamiliesOverride(nullptr);
}

TEST(GuiMessageBox, AWorkerThreadsBoxIsShownOnTheUserInterfaceThreadAndWaitsForTheAnswer)
{
    // Events are processed first so that the application object exists before the handlers are
    // swapped.
    Platform::ProcessEvents(); // the application object exists from here on
    std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id shownOn;
    CString shownText;
    // Clearing the handler returns the one installed before, which is put back at the end.
    auto previous = Platform::SetMessageBoxHandler(nullptr);
    // The installed box records the thread it ran on and its text. It answers IDNO to a yes/no box
    // and IDOK to any other.
    Platform::InstallGuiMessageBox([&](const CString& text, UINT flags, int) {
        shownOn = std::this_thread::get_id();
        shownText = text;
        return (flags & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });
    // The answer is atomic because the worker writes it while the main thread polls it.
    std::atomic<int> answer{0};
    // The worker's call does not return until the box has been shown on the user-interface thread
    // and answered.
    std::thread worker([&] { answer = Platform::ShowPlatformMessageBox("Weiter?", MB_YESNO, 0); });
    // The main thread must pump events itself so that the box requested by the worker can run on
    // it; the loop ends once the worker has its answer.
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return answer.load() != 0; }));
    // Joining before the checks ensures that the worker has finished.
    worker.join();
    EXPECT_EQ(answer.load(), IDNO);
    EXPECT_EQ(shownOn, uiThread);
    EXPECT_EQ(shownText, CString("Weiter?"));
    // On the user-interface thread itself the box is shown directly.
    EXPECT_EQ(Platform::ShowPlatformMessageBox("Hinweis", MB_OK, 0), IDOK);
    Platform::SetMessageBoxHandler(previous);
}

} // namespace
