/*
 * Windows-style windows built on Qt widgets. Each HWND__ record backs one QWidget and is entered
 * in a locked table of live handles with a serial number, so that stale handles read as dead. Each
 * thread also caches its recent answers, and every window's death clears those caches. A CWnd
 * binds to a record either as its permanent object (Create, Attach, Subclass) or as a wrapper the
 * record makes and owns on first request. Send carries a message to WindowProc, which tries the
 * message map and the virtual On* handlers in OnWndMsg, then DefWindowProc: the record's ClassProc
 * first, then the default behaviours. CreateFor sets up the widget before WM_CREATE; DestroyTree
 * tears a window down top-down, marks it dead after WM_NCDESTROY and frees the record later.
 */
#include "platform/gui/kernel/CWnd.h"

#include "platform/core/Resources.h"
#include "platform/core/System.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/kernel/WindowImpl_p.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/PngDecode_p.h"
#include "platform/gui/widgets/CScrollBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
// Defined only when the address sanitizer is on and its header exists; HWND__::operator delete
// then poisons the storage of a destroyed window.
#define RECEIPTS_POISON_WINDOWS 1
#endif
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace Platform::Win {
namespace {

// Maps each live handle to its serial. nextSerial starts at 1, so a live window never has serial
// 0. The mutex guards both members.
struct Live {
    std::mutex mutex;
    std::unordered_map<HWND, unsigned long> windows;
    unsigned long nextSerial = 1;
};

// Counts the windows that died: a window a thread found live stays live for
// it, without the lock, until the count moves. Kept apart from the table so
// that asking takes no guard of a lazily made object either.
std::atomic<unsigned long> g_deaths{0};

// The windows this thread last found live (a message asks about its window
// several times, and a notification about the parent as well).
struct LastLive {
    // The handle found live; null in a slot not yet used.
    HWND window = nullptr;
    // g_deaths as it was read before that lookup. Any later death changes the count, so the slot
    // no longer vouches for the window.
    unsigned long deaths = 0;
};
// Must be a power of two, because LastLiveSlot masks with kLastLiveSlots - 1.
constexpr size_t kLastLiveSlots = 8;
// Per thread, so the fast path in IsLive reads and writes it without a lock.
thread_local LastLive t_lastLive[kLastLiveSlots];

LastLive& LastLiveSlot(HWND h)
{
    // The slot comes from the address bits above the low six. For example 0x1040 >> 6 is 0x41, and
    // 0x41 & 7 is slot 1. Two handles sharing a slot just evict each other, which costs a table
    // lookup.
    return t_lastLive[(reinterpret_cast<uintptr_t>(h) >> 6) & (kLastLiveSlots - 1)];
}

Live& LiveWindows()
{
    // Never deleted, so the table still works during static destruction.
    static Live* live = new Live; // outlives every static destructor that might still post
    return *live;
}

std::map<std::string, WindowFactory>& Classes()
{
    // Keys are lower case because NewWindow and RegisterWindowClass look names up through Lower. A
    // name not in the map gets a plain HWND__.
    static std::map<std::string, WindowFactory> classes = {
        {"button", &NewButtonWindow},         {"static", &NewStaticWindow},
        {"edit", &NewEditWindow},             {"combobox", &NewComboBoxWindow},
        {"listbox", &NewListBoxWindow},       {"syslistview32", &NewListViewWindow},
        {"scrollbar", &NewScrollBarWindow},   {"sysmonthcal32", &NewMonthCalWindow},
        {"msctls_progress32", &NewProgressWindow},
    };
    return classes;
}

std::string Lower(const char* s)
{
    // A null name becomes the empty string.
    std::string out = s ? s : "";
    // Each byte goes through unsigned char before tolower, so bytes above 127 do not reach it as
    // negative values.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The window holding the mouse capture. It is one plain global shared by all threads, with no
// lock.
HWND g_capture = nullptr;

} // namespace

// Class names match case-insensitively. Registering a name again replaces its factory.
void RegisterWindowClass(const char* className, WindowFactory factory) { Classes()[Lower(className)] = factory; }

HWND NewWindow(const char* className)
{
    auto it = Classes().find(Lower(className));
    // The record keeps the caller's spelling of the class name, not the lowered key. Background
    // and UpdateDialogControls compare that exact spelling.
    HWND h = it != Classes().end() ? it->second() : new HWND__;
    h->className = className ? className : "";
    return h;
}

namespace {

// The death count is read before the lookup. If the window dies after that read, the cached count
// is already behind and the next IsLive goes back to the table instead of trusting the slot.
[[gnu::noinline]] bool IsLiveInTable(HWND h)
{
    const unsigned long deaths = g_deaths.load(std::memory_order_acquire);
    Live& l = LiveWindows();
    bool live;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        live = l.windows.count(h) != 0;
    }
    // Only live answers are cached; a dead handle is looked up again every time.
    if (live)
        LastLiveSlot(h) = LastLive{h, deaths};
    return live;
}

} // namespace

bool IsLive(HWND h)
{
    // A null handle is never live.
    if (h == nullptr)
        return false;
    const LastLive& last = LastLiveSlot(h);
    // Same handle and no window died since it was cached. A death anywhere makes every thread's
    // slots miss once.
    if (last.window == h && last.deaths == g_deaths.load(std::memory_order_acquire)) [[likely]]
        return true;
    return IsLiveInTable(h);
}

static void MakeLive(HWND h)
{
    Live& l = LiveWindows();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Each creation draws a new serial, stored both in the record and in the table, so SerialOf
    // and IsLiveSerial can tell one window's lifetime from another's.
    h->serial = l.nextSerial++;
    l.windows[h] = h->serial;
}

static void MakeDead(HWND h)
{
    Live& l = LiveWindows();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.windows.erase(h);
    // The count moves after the erase and under the lock, so a thread that sees the new count also
    // sees the handle gone.
    g_deaths.fetch_add(1, std::memory_order_acq_rel);
}

bool SerialOf(HWND h, unsigned long* serial)
{
    Live& l = LiveWindows();
    std::lock_guard<std::mutex> lock(l.mutex);
    // For a dead handle it returns false and leaves *serial as it was.
    auto it = l.windows.find(h);
    if (it == l.windows.end())
        return false;
    *serial = it->second;
    return true;
}

bool IsLiveSerial(HWND h, unsigned long serial)
{
    Live& l = LiveWindows();
    std::lock_guard<std::mutex> lock(l.mutex);
    auto it = l.windows.find(h);
    // True only while this exact window, with this serial, is still live.
    return it != l.windows.end() && it->second == serial;
}

HWND CancelCaptureOf(HWND h)
{
    HWND cap = g_capture;
    // Returns null unless both the capture window and h are live.
    if (!IsLive(cap) || !IsLive(h))
        return nullptr;
    bool below = cap == h;
    // Walks up from the capture window through WS_CHILD links until it reaches h or a top-level
    // window. For example, a button captured inside dialog h: the button's parent is h, so below
    // becomes true.
    for (HWND p = cap; !below && IsLive(p) && (p->style & WS_CHILD); p = p->parent)
        below = p->parent == h;
    if (!below)
        return nullptr;
    // As on Windows, a window that stops taking input takes the mouse capture
    // of its own and of its children with it.
    g_capture = nullptr;
    // Capture is cleared before WM_CANCELMODE, so the handler already finds no capture.
    Send(cap, WM_CANCELMODE, 0, 0);
    return cap;
}

void InputOffScope::Add(HWND h)
{
    unsigned long serial = 0;
    // Skips dead windows and windows already disabled, so the destructor re-enables only what this
    // scope itself disabled.
    if (!SerialOf(h, &serial) || (h->style & WS_DISABLED))
        return;
    // Only the style bit changes here; the widget's enabled state is left as it is.
    h->style |= WS_DISABLED;
    m_disabled.push_back({h, serial});
    unsigned long capSerial = 0;
    // The window that lost the capture is recorded with its serial, for the destructor.
    if (HWND cap = CancelCaptureOf(h); cap != nullptr && SerialOf(cap, &capSerial))
        m_lostCapture.push_back({cap, capSerial});
}

InputOffScope::~InputOffScope()
{
    // A window destroyed in the meantime, or a later window at the same handle, fails the serial
    // check and is left alone.
    for (const auto& [h, serial] : m_disabled)
        if (IsLiveSerial(h, serial))
            h->style &= ~WS_DISABLED;
    // A window that tracked the pointer with the capture (a lit tile) missed its
    // leaving while the input was off.
    for (const auto& [h, serial] : m_lostCapture)
        if (IsLiveSerial(h, serial) && AcceptsInput(h) && g_capture != h)
            NoteCaptureLostToModal(h);
}

HWND FromWidget(const QWidget* w)
{
    // Climbs from w through its parent widgets to the first one tagged with the handle of a live
    // window.
    for (const QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        QVariant v = p->property("receipts_hwnd");
        if (v.isValid()) {
            // CreateFor stores the handle in this property and DestroyTree clears it, so a stale
            // tag fails IsLive and the climb goes on.
            auto h = reinterpret_cast<HWND>(v.value<quintptr>());
            if (IsLive(h))
                return h;
        }
        // A window of Qt's own (the print or file dialog) parented to one of ours
        // is no part of it: its keys and clicks must not pass that window's
        // pre-translation. A control's drop-down or tip belongs to the control.
        if (p->isWindow() && p->windowType() != Qt::Popup && p->windowType() != Qt::ToolTip)
            return nullptr;
    }
    // Null when no ancestor up to the top-level widget belongs to a live window.
    return nullptr;
}

namespace {

// As on Windows, the handler runs on the window's thread while the sender
// waits. Any loop of that thread serves it (a modal loop, a wait that keeps
// the events running); a UI thread that blocks on the sender without
// running its events would deadlock, as a Windows thread does that does
// not pump while waiting.
[[gnu::noinline]] LRESULT SendFromOtherThread(QCoreApplication* app, HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    unsigned long serial = 0;
    // The serial is taken on the calling thread. A window that dies before the queued call runs is
    // not reached, and neither is a later window at the same handle.
    if (!SerialOf(h, &serial))
        return 0;
    LRESULT result = 0;
    // BlockingQueuedConnection makes the caller wait until the lambda has run, so capturing result
    // and the arguments by reference stays valid.
    QMetaObject::invokeMethod(
        app,
        [&] {
            // Checked again on the application thread, because the window may have died while the
            // call was queued. A dead window answers 0.
            if (IsLiveSerial(h, serial))
                result = Send(h, message, wParam, lParam);
        },
        Qt::BlockingQueuedConnection);
    return result;
}

} // namespace

LRESULT Send(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A dead or null handle answers 0 and no handler runs.
    if (!IsLive(h))
        return 0;
    // The thread check is cached per thread and redone only when the application object changes.
    // Without an application object, every thread counts as the application's thread.
    QCoreApplication* app = QCoreApplication::instance();
    // Which thread this is, asked once per thread and application object.
    thread_local QCoreApplication* checkedFor = nullptr;
    thread_local bool onAppThread = true;
    if (app != checkedFor) {
        checkedFor = app;
        onAppThread = app == nullptr || QThread::currentThread() == app->thread();
    }
    if (!onAppThread) [[unlikely]]
        return SendFromOtherThread(app, h, message, wParam, lParam);
    // The window's own thread: straight to its object, nothing counted or allocated.
    CWnd* wnd = h->wnd != nullptr ? h->wnd : CWnd::FromHandle(h);
    return wnd != nullptr ? wnd->WindowProc(message, wParam, lParam) : 0;
}

void NotifyParent(HWND h, UINT code)
{
    if (!IsLive(h) || !IsLive(h->parent))
        return;
    // The control id goes in the low word and the code in the high word, both cut to 16 bits;
    // lParam carries the control's own handle.
    Send(h->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(h->id), static_cast<WORD>(code)),
         reinterpret_cast<LPARAM>(h));
}

LRESULT CopyTextOut(const CString& text, WPARAM wParam, LPARAM lParam)
{
    // wParam is the buffer size including the terminator.
    const int max = static_cast<int>(wParam);
    auto* buf = reinterpret_cast<char*>(lParam);
    if (buf == nullptr || max <= 0)
        return 0;
    // At most max - 1 bytes are copied. For example, max 5 and "Receipt" copy "Rece", write a NUL
    // at index 4 and return 4.
    const int n = std::min(max - 1, text.GetLength());
    std::memcpy(buf, text.GetString(), static_cast<size_t>(n));
    buf[n] = '\0';
    return n;
}

// Fills the header's sender, id and code, then sends WM_NOTIFY to the parent with the id in
// wParam. It answers 0 when either window is dead.
LRESULT NotifyParent(HWND h, NMHDR* hdr, UINT code)
{
    if (!IsLive(h) || !IsLive(h->parent))
        return 0;
    hdr->hwndFrom = h;
    hdr->idFrom = static_cast<UINT_PTR>(h->id);
    hdr->code = code;
    return Send(h->parent, WM_NOTIFY, static_cast<WPARAM>(h->id), reinterpret_cast<LPARAM>(hdr));
}

bool PreTranslate(MSG* msg)
{
    // Offers the message first to the target window, then to each ancestor through the WS_CHILD
    // chain, then to the application. The first one that takes it stops the walk.
    for (HWND h = msg->hwnd; IsLive(h); h = h->parent) {
        CWnd* w = CWnd::FromHandle(h);
        if (w != nullptr && w->PreTranslateMessage(msg))
            return true;
        // The walk stops after the first window that is not a child, so the owner of a popup is
        // not asked.
        if (!(h->style & WS_CHILD))
            break;
    }
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->PreTranslateMessage(msg);
}

// Uses the font the window was given, converted at the screen DPI. Without one, or when the
// conversion fails, it uses the application's font.
QFont FontOf(HWND h)
{
    if (h != nullptr && h->font != nullptr)
        if (CFont* f = CFont::FromHandle(h->font)) {
            LOGFONT lf;
            if (f->GetLogFont(&lf))
                return MakeQFont(lf, Platform::GetScreenDpi());
        }
    return QApplication::font();
}

void ApplyFont(HWND h)
{
    // Nothing happens without a font of its own, so the widget keeps the font it inherited.
    if (h->widget != nullptr && h->font != nullptr)
        h->widget->setFont(FontOf(h));
}

namespace {

// A DC over a widget inside its paint event.
class WidgetSurface : public DcSurface {
public:
    explicit WidgetSurface(QWidget* w) : m_widget(w) {}
    // Paints onto the widget itself, which is only valid inside its paint event.
    QPaintDevice* PaintDevice() override { return m_widget; }
    int DpiX() const override { return Platform::GetScreenDpi(); }
    int DpiY() const override { return Platform::GetScreenDpi(); }
    // The whole widget, non-client border and scroll bars included.
    QSize SizeInPixels() const override { return m_widget->size(); }

private:
    QWidget* m_widget;
};

} // namespace

// wholeWindow is the window DC case; otherwise the DC is clipped to the client area and its origin
// moved to the client corner.
HDC CreatePaintDC(HWND h, bool wholeWindow)
{
    HDC dc = CreateDC(std::make_unique<WidgetSurface>(h->widget));
    if (!wholeWindow) {
        CDC* cdc = CDC::FromHandle(dc);
        RECT nc = h->NonClient();
        if (nc.left || nc.top || nc.right || nc.bottom) {
            // For example, a 200x100 widget with edge 2 and a vertical bar has insets 2,2,19,2.
            // The clip is then (2,2)-(181,98) and the origin is (2,2).
            cdc->IntersectClipRect(nc.left, nc.top, h->widget->width() - nc.right, h->widget->height() - nc.bottom);
            cdc->SetViewportOrg(nc.left, nc.top);
        }
    }
    // The window's own font is selected, so text drawn through this DC matches the control.
    if (h->font != nullptr)
        if (CFont* f = CFont::FromHandle(h->font))
            CDC::FromHandle(dc)->SelectObject(f);
    return dc;
}

} // namespace Platform::Win

using namespace Platform::Win;

// ---------------------------------------------------------------------------
// The window object.

HWND__::HWND__() = default;

namespace {

// The storage of destroyed windows, kept so that no later window gets their address.
std::vector<void*>& Graveyard()
{
    // Storage is never released. Destroyed windows keep their addresses, so a stale handle can
    // never equal a newer window. The list grows by one per destroyed window.
    static auto* graves = new std::vector<void*>;
    return *graves;
}

} // namespace

// Plain global allocation; only the release side differs.
void* HWND__::operator new(std::size_t size) { return ::operator new(size); }

void HWND__::operator delete(void* p, std::size_t size)
{
    // Deleting null does nothing.
    if (p == nullptr)
        return;
#if defined(RECEIPTS_POISON_WINDOWS)
    // Touching a destroyed window's storage is still reported.
    __asan_poison_memory_region(p, size);
#else
    (void)size;
#endif
    // The storage is kept in the graveyard rather than given back.
    Graveyard().push_back(p);
}
HWND__::~HWND__() = default;

// The default widget for a record whose class supplies no widget of its own.
QWidget* HWND__::MakeWidget(QWidget* parent) { return new WndWidget<QWidget>(this, parent); }

LRESULT HWND__::ClassProc(UINT, WPARAM, LPARAM, bool& handled)
{
    // The base class handles nothing, so DefWindowProc's defaults decide.
    handled = false;
    return 0;
}

// The wrapper FromHandle makes for a record without a bound object.
CWnd* HWND__::MakeWrapper() { return new CWnd; }

COLORREF HWND__::Background() const
{
    // Dialogs and frames use the face colour, other windows white.
    if (className == "#32770" || !(style & WS_CHILD))
        return RGB(240, 240, 240);
    return RGB(255, 255, 255);
}

RECT HWND__::NonClient() const
{
    RECT r{};
    // The window manager draws the frames of top-level windows with a caption
    // and Qt those of the controls it paints; a child or a captionless popup
    // whose client area we paint (owner-drawn controls too) has its border
    // around it, each kind adding its width.
    if (PaintsOwnScrollBars() && DrawsOwnFrame()) {
        int edge = 0;
        if (style & WS_BORDER)
            edge += GetSystemMetrics(SM_CXBORDER);
        if (exStyle & WS_EX_STATICEDGE)
            edge += GetSystemMetrics(SM_CXBORDER);
        if (exStyle & WS_EX_CLIENTEDGE)
            edge += GetSystemMetrics(SM_CXEDGE);
        r.left = r.top = r.right = r.bottom = edge;
    }
    // Scroll bar room is added when the window paints its own bars. A child with an edge of 3 and
    // WS_VSCROLL gets right = 3 + 17 = 20.
    if (PaintsOwnScrollBars()) {
        if (style & WS_VSCROLL)
            r.right += GetSystemMetrics(SM_CXVSCROLL);
        if (style & WS_HSCROLL)
            r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    }
    return r;
}

bool HWND__::DrawsOwnFrame() const
{
    // True for children, and for popups whose style lacks either bit of WS_CAPTION.
    return (style & WS_CHILD) || ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION);
}

QPoint HWND__::ClientOrigin() const
{
    // The client area starts after the left and top insets.
    RECT r = NonClient();
    return QPoint(r.left, r.top);
}

RECT HWND__::ClientRect() const
{
    // A record without a widget has an empty client rectangle.
    if (widget == nullptr)
        return RECT{};
    const RECT nc = NonClient();
    // Always starts at 0,0, in client coordinates. A widget narrower than its insets gives width
    // 0, not a negative width.
    return RECT{0, 0, std::max(0, widget->width() - static_cast<int>(nc.left + nc.right)),
                std::max(0, widget->height() - static_cast<int>(nc.top + nc.bottom))};
}

namespace Platform::Win {

int CompareForSort(const QString& a, const QString& b)
{
    // As the system's list sorting: letters with accents go with their base letter, case aside.
    auto fold = [](const QString& s) {
        // Decomposing to NFD splits letters such as "é" into "e" plus a combining accent. The
        // accent is a non-spacing mark and is dropped, and the rest is case-folded.
        QString d = s.normalized(QString::NormalizationForm_D);
        QString out;
        for (QChar c : d)
            if (c.category() != QChar::Mark_NonSpacing)
                out += c.toCaseFolded();
        return out;
    };
    int r = fold(a).compare(fold(b));
    // "éclair" and "Eclair" both fold to "eclair", so the plain comparison of the originals breaks
    // the tie and the order stays the same from run to run.
    return r != 0 ? r : a.compare(b);
}

} // namespace Platform::Win

int GetSystemMetrics(int index)
{
    // Fixed sizes, independent of DPI and theme. An unknown index gives 0, so NonClient adds
    // nothing for it.
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CYMENU: return 20;
    default: return 0;
    }
}

HCURSOR LoadStandardCursor(int id)
{
    // Kept for the whole run (a handle stays valid); reachable, so no leak.
    static auto& cursors = *new std::map<int, QCursor*>;
    // One QCursor per id, created on first request and handed out as the handle from then on.
    auto it = cursors.find(id);
    if (it != cursors.end())
        return it->second;
    // An id without a mapping gets the arrow shape and is cached under that id.
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (id) {
    case IDC_IBEAM: shape = Qt::IBeamCursor; break;
    case IDC_WAIT: shape = Qt::WaitCursor; break;
    case IDC_CROSS: shape = Qt::CrossCursor; break;
    case IDC_SIZEWE: shape = Qt::SizeHorCursor; break;
    case IDC_SIZENS: shape = Qt::SizeVerCursor; break;
    case IDC_HAND: shape = Qt::PointingHandCursor; break;
    default: break;
    }
    auto* c = new QCursor(shape);
    cursors[id] = c;
    return c;
}

HICON LoadResourceIcon(UINT id)
{
    // Kept for the whole run, as the cursors.
    static auto& icons = *new std::map<UINT, QIcon*>;
    // Only successes are cached; a missing or undecodable icon is looked up again on the next
    // call.
    auto it = icons.find(id);
    if (it != icons.end())
        return it->second;
    const Resources::BitmapResource* b = Resources::FindIcon(id);
    // An id with no icon resource gives null.
    if (b == nullptr)
        return nullptr;
    Platform::EnsureGuiApplication();
    QPixmap picture;
    // Icons are PNG pictures, decoded by libpng: Qt's reader, even told the
    // format, first looks through every picture plugin, at each start.
    const bool png = b->size >= 8 && std::memcmp(b->data, "\x89PNG\r\n\x1a\n", 8) == 0;
    QImage decoded;
    if (!png) {
        // Other formats go through Qt's loader, and a failure gives null.
        if (!picture.loadFromData(b->data, static_cast<uint>(b->size)))
            return nullptr;
    } else {
        // Qt's own reader decodes with the same libpng: what this refuses, it would too.
        if (!Platform::Gdi::DecodePng(b->data, b->size, &decoded))
            return nullptr;
        // The decoded image is moved, not copied, into the pixmap.
        picture = QPixmap::fromImage(std::move(decoded));
    }
    auto* icon = new QIcon(picture);
    icons[id] = icon;
    return icon;
}

namespace Platform::Win {

void UpdateSizeLimits(HWND h)
{
    // Only live top-level windows with a sizing border are asked. askingSizeLimits stops a
    // re-entered call, for example when the WM_GETMINMAXINFO handler itself moves the window.
    if (!IsLive(h) || h->widget == nullptr || (h->style & WS_CHILD) || !(h->style & WS_THICKFRAME) ||
        h->askingSizeLimits)
        return;
    // The handler starts from these defaults: the maximised size is the screen's available area,
    // the tracking minimum is 0 and the tracking maximum is Qt's largest widget size.
    MINMAXINFO info;
    const QScreen* screen = h->widget->screen() ? h->widget->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1024x768 area stands in as the available area.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    info.ptMaxSize = POINT{area.width(), area.height()};
    info.ptMaxPosition = POINT{area.x(), area.y()};
    info.ptMinTrackSize = POINT{0, 0};
    info.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    h->askingSizeLimits = true;
    Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The handler may destroy the window.
    if (!IsLive(h))
        return;
    // The window rectangle is the widget's (the caption is the window manager's),
    // so the limits apply to the widget as they are. A widget smaller than its
    // new minimum grows to it at once.
    auto limit = [](LONG v) { return static_cast<int>(std::clamp<LONG>(v, 0, QWIDGETSIZE_MAX)); };
    // Answers are clamped into 0..QWIDGETSIZE_MAX.
    const QSize minimum(limit(info.ptMinTrackSize.x), limit(info.ptMinTrackSize.y));
    // The maximum is never below the minimum. For example, a minimum of (300, 0) and a tracking
    // maximum of (200, 900) give a maximum of (300, 900).
    const QSize maximum(std::max(minimum.width(), limit(info.ptMaxTrackSize.x)),
                        std::max(minimum.height(), limit(info.ptMaxTrackSize.y)));
    h->minTrackSize = minimum;
    h->maxTrackSize = maximum;
    // Applying a minimum may resize the widget and run handlers that destroy the window, hence the
    // checks after it.
    h->widget->setMinimumSize(minimum);
    if (IsLive(h))
        h->widget->setMaximumSize(maximum);
    // The flag is cleared only while the record is live.
    if (IsLive(h))
        h->askingSizeLimits = false;
}

void NotifySize(HWND h)
{
    // Needs a live window with a widget.
    if (!IsLive(h) || h->widget == nullptr)
        return;
    CRect rc;
    CWnd::FromHandle(h)->GetClientRect(&rc);
    // WM_SIZE goes out only when the client size differs from the last one sent, so repeated moves
    // at the same size send nothing.
    if (rc.Width() == h->sizedWidth && rc.Height() == h->sizedHeight)
        return;
    h->sizedWidth = rc.Width();
    h->sizedHeight = rc.Height();
    // Width and height are cut to 16 bits each in lParam.
    Send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(rc.Width()), static_cast<WORD>(rc.Height())));
}

// A dialog-class window with the modal frame style.
bool IsDialogFrame(HWND h) { return h->className == "#32770" && (h->style & DS_MODALFRAME); }

Qt::WindowFlags TopLevelFlags(DWORD style, bool dialog)
{
    // An owned window or a dialog frame becomes a Qt dialog; any other top-level window becomes a
    // plain Qt window.
    Qt::WindowFlags f = dialog ? Qt::Dialog : Qt::Window;
    // WS_CAPTION is two bits: WS_BORDER alone is a thin frame without a title.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        // The window manager offers the boxes the style has and no others.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        // For example, WS_CAPTION | WS_SYSMENU gives a title, a system menu and a close box, but
        // no minimise or maximise box.
        if (style & WS_SYSMENU)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            f |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            f |= Qt::WindowMaximizeButtonHint;
    } else if (style & WS_POPUP) {
        // A popup without a full caption gets no frame at all. Any other style keeps the window
        // manager's default decorations.
        f |= Qt::FramelessWindowHint;
    }
    return f;
}

void SetTopLevelGeometry(HWND h, const QRect& g)
{
    QWidget* w = h->widget;
    // A sizable window keeps the limits it answered to WM_GETMINMAXINFO, as the
    // program's own moves on Windows are held to them too.
    if (h->style & WS_THICKFRAME) {
        // The limits go on before the geometry, so a program move is held to them at once.
        w->setMinimumSize(h->minTrackSize);
        w->setMaximumSize(h->maxTrackSize);
        w->setGeometry(g);
        return;
    }
    // Earlier fixed-size limits are lifted first, so setGeometry is not clamped to the old size.
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->setGeometry(g);
    // Without a sizing border only the program sizes the window: the window
    // manager is told a fixed size, so it offers neither resizing nor maximising.
    w->setFixedSize(g.size());
}

// Builds the record and its widget from cs, then sends WM_CREATE. It returns null when WM_CREATE
// answers -1 or when the window does not survive its creation.
HWND CreateFor(CWnd* self, CREATESTRUCT& cs, UINT_PTR idOrMenu)
{
    DWORD style = static_cast<DWORD>(cs.style);
    HWND h = NewWindow(cs.lpszClass);
    h->style = style;
    DWORD exStyle = cs.dwExStyle;
    h->exStyle = exStyle;
    // Only child windows keep the id; for a top-level window the value is ignored.
    h->id = (style & WS_CHILD) ? static_cast<int>(idOrMenu) : 0;
    h->text = cs.lpszName ? cs.lpszName : "";
    // A dead parent handle is dropped and the window gets no parent.
    h->parent = IsLive(cs.hwndParent) ? cs.hwndParent : nullptr;
    // The record is live and bound to its object before anything is sent to it.
    MakeLive(h);
    if (self != nullptr) {
        self->m_hWnd = h;
        h->wnd = self;
    } else {
        // Without an object of its own, the window gets its wrapper right away.
        CWnd::FromHandle(h);
    }

    QWidget* parentWidget = h->parent ? h->parent->widget : nullptr;
    // An owned top-level window is parented to the owner's top-level widget, not to a child
    // control's widget.
    if (!(style & WS_CHILD) && parentWidget)
        parentWidget = parentWidget->window();
    h->widget = h->MakeWidget(parentWidget);
    h->widget->setProperty("receipts_hwnd", QVariant::fromValue(reinterpret_cast<quintptr>(h)));
    // Closing the widget only hides it; deleting it is DestroyTree's job.
    h->widget->setAttribute(Qt::WA_DeleteOnClose, false);
    // Moves without a button reach the window (hover, WM_SETCURSOR).
    h->widget->setMouseTracking(true);
    // Our own windows keep what they painted outside the invalid part, as on Windows.
    if (!h->QtPaints() && !h->OwnerDraws() && !(exStyle & WS_EX_LAYERED))
        h->widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
    // Callers reject a child without a live parent, so h->parent is set here. The position is
    // shifted by the parent's client origin: x 10 under a 2-pixel edge lands at 12. Negative sizes
    // become 0.
    if (style & WS_CHILD) {
        QPoint o = h->parent->ClientOrigin();
        h->widget->setGeometry(cs.x + o.x(), cs.y + o.y(), std::max(cs.cx, 0), std::max(cs.cy, 0));
        h->parent->children.push_back(h);
        // A child of a window with a font of its own starts with that parent's font.
        if (h->parent->font != nullptr && h->font == nullptr)
            h->widget->setFont(h->parent->widget->font());
    } else {
        // A top-level window is never smaller than 1x1.
        Qt::WindowFlags f = TopLevelFlags(style, parentWidget != nullptr || IsDialogFrame(h));
        // A tool window swaps only the window-type bits and keeps the hints.
        if (exStyle & WS_EX_TOOLWINDOW)
            f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
        if (exStyle & WS_EX_TOPMOST)
            f |= Qt::WindowStaysOnTopHint;
        // A layered window that lets the mouse through to the windows below.
        if ((exStyle & WS_EX_LAYERED) && (exStyle & WS_EX_TRANSPARENT))
            f |= Qt::WindowTransparentForInput;
        h->widget->setWindowFlags(f);
        SetTopLevelGeometry(h, QRect(cs.x, cs.y, std::max(cs.cx, 1), std::max(cs.cy, 1)));
        h->widget->setWindowTitle(Platform::ToQString(h->text));
        if (h->parent)
            h->parent->children.push_back(h);
    }
    // The widget is disabled to match the style.
    if (style & WS_DISABLED)
        h->widget->setEnabled(false);
    if (exStyle & WS_EX_LAYERED)
        h->widget->setAttribute(Qt::WA_TranslucentBackground, false);
    // The record reacts to its styles before the first message.
    h->StyleChanged();
    ReportQtScrolling(h);

    // The object sees its window before WM_CREATE reaches it.
    if (self != nullptr)
        self->PreSubclassWindow();
    // A WM_CREATE answer of -1 destroys the window at once and fails the creation.
    if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (CWnd* w = CWnd::FromHandle(h))
            w->DestroyWindow();
        return nullptr;
    }
    // Windows tells the size right after WM_CREATE, shown or not.
    if (IsLive(h))
        NotifySize(h);
    // The size limits are taken from the window's WM_GETMINMAXINFO answer before it is shown.
    if (IsLive(h))
        UpdateSizeLimits(h);
    // A Qt child shows with its parent unless hidden on purpose.
    if (IsLive(h))
        h->widget->setVisible((style & WS_VISIBLE) != 0);
    // Any of the earlier handlers may have destroyed the window.
    return IsLive(h) ? h : nullptr;
}


} // namespace Platform::Win

// The creation record that both ways of creating a window hand to it.
static CREATESTRUCT MakeCreateStruct(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                                     int cx, int cy, HWND parent, LPVOID param)
{
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = static_cast<LONG>(style);
    cs.dwExStyle = exStyle;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    return cs;
}

HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, UINT_PTR idOrMenu)
{
    // A child needs a live parent, checked before any Qt set-up. This path has no PreCreateWindow
    // and binds a wrapper.
    if ((style & WS_CHILD) && !IsLive(parent))
        return nullptr;
    Platform::EnsureGuiApplication();
    EnsureWindowSystem();
    CREATESTRUCT cs = MakeCreateStruct(exStyle, className, windowName, style, x, y, cx, cy, parent, nullptr);
    return Platform::Win::CreateFor(nullptr, cs, idOrMenu);
}

// ---------------------------------------------------------------------------
// CWnd

namespace {

// The WindowProc calls running on this thread, innermost first. A handler may
// delete its object; the destructor marks that object's frames, which then
// leave it alone. Nothing is counted or allocated per message.
struct DispatchFrame {
    // The object whose WindowProc this frame belongs to.
    const CWnd* wnd;
    // The frame of the enclosing WindowProc call on this thread.
    DispatchFrame* outer;
    // Set by the object's destructor while the call is still running.
    bool deleted = false;
};
// The innermost frame of this thread; null when no WindowProc is running on it.
thread_local DispatchFrame* t_dispatch = nullptr;

class DispatchScope {
public:
    // Frames live on the stack and unlink in reverse order, so the chain always ends at the
    // outermost running call.
    explicit DispatchScope(const CWnd* wnd) : m_frame{wnd, t_dispatch} { t_dispatch = &m_frame; }
    ~DispatchScope() { t_dispatch = m_frame.outer; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    bool Deleted() const { return m_frame.deleted; }

private:
    DispatchFrame m_frame;
};

void MarkDeleted(const CWnd* wnd)
{
    // Marks every frame of the object on this thread, however deeply nested. Frames on other
    // threads are not marked.
    for (DispatchFrame* f = t_dispatch; f != nullptr; f = f->outer)
        if (f->wnd == wnd)
            f->deleted = true;
}

} // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Done first, so a WindowProc of this object still on the stack leaves the object's members
    // alone.
    MarkDeleted(this);
    HWND h = m_hWnd;
    // An object that owns its window destroys it. A wrapper owned by the record only unbinds
    // itself.
    if (IsLive(h) && h->wnd == this && !m_ownedByWindow)
        DestroyWindow();
    else if (IsLive(h) && h->wnd == this)
        h->wnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND h)
{
    if (!IsLive(h))
        return nullptr;
    // Only an object bound by creation, Attach or subclassing counts, never the record's wrapper.
    return h->wnd != nullptr && h->wnd != h->wrapper.get() ? h->wnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND h)
{
    if (!IsLive(h))
        return nullptr;
    if (h->wnd != nullptr)
        return h->wnd;
    // The wrapper is made on first request, owned by the record and marked as owned by the window;
    // later calls return the same object.
    if (!h->wrapper) {
        h->wrapper.reset(h->MakeWrapper());
        h->wrapper->m_hWnd = h;
        h->wrapper->m_ownedByWindow = true;
    }
    h->wnd = h->wrapper.get();
    return h->wnd;
}

BOOL CWnd::Attach(HWND h)
{
    // Fails when this object already has a window or the window already has a permanent object. A
    // bound wrapper is simply replaced.
    if (!IsLive(h) || m_hWnd != nullptr || FromHandlePermanent(h) != nullptr)
        return FALSE;
    m_hWnd = h;
    h->wnd = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    // The window falls back to its wrapper, or to no object when none was ever made.
    if (IsLive(h) && h->wnd == this)
        h->wnd = h->wrapper.get();
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // WS_CHILD is forced on, and the rectangle becomes a position and a size.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, UINT_PTR idOrMenu, LPVOID param)
{
    // An object holds at most one window.
    if (m_hWnd != nullptr)
        return FALSE;
    if ((style & WS_CHILD) && !IsLive(parent))
        return FALSE;
    Platform::EnsureGuiApplication();
    EnsureWindowSystem();
    CREATESTRUCT cs = MakeCreateStruct(exStyle, className, windowName, style, x, y, cx, cy, parent, param);
    // PreCreateWindow may change cs or veto the creation.
    if (!PreCreateWindow(cs))
        return FALSE;
    return Platform::Win::CreateFor(this, cs, idOrMenu) != nullptr;
}

namespace {

void DestroyTree(HWND h, bool root)
{
    // WM_DESTROY reaches a window before any of its children; its handler may destroy the window
    // itself.
    Send(h, WM_DESTROY, 0, 0);
    if (!IsLive(h))
        return;
    // A copy, because each child's destruction removes it from this vector.
    std::vector<HWND> children = h->children;
    for (HWND c : children)
        if (IsLive(c))
            DestroyTree(c, false);
    // All the window's timers stop before WM_NCDESTROY.
    for (const auto& [id, q] : h->timers)
        if (h->widget)
            h->widget->killTimer(q);
    h->timers.clear();
    if (g_capture == h)
        g_capture = nullptr;
    Send(h, WM_NCDESTROY, 0, 0);
    // The window leaves its parent's list, so GetWindow and GetDlgItem stop finding it.
    if (IsLive(h->parent)) {
        auto& sib = h->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    }
    // Marked dead only after WM_NCDESTROY, so its handlers still find the window live.
    MakeDead(h);
    h->destroyed = true;
    // A permanent object that still points at this window is unbound from it.
    if (h->wnd != nullptr && h->wnd != h->wrapper.get() && h->wnd->m_hWnd == h)
        h->wnd->m_hWnd = nullptr;
    h->wnd = nullptr;
    QWidget* w = h->widget;
    h->widget = nullptr;
    // With the tag cleared, FromWidget no longer maps the widget to this window. Only the root's
    // widget is hidden and handed to deleteLater here.
    if (w != nullptr) {
        w->setProperty("receipts_hwnd", QVariant());
        if (root) {
            w->hide();
            w->deleteLater();
        }
    }
    // A wrapper may be running the call that destroys it: let the stack unwind first.
    QTimer::singleShot(0, qApp, [h] { delete h; });
}

} // namespace

BOOL CWnd::DestroyWindow()
{
    HWND h = m_hWnd;
    // FALSE when the window is already gone.
    if (!IsLive(h))
        return FALSE;
    DestroyTree(h, true);
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND h)
{
    // Same rules as Attach, and PreSubclassWindow runs once the object is bound.
    if (!IsLive(h) || m_hWnd != nullptr || FromHandlePermanent(h) != nullptr)
        return FALSE;
    m_hWnd = h;
    h->wnd = this;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (parent == nullptr)
        return FALSE;
    // Only a direct child with that id can be subclassed.
    CWnd* item = parent->GetDlgItem(static_cast<int>(id));
    return item != nullptr && SubclassWindow(item->m_hWnd);
}

BOOL CWnd::SubclassDlgItemWithVScroll(UINT id, CWnd* parent)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    // Adds the vertical bar and tells the window its frame changed.
    ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
    return TRUE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    // Unlike Detach, the window is left with no object at all; the next FromHandle binds the
    // wrapper.
    if (IsLive(h) && h->wnd == this)
        h->wnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

CWnd* CWnd::GetParent() const
{
    if (!IsLive(m_hWnd))
        return nullptr;
    // A window without a parent gives null.
    return FromHandle(m_hWnd->parent);
}

CWnd* CWnd::SetParent(CWnd* parent)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return nullptr;
    // Returns the old parent; the window leaves that parent's child list first.
    CWnd* old = GetParent();
    if (IsLive(h->parent)) {
        auto& sib = h->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    }
    // A null parent leaves the window without a parent; its widget then keeps its Qt parent.
    h->parent = parent ? parent->m_hWnd : nullptr;
    if (h->parent) {
        h->parent->children.push_back(h);
        // The widget keeps its window flags and is shown again after Qt reparents it.
        h->widget->setParent(h->parent->widget, h->widget->windowFlags());
        h->widget->show();
    }
    return old;
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    // Climbs through WS_CHILD links; a top-level window returns itself.
    while (IsLive(h) && (h->style & WS_CHILD) && IsLive(h->parent))
        h = h->parent;
    return FromHandle(h);
}

CWnd* CWnd::GetWindow(UINT cmd) const
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return nullptr;
    // Children are kept in creation order, so GW_CHILD is the first child created.
    if (cmd == GW_CHILD)
        return h->children.empty() ? nullptr : FromHandle(h->children.front());
    // GW_OWNER gives the parent, for child windows too.
    if (cmd == GW_OWNER)
        return FromHandle(h->parent);
    // A window without a live parent has no siblings to report.
    if (!IsLive(h->parent))
        return nullptr;
    const auto& sib = h->parent->children;
    auto it = std::find(sib.begin(), sib.end(), h);
    switch (cmd) {
    case GW_HWNDFIRST: return FromHandle(sib.front());
    case GW_HWNDLAST: return FromHandle(sib.back());
    case GW_HWNDNEXT: return it != sib.end() && it + 1 != sib.end() ? FromHandle(*(it + 1)) : nullptr;
    case GW_HWNDPREV: return it != sib.begin() && it != sib.end() ? FromHandle(*(it - 1)) : nullptr;
    default: return nullptr;
    }
}

CWnd* CWnd::GetDlgItem(int id) const
{
    if (!IsLive(m_hWnd))
        return nullptr;
    // Only direct WS_CHILD children are searched, and the first one with the id wins.
    for (HWND c : m_hWnd->children)
        if (IsLive(c) && (c->style & WS_CHILD) && c->id == id)
            return FromHandle(c);
    return nullptr;
}

// A dead window answers 0.
int CWnd::GetDlgCtrlID() const { return IsLive(m_hWnd) ? m_hWnd->id : 0; }

int CWnd::SetDlgCtrlID(int id)
{
    if (!IsLive(m_hWnd))
        return 0;
    // Returns the previous id, or 0 for a dead window.
    int old = m_hWnd->id;
    m_hWnd->id = id;
    return old;
}

BOOL CWnd::IsChild(const CWnd* wnd) const
{
    if (wnd == nullptr || !IsLive(m_hWnd))
        return FALSE;
    // True at any depth through WS_CHILD links. A window is not a child of itself, and an owned
    // popup is not a child of its owner.
    for (HWND h = wnd->m_hWnd; IsLive(h) && (h->style & WS_CHILD); h = h->parent)
        if (h->parent == m_hWnd)
            return TRUE;
    return FALSE;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    if (!IsLive(m_hWnd))
        return nullptr;
    std::vector<HWND> stops;
    // Tab stops are direct children in creation order that have WS_TABSTOP, the visible style and
    // an enabled widget.
    for (HWND c : m_hWnd->children)
        if ((c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && c->widget && c->widget->isEnabled())
            stops.push_back(c);
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control ? control->m_hWnd : nullptr);
    // A control that is not a tab stop starts the cycle at the first stop, or at the last one when
    // going backwards.
    if (it == stops.end())
        return FromHandle(previous ? stops.back() : stops.front());
    // The order wraps around: with stops A, B and C, the next after C is A and the previous before
    // A is C.
    if (previous)
        return FromHandle(it == stops.begin() ? stops.back() : *(it - 1));
    return FromHandle(it + 1 == stops.end() ? stops.front() : *(it + 1));
}

// A null text sets the empty string.
void CWnd::SetWindowText(LPCTSTR text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")); }

int CWnd::GetWindowText(LPTSTR buffer, int maxCount) const
{
    // A null buffer or a size of 0 or less gives 0 without sending anything.
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                                                 reinterpret_cast<LPARAM>(buffer)));
}

void CWnd::GetWindowText(CString& text) const
{
    int n = GetWindowTextLength();
    // One extra byte holds the terminator that WM_GETTEXT writes.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowText(buf.data(), n + 1);
    // got may be shorter than the length reported, and only what was copied is kept.
    text = CString(buf.data(), got);
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH));
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    if (CWnd* c = GetDlgItem(id))
        c->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    // Emptied first, so a missing control reads as empty and returns 0.
    text.Empty();
    if (CWnd* c = GetDlgItem(id))
        c->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    CString s;
    // A signed value is the same bits read as int: 0xFFFFFFFF is shown as "-1".
    if (isSigned)
        s.Format("%d", static_cast<int>(value));
    else
        s.Format("%u", value);
    SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    CString s;
    GetDlgItemText(id, s);
    s.Trim();
    char* end = nullptr;
    // The trimmed text must parse whole as a base-10 number. " 42 " gives 42 with success, "4x"
    // gives 0 with failure, and "-3" fails unless isSigned.
    long long v = std::strtoll(s.GetString(), &end, 10);
    bool ok = !s.IsEmpty() && end != nullptr && *end == '\0' && (isSigned || v >= 0);
    if (translated)
        *translated = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

// Sent to the child with that id; nothing happens when there is none.
void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check); }

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return static_cast<UINT>(const_cast<CWnd*>(this)->SendDlgItemMessage(id, BM_GETCHECK));
}

// Dead windows report 0 for both style words.
DWORD CWnd::GetStyle() const { return IsLive(m_hWnd) ? m_hWnd->style : 0; }
DWORD CWnd::GetExStyle() const { return IsLive(m_hWnd) ? m_hWnd->exStyle : 0; }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return FALSE;
    DWORD old = h->style;
    // The removed bits go before the added ones, so a bit in both ends up set.
    h->style = (old & ~remove) | add;
    // Only a change in WS_DISABLED, WS_VISIBLE or, for a top-level window, WS_THICKFRAME touches
    // the widget. The last one re-applies either the size limits or a fixed size.
    if ((old ^ h->style) & WS_DISABLED)
        h->widget->setEnabled(!(h->style & WS_DISABLED));
    if ((old ^ h->style) & WS_VISIBLE)
        h->widget->setVisible((h->style & WS_VISIBLE) != 0);
    if (((old ^ h->style) & WS_THICKFRAME) && !(h->style & WS_CHILD))
        SetTopLevelGeometry(h, h->widget->geometry());
    h->StyleChanged();
    h->widget->update();
    // With flags (SWP_FRAMECHANGED) the window is told of its new frame at once.
    if (flags != 0 && old != h->style)
        SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Returns whether the style actually changed.
    return old != h->style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return FALSE;
    DWORD old = h->exStyle;
    // The flags argument is not used for extended styles.
    h->exStyle = (old & ~remove) | add;
    h->StyleChanged();
    h->widget->update();
    return old != h->exStyle;
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (!IsLive(m_hWnd))
        return;
    // The widget's rectangle in screen coordinates; the window manager's caption is not part of
    // it.
    QWidget* w = m_hWnd->widget;
    QPoint g = w->mapToGlobal(QPoint(0, 0));
    *rect = RECT{g.x(), g.y(), g.x() + w->width(), g.y() + w->height()};
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    *rect = RECT{};
    if (!IsLive(m_hWnd))
        return;
    *rect = m_hWnd->ClientRect();
}

namespace {

QPoint ClientToGlobal(HWND h, QPoint p)
{
    // Client point 0,0 sits at the widget's non-client inset.
    return h->widget->mapToGlobal(p + h->ClientOrigin());
}

} // namespace

void CWnd::ScreenToClient(LPPOINT point) const
{
    if (point == nullptr || !IsLive(m_hWnd))
        return;
    // Subtracts the screen position of the client corner.
    QPoint origin = ClientToGlobal(m_hWnd, QPoint(0, 0));
    point->x -= origin.x();
    point->y -= origin.y();
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    // A RECT is converted as two POINTs, left-top and right-bottom, which lie next to each other
    // in the struct.
    ScreenToClient(reinterpret_cast<LPPOINT>(&rect->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    if (point == nullptr || !IsLive(m_hWnd))
        return;
    // Adds the screen position of the client corner.
    QPoint origin = ClientToGlobal(m_hWnd, QPoint(0, 0));
    point->x += origin.x();
    point->y += origin.y();
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    // Both corners are converted, so the size is unchanged.
    ClientToScreen(reinterpret_cast<LPPOINT>(&rect->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return;
    // A child's position is relative to its parent's client area; a top-level window's is in
    // screen coordinates.
    QPoint o = (h->style & WS_CHILD) && IsLive(h->parent) ? h->parent->ClientOrigin() : QPoint();
    // Negative sizes become 0.
    const QRect g(x + o.x(), y + o.y(), std::max(width, 0), std::max(height, 0));
    if (h->style & WS_CHILD)
        h->widget->setGeometry(g);
    else
        SetTopLevelGeometry(h, g);
    // WM_SIZE follows only when the client size actually changed.
    NotifySize(h);
    if (repaint && IsLive(h))
        h->widget->update();
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    if (rect != nullptr)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return FALSE;
    QWidget* w = h->widget;
    QPoint o = (h->style & WS_CHILD) && IsLive(h->parent) ? h->parent->ClientOrigin() : QPoint();
    // Starts from the current geometry, so SWP_NOMOVE and SWP_NOSIZE keep those parts as they are.
    QRect g = w->geometry();
    if (!(flags & SWP_NOMOVE))
        g.moveTo(x + o.x(), y + o.y());
    if (!(flags & SWP_NOSIZE))
        g.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
    if (h->style & WS_CHILD)
        w->setGeometry(g);
    else if (g != w->geometry())
        SetTopLevelGeometry(h, g);
    NotifySize(h);
    if (!IsLive(h))
        return FALSE;
    // Only a null insertAfter without SWP_NOZORDER raises the window; any other insertAfter leaves
    // the stacking order alone.
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr)
        w->raise();
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    // A frame change repaints the window and asks for its size limits again.
    if (flags & SWP_FRAMECHANGED) {
        w->update();
        UpdateSizeLimits(h);
    }
    return IsLive(h) ? TRUE : FALSE;
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return;
    CRect mine, around;
    GetWindowRect(&mine);
    CWnd* owner = alternateOwner ? alternateOwner : GetParent();
    // A top-level window is centred on its owner's window rectangle and a child on its parent's
    // client rectangle, matching the coordinates SetWindowPos uses for each.
    if (owner != nullptr && !(h->style & WS_CHILD)) {
        owner->GetWindowRect(&around);
    } else if (owner != nullptr) {
        owner->GetClientRect(&around);
    } else {
        // Without an owner, the primary screen's available area is used. QRect's right and bottom
        // are inclusive, hence the + 1.
        QRect s = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
        around = CRect(s.left(), s.top(), s.right() + 1, s.bottom() + 1);
    }
    // For example, an area 800 wide from 0 and a window 200 wide give x = 0 + 600 / 2 = 300.
    int x = around.left + (around.Width() - mine.Width()) / 2;
    int y = around.top + (around.Height() - mine.Height()) / 2;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL CWnd::ShowWindow(int cmd)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return FALSE;
    // Returns the earlier visibility. A child whose style says visible and that is not hidden
    // itself counts as visible even while an ancestor is hidden.
    BOOL was = h->widget->isVisible() || (h->style & WS_VISIBLE && !h->widget->isWindow() && !h->widget->isHidden());
    bool show = cmd != SW_HIDE;
    if (show)
        h->style |= WS_VISIBLE;
    else
        h->style &= ~WS_VISIBLE;
    // WM_SHOWWINDOW goes out before the widget changes, and its handler may destroy the window.
    Send(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!IsLive(h))
        return was;
    // SW_SHOWNA sets an attribute that stays on the widget for later shows too.
    if (cmd == SW_SHOWNA)
        h->widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (!show)
        h->widget->hide();
    else if (cmd == SW_MAXIMIZE) {
        // The program may maximise a window the user cannot size.
        if (!(h->style & WS_THICKFRAME)) {
            h->widget->setMinimumSize(0, 0);
            h->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        h->widget->showMaximized();
    }
    else if (cmd == SW_MINIMIZE)
        h->widget->showMinimized();
    else if (cmd == SW_RESTORE) {
        const Qt::WindowStates state = h->widget->windowState();
        // Restoring a minimised window brings back any maximised state; otherwise restoring drops
        // the maximised state.
        h->widget->setWindowState(state & Qt::WindowMinimized ? state & ~Qt::WindowMinimized
                                                              : state & ~Qt::WindowMaximized);
        h->widget->show();
    } else
        h->widget->show();
    return was;
}

BOOL CWnd::IsIconic() const { return IsLive(m_hWnd) && m_hWnd->widget->isWindow() && m_hWnd->widget->isMinimized(); }

CWnd* CWnd::GetActiveWindow() { return FromHandle(FromWidget(QApplication::activeWindow())); }

BOOL CWnd::IsWindowVisible() const
{
    return IsLive(m_hWnd) && m_hWnd->widget->isVisible();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return FALSE;
    // Returns whether the window was disabled before the call.
    BOOL wasDisabled = (h->style & WS_DISABLED) != 0;
    if (enable)
        h->style &= ~WS_DISABLED;
    else
        h->style |= WS_DISABLED;
    h->widget->setEnabled(enable != FALSE);
    // Disabling takes the mouse capture from the window and its children.
    if (!enable)
        CancelCaptureOf(h);
    // WM_ENABLE goes out only when the state actually changed.
    if (wasDisabled != !enable)
        Send(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return IsLive(m_hWnd) && !(m_hWnd->style & WS_DISABLED); }

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    ForgetClickFocus();
    if (IsLive(m_hWnd)) {
        QWidget* w = m_hWnd->widget;
        // A widget without a focus policy gets click focus so that setFocus can take.
        if (w->focusPolicy() == Qt::NoFocus && !w->isWindow())
            w->setFocusPolicy(Qt::ClickFocus);
        w->setFocus(Qt::OtherFocusReason);
        if (w->isWindow())
            w->activateWindow();
    }
    return old;
}

CWnd* CWnd::GetFocus()
{
    if (qApp == nullptr)
        return nullptr;
    // Null before the Qt application exists.
    return FromHandle(FromWidget(QApplication::focusWidget()));
}

CWnd* CWnd::SetCapture()
{
    CWnd* old = GetCapture();
    // Only the handle is recorded; no Qt mouse grab is made here.
    if (IsLive(m_hWnd))
        g_capture = m_hWnd;
    return old;
}

CWnd* CWnd::GetCapture() { return FromHandle(g_capture); }

BOOL ReleaseCapture()
{
    // Clears the capture without sending WM_CANCELMODE.
    g_capture = nullptr;
    return TRUE;
}

namespace Platform::Win {
// A stale capture handle reads as no capture.
HWND CaptureWindow() { return IsLive(g_capture) ? g_capture : nullptr; }
} // namespace Platform::Win

BOOL CWnd::SetLayeredWindowAttributes(COLORREF, BYTE alpha, DWORD flags)
{
    HWND h = m_hWnd;
    // Only layered windows accept this call.
    if (!IsLive(h) || !(h->exStyle & WS_EX_LAYERED))
        return FALSE;
    // Only the alpha is used; the colour key is not.
    if (flags & LWA_ALPHA)
        h->widget->setWindowOpacity(alpha / 255.0);
    return TRUE;
}

void CWnd::SetWindowCursor(HCURSOR cursor)
{
    if (!IsLive(m_hWnd))
        return;
    // The class cursor is stored on the record, which ApplyClassCursor puts back later.
    m_hWnd->cursor = cursor;
    m_hWnd->widget->setCursor(cursor ? *static_cast<QCursor*>(cursor) : QCursor(Qt::ArrowCursor));
}

namespace {
// The cursor a widget had before SetCursor changed it (false: none of its own).
constexpr char kCursorBeforeSetCursor[] = "receipts_cursor_before";
} // namespace

HCURSOR SetCursor(HCURSOR cursor)
{
    // Applies to the window under the pointer (the one handling WM_SETCURSOR or a mouse message).
    static HCURSOR current = nullptr;
    // Returns the cursor set by the previous call, whichever window it went to.
    HCURSOR old = current;
    current = cursor;
    // The capture window comes first; otherwise the window under the position of the message being
    // handled.
    HWND h = CaptureWindow();
    if (h == nullptr && qApp != nullptr) {
        const CPoint at = GetMessagePos(); // where the input being handled happened
        h = FromWidget(QApplication::widgetAt(QPoint(at.x, at.y)));
    }
    if (h != nullptr && h->widget) {
        // The widget's own cursor comes back with the next WM_SETCURSOR left to the default.
        QWidget* w = h->widget;
        // The widget's cursor from before the first SetCursor is recorded once, so repeated calls
        // keep that original for ApplyClassCursor.
        if (!w->property(kCursorBeforeSetCursor).isValid())
            w->setProperty(kCursorBeforeSetCursor, w->testAttribute(Qt::WA_SetCursor) ? QVariant(w->cursor()) : QVariant(false));
        w->setCursor(cursor ? *static_cast<QCursor*>(cursor) : QCursor(Qt::ArrowCursor));
    }
    return old;
}

namespace Platform::Win {

void ApplyClassCursor(HWND h)
{
    if (!IsLive(h) || h->widget == nullptr)
        return;
    QWidget* w = h->widget;
    const QVariant before = w->property(kCursorBeforeSetCursor);
    // The cursor recorded by SetCursor comes back, or the widget's own cursor is unset when it had
    // none.
    if (before.isValid()) {
        w->setProperty(kCursorBeforeSetCursor, QVariant());
        if (before.typeId() == QMetaType::QCursor)
            w->setCursor(before.value<QCursor>());
        else
            w->unsetCursor();
    }
    // A class cursor set through SetWindowCursor wins over both.
    if (h->cursor != nullptr)
        w->setCursor(*static_cast<QCursor*>(h->cursor));
}

} // namespace Platform::Win

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    // Returns the icon the slot held before.
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const
{
    return reinterpret_cast<HICON>(
        const_cast<CWnd*>(this)->SendMessage(WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL, 0));
}

void CWnd::BringWindowToTop()
{
    if (IsLive(m_hWnd)) {
        // A top-level window is also brought to the front as a whole window.
        if (!(m_hWnd->style & WS_CHILD))
            BringToFront(m_hWnd);
        m_hWnd->widget->raise();
        if (m_hWnd->widget->isWindow())
            m_hWnd->widget->activateWindow();
    }
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return 0;
    // An existing timer with the same id is stopped and replaced.
    auto it = h->timers.find(id);
    if (it != h->timers.end())
        h->widget->killTimer(it->second);
    // Elapse is clamped to the largest int: 0xFFFFFFFF becomes 0x7FFFFFFF.
    int q = h->widget->startTimer(static_cast<int>(std::min<UINT>(elapse, 0x7FFFFFFF)));
    // Qt returns 0 when it could not start the timer.
    if (q == 0)
        return 0;
    h->timers[id] = q;
    // A window timer may have id 0 (WM_TIMER then carries 0); success is still nonzero.
    return id != 0 ? id : 1;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return FALSE;
    auto it = h->timers.find(id);
    // FALSE for an id this window never set.
    if (it == h->timers.end())
        return FALSE;
    h->widget->killTimer(it->second);
    h->timers.erase(it);
    return TRUE;
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return;
    CRect client;
    GetClientRect(&client);
    // The rectangle is clipped to the client area; null means the whole client area.
    if (rect != nullptr)
        client.IntersectRect(&client, rect);
    if (client.IsRectEmpty())
        return;
    // Converted to widget coordinates. With a client origin of (2,2), the rectangle (10,10,50,30)
    // becomes the part (12,12) of size 40x20.
    QPoint o = h->ClientOrigin();
    QRect part(client.left + o.x(), client.top + o.y(), client.Width(), client.Height());
    // Invalid parts and the erase request pile up until the window paints.
    h->invalid += part;
    h->eraseRequested = h->eraseRequested || erase;
    h->widget->update(part);
}

void CWnd::UpdateWindow()
{
    // Paints now what is invalid, and nothing when nothing is.
    HWND h = m_hWnd;
    // A hidden window is not painted.
    if (IsLive(h) && h->widget->isVisible() && !h->invalid.isEmpty())
        h->widget->repaint(h->invalid);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, void*, UINT)
{
    if (!IsLive(m_hWnd))
        return FALSE;
    // Always asks for an erase, then paints at once.
    InvalidateRect(rect, TRUE);
    UpdateWindow();
    return TRUE;
}

// The caller hands the DC back to ReleaseDC, which deletes it.
CDC* CWnd::GetDC() { return new CClientDC(this); }
CDC* CWnd::GetWindowDC() { return new CWindowDC(this); }

int CWnd::ReleaseDC(CDC* dc)
{
    if (dc == nullptr)
        return 0;
    // Returns 1 for a released DC and 0 for null.
    delete dc;
    return 1;
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    // A null font sends a null handle.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    auto f = reinterpret_cast<HFONT>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT));
    // A null font handle gives a null CFont.
    return f ? CFont::FromHandle(f) : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A dead window answers 0.
    if (!IsLive(m_hWnd))
        return 0;
    return Send(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* c = GetDlgItem(id);
    return c ? c->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    if (!IsLive(m_hWnd))
        return;
    // A copy, because handlers may add or destroy children. Only WS_CHILD children are reached,
    // each before its own descendants.
    std::vector<HWND> children = m_hWnd->children;
    for (HWND c : children) {
        if (!IsLive(c) || !(c->style & WS_CHILD))
            continue;
        Send(c, message, wParam, lParam);
        // Going deeper reaches each child through its bound object or its wrapper.
        if (deep)
            if (CWnd* w = FromHandle(c))
                w->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Pushes this call's frame, so a handler that deletes the object is noticed.
    DispatchScope scope(this);
    if (MessageSpy spy = GetMessageSpy())
        spy(m_hWnd, message, wParam, lParam);
    // The message being handled is saved and restored around the call, so after a nested send
    // Default still sees the outer message.
    MSG previous = m_currentMsg;
    m_currentMsg.hwnd = m_hWnd;
    m_currentMsg.message = message;
    m_currentMsg.wParam = wParam;
    m_currentMsg.lParam = lParam;
    LRESULT result = 0;
    // DefWindowProc runs only when OnWndMsg did not handle the message and the object still
    // exists.
    if (!OnWndMsg(message, wParam, lParam, &result) && !scope.Deleted())
        result = DefWindowProc(message, wParam, lParam);
    if (!scope.Deleted())
        m_currentMsg = previous;
    return result;
}

// Runs the default processing for the message now being handled.
LRESULT CWnd::Default() { return DefWindowProc(m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam); }

namespace {

bool IsInputMessage(UINT m)
{
    // Mouse messages from WM_MOUSEMOVE to WM_MOUSEWHEEL and key messages from WM_KEYDOWN to
    // WM_SYSCHAR, taken as contiguous ranges.
    return (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) || (m >= WM_KEYDOWN && m <= WM_SYSCHAR);
}

// X and Y are read as signed 16-bit values, so points left of or above the window stay negative.
CPoint PointOf(LPARAM l) { return CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)); }
UINT RepeatOf(LPARAM l) { return LOWORD(static_cast<WPARAM>(l)); }
UINT KeyFlagsOf(LPARAM l) { return HIWORD(static_cast<WPARAM>(l)); }

} // namespace

// The order is the input filter, commands, notifications, message-map entries of the lwl
// signature, then the virtual handlers. FALSE hands the message to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    // Input for a window that does not accept it counts as handled and goes nowhere.
    if (IsInputMessage(message) && !AcceptsInput(m_hWnd))
        return TRUE; // disabled windows and their descendants get no input
    if (message == WM_COMMAND) {
        // A handled command answers 1.
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    // Only a map entry with the lwl signature takes over the message here; entries of any other
    // signature fall through to the switch.
    if (const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message, 0, 0, false)) {
        if (e->nSig == AfxSig_lwl) {
            *result = (this->*e->pfn.lwl)(wParam, lParam);
            return TRUE;
        }
    }
    switch (message) {
    case WM_CREATE: *result = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_NCDESTROY: OnNcDestroy(); return TRUE;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam))); return TRUE;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_ERASEBKGND: *result = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_MOUSELEAVE: OnMouseLeave(); return TRUE;
    case WM_MOUSEWHEEL:
        *result = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
        return TRUE;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam))); return TRUE;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam))); return TRUE;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam))); return TRUE;
    case WM_SYSKEYDOWN: OnSysKeyDown(static_cast<UINT>(wParam), RepeatOf(lParam), KeyFlagsOf(lParam)); return TRUE;
    case WM_SYSKEYUP: OnSysKeyUp(static_cast<UINT>(wParam), RepeatOf(lParam), KeyFlagsOf(lParam)); return TRUE;
    case WM_SYSCHAR: OnSysChar(static_cast<UINT>(wParam), RepeatOf(lParam), KeyFlagsOf(lParam)); return TRUE;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam)); return TRUE;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return TRUE;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); return TRUE;
    case WM_SETCURSOR:
        *result = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
        return TRUE;
    // Item messages answer TRUE whether or not anything drew.
    case WM_DRAWITEM: OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *result = TRUE; return TRUE;
    case WM_MEASUREITEM: OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *result = TRUE; return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        *result = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                       FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        return TRUE;
    case WM_HSCROLL:
        // lParam is the scroll bar control, or null for the window's own bar.
        OnHScroll(LOWORD(wParam), HIWORD(wParam), static_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        return TRUE;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), static_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        return TRUE;
    default: return FALSE;
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND h = m_hWnd;
    if (!IsLive(h))
        return 0;
    bool handled = false;
    // The record's class gets the message first and stops the defaults by setting handled.
    LRESULT r = h->ClassProc(message, wParam, lParam, handled);
    if (handled)
        return r;
    switch (message) {
    case WM_SETTEXT:
        // A null text is stored as empty; a top-level window's title follows the text.
        h->text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
        if (h->widget->isWindow())
            h->widget->setWindowTitle(Platform::ToQString(h->text));
        h->widget->update();
        return TRUE;
    case WM_GETTEXT: return Platform::Win::CopyTextOut(h->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return h->text.GetLength();
    // The font is stored by handle only; WM_GETFONT returns that same handle.
    case WM_SETFONT:
        h->font = reinterpret_cast<HFONT>(wParam);
        ApplyFont(h);
        if (lParam)
            h->widget->update();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(h->font);
    case WM_SETICON: {
        HICON& slot = wParam == ICON_BIG ? h->bigIcon : h->smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        // The window shows its big icon, else its small one, else the program's.
        if (h->widget->isWindow()) {
            // The window shows its big icon, else its small one, else none of its own.
            HICON shown = h->bigIcon != nullptr ? h->bigIcon : h->smallIcon;
            h->widget->setWindowIcon(shown != nullptr ? *static_cast<QIcon*>(shown) : QIcon());
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? h->bigIcon : h->smallIcon);
    case WM_ERASEBKGND: {
        // Controls Qt paints are not erased here.
        if (h->QtPaints() && !h->OwnerDraws())
            return 0;
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (dc == nullptr)
            return 0;
        CRect rc;
        GetClientRect(&rc);
        HBRUSH brush = nullptr;
        // A dialog asks itself for a brush through WM_CTLCOLORDLG; without one the record's
        // background colour fills the client area.
        if (h->className == "#32770")
            brush = reinterpret_cast<HBRUSH>(
                SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc->m_hDC), reinterpret_cast<LPARAM>(h)));
        if (CBrush* b = brush ? CBrush::FromHandle(brush) : nullptr)
            dc->FillRect(&rc, b);
        else
            dc->FillSolidRect(&rc, h->Background());
        // 1 tells the caller the background was erased.
        return 1;
    }
    case WM_PAINT:
        // Owner-drawn windows draw through the paint DC; Qt-painted ones let Qt finish the event.
        if (h->OwnerDraws() && h->paintDC)
            h->OwnerDraw(h->paintDC);
        else if (h->QtPaints() && h->qtEvent.active)
            h->qtEvent.passToQt = true;
        return 0;
    // An unhandled WM_CLOSE destroys the window.
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_MOUSEWHEEL:
        // Controls Qt paints use the wheel themselves (a list scrolls); any other
        // window hands it to its parent, as Windows does.
        if (h->QtPaints() && !h->OwnerDraws()) {
            if (h->qtEvent.active && message == h->qtEvent.message)
                h->qtEvent.passToQt = true;
            return 0;
        }
        // Passed up through the parents until one handles it or a top-level window is reached.
        if ((h->style & WS_CHILD) && IsLive(h->parent))
            return Send(h->parent, message, wParam, lParam);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A Qt scroll area scrolls; the window's own bars wait for the program to set them.
        if (lParam == 0)
            DefaultScroll(h, message, wParam);
        return 0;
    case WM_SETCURSOR:
        if (h->qtEvent.active)
            h->qtEvent.passToQt = true;
        // FALSE lets the search for a cursor go on.
        return FALSE;
    case WM_CONTEXTMENU:
        // A child leaves the menu to its parent.
        if ((h->style & WS_CHILD) && IsLive(h->parent))
            return Send(h->parent, message, wParam, lParam);
        return 0;
    // An unhandled message of the running Qt event is passed back to Qt.
    default: {
        if (h->qtEvent.active && message == h->qtEvent.message)
            h->qtEvent.passToQt = true;
        // The menu comes from the right button's release, the menu key and Shift+F10;
        // from the keyboard it has no position (-1, -1).
        const WPARAM self = reinterpret_cast<WPARAM>(h);
        // For example, a release at client (5,5) with the client corner at screen (100,200) asks
        // for the menu at (105,205).
        if (message == WM_RBUTTONUP) {
            CPoint p = PointOf(lParam);
            ClientToScreen(&p);
            Send(h, WM_CONTEXTMENU, self, MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x)), static_cast<WORD>(static_cast<short>(p.y))));
        }
        else if (message == WM_KEYUP && wParam == VK_APPS)
            Send(h, WM_CONTEXTMENU, self, static_cast<LPARAM>(-1));
        else if (message == WM_SYSKEYDOWN && wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            Send(h, WM_CONTEXTMENU, self, static_cast<LPARAM>(-1));
        return 0;
    }
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    auto ctl = reinterpret_cast<HWND>(lParam);
    // A command is first reflected to the control's permanent object; a control known only through
    // its wrapper gets no reflection.
    if (ctl != nullptr && IsLive(ctl))
        if (CWnd* child = FromHandlePermanent(ctl))
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
                return TRUE;
    // Otherwise the command is routed by id and notification code.
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr == nullptr)
        return FALSE;
    // A notification is first reflected to the sender's permanent object, then routed by id and
    // code with the header.
    if (IsLive(hdr->hwndFrom))
        if (CWnd* child = FromHandlePermanent(hdr->hwndFrom))
            if (child->OnChildNotify(WM_NOTIFY, hdr->idFrom, lParam, result))
                return TRUE;
    AFX_NOTIFY notify{result, hdr};
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), static_cast<int>(hdr->code), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // By default a child answers from its reflected message-map entries.
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_COMMAND:
        // Looks up a reflected entry for the command's notification code; the control id is passed
        // on.
        if (const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND, HIWORD(wParam), 0, true))
            return DispatchEntry(e, LOWORD(wParam), nullptr);
        return FALSE;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_NOTIFY, hdr->code, 0, true)) {
            // A local stands in when the caller passed no result pointer.
            LRESULT dummy = 0;
            AFX_NOTIFY notify{result ? result : &dummy, hdr};
            return DispatchEntry(e, static_cast<UINT>(hdr->idFrom), &notify);
        }
        return FALSE;
    }
    // Owner-draw messages always count as handled by the control.
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); return TRUE;
    default: return FALSE;
    }
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    // The permanent object is preferred; otherwise the wrapper.
    CWnd* c = FromHandlePermanent(child);
    if (c == nullptr)
        c = FromHandle(child);
    if (c == nullptr || c->GetParent() == nullptr)
        return FALSE;
    // Reflects the parent's current message, so this works only while the parent is inside its
    // handler for that message.
    const MSG* m = c->GetParent()->GetCurrentMessage();
    return c->OnChildNotify(m->message, m->wParam, m->lParam, result);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    // FALSE for a dead window and when any exchange failed.
    if (!IsLive(m_hWnd))
        return FALSE;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (!IsLive(m_hWnd) || target == nullptr)
        return;
    std::vector<HWND> children = m_hWnd->children;
    for (HWND c : children) {
        // Controls with an id of 0 or less, and windows that are not children, are skipped.
        if (!IsLive(c) || c->id <= 0 || !(c->style & WS_CHILD))
            continue;
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(c->id);
        ui.m_pOther = FromHandle(c);
        // Static text and group boxes have no commands of their own.
        bool commandless = c->className == "Static" || ((c->style & BS_TYPEMASK) == BS_GROUPBOX && c->className == "Button");
        // Static text and group boxes are never disabled for lack of a handler.
        ui.DoUpdate(target, disableIfNoHandler && !commandless);
    }
}

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy()
{
    HWND h = m_hWnd;
    // The default runs first, while the window is still bound.
    Default();
    if (IsLive(h) && h->wnd == this)
        h->wnd = nullptr;
    m_hWnd = nullptr;
    // Only an object not owned by its window gets PostNcDestroy; a wrapper belongs to the record.
    if (!m_ownedByWindow)
        PostNcDestroy();
}

void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis)
{
    if (dis == nullptr)
        return;
    // Menu items go to the menu being tracked, if any, and never to the default.
    if (dis->CtlType == ODT_MENU) {
        if (CMenu* m = CMenu::GetTrackingMenu())
            m->DrawItem(dis);
        return;
    }
    // A control's item goes to the control through reflection, and to the default only when it was
    // not reflected.
    if (!ReflectLastMsg(dis->hwndItem))
        Default();
}

void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis)
{
    if (mis == nullptr)
        return;
    if (mis->CtlType == ODT_MENU) {
        if (CMenu* m = CMenu::GetTrackingMenu())
            m->MeasureItem(mis);
        return;
    }
    // The control with that id measures its own item when it can.
    if (CWnd* c = GetDlgItem(id))
        if (c->OnChildNotify(WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(mis), nullptr))
            return;
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    // The control may have colours of its own.
    if (wnd != nullptr && wnd != this && FromHandlePermanent(wnd->m_hWnd) == wnd)
        if (HBRUSH b = wnd->CtlColor(dc, ctlColor))
            return b;
    return reinterpret_cast<HBRUSH>(Default());
}

HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }

void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }

int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }

void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const
{
    // On failure both ends read as 0.
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    if (!::GetScrollInfo(m_hWnd, bar, &info))
        info.nMin = info.nMax = 0;
    if (minPos)
        *minPos = info.nMin;
    if (maxPos)
        *maxPos = info.nMax;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO info;
    // Only the range is set; position and page stay as they were.
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    ::SetScrollInfo(m_hWnd, bar, &info, redraw);
}

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw)
{
    // FALSE for a null info or a dead window.
    if (info == nullptr || !IsLive(m_hWnd))
        return FALSE;
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask)
{
    if (info == nullptr)
        return FALSE;
    info->fMask = mask;
    // The mask is written into info before the query.
    return ::GetScrollInfo(m_hWnd, bar, info);
}

int CWnd::GetScrollLimit(int bar)
{
    SCROLLINFO info;
    if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE))
        return 0;
    // The last position a full page can start at: range 0..99 with a page of 10 gives 99 - 9 = 90.
    // A page of 0 gives nMax. The sum is done in long long so extreme values do not overflow.
    long long limit = static_cast<long long>(info.nMax) - std::max<long long>(static_cast<long long>(info.nPage) - 1, 0);
    // Never below nMin.
    return static_cast<int>(std::max<long long>(limit, info.nMin));
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

BOOL CWnd::EnableScrollBar(int bar, UINT arrows)
{
    return IsLive(m_hWnd) && EnableScrollBarOf(m_hWnd, bar, arrows) ? TRUE : FALSE;
}

void CWnd::EnableScrollBarCtrl(int bar, BOOL enable)
{
    // SB_BOTH is split into the two bars.
    if (bar == SB_BOTH) {
        EnableScrollBarCtrl(SB_HORZ, enable);
        EnableScrollBarCtrl(SB_VERT, enable);
        return;
    }
    // A separate scroll bar control is enabled or disabled; otherwise the window's own bar is
    // shown or hidden.
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        control->EnableWindow(enable);
    else
        ShowScrollBar(static_cast<UINT>(bar), enable);
}

// The base window has no separate scroll bar controls.
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    // Gives 0 for a dead window or a null info.
    if (!IsLive(h) || info == nullptr)
        return 0;
    return SetScrollInfoOf(h, bar, *info, redraw != FALSE);
}

BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO info)
{
    // FALSE for a dead window.
    return IsLive(h) && GetScrollInfoOf(h, bar, info) ? TRUE : FALSE;
}

int GetScrollPos(HWND h, int bar)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    // A failing query gives position 0.
    return GetScrollInfo(h, bar, &info) ? info.nPos : 0;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    // Nothing is set when the bar cannot be read; the result is then 0.
    if (!GetScrollInfo(h, bar, &info))
        return 0;
    const int old = info.nPos;
    info.nPos = pos;
    SetScrollInfo(h, bar, &info, redraw);
    // Returns the position the bar had before.
    return old;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show)
{
    if (!IsLive(h))
        return FALSE;
    // Returns TRUE for any live window, whatever the bar.
    ShowScrollBarOf(h, bar, show != FALSE);
    return TRUE;
}
// Controls that draw their own items override these.
void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}
void CWnd::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Same as IsLive: null and destroyed handles are not windows.
BOOL IsWindow(HWND h) { return IsLive(h); }

// Same as Send, including an answer of 0 for a dead window.
LRESULT SendMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) { return Send(h, message, wParam, lParam); }
