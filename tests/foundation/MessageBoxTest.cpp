/*
 * Tests ShowMessageBox and ShowMessageBoxId through MessageBoxRecorder, which catches every box
 * and answers with a chosen result. One test traces the heading rewrite of a bold first line, one
 * loads a language table through LanguageFixture and shows texts by id in two languages, and one
 * gives a worker thread its own handler.
 */
#include "LanguageTestSupport.h"

#include "foundation/MessageBox.h"

#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::LanguageFixture;
using testsupport::MessageBoxRecorder;

TEST(MessageBoxTest, BoldFirstLineBecomesTheHeading)
{
    struct StrongCase {
        const char* text;
        const char* shown;
    };
    // As these cases show, when the text starts with a bold run and contains a <br>, every
    // <strong> becomes <h1> and every </strong> becomes </h1><br>, so the first case gains one
    // <br>; otherwise the text is shown as it is.
    const StrongCase cases[] = {
        {"<strong>Titel</strong><br>Zeile zwei", "<h1>Titel</h1><br><br>Zeile zwei"},
        {"<strong>A</strong> und <strong>B</strong><br>x<br>y", "<h1>A</h1><br> und <h1>B</h1><br><br>x<br>y"},
        {"<strong>Nur</strong><br>", "<h1>Nur</h1><br><br>"},
        {"<strong>Ohne Umbruch</strong>", "<strong>Ohne Umbruch</strong>"},
        {"Erste<br><strong>Zweite</strong>", "Erste<br><strong>Zweite</strong>"},
        {"Kein<br>Titel", "Kein<br>Titel"},
        {"", ""},
    };
    MessageBoxRecorder boxes(IDNO);
    for (const StrongCase& c : cases) {
        // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32); flags and countdown reach the handler
        // unchanged.
        EXPECT_EQ(ShowMessageBox(c.text, MB_YESNO | MB_ICONQUESTION, 5), IDNO);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().text, c.shown) << c.text;
        EXPECT_EQ(boxes.boxes.back().flags, 36u);
        EXPECT_EQ(boxes.boxes.back().countdown, 5);
    }
    // A null text is still shown, as an empty box.
    ShowMessageBox(nullptr, MB_OK);
    EXPECT_EQ(boxes.boxes.back().text, "");
}

class MessageBoxIdTest : public LanguageFixture {};

TEST_F(MessageBoxIdTest, LoadsAndTranslatesTheString)
{
    MessageBoxRecorder boxes;
    // The row holds one text per language separated by '#', so language 0 shows the first column
    // and, after SetLanguage(1), the second.
    LoadLibraryRows(Folder(), "item=Januar#Januari#January\r\n");
    EXPECT_EQ(ShowMessageBoxId(29001, MB_ICONEXCLAMATION), IDOK);
    SetLanguage(1);
    ShowMessageBoxId(29001, MB_OK, 3);
    // An id without a text still shows a box, with empty text.
    ShowMessageBoxId(1, MB_OK);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, "Januar");
    // 48 is MB_ICONEXCLAMATION.
    EXPECT_EQ(boxes.boxes[0].flags, 48u);
    EXPECT_EQ(boxes.boxes[1].text, "Januari");
    EXPECT_EQ(boxes.boxes[1].countdown, 3);
    EXPECT_EQ(boxes.boxes[2].text, "");
}

} // namespace

// A thread's own handler takes that thread's boxes, with their answer, and
// only those; without it the boxes go where every other box goes.
TEST(MessageBoxTest, AThreadsHandlerTakesOnlyThatThreadsBoxes)
{
    MessageBoxRecorder boxes(IDNO);
    std::vector<std::string> handed;
    // The handler is set inside the worker, so only boxes shown on that thread reach it; the 4 in
    // the recorded text is MB_YESNO.
    std::thread worker([&] {
        (void)SetThreadMessageBoxHandler([&](const CString& text, UINT flags, int) {
            handed.push_back(std::string(text.GetString()) + "/" + std::to_string(flags));
            return IDYES;
        });
        EXPECT_EQ(ShowMessageBox("vom Arbeiter", MB_YESNO), IDYES);
        (void)SetThreadMessageBoxHandler({});
        EXPECT_EQ(ShowMessageBox("danach", MB_YESNO), IDNO);
    });
    worker.join();
    EXPECT_EQ(ShowMessageBox("hier", MB_YESNO), IDNO);
    EXPECT_EQ(handed, std::vector<std::string>{"vom Arbeiter/4"});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "danach");
    EXPECT_EQ(boxes.boxes[1].text, "hier");
}
