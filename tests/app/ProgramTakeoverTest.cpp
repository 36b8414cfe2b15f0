// The takeover offer of the first start: with no receipt stored and a
// predecessor installation found, the program asks, converts without a second
// question, says so and starts itself again.
#include "ProgramTestSupport.h"

#include "app/dialogs/UebernahmeDlg.h"
#include "foundation/TextHelpers.h"
#include "platform/gui/widgets/CProgressCtrl.h"
#include "records/PredecessorFolder.h"

#include "records/LegacyFileTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace programtest;
using Platform::GuiDriver;

namespace {

size_t StoredReceipts()
{
    // This counts the records in whichever file g_VarBase points at.
    size_t n = 0;
    CTolvane r;
    while (r.Next())
        ++n;
    return n;
}

class ProgramTakeoverTest : public ProgramTest {
protected:
    void TearDown() override
    {
        // The hook captures a test's local counter by reference, so it is cleared before that
        // local goes out of scope and before later tests run.
        SetTakeoverStepHook({});
        ProgramTest::TearDown();
    }
};

} // namespace

TEST_F(ProgramTakeoverTest, AFirstStartOffersTheTakeoverConvertsAndRestarts)
{
    LegacyTest::Installation installation;
    installation.Store(LegacyTest::NumberedFile(800, [](int) { return false; }));
    std::atomic<int> stored{0};
    // The hook is called with the number of records converted so far. The 1.5 ms sleep stretches
    // the 800-record conversion to about 1.2 s, long enough to watch the dialog and its progress
    // mid-run.
    SetTakeoverStepHook([&](int n) {
        stored = n;
        std::this_thread::sleep_for(std::chrono::microseconds(1500));
    });
    RestartCountingApp app;
    int progressSeen = -1;
    const int code = RunProgramWith(app, [&](GuiDriver& d) {
        // The answer is queued before the program asks its question.
        d.AnswerNextMessageBox(IDYES);
        d.ThenWaitForDialog(IDD_TAKEOVER);
        d.ThenWaitUntil([&] { return stored > 100; }, "the conversion runs");
        d.ThenWaitUntil(
            [&] {
                // The pointer is null if the control is missing or is not a progress bar, and -1
                // is recorded in that case.
                auto* progress = dynamic_cast<CProgressCtrl*>(d.FindControl(IDC_TAKEOVER_PROGRESS));
                progressSeen = progress != nullptr ? progress->GetPos() : -1;
                return progressSeen > 0;
            },
            "the progress shown");
    });
    // There are exactly two boxes, the question and the success message, so no confirmation came
    // in between.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find(Utf8ToAnsi("Wollen Sie Ihre Daten übernehmen?").GetString()),
              std::string::npos);
    EXPECT_EQ(m_boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_NE(std::string(m_boxes[1].text.GetString()).find("erfolgreich"), std::string::npos) << "no confirmation between";
    // The program started itself again once and ended with exit code 0.
    EXPECT_EQ(app.restarts, 1);
    EXPECT_EQ(code, 0);
    EXPECT_GT(progressSeen, 0);
    g_VarBase.SetFileName(Platform::FromNativePath(StorePath()));
    EXPECT_EQ(StoredReceipts(), 800u);
    // The takeover leaves this backup behind. The No case checks that it is absent.
    EXPECT_TRUE(std::filesystem::exists(m_base + "/backup/AutoBackup1.bk3"));
}

TEST_F(ProgramTakeoverTest, NoToTheOfferStartsAsUsual)
{
    LegacyTest::Installation installation;
    installation.Store(LegacyTest::NumberedFile(3, [](int) { return false; }));
    RestartCountingApp app;
    RunProgramWith(app, [&](GuiDriver& d) {
        d.AnswerNextMessageBox(IDNO);
        d.ThenWaitUntilIdle();
        // After No, the takeover dialog must not be the open modal.
        d.Then([&] { EXPECT_NE(d.ModalTemplate(), IDD_TAKEOVER); });
        Exit(d);
    });
    // Only the question box appeared.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(app.restarts, 0);
    g_VarBase.SetFileName(Platform::FromNativePath(StorePath()));
    // Nothing was converted, so the store is empty.
    EXPECT_EQ(StoredReceipts(), 0u);
    EXPECT_FALSE(std::filesystem::exists(m_base + "/backup/AutoBackup1.bk3"));
}
