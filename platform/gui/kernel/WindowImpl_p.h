// Platform-internal: the window behind an HWND and the bridge from Qt widgets.
// Only .cpp files of platform/ include this header.
//
// HWND__ is the window: its Qt widget, attached CWnd, id, styles, children in
// creation order, timers and font. Each control class derives from it and
// supplies its widget and its class procedure (the control's own behaviour).
// WndWidget<QtClass> is the one bridge of every widget class to its window: it
// turns events into messages, lets Qt's default run when the message is left
// to the default processing, and stops touching the window once it is gone.
#pragma once

#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/kernel/QtBridge_p.h"
#include "platform/gui/kernel/ScrollBars_p.h"

#include <QEvent>
#include <QRegion>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HWND__ {
    HWND__();
    virtual ~HWND__();

    QWidget* widget = nullptr;
    CWnd* wnd = nullptr;
    std::unique_ptr<CWnd> wrapper; // made by FromHandle when nothing is attached
    HWND parent = nullptr;
    std::vector<HWND> children; // creation order
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string className;
    CString text;
    HFONT font = nullptr;
    HCURSOR cursor = nullptr;
    std::map<UINT_PTR, int> timers; // our id -> Qt timer id
    HDC paintDC = nullptr;          // only while WM_PAINT runs
    RECT paintRect{};               // the part to paint, client coordinates, while WM_PAINT runs
    // The Qt event being translated; a QtEventScope sets and restores it.
    struct QtEventState {
        bool active = false;
        UINT message = 0;   // the message made from it
        bool passToQt = false; // set by the default processing: Qt's own handling runs
    } qtEvent;
    bool inFocusChange = false;
    bool ctlColorApplied = false;
    bool destroyed = false;
    unsigned long serial = 0;
    // What the program invalidated since the last paint (widget coordinates) and
    // whether it asked for an erase; a paint outside it came from the system and erases.
    QRegion invalid;
    bool eraseRequested = false;
    // WM_SETICON's icons (QIcon behind the handle) and a WM_GETMINMAXINFO being asked.
    HICON bigIcon = nullptr, smallIcon = nullptr;
    bool askingSizeLimits = false;
    // The sizes a sizable window last answered to WM_GETMINMAXINFO.
    QSize minTrackSize{0, 0};
    QSize maxTrackSize{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // The client size last told by WM_SIZE (-1: none yet).
    int sizedWidth = -1, sizedHeight = -1;
    // The window's own scroll bars (WS_HSCROLL, WS_VSCROLL) and a press held on them.
    Platform::Win::WindowScrollBars scroll;

    // A handle names one window for the life of the process: the storage of a
    // destroyed window is never given to another (a few hundred bytes each).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    // Makes the widget (a WndWidget<...>) under the parent's widget.
    virtual QWidget* MakeWidget(QWidget* parent);
    // The control's own processing; handled false leaves it to the generic one.
    virtual LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    // The CWnd subclass a FromHandle wrapper has.
    virtual CWnd* MakeWrapper();
    // Qt paints this control itself (no WM_ERASEBKGND filling, Qt's paint when unhandled).
    virtual bool QtPaints() const { return false; }
    // Owner-drawn controls paint by WM_DRAWITEM to the parent.
    virtual bool OwnerDraws() const { return false; }
    virtual void OwnerDraw(HDC /*dc*/) {}
    // After a style change.
    virtual void StyleChanged() {}
    virtual COLORREF Background() const;

    // Windows whose client area we paint (our own, owner-drawn buttons and statics)
    // draw their scroll bars in the non-client area; Qt's controls keep Qt's bars.
    bool PaintsOwnScrollBars() const;
    // A child or a popup without caption: no window manager frames it.
    bool DrawsOwnFrame() const;
    // Non-client widths (borders and scroll bars) around the client area.
    RECT NonClient() const;
    QPoint ClientOrigin() const;
    // The client rectangle in client coordinates (GetClientRect).
    RECT ClientRect() const;
};

namespace Platform::Win {

// WM_GETTEXT: copies the text into the caller's buffer of wParam bytes at
// lParam, cut to fit with its zero; the bytes copied.
LRESULT CopyTextOut(const CString& text, WPARAM wParam, LPARAM lParam);

// Creates the window object of a class (case-insensitive); plain windows for unknown classes.
HWND NewWindow(const char* className);
// Registers a window kind for a class name (the controls do this at start-up).
using WindowFactory = HWND__* (*)();
void RegisterWindowClass(const char* className, WindowFactory factory);
// The standard controls' kinds.
HWND__* NewButtonWindow();
HWND__* NewStaticWindow();
HWND__* NewEditWindow();
HWND__* NewComboBoxWindow();
HWND__* NewListBoxWindow();
HWND__* NewListViewWindow();
HWND__* NewScrollBarWindow();
HWND__* NewMonthCalWindow();
HWND__* NewProgressWindow();

// Application-wide set-up: the event filter (keyboard pre-translation, the mouse
// leave watch, idle) and the posted-message queue. Idempotent.
void EnsureWindowSystem();

bool IsLive(HWND h);
// Creates the window of cs; self (may be null: a wrapper is made) becomes its object.
HWND CreateFor(CWnd* self, CREATESTRUCT& cs, UINT_PTR idOrMenu);
// A dialog with the dialog frame (DS_MODALFRAME).
bool IsDialogFrame(HWND h);
// The window manager's flags of a top-level window of the style: frame, title
// and the boxes it offers.
Qt::WindowFlags TopLevelFlags(DWORD style, bool dialog);
// Places a top-level window; one without a sizing border gets a fixed size.
void SetTopLevelGeometry(HWND h, const QRect& g);
bool IsLiveSerial(HWND h, unsigned long serial);
bool SerialOf(HWND h, unsigned long* serial);
bool Post(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
HWND FromWidget(const QWidget* w); // the window of a widget or of its nearest ancestor
// Sends a message to the window's object (its WindowProc); 0 for a gone window.
LRESULT Send(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// Sends a WM_COMMAND notification of a control to its parent.
void NotifyParent(HWND h, UINT code);
// Sends a WM_NOTIFY to the parent; hdr's hwndFrom, idFrom and code are filled in.
LRESULT NotifyParent(HWND h, NMHDR* hdr, UINT code);
// Runs the PreTranslateMessage chain from the window up to its top-level window.
bool PreTranslate(MSG* msg);
HWND CaptureWindow();
// Idle processing after the queue ran dry: the handler returns true for more idle calls.
void SetIdleHandler(bool (*handler)(long count));
void ScheduleIdle();
// The modal dialogs' loops, which get WM_KICKIDLE at idle.
void PushModal(HWND h);
void PopModal(HWND h);

// Releases the mouse capture when h or one of its children holds it (WM_CANCELMODE to the
// holder); the holder that lost it, else null.
HWND CancelCaptureOf(HWND h);
// A window that lost the mouse capture to a modal loop is told where the pointer
// is once it takes input again: a posted WM_MOUSEMOVE outside its client area
// when the pointer is elsewhere by then, else as soon as the pointer leaves it.
void NoteCaptureLostToModal(HWND h);
// Windows refused input for a scope (a modal loop, a wait): those that were
// enabled are disabled, and enabled again on leaving if they still exist.
class InputOffScope {
public:
    InputOffScope() = default;
    ~InputOffScope();
    InputOffScope(const InputOffScope&) = delete;
    InputOffScope& operator=(const InputOffScope&) = delete;
    void Add(HWND h);

private:
    std::vector<std::pair<HWND, unsigned long>> m_disabled;
    std::vector<std::pair<HWND, unsigned long>> m_lostCapture;
};

// Translates a Qt event of the window's widget into messages; returns true when
// the event was consumed (Qt's default must not run).
bool HandleEvent(HWND h, QEvent* e);
// WM_SETCURSOR left to the default: the widget's own cursor, or the window's class cursor, again.
void ApplyClassCursor(HWND h);
// Sends a message made from the current Qt event; true when the default processing asked for Qt's.
bool SendFromQt(HWND h, UINT message, WPARAM w, LPARAM l);
// Input reaches a window only while it and every window above it up to its top-level one are enabled.
bool AcceptsInput(HWND h);
// Asks a sizable top-level window for its size limits (WM_GETMINMAXINFO) and
// gives them to its widget, which keeps the user's sizing inside them.
void UpdateSizeLimits(HWND h);
// Tells the window its client size with WM_SIZE when it differs from the last one told,
// shown or not, as Windows does at once.
void NotifySize(HWND h);
// Keyboard messages of a Qt key event: WM_KEYDOWN/WM_SYSKEYDOWN (and up) with
// the virtual key and the key data of lParam; the character, if any, in Windows-1252.
struct KeyMessage {
    UINT message = 0;
    UINT vk = 0;
    LPARAM lParam = 0;
    UINT charMessage = 0; // WM_CHAR or WM_SYSCHAR, 0 for none
    unsigned char ch = 0;
};
KeyMessage TranslateKey(const QKeyEvent* ke);
// The mouse message of a Qt mouse event.
UINT MouseMessageOf(const QMouseEvent* me);
// The application-wide filter pre-translated the character of this key event and a window took it.
bool CharWasTaken(const QEvent* e);
// The program set the focus itself: the press being handled keeps it.
void ForgetClickFocus();
// Records key transitions for GetKeyState (the application-wide filter calls it).
void NoteKey(const QKeyEvent* ke);
// The innermost running modal dialog, null when none runs.
HWND InnermostModal();
std::vector<HWND> RunningModals(); // innermost first
// The top-level windows, the one in front first (topmost ones ahead of the rest).
std::vector<HWND> TopLevelOrder();
void BringToFront(HWND h);
// The message spy of the window procedure (tests): called before each message is handled.
using MessageSpy = void (*)(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
void SetMessageSpy(MessageSpy spy);
MessageSpy GetMessageSpy();

// The widget surface of a paint or owner draw: a DC over the widget, origin at the client area.
HDC CreatePaintDC(HWND h, bool wholeWindow);

// Order of sorted lists and combo boxes.
int CompareForSort(const QString& a, const QString& b);
UINT VirtualKeyFromQt(int key, bool keypad = false);
int QtKeyFromVirtual(UINT vk);
QFont FontOf(HWND h);
void ApplyFont(HWND h);

template <class Base>
class WndWidget : public Base {
public:
    template <class... Args>
    explicit WndWidget(HWND h, Args&&... args) : Base(std::forward<Args>(args)...), m_h(h)
    {
    }
    HWND m_h;
    bool BaseEvent(QEvent* e) { return Base::event(e); }

protected:
    bool event(QEvent* e) override
    {
        if (m_h == nullptr || !IsLive(m_h))
            return Base::event(e);
        if (HandleEvent(m_h, e))
            return true;
        return Base::event(e);
    }
};

} // namespace Platform::Win
