// A driver of the windows for end-to-end tests. Input goes through Qt's real
// path at window level (the platform's mouse and keyboard events), so modality,
// hit testing, mouse tracking and enter/leave are the user's.
//
// A test's own stack usually sits inside DoModal or a menu loop, so the driver
// runs a script: steps queued with Then and the waits, each run on the user
// interface thread from whichever loop is running, one after the other. A wait
// that times out fails the test through the handler given to the driver (with a
// picture of all windows), drops the rest of the script and ends the running
// modal dialogs, so a fault shows as a failure instead of a hang.
//
//   GuiDriver d(ReportToTest);
//   d.ThenWaitForDialog(IDD_ORDER);
//   d.Then([&] { d.Click(d.FindControl(IDC_SAVE)); });
//   d.ThenWaitUntil([&] { return saved; }, "the order was saved");
//   d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
//   dlg.DoModal();
//
// The actions and readers may also be called directly on the UI thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/CRect.h"
#include "platform/gui/kernel/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;

namespace Platform {

enum class MouseButton { Left, Right, Middle };

// Modifier keys held during an action; combine with |.
enum KeyModifier : unsigned { kNoModifier = 0, kShift = 1, kControl = 2, kAlt = 4 };

struct ShownMessageBox {
    CString text;
    UINT flags = 0;
    int answer = 0;
};

struct SpiedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class GuiDriver {
public:
    using FailureHandler = std::function<void(const std::string& message)>;
    // Takes over the message box (every box is logged and answered without
    // showing) and the message spy for its lifetime.
    explicit GuiDriver(FailureHandler onFailure);
    ~GuiDriver();
    GuiDriver(const GuiDriver&) = delete;
    GuiDriver& operator=(const GuiDriver&) = delete;

    // The script.
    void Then(std::function<void()> step);
    void ThenWaitUntil(std::function<bool()> condition, std::string what, int timeoutMs = 5000);
    void ThenWaitForDialog(UINT templateId, int timeoutMs = 5000);
    void ThenWaitUntilIdle();
    // Runs the events until the script has run out (true) or failed.
    bool RunScript(int timeoutMs = 10000);
    bool ScriptDone() const;
    bool Failed() const;
    // Waits now, running the events; a time-out fails as in the script.
    bool WaitUntil(const std::function<bool()>& condition, const std::string& what, int timeoutMs = 5000);
    void WaitUntilIdle();

    // Finders.
    // The visible top-level windows, the one in front first.
    std::vector<CWnd*> TopLevelWindows() const;
    CWnd* ModalDialog() const;
    UINT ModalTemplate() const; // 0 without a modal dialog
    // The window the platform itself treats as modal (blocking all others); null for none.
    CWnd* BlockingWindow() const;
    // A control by id at any depth below root; without root, below the innermost
    // modal dialog, else below the front window.
    CWnd* FindControl(int id, CWnd* root = nullptr) const;
    // The window class as Windows names it ("Button", "#32770", ...).
    static CString ClassName(CWnd* wnd);
    // What the window manager is told of a top-level window.
    struct WindowFrame {
        bool managed = false; // the window manager frames and places it
        bool popup = false;   // the pointer's input from the whole screen comes to it while shown
        bool title = false;
        bool closeBox = false;
        bool minimizeBox = false;
        bool maximizeBox = false;
        bool userSizable = false; // the user can change its size
    };
    static WindowFrame FrameOf(CWnd* wnd);

    // Readers.
    static CString Text(CWnd* wnd);
    static int Check(CWnd* wnd);
    // Enabled for input: the window and all windows above it up to its top-level one.
    static bool IsEnabled(CWnd* wnd);
    static bool IsVisible(CWnd* wnd);
    static int ComboSelection(CWnd* combo);
    static CString ComboText(CWnd* combo);
    // List boxes and list views.
    static int ListCount(CWnd* list);
    static int ListSelection(CWnd* list); // the first selected row, -1 for none
    static CString ListCell(CWnd* list, int row, int column = 0);
    const std::vector<ShownMessageBox>& MessageBoxes() const;
    // The answer to the next message box (else it gets its default button).
    void AnswerNextMessageBox(int answer);
    // Message boxes show the program's registered box (Platform::SetGuiMessageBoxPresenter)
    // instead of being answered; the log gets each one, its answer once it closed.
    void ShowMessageBoxes(bool on = true);

    // Window timers (CWnd::SetTimer) stop reaching their windows while held, so a
    // test lets them tick one by one without waiting.
    void HoldWindowTimers(bool hold = true);
    static bool IsTimerRunning(CWnd* wnd, UINT_PTR id);
    // WM_TIMER to the window as its running timer sends it; false when it does not run.
    static bool FireTimer(CWnd* wnd, UINT_PTR id);

    // Actions through the platform's input; points are client coordinates, (-1, -1)
    // the centre of the client area. False when the window cannot take input
    // (gone, or not shown).
    bool Click(CWnd* wnd, CPoint at = CPoint(-1, -1), MouseButton button = MouseButton::Left, unsigned modifiers = kNoModifier);
    bool DoubleClick(CWnd* wnd, CPoint at = CPoint(-1, -1), MouseButton button = MouseButton::Left);
    bool RightClick(CWnd* wnd, CPoint at = CPoint(-1, -1));
    // Moves the pointer there without a button.
    bool Hover(CWnd* wnd, CPoint at = CPoint(-1, -1));
    bool Wheel(CWnd* wnd, int delta, CPoint at = CPoint(-1, -1), unsigned modifiers = kNoModifier);
    bool Drag(CWnd* wnd, CPoint from, CPoint to, MouseButton button = MouseButton::Left);
    // The halves of a click, for a button held down while the script goes on.
    bool Press(CWnd* wnd, CPoint at = CPoint(-1, -1), MouseButton button = MouseButton::Left);
    bool Release(CWnd* wnd, CPoint at = CPoint(-1, -1), MouseButton button = MouseButton::Left);
    // A key chord to the window's focus (target null: the focused window); the
    // target gets the focus first.
    bool Key(CWnd* target, UINT vk, unsigned modifiers = kNoModifier);
    // Text typed key by key, Windows-1252 ("\xE4" is a-umlaut, "\x80" the euro sign).
    bool Type(CWnd* target, const CString& text);
    // Text in UTF-8 typed key by key as a keyboard layout gives it, characters that
    // 1252 lacks included (one key each, a character beyond U+FFFF as one key's text).
    bool TypeUnicode(CWnd* target, const std::string& utf8);
    // Text in UTF-8 that an input method commits to the focus when a composition ends.
    bool CommitInput(CWnd* target, const std::string& utf8);
    // Text in UTF-8 on the clipboard, as another program puts it there.
    static bool SetClipboardUnicode(const std::string& utf8);
    // What an edit shows, in UTF-8 (the window text for other windows).
    static std::string ShownText(CWnd* wnd);

    // Top-level windows as the window manager has them.
    // The smallest size the user can give the window by its border ((0, 0): no limit).
    static CSize MinimumSize(CWnd* wnd);
    // Sizes the window as a drag of its border does: the window manager keeps it
    // inside its limits. False for a gone window.
    bool ResizeWindow(CWnd* wnd, CSize size);
    // The icon the window shows in its caption and the task bar, size × size
    // colours row by row; empty when it shows none.
    static std::vector<COLORREF> WindowIcon(CWnd* wnd, int size);
    // The pixels of an icon handle the same way.
    static std::vector<COLORREF> IconPixels(HICON icon, int size);

    // The message spy: what the window procedures of wnd and its descendants got, in order.
    void Spy(CWnd* wnd);
    std::vector<SpiedMessage> Spied() const;
    // The messages of the spied windows from first to last (inclusive).
    std::vector<UINT> SpiedMessages(UINT first = 0, UINT last = 0xFFFFFFFF) const;
    void ClearSpy();

    // Pictures as PNG.
    static bool GrabWindow(CWnd* wnd, const std::string& path);
    // All visible top-level windows at their screen places, the front one on top.
    static bool GrabScreen(const std::string& path);
    // Where the pictures go: <build>/screenshots.
    static std::string PictureFolder();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace Platform
