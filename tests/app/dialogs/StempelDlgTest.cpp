/*
 * Drives the stamp editor, the stamp list and the picture copy into the image folder through
 * scripted GUI sessions. Each test first queues its steps on a GuiDriver with Then and ThenWait
 * calls. It then opens the modal dialog itself (Edit or DoModal), and the queued steps play while
 * that dialog runs. Once the dialog returns, the test checks RunScript's result, the message boxes
 * the driver recorded, and what was stored on disk and in the records. The fixture's SetUp begins
 * a new base folder for every test, with bilder/ as the image folder and anderswo/ as the outside
 * folder.
 */
#include "StampDialogTestSupport.h"

using namespace stamptest;
using Platform::GuiDriver;
namespace OpenMenu = Platform::OpenMenu;
using outputfiles::ReadBytes;

namespace {

// An empty subclass, so these tests run under their own suite name while using the shared
// fixture's SetUp, TearDown and helpers.
class StempelDlgTest : public StampDialogTest {};

// --- the checks of OK ----------------------------------------------------------------

// OK with something missing says what and keeps the editor open; for a missing
// picture or text the dialog that supplies it opens at once, and cancelling it
// leaves the editor open with what was entered.
TEST_F(StempelDlgTest, OkChecksNameAndContentAndKeepsTheEditorOpen)
{
    // How a case goes on after the first OK: no further dialog, the picture file dialog, the stamp
    // text dialog, or the editor closing because the stamp is complete.
    enum class Follow { None, PictureDialog, TextDialog, Closes };
    struct Case {
        const char* what;
        const char* name;
        int kind;
        const char* text;
        bool picture;
        const char* message; // start of the box's text; null: none
        Follow follow;
    };
    // The first two cases show that the name is checked before the content: even with a picture
    // present, the missing name is reported. The fifth case shows that a picture does not satisfy
    // a text stamp, which still asks for its text.
    const Case cases[] = {
        {"no name", "", CStempel::kindText, "Zeile", false, "<h1>Geben Sie eine Bezeichnung an</h1>", Follow::None},
        {"no name, a picture", "", CStempel::kindImage, "", true, "<h1>Geben Sie eine Bezeichnung an</h1>", Follow::None},
        {"an image stamp without picture", "Logo", CStempel::kindImage, "", false,
         "<h1>Sie haben keine Grafikdatei gew\xE4hlt</h1>", Follow::PictureDialog},
        {"a text stamp without text", "Text", CStempel::kindText, "", false, "<h1>Geben Sie den Stempeltext an</h1>",
         Follow::TextDialog},
        {"a text stamp without text but with a picture", "Text", CStempel::kindText, "", true,
         "<h1>Geben Sie den Stempeltext an</h1>", Follow::TextDialog},
        {"a complete text stamp", "Text", CStempel::kindText, "Muster AG", false, nullptr, Follow::Closes},
        {"a complete image stamp", "Logo", CStempel::kindImage, "", true, nullptr, Follow::Closes},
    };
    // Placed once for all cases; the cases with a picture only give the stamp the bare name
    // logo.jpg through SetImageFile.
    PlacePicture("sample.jpg", Image("logo.jpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStempel stamp;
        stamp.SetName(c.name);
        stamp.SetKind(c.kind);
        stamp.SetText(c.text);
        if (c.picture)
            stamp.SetImageFile("logo.jpg");
        // A new driver for each case, so the queued steps and the recorded message boxes start
        // empty; ReportToTest passes script failures to the test.
        GuiDriver d(ReportToTest);
        // Nothing runs yet: these steps play while the stamp.Edit call further down holds the
        // modal editor.
        d.ThenWaitForDialog(IDD_STAMP_EDIT);
        d.ThenWaitUntilIdle();
        d.Then([&d] { d.Click(d.FindControl(IDOK)); });
        if (c.follow == Follow::Closes) {
            // For a complete stamp the only thing awaited is the editor closing; Edit must return
            // true and no message box may appear.
            d.ThenWaitUntil([&d] { return d.ModalDialog() == nullptr; }, "the editor to close");
            EXPECT_TRUE(stamp.Edit(nullptr));
            EXPECT_TRUE(d.RunScript());
            EXPECT_TRUE(d.MessageBoxes().empty());
            // Skips the checks below, which expect exactly one box.
            continue;
        }
        // The box count is polled, so the later steps wait until the message has actually been
        // shown.
        d.ThenWaitUntil([&d] { return d.MessageBoxes().size() == 1; }, "the message");
        if (c.follow == Follow::PictureDialog) {
            d.ThenWaitUntil([] { return Platform::IsFileDialogOpen(); }, "the picture dialog");
            // Cancelling the picture dialog must lead back to the editor rather than close it; the
            // wait for IDD_STAMP_EDIT below checks this.
            d.Then([] { EXPECT_TRUE(Platform::CancelFileDialog()); });
            d.ThenWaitUntil([] { return !Platform::IsFileDialogOpen(); }, "the picture dialog to close");
        } else if (c.follow == Follow::TextDialog) {
            d.ThenWaitForDialog(IDD_STAMP_TEXT);
            // Escape cancels the text dialog; the editor must still be open behind it.
            d.Then([&d] { d.Key(nullptr, VK_ESCAPE); });
        } else {
            // Only the missing-name cases come here; after the box, the focus is expected on the
            // name field.
            d.ThenWaitUntilIdle();
            d.Then([&d] { EXPECT_EQ(CWnd::GetFocus(), d.FindControl(IDC_STAMP_NAME)); });
        }
        d.ThenWaitForDialog(IDD_STAMP_EDIT);
        d.ThenWaitUntilIdle();
        // The name given before must survive both the message and the follow-up dialog. Escape
        // then cancels the editor, so Edit returns false.
        d.Then([&d, c] {
            EXPECT_STREQ(TextOf(d, IDC_STAMP_NAME).GetString(), c.name);
            d.Key(nullptr, VK_ESCAPE);
        });
        EXPECT_FALSE(stamp.Edit(nullptr));
        EXPECT_TRUE(d.RunScript());
        ASSERT_EQ(d.MessageBoxes().size(), 1u);
        // rfind with position 0 can only match at the start, so this is a prefix test: the box
        // text must begin with the case's message.
        EXPECT_EQ(std::string(d.MessageBoxes()[0].text.GetString()).rfind(c.message, 0), 0u)
            << d.MessageBoxes()[0].text.GetString();
        // The flags are compared exactly, so the box has the information icon and nothing beyond
        // the default buttons.
        EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
    }
}

// The kind's check boxes show the picture's or the text's controls and redraw
// the preview at once.
TEST_F(StempelDlgTest, SwitchingTheKindSwapsTheControlsAndThePreview)
{
    // The stamp has both a picture and a text, so each kind has something to preview. No kind is
    // set, and the first checks expect the image kind to be selected.
    PlacePicture("sample.jpg", Image("logo.jpg"));
    CStempel stamp;
    stamp.SetName("Logo");
    stamp.SetImageFile("logo.jpg");
    stamp.SetText("Muster AG");
    GuiDriver d(ReportToTest);
    // Visibility of each control in the order of the ids given, so the result lines up with the
    // expected vectors.
    auto shown = [&d](std::initializer_list<int> ids) {
        std::vector<bool> out;
        for (int id : ids)
            out.push_back(GuiDriver::IsVisible(d.FindControl(id)));
        return out;
    };
    // The first two controls belong to the image kind and the last three to the text kind, as the
    // expected vectors show.
    const auto kindControls = {IDC_STAMP_AUTO_SIZE, IDC_STAMP_FILE_NAME, IDC_STAMP_FONT_LABEL, IDC_STAMP_FONT,
                               IDC_STAMP_FONT_SIZE};
    d.ThenWaitForDialog(IDD_STAMP_EDIT);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(shown(kindControls), (std::vector<bool> {true, true, false, false, false}));
        EXPECT_STREQ(TextOf(d, IDC_STAMP_CHOOSE).GetString(), "Grafikdatei w\xE4hlen...");
        EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_STAMP_USE_IMAGE)), 1);
        EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_STAMP_USE_TEXT)), 0);
        // One image element in the preview, for logo.jpg.
        EXPECT_EQ(ImageElements(Editor(d)->m_previewDocument), 1);
        d.Click(d.FindControl(IDC_STAMP_USE_TEXT));
    });
    // The switch is awaited through the font control becoming visible, not assumed right after the
    // click.
    d.ThenWaitUntil([&] { return GuiDriver::IsVisible(d.FindControl(IDC_STAMP_FONT)); }, "the text controls");
    d.Then([&] {
        EXPECT_EQ(shown(kindControls), (std::vector<bool> {false, false, true, true, true}));
        EXPECT_STREQ(TextOf(d, IDC_STAMP_CHOOSE).GetString(), "Text eingeben...");
        EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_STAMP_USE_IMAGE)), 0);
        EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_STAMP_USE_TEXT)), 1);
        // After the switch the preview has no image element, and one of its elements carries the
        // stamp's text.
        const CPrintDocument& doc = Editor(d)->m_previewDocument;
        EXPECT_EQ(ImageElements(doc), 0);
        bool text = false;
        for (int i = 0; i < doc.GetElementCount(); ++i)
            text = text || doc.GetElement(i)->m_text == "Muster AG";
        EXPECT_TRUE(text);
        // A click on the box already chosen keeps the kind.
        d.Click(d.FindControl(IDC_STAMP_USE_TEXT));
    });
    d.ThenWaitUntilIdle();
    d.Then([&] {
        // Still checked: the boxes act as a choice between two kinds, not as independent toggles.
        EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_STAMP_USE_TEXT)), 1);
        d.Click(d.FindControl(IDC_STAMP_USE_IMAGE));
    });
    d.ThenWaitUntil([&] { return GuiDriver::IsVisible(d.FindControl(IDC_STAMP_FILE_NAME)); }, "the picture controls");
    d.Then([&] {
        EXPECT_EQ(ImageElements(Editor(d)->m_previewDocument), 1);
        d.Click(d.FindControl(IDOK));
    });
    // Edit returns true, the kind last chosen (image) is stored, and the text stays although the
    // stamp is of image kind, so switching the kind does not clear the other kind's content.
    EXPECT_TRUE(stamp.Edit(nullptr));
    EXPECT_TRUE(d.RunScript());
    EXPECT_EQ(stamp.GetKind(), CStempel::kindImage);
    EXPECT_STREQ(stamp.GetText().GetString(), "Muster AG");
}

// --- the picture in the image folder -------------------------------------------------

// Where the picture comes from and what the image folder holds decide the name
// the stamp keeps; nothing in the folder is replaced. The copy only ever creates
// a new file: a name taken by anything (also what a look for a plain file does
// not see, as another program's copy that appears meanwhile) gets a fresh one.
TEST_F(StempelDlgTest, ThePictureGetsANameOfItsOwnInTheImageFolder)
{
    // What other than a regular file may hold logo.jpg in bilder/: nothing, a symlink whose target
    // does not exist, or a directory.
    enum Taken { none, link, folder };
    struct Case {
        const char* what;
        const char* inFolder;  // sample already in bilder/ as logo.jpg, null: none
        Taken takenBy;         // what else holds the name logo.jpg in bilder/
        bool fromFolder;       // the chosen picture is bilder/logo.jpg itself
        const char* chosen;    // sample chosen from elsewhere as logo.jpg
        const char* stored;    // the name the stamp keeps
        std::vector<std::string> files; // bilder/ afterwards
    };
    // In the fourth case the folder's logo.jpg has different bytes, so the copy gets logo2.jpg,
    // with the number placed before the extension. In the third case the bytes are the same, so
    // logo.jpg is reused and no second file appears.
    const Case cases[] = {
        {"a new name", nullptr, none, false, "sample.jpg", "logo.jpg", {"logo.jpg"}},
        {"inside the image folder", "sample.jpg", none, true, nullptr, "logo.jpg", {"logo.jpg"}},
        {"the same picture again from elsewhere", "sample.jpg", none, false, "sample.jpg", "logo.jpg", {"logo.jpg"}},
        {"another picture of the same name", "pdf_rgb.jpg", none, false, "sample.jpg", "logo2.jpg",
         {"logo.jpg", "logo2.jpg"}},
        {"a link to nowhere of that name", nullptr, link, false, "sample.jpg", "logo2.jpg", {"logo.jpg", "logo2.jpg"}},
        {"a folder of that name", nullptr, folder, false, "sample.jpg", "logo2.jpg", {"logo.jpg", "logo2.jpg"}},
    };
    // Never created; it is the symlink's target, and the end of each case checks that the copy did
    // not write through the link.
    const std::string nowhere = m_dir + "/nowhere.jpg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The image folder is rebuilt for each case, so files from earlier cases do not affect the
        // names chosen.
        std::filesystem::remove_all(m_dir + "/bilder");
        std::filesystem::create_directory(m_dir + "/bilder");
        if (c.inFolder)
            PlacePicture(c.inFolder, Image("logo.jpg"));
        if (c.takenBy == link)
            std::filesystem::create_symlink(nowhere, Image("logo.jpg"));
        if (c.takenBy == folder)
            std::filesystem::create_directory(Image("logo.jpg"));
        if (c.chosen)
            PlacePicture(c.chosen, Elsewhere("logo.jpg"));
        // The earlier file's bytes, kept to prove below that it was not overwritten.
        const std::string before = c.inFolder ? ReadBytes(Image("logo.jpg")) : std::string();
        const std::string chosen = c.fromFolder ? Image("logo.jpg") : Elsewhere("logo.jpg");
        // Called directly, without a dialog; the result says whether the copy succeeded and gives
        // the name the stamp should store.
        const StampImageCopy copy = CopyStampImage(chosen.c_str());
        EXPECT_TRUE(copy.ok);
        EXPECT_STREQ(copy.fileName.GetString(), c.stored);
        std::vector<std::string> files;
        // directory_iterator gives no fixed order, hence the sort before the comparison.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/bilder"))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
        if (c.inFolder) {
            EXPECT_EQ(ReadBytes(Image("logo.jpg")), before) << "a stamp's picture was replaced";
        }
        EXPECT_FALSE(std::filesystem::exists(nowhere)) << "written through the link";
        // A symlink at logo.jpg must still be there afterwards; in every other case logo.jpg must
        // not be a symlink.
        EXPECT_EQ(std::filesystem::is_symlink(Image("logo.jpg")), c.takenBy == link);
        // The stored name holds the chosen bytes; in the fromFolder case the chosen file and the
        // stored file are the same file.
        EXPECT_EQ(ReadBytes(Image(c.stored)), ReadBytes(chosen));
    }
}

// An image stamp made in the stamp list from a picture of another folder: the
// picture is copied into the image folder byte for byte and the stamp keeps
// its name only.
TEST_F(StempelDlgTest, AnImageStampFromAnotherFolderIsCopiedIntoTheImageFolder)
{
    // The picture sits in anderswo/, outside the image folder, so saving the stamp has to copy it.
    PlacePicture("sample.jpg", Elsewhere("firmenlogo.jpg"));
    // Removed first, so the exists check at the end proves that this run took the screenshot.
    const std::string picture = GuiDriver::PictureFolder() + "/stamp-dialog-image.png";
    std::filesystem::remove(picture);
    CStempelDlg list;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_STAMP_LIST);
    d.ThenWaitUntilIdle();
    // Add in the list opens the editor for a new stamp.
    d.Then([&d] { d.Click(d.FindControl(IDC_RECORD_ADD)); });
    d.ThenWaitForDialog(IDD_STAMP_EDIT);
    d.ThenWaitUntilIdle();
    ThenRetype(d, IDC_STAMP_NAME, "Firmenlogo");
    // Clicks the choose button, types the path into the file dialog and waits until the editor
    // shows the file's name.
    ThenChoosePicture(d, Elsewhere("firmenlogo.jpg"));
    d.Then([&] {
        EXPECT_EQ(ImageElements(Editor(d)->m_previewDocument), 1) << "the preview shows the picture";
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), picture));
        d.Click(d.FindControl(IDOK));
    });
    d.ThenWaitForDialog(IDD_STAMP_LIST);
    // The list is polled until the new row appears after the editor closes.
    d.ThenWaitUntil([&d] { return GuiDriver::ListCount(d.FindControl(IDC_RECORD_LIST)) == 1; }, "the new row");
    d.Then([&d] {
        CWnd* rows = d.FindControl(IDC_RECORD_LIST);
        EXPECT_STREQ(GuiDriver::ListCell(rows, 0).GetString(), "Firmenlogo");
        // The new row is the selected one.
        EXPECT_EQ(GuiDriver::ListSelection(rows), 0);
        d.Click(d.FindControl(IDCANCEL));
    });
    // The list runs modally while the queued steps play; the final Cancel closes it.
    list.DoModal();
    EXPECT_TRUE(d.RunScript());
    EXPECT_TRUE(d.MessageBoxes().empty());
    EXPECT_EQ(ReadBytes(Image("firmenlogo.jpg")), ReadBytes(Elsewhere("firmenlogo.jpg")));
    CStempel stamp;
    // Next on a fresh CStempel yields a stored stamp; only this one was added to the new base
    // folder.
    ASSERT_TRUE(stamp.Next());
    EXPECT_EQ(stamp.GetKind(), CStempel::kindImage);
    EXPECT_STREQ(stamp.GetName().GetString(), "Firmenlogo");
    // Only the bare file name is stored, not the path in anderswo/.
    EXPECT_STREQ(stamp.GetImageFile().GetString(), "firmenlogo.jpg");
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// Two stamps with a "logo.jpg" from different folders keep two pictures: the
// second gets a free name instead of replacing the first one's.
TEST_F(StempelDlgTest, ASecondLogoOfTheSameNameKeepsTheFirstStampsPicture)
{
    // The first stamp owns bilder/logo.jpg with other bytes than the second stamp's picture, which
    // is also named logo.jpg.
    PlacePicture("pdf_rgb.jpg", Image("logo.jpg"));
    CStempel first;
    first.SetName("Alt");
    first.SetImageFile("logo.jpg");
    ASSERT_TRUE(first.Insert());
    PlacePicture("sample.jpg", Elsewhere("logo.jpg"));
    CStempel second;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_STAMP_EDIT);
    d.ThenWaitUntilIdle();
    ThenRetype(d, IDC_STAMP_NAME, "Neu");
    ThenChoosePicture(d, Elsewhere("logo.jpg"));
    d.Then([&d] { d.Click(d.FindControl(IDOK)); });
    EXPECT_TRUE(second.Edit(nullptr));
    EXPECT_TRUE(d.RunScript());
    // The second stamp gets the free name logo2.jpg, and the first stamp's file keeps its original
    // bytes.
    EXPECT_STREQ(second.GetImageFile().GetString(), "logo2.jpg");
    EXPECT_EQ(ReadBytes(Image("logo.jpg")), ReadBytes(kPrintData + "pdf_rgb.jpg"));
    EXPECT_EQ(ReadBytes(Image("logo2.jpg")), ReadBytes(kPrintData + "sample.jpg"));
}

// A picture that cannot be copied (the disk is full) is reported with the file
// error, the editor stays open with what was entered and no part of the file
// stays behind; once there is room, OK copies it.
TEST_F(StempelDlgTest, AFailedCopyIsReportedAndTheEditorStaysOpen)
{
    PlacePicture("sample.jpg", Elsewhere("logo.jpg"));
    // A small file system of 64 KiB mounted over bilder/ is filled so the copy cannot fit; where
    // mounting is not possible, a FileSizeLimit of 100 is used instead. In both cases the first
    // copy must fail.
    SmallFileSystem disk(m_dir + "/bilder", 64 * 1024);
    // Held in an optional so the limit can be lifted inside the script by reset.
    std::optional<FileSizeLimit> limit;
    if (disk.Mounted())
        disk.Fill();
    else
        limit.emplace(100);
    CStempel stamp;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_STAMP_EDIT);
    d.ThenWaitUntilIdle();
    ThenRetype(d, IDC_STAMP_NAME, "Logo");
    ThenChoosePicture(d, Elsewhere("logo.jpg"));
    d.Then([&d] { d.Click(d.FindControl(IDOK)); });
    // A failed copy on OK must produce exactly one box.
    d.ThenWaitUntil([&d] { return d.MessageBoxes().size() == 1; }, "the file error");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(d.ModalTemplate(), IDD_STAMP_EDIT) << "the editor stays open";
        EXPECT_STREQ(TextOf(d, IDC_STAMP_NAME).GetString(), "Logo");
        EXPECT_STREQ(TextOf(d, IDC_STAMP_FILE_NAME).GetString(), "logo.jpg");
        // No partial file may remain after the failed copy.
        EXPECT_FALSE(std::filesystem::exists(Image("logo.jpg"))) << "no part of the copy stays";
        // Room is made inside the script, before the second OK, so the same editor session retries
        // the copy.
        if (disk.Mounted())
            disk.Unfill();
        limit.reset();
        d.Click(d.FindControl(IDOK));
    });
    // Edit returns true because the second OK succeeds; the retry adds no box, so exactly one box
    // is recorded in all.
    EXPECT_TRUE(stamp.Edit(nullptr));
    EXPECT_TRUE(d.RunScript());
    ASSERT_EQ(d.MessageBoxes().size(), 1u);
    const std::string message = d.MessageBoxes()[0].text.GetString();
    EXPECT_EQ(message.rfind("<h1>Dateifehler</h1>", 0), 0u) << message;
    // The message names the destination path in the image folder.
    EXPECT_NE(message.find(Image("logo.jpg")), std::string::npos) << message;
    EXPECT_STREQ(stamp.GetImageFile().GetString(), "logo.jpg");
    EXPECT_EQ(ReadBytes(Image("logo.jpg")), ReadBytes(Elsewhere("logo.jpg")));
}

// --- the text stamp ------------------------------------------------------------------

// The font list offers the installed families but no vertical ones, and keeps
// a stamp's font that this machine lacks.
TEST_F(StempelDlgTest, TheFontListOffersTheInstalledFamilies)
{
    // installed is what the font override reports; offered is the expected combo list in order;
    // chosen is the expected combo text and the stored font.
    struct Case {
        const char* what;
        std::vector<CString> installed;
        const char* stampFont;
        std::vector<std::string> offered;
        const char* chosen;
    };
    // In the first case the family starting with @ is dropped and the rest are sorted. In the
    // second, the stamp's Arial is not installed and is appended after the installed families, and
    // @MS Mincho is dropped.
    const Case cases[] = {
        {"the stamp's font installed", {"Liberation Sans", "@Liberation Sans", "DejaVu Serif"}, "DejaVu Serif",
         {"DejaVu Serif", "Liberation Sans"}, "DejaVu Serif"},
        {"the stamp's font missing", {"Liberation Sans", "@MS Mincho"}, "Arial", {"Liberation Sans", "Arial"}, "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The override captures c by reference; the case outlives every call made during this
        // iteration, and TearDown clears the override.
        Platform::SetFontFamiliesOverride([&c] { return c.installed; });
        CStempel stamp;
        stamp.SetName("Text");
        stamp.SetKind(CStempel::kindText);
        stamp.SetText("Muster AG");
        stamp.SetFontName(c.stampFont);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_STAMP_EDIT);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            auto* fonts = dynamic_cast<CComboBox*>(d.FindControl(IDC_STAMP_FONT));
            ASSERT_NE(fonts, nullptr);
            std::vector<std::string> offered;
            for (int i = 0; i < fonts->GetCount(); ++i) {
                CString item;
                fonts->GetLBText(i, item);
                offered.emplace_back(item.GetString());
            }
            EXPECT_EQ(offered, c.offered);
            EXPECT_STREQ(GuiDriver::ComboText(fonts).GetString(), c.chosen);
            d.Click(d.FindControl(IDOK));
        });
        EXPECT_TRUE(stamp.Edit(nullptr));
        EXPECT_TRUE(d.RunScript());
        // The font shown is the one saved, including a font that is not installed.
        EXPECT_STREQ(stamp.GetFontName().GetString(), c.chosen);
    }
}

// A text stamp made from the receipt editor's stamp popup, its lines typed
// with Enter between them: the receipt's PDF shows every line.
TEST_F(StempelDlgTest, ATextStampsLinesAppearInTheReceiptsPdf)
{
    // Two screenshots, each removed first; the end of the test checks only the one with the font
    // list open.
    const std::string picture = GuiDriver::PictureFolder() + "/stamp-dialog-text-fonts.png";
    const std::string closed = GuiDriver::PictureFolder() + "/stamp-dialog-text.png";
    std::filesystem::remove(picture);
    std::filesystem::remove(closed);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TOLVANE);
    d.ThenWaitUntilIdle();
    // Clicking the stamp link in the receipt editor opens a popup menu of stamps.
    d.Then([&d] { guiinput::ClickLink(d, IDC_TOLVANE_STAMP); });
    d.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the stamp popup");
    // The popup's last item is the one the test expects to open the editor for a new stamp.
    d.Then([] { OpenMenu::Click(0, OpenMenu::Menu(0)->GetMenuItemCount() - 1); });
    d.ThenWaitForDialog(IDD_STAMP_EDIT);
    d.ThenWaitUntilIdle();
    ThenRetype(d, IDC_STAMP_NAME, "Adresse");
    // The text kind is chosen first, so the choose button in ThenEnterStampText opens the text
    // dialog rather than the file dialog.
    d.Then([&d] { d.Click(d.FindControl(IDC_STAMP_USE_TEXT)); });
    d.ThenWaitUntil([&d] { return GuiDriver::IsVisible(d.FindControl(IDC_STAMP_FONT)); }, "the font list");
    // The lines are typed with Enter between them; the stored text joins them with newlines, as
    // checked below.
    ThenEnterStampText(d, {"Muster GmbH", "Hauptstrasse 12", "3000 Bern"});
    // The pictures show the dialog with its preview, then the font list open.
    d.Then([&d, closed] {
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), closed));
        auto* fonts = static_cast<CComboBox*>(d.FindControl(IDC_STAMP_FONT));
        fonts->SetFocus();
        fonts->ShowDropDown(TRUE);
    });
    // The drop-down state is polled, since showing the list takes effect later.
    d.ThenWaitUntil([&d] { return static_cast<CComboBox*>(d.FindControl(IDC_STAMP_FONT))->GetDroppedState(); },
                    "the font list dropped down");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_TRUE(GuiDriver::GrabScreen(picture));
        static_cast<CComboBox*>(d.FindControl(IDC_STAMP_FONT))->ShowDropDown(FALSE);
    });
    d.ThenWaitUntil([&d] { return !static_cast<CComboBox*>(d.FindControl(IDC_STAMP_FONT))->GetDroppedState(); },
                    "the font list closed");
    d.ThenWaitUntilIdle();
    // OK is clicked only after the drop-down has closed and the editor is confirmed as the modal
    // dialog.
    d.Then([&d] {
        EXPECT_EQ(d.ModalTemplate(), IDD_STAMP_EDIT);
        d.Click(d.FindControl(IDOK));
    });
    d.ThenWaitForDialog(IDD_TOLVANE);
    // The link text showing the new stamp's name means the receipt has chosen that stamp.
    d.ThenWaitUntil([&d] { return TextOf(d, IDC_TOLVANE_STAMP) == "<link>Adresse</link>"; }, "the new stamp chosen");
    // A gross amount, so the receipt can be confirmed with OK.
    ThenRetype(d, IDC_TOLVANE_GROSS, "50");
    d.Then([&d] { d.Click(d.FindControl(IDOK)); });
    CTolvane receipt;
    receipt.Clear();
    // Edit starts from a cleared receipt and receives a callback that inserts it on OK.
    EXPECT_TRUE(receipt.Edit(nullptr, TRUE, [](CTolvane& r) { return r.Insert(); }));
    EXPECT_TRUE(d.RunScript());
    CStempel stamp;
    // The stamp is found through the id the receipt stored.
    ASSERT_TRUE(stamp.Load(receipt.GetStampId()));
    EXPECT_EQ(stamp.GetKind(), CStempel::kindText);
    EXPECT_STREQ(stamp.GetText().GetString(), "Muster GmbH\nHauptstrasse 12\n3000 Bern");
    const std::string pdf = m_dir + "/beleg.pdf";
    // The text is read back from the saved PDF, and each line is searched for on its own.
    ASSERT_TRUE(SaveReceiptAsPdf(receipt, pdf.c_str()));
    const std::string text = outputfiles::PdfText(pdf);
    for (const char* line : {"Muster GmbH", "Hauptstrasse 12", "3000 Bern"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// --- the stamp list ------------------------------------------------------------------

// The list shows the stamps sorted by name with the picture of their kind;
// edit (also by double click) changes the row, delete asks first.
TEST_F(StempelDlgTest, TheStampListAddsEditsAndDeletesSortedByName)
{
    // Every stamp gets the text x, whatever its kind.
    auto store = [](const char* name, int kind) {
        CStempel s;
        s.SetName(name);
        s.SetKind(kind);
        s.SetText("x");
        EXPECT_TRUE(s.Insert());
        return s.GetRecordId();
    };
    store("Zeta", CStempel::kindText);
    store("Alpha", CStempel::kindImage);
    // Mitte's record id, kept to prove later that the record itself is deleted.
    const int mitte = store("Mitte", CStempel::kindText);
    CStempelDlg list;
    GuiDriver d(ReportToTest);
    auto rows = [&d] {
        std::vector<std::string> out;
        CWnd* l = d.FindControl(IDC_RECORD_LIST);
        for (int i = 0; i < GuiDriver::ListCount(l); ++i)
            out.emplace_back(GuiDriver::ListCell(l, i).GetString());
        return out;
    };
    // A point 30 pixels in from the row's left edge at its vertical centre, so the double click
    // lands inside the row.
    auto rowPoint = [&d](int row) {
        CRect r;
        static_cast<CListCtrl*>(d.FindControl(IDC_RECORD_LIST))->GetItemRect(row, &r, LVIR_BOUNDS);
        return CPoint(r.left + 30, r.CenterPoint().y);
    };
    d.ThenWaitForDialog(IDD_STAMP_LIST);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        // Sorted by name, not by the order in which the stamps were inserted.
        EXPECT_EQ(rows(), (std::vector<std::string> {"Alpha", "Mitte", "Zeta"}));
        auto* l = dynamic_cast<CNewListCtrl5*>(d.FindControl(IDC_RECORD_LIST));
        ASSERT_NE(l, nullptr);
        // Each row's picture follows its stamp's kind: Alpha is an image stamp and Mitte a text
        // stamp.
        EXPECT_EQ(l->GetItemImage(0), kStampRowImageImage);
        EXPECT_EQ(l->GetItemImage(1), kStampRowImageText);
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), GuiDriver::PictureFolder() + "/stamp-list.png"));
        // With no row selected, edit and delete are disabled.
        EXPECT_FALSE(GuiDriver::IsEnabled(d.FindControl(IDC_RECORD_EDIT)));
        EXPECT_FALSE(GuiDriver::IsEnabled(d.FindControl(IDC_RECORD_DELETE)));
        // Row 1 is Mitte; the double click opens it in the editor.
        d.DoubleClick(l, rowPoint(1));
    });
    d.ThenWaitForDialog(IDD_STAMP_EDIT);
    d.ThenWaitUntilIdle();
    ThenRetype(d, IDC_STAMP_NAME, "Beta");
    d.Then([&d] { d.Click(d.FindControl(IDOK)); });
    d.ThenWaitForDialog(IDD_STAMP_LIST);
    // The renamed Beta stays at index 1 because it still sorts between Alpha and Zeta.
    d.ThenWaitUntil([&] { return rows()[1] == "Beta"; }, "the edited row");
    d.Then([&] {
        EXPECT_TRUE(GuiDriver::IsEnabled(d.FindControl(IDC_RECORD_DELETE)));
        // The answer is queued before the click, so the confirmation box is answered with OK as
        // soon as it appears.
        d.AnswerNextMessageBox(IDOK);
        d.Click(d.FindControl(IDC_RECORD_DELETE));
    });
    d.ThenWaitUntil([&] { return rows().size() == 2; }, "the row deleted");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(rows(), (std::vector<std::string> {"Alpha", "Zeta"}));
        // After the delete no row is selected, so edit is disabled again.
        EXPECT_FALSE(GuiDriver::IsEnabled(d.FindControl(IDC_RECORD_EDIT)));
        d.Click(d.FindControl(IDCANCEL));
    });
    list.DoModal();
    EXPECT_TRUE(d.RunScript());
    ASSERT_EQ(d.MessageBoxes().size(), 1u);
    // The delete question is the only box recorded.
    EXPECT_EQ(std::string(d.MessageBoxes()[0].text.GetString()).rfind("<h1><red>Markierte Stempel wirklich l\xF6schen?", 0),
              0u);
    // Cancel is the default button of the question.
    EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
    CStempel gone;
    // Loading the deleted id fails, so the record is gone and not just hidden in the list.
    EXPECT_FALSE(gone.Load(mitte));
    std::vector<std::string> stored;
    CStempel s;
    // Next walks every stored stamp; the names are sorted because the storage order is not
    // checked.
    while (s.Next())
        stored.emplace_back(s.GetName().GetString());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string> {"Alpha", "Zeta"}));
}

} // namespace
