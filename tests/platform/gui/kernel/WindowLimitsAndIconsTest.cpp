// What the window manager gets from a window: its size limits (WM_GETMINMAXINFO)
// and its icon (WM_SETICON, else the program's icon resource).
#include "platform/gui/WindowTestSupport.h"

#include "platform/core/Resources.h"
#include "platform/gui/kernel/CWnd.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstring>
#include <set>
#include <vector>

using namespace wintest;

namespace {

// A sizable top-level window whose narrowest and lowest size the test chooses.
class LimitedWnd : public CWnd {
public:
    POINT minimum{0, 0};
    int asked = 0;
    BOOL CreateTop() { return CreateEx(0, "LimitedWnd", "Grenzen", WS_OVERLAPPEDWINDOW, 20, 20, 500, 400, nullptr, 0); }
    void OnGetMinMaxInfo(MINMAXINFO* info) override
    {
        ++asked;
        CWnd::OnGetMinMaxInfo(info);
        info->ptMinTrackSize = minimum;
    }
};

CSize WindowSize(CWnd& w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r.Size();
}

TEST(WindowLimits, TheAnswerToGetMinMaxInfoBoundsWhatTheUserCanSize)
{
    LimitedWnd w;
    w.minimum = POINT{420, 300};
    ASSERT_TRUE(w.CreateTop());
    w.ShowWindow(SW_SHOW);
    Platform::GuiDriver d(FailTest());
    d.WaitUntilIdle();
    EXPECT_GT(w.asked, 0);
    EXPECT_EQ(Platform::GuiDriver::MinimumSize(&w), CSize(420, 300));
    ASSERT_TRUE(d.ResizeWindow(&w, CSize(200, 150)));
    EXPECT_EQ(WindowSize(w), CSize(420, 300));

    // A new answer counts once the window says its frame changed; a window
    // below the new minimum grows to it.
    w.minimum = POINT{600, 350};
    w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    d.WaitUntilIdle();
    EXPECT_EQ(Platform::GuiDriver::MinimumSize(&w), CSize(600, 350));
    EXPECT_EQ(WindowSize(w), CSize(600, 350));
    ASSERT_TRUE(d.ResizeWindow(&w, CSize(800, 500)));
    EXPECT_EQ(WindowSize(w), CSize(800, 500));

    // The program's own moves keep the limits (a placement restored at start).
    w.MoveWindow(10, 10, 700, 400);
    d.WaitUntilIdle();
    EXPECT_EQ(Platform::GuiDriver::MinimumSize(&w), CSize(600, 350));
    ASSERT_TRUE(d.ResizeWindow(&w, CSize(200, 150)));
    EXPECT_EQ(WindowSize(w), CSize(600, 350));
    w.DestroyWindow();
}

TEST(WindowIcons, AWindowShowsItsOwnIconElseTheProgramsIcon)
{
    const Resources::ResourceTable own = Resources::GetResourceTable();
    ASSERT_GT(own.iconCount, 0u) << "the program's resources carry its icon";
    HICON program = LoadResourceIcon(own.icons[0].id);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(LoadResourceIcon(own.icons[0].id), program); // one handle per icon
    EXPECT_EQ(LoadResourceIcon(65000), nullptr);
    const std::vector<COLORREF> programPixels = Platform::GuiDriver::IconPixels(program, 32);
    ASSERT_EQ(programPixels.size(), 32u * 32u);
    // The PNG picture was read, not an empty icon made.
    EXPECT_GT(std::set<COLORREF>(programPixels.begin(), programPixels.end()).size(), 2u);

    // A window without an icon of its own, and a dialog, show the program's.
    LimitedWnd plain;
    ASSERT_TRUE(plain.CreateTop());
    plain.ShowWindow(SW_SHOW);
    EXPECT_EQ(plain.GetIcon(TRUE), nullptr);
    EXPECT_EQ(Platform::GuiDriver::WindowIcon(&plain, 32), programPixels);
    GuardedDialog dlg;
    std::vector<COLORREF> dialogPixels;
    Platform::GuiDriver d(FailTest());
    d.ThenWaitForDialog(IDD_TEST);
    d.Then([&] {
        dialogPixels = Platform::GuiDriver::WindowIcon(d.ModalDialog(), 32);
        d.ModalDialog()->PostMessage(WM_COMMAND, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(d.RunScript());
    EXPECT_EQ(dialogPixels, programPixels);

    // WM_SETICON: the window shows the icon it was given and hands back the previous one.
    EXPECT_EQ(plain.SetIcon(program, TRUE), nullptr);
    EXPECT_EQ(plain.GetIcon(TRUE), program);
    EXPECT_EQ(plain.GetIcon(FALSE), nullptr);
    EXPECT_EQ(plain.SetIcon(nullptr, TRUE), program);
    plain.DestroyWindow();
}

TEST(WindowIcons, APngIconHasThePixelsOfQtsOwnDecode)
{
    const Resources::ResourceTable own = Resources::GetResourceTable();
    std::set<UINT> checked;
    for (std::size_t i = 0; i < own.iconCount; ++i) {
        const UINT id = own.icons[i].id;
        const Resources::BitmapResource* b = Resources::FindIcon(id);
        ASSERT_NE(b, nullptr);
        if (b->size < 8 || std::memcmp(b->data, "\x89PNG\r\n\x1a\n", 8) != 0)
            continue;
        SCOPED_TRACE(id);
        HICON icon = LoadResourceIcon(id); // also starts the GUI application pixmaps need
        ASSERT_NE(icon, nullptr);
        const QImage decoded =
            QImage::fromData(b->data, static_cast<int>(b->size), "PNG").convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(decoded.isNull());
        // An icon keeps its picture in a pixmap, whose alpha is premultiplied:
        // Qt's decode goes the same way, so only the decoders can differ.
        const QImage expected = QPixmap::fromImage(decoded).toImage().convertToFormat(QImage::Format_ARGB32);
        const QIcon& shown = *static_cast<QIcon*>(icon);
        ASSERT_EQ(shown.availableSizes(), QList<QSize>{expected.size()});
        const QImage got = shown.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(got.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (got.pixel(x, y) != expected.pixel(x, y) && ++differing <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got.pixel(x, y) << " instead of "
                                  << expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
        checked.insert(id);
    }
    EXPECT_TRUE(checked.count(128)) << "the program's icon is a PNG picture";
}

} // namespace
