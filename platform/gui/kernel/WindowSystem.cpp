// The application-wide parts of the window layer: the posted-message queue, the
// event filter that plays the message pump's part (keyboard pre-translation,
// mouse capture, the mouse-leave watch) and idle processing.
#include "platform/gui/kernel/WindowHooks.h"
#include "platform/gui/kernel/WindowImpl_p.h"

#include "platform/core/Resources.h"
#include "platform/core/System.h"
#include "platform/gui/painting/BmpDecode_p.h"
#include "platform/gui/painting/CDC.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

// A mouse hook of the thread.
struct HHOOK__ {
    HOOKPROC proc = nullptr;
};

namespace Platform::Win {
namespace {

const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::User + 0x57);

struct PostedMessage : QEvent {
    PostedMessage(HWND h, unsigned long s, UINT m, WPARAM w, LPARAM l)
        : QEvent(kPostedType), hwnd(h), serial(s), message(m), wParam(w), lParam(l)
    {
    }
    HWND hwnd;
    unsigned long serial;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

bool (*g_idleHandler)(long) = nullptr;
bool g_idleScheduled = false;
std::set<HWND> g_leaveWatch;
std::set<HWND> g_leaveInside;
std::set<HWND> g_leaveOnce; // windows told once when the pointer is outside them

std::vector<HWND> g_modal; // the running modal dialogs, innermost last
std::vector<HWND> g_zOrder; // top-level windows, the one in front first
MessageSpy g_spy = nullptr;
QPoint g_lastPointer;               // screen position of the last mouse event seen
const QEvent* g_charTaken = nullptr; // the key event whose character a PreTranslateMessage took

void RunIdle()
{
    g_idleScheduled = false;
    // A modal dialog hears of idle time as its loop's WM_KICKIDLE.
    if (!g_modal.empty() && IsLive(g_modal.back()))
        Send(g_modal.back(), WM_KICKIDLE, 0, 0);
    if (g_idleHandler == nullptr)
        return;
    for (long count = 0; count < 100; ++count)
        if (!g_idleHandler(count))
            break;
}

bool IsDescendant(const QWidget* w, const QWidget* ancestor)
{
    for (; w != nullptr; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

WPARAM MouseKeyFlags(const QMouseEvent* me)
{
    WPARAM f = 0;
    if (me->buttons() & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (me->buttons() & Qt::RightButton)
        f |= MK_RBUTTON;
    if (me->buttons() & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (me->modifiers() & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (me->modifiers() & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// A posted WM_MOUSEMOVE at the pointer's place, in the window's client coordinates.
void PostPointerPlace(HWND h, const QPoint& global)
{
    QPoint local = h->widget->mapFromGlobal(global) - h->ClientOrigin();
    ::PostMessage(h, WM_MOUSEMOVE, 0,
                  MAKELPARAM(static_cast<WORD>(static_cast<short>(local.x())),
                             static_cast<WORD>(static_cast<short>(local.y()))));
}

void CheckMouseLeave(const QPoint& global)
{
    for (HWND h : std::set<HWND>(g_leaveOnce)) {
        // One that took the capture again follows the pointer itself.
        if (!IsLive(h) || h->widget == nullptr || CaptureWindow() == h) {
            g_leaveOnce.erase(h);
            continue;
        }
        QWidget* w = h->widget;
        if (w->isVisible() && w->rect().contains(w->mapFromGlobal(global)))
            continue;
        g_leaveOnce.erase(h);
        PostPointerPlace(h, global);
    }
    for (HWND h : std::set<HWND>(g_leaveWatch)) {
        if (!IsLive(h) || h->widget == nullptr) {
            g_leaveWatch.erase(h);
            g_leaveInside.erase(h);
            continue;
        }
        QWidget* w = h->widget;
        bool inside = w->isVisible() && w->rect().contains(w->mapFromGlobal(global));
        if (inside) {
            g_leaveInside.insert(h);
        } else if (g_leaveInside.erase(h)) {
            PostPointerPlace(h, global);
        }
    }
}

// The thread's mouse hooks, the newest first.
std::vector<HHOOK> g_mouseHooks;

// Runs the hook chain for one mouse message; true when a hook ate it.
bool RunMouseHooks(UINT message, const QPoint& global, HWND target)
{
    if (g_mouseHooks.empty())
        return false;
    MOUSEHOOKSTRUCT info;
    info.pt = POINT{global.x(), global.y()};
    info.hwnd = target;
    info.wHitTestCode = HTCLIENT;
    HHOOK first = g_mouseHooks.front();
    return first->proc(HC_ACTION, message, reinterpret_cast<LPARAM>(&info)) != 0;
}

// True while the window or one below it is inside its paint.
bool PaintsNow(HWND h)
{
    if (h->paintDC != nullptr)
        return true;
    for (HWND c : h->children)
        if (IsLive(c) && PaintsNow(c))
            return true;
    return false;
}

// CClientDC/CWindowDC of a window: Qt paints a widget only inside its paint
// event, so these draw into a picture of the window's size (measuring is
// exact: the window's font and resolution) and ask the window to repaint.
// Not while it or a child paints: that paint shows the window as it is, and a
// repaint asked from inside it would paint the child again, which may take the
// DC again (a transparent label has its dialog paint beneath it) for ever.
class WindowPictureSurface : public DcSurface {
public:
    WindowPictureSurface(HWND h, QSize size) : m_h(h), m_serial(h->serial), m_image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(Qt::transparent);
    }
    ~WindowPictureSurface() override
    {
        if (IsLiveSerial(m_h, m_serial) && m_h->widget && !PaintsNow(m_h))
            m_h->widget->update();
    }
    QPaintDevice* PaintDevice() override { return &m_image; }
    QImage* Image() override { return &m_image; }
    int DpiX() const override { return GetScreenDpi(); }
    int DpiY() const override { return GetScreenDpi(); }
    QSize SizeInPixels() const override { return m_image.size(); }

private:
    HWND m_h;
    unsigned long m_serial;
    QImage m_image;
};

HDC WindowDc(CWnd* wnd, bool wholeWindow)
{
    HWND h = wnd ? wnd->m_hWnd : nullptr;
    if (!IsLive(h) || h->widget == nullptr)
        return nullptr;
    HDC dc = CreateDC(std::make_unique<WindowPictureSurface>(h, h->widget->size()));
    CDC* cdc = CDC::FromHandle(dc);
    if (!wholeWindow) {
        RECT nc = h->NonClient();
        cdc->SetViewportOrg(nc.left, nc.top);
    }
    if (h->font != nullptr)
        if (CFont* f = CFont::FromHandle(h->font))
            cdc->SelectObject(f);
    return dc;
}

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kPostedType)
            return QObject::event(e);
        auto* pm = static_cast<PostedMessage*>(e);
        if (!IsLiveSerial(pm->hwnd, pm->serial))
            return true;
        MSG msg{pm->hwnd, pm->message, pm->wParam, pm->lParam, 0, {}};
        // Posted input (the mouse-leave notice among it) goes through the pre-translation too.
        bool input = (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR) ||
                     (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL);
        if (!(input && PreTranslate(&msg)))
            Send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        ScheduleIdle();
        return true;
    }
};

class PumpFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            ScheduleIdle();
            auto* w = qobject_cast<QWidget*>(o);
            if (w == nullptr)
                return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            // Qt hands an unaccepted key event on to the parents: pre-translate it once.
            if (m_lastKey.Repeats(e, ke->timestamp(), w))
                return false;
            m_lastKey.Note(e, ke->timestamp(), w);
            NoteKey(ke);
            HWND h = FromWidget(w);
            if (h == nullptr)
                return false;
            // Below a disabled window nothing takes input, Qt's inner widgets of a control neither.
            if (!AcceptsInput(h))
                return true;
            KeyMessage km = TranslateKey(ke);
            if (km.vk == 0)
                return false;
            MSG msg{h, km.message, km.vk, km.lParam, 0, {}};
            if (PreTranslate(&msg))
                return true;
            if (km.charMessage != 0) {
                MSG ch{h, km.charMessage, km.ch, km.lParam, 0, {}};
                g_charTaken = PreTranslate(&ch) ? e : nullptr;
            }
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            if (e->type() != QEvent::MouseMove)
                ScheduleIdle();
            auto* me = static_cast<QMouseEvent*>(e);
            auto* w = qobject_cast<QWidget*>(o);
            if (w == nullptr)
                return false;
            g_lastPointer = me->globalPosition().toPoint();
            if (e->type() == QEvent::MouseMove && (!g_leaveWatch.empty() || !g_leaveOnce.empty()))
                CheckMouseLeave(g_lastPointer);
            // With the capture set, the mouse belongs to the capturing window.
            HWND cap = CaptureWindow();
            if (cap != nullptr && cap->widget != nullptr && w != cap->widget && !IsDescendant(w, cap->widget) &&
                w->isWidgetType()) {
                // A copy the capture window left to Qt climbs on to its parents: on
                // Windows the message went to the capture window alone.
                if (m_redirected.active && e->type() == m_redirected.type &&
                    me->globalPosition() == m_redirected.global)
                    return true;
                QPointF local = cap->widget->mapFromGlobal(me->globalPosition());
                QMouseEvent copy(me->type(), local, me->globalPosition(), me->button(), me->buttons(), me->modifiers());
                const Redirected outer = m_redirected;
                m_redirected = {true, me->type(), me->globalPosition()};
                QCoreApplication::sendEvent(cap->widget, &copy);
                m_redirected = outer;
                return true;
            }
            // A popup gets the pointer from all over the screen; outside itself the
            // input is its own only while it holds the capture, as on Windows.
            if (cap == nullptr && w->isWindow() && w->windowType() == Qt::Popup && FromWidget(w) != nullptr &&
                !w->rect().contains(me->position().toPoint()))
                return true;
            // Mouse messages pass the pre-translation as keys do, once per event
            // (Qt hands an unaccepted one on to the parents as a copy).
            if (m_lastMouse.Repeats(e->type(), me->timestamp(), g_lastPointer, w))
                return false;
            m_lastMouse.Note(e->type(), me->timestamp(), g_lastPointer, w);
            HWND h = FromWidget(w);
            if (RunMouseHooks(MouseMessageOf(me), g_lastPointer, h))
                return true;
            if (h == nullptr || h->widget == nullptr)
                return false;
            if (!AcceptsInput(h))
                return true;
            QPoint local = h->widget->mapFromGlobal(g_lastPointer) - h->ClientOrigin();
            MSG msg{h, MouseMessageOf(me), 0, MAKELPARAM(static_cast<WORD>(static_cast<short>(local.x())),
                                                         static_cast<WORD>(static_cast<short>(local.y()))), 0, {}};
            msg.wParam = MouseKeyFlags(me);
            return PreTranslate(&msg);
        }
        case QEvent::Wheel: {
            auto* w = qobject_cast<QWidget*>(o);
            HWND h = w != nullptr ? FromWidget(w) : nullptr;
            return h != nullptr && !AcceptsInput(h);
        }
        case QEvent::Enter: {
            g_lastPointer = static_cast<QEnterEvent*>(e)->globalPosition().toPoint();
            return false;
        }
        case QEvent::Leave: {
            auto* w = qobject_cast<QWidget*>(o);
            if (w != nullptr && (!g_leaveWatch.empty() || !g_leaveOnce.empty()))
                CheckMouseLeave(g_lastPointer);
            return false;
        }
        default:
            return false;
        }
    }

private:
    // The copy of a mouse event being handed to the capture window.
    struct Redirected {
        bool active = false;
        QEvent::Type type = QEvent::None;
        QPointF global;
    } m_redirected;
    // The last key event seen; the same one again for a parent of its receiver is Qt's propagation.
    struct LastKey {
        const QEvent* event = nullptr;
        quint64 timestamp = 0;
        QPointer<QWidget> receiver;
        bool Repeats(const QEvent* e, quint64 t, const QWidget* w) const
        {
            return e == event && t == timestamp && receiver && w != receiver && IsDescendant(receiver, w);
        }
        void Note(const QEvent* e, quint64 t, QWidget* w)
        {
            event = e;
            timestamp = t;
            receiver = w;
        }
    } m_lastKey;
    // Mouse events propagate as copies: the same kind, time and place for a parent.
    struct LastMouse {
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPoint global;
        QPointer<QWidget> receiver;
        bool Repeats(QEvent::Type ty, quint64 t, QPoint g, const QWidget* w) const
        {
            return ty == type && t == timestamp && g == global && receiver && w != receiver && IsDescendant(receiver, w);
        }
        void Note(QEvent::Type ty, quint64 t, QPoint g, QWidget* w)
        {
            type = ty;
            timestamp = t;
            global = g;
            receiver = w;
        }
    } m_lastMouse;
};

Dispatcher* g_dispatcher = nullptr;

} // namespace

void EnsureWindowSystem()
{
    if (g_dispatcher != nullptr)
        return;
    EnsureGuiApplication();
    g_dispatcher = new Dispatcher;
    SetWindowDcFactory(&WindowDc);
    // As on Windows, the program's icon is its icon resource of the lowest id:
    // every window without an icon of its own shows it (dialogs, message boxes).
    const Resources::ResourceTable own = Resources::GetResourceTable();
    if (own.iconCount > 0)
        if (HICON icon = LoadResourceIcon(own.icons[0].id))
            QApplication::setWindowIcon(*static_cast<QIcon*>(icon));
    // Bitmaps of the resource script for CBitmap::LoadBitmap (and SS_BITMAP statics).
    SetBitmapResourceLoader([](UINT id, const char* name, QImage* image) {
        if (name != nullptr)
            return false;
        const Resources::BitmapResource* b = Resources::FindBitmap(id);
        if (b == nullptr)
            return false;
        // Resources never change: each is decoded once, every load shares the pixels
        // (a bitmap that paints on them gets its own copy then).
        static std::mutex lock;
        static std::unordered_map<const Resources::BitmapResource*, QImage> decoded;
        std::lock_guard<std::mutex> hold(lock);
        auto it = decoded.find(b);
        if (it == decoded.end()) {
            QImage loaded;
            if (!Gdi::DecodePlainBmp(b->data, b->size, &loaded) &&
                !loaded.loadFromData(b->data, static_cast<int>(b->size)))
                return false;
            it = decoded.emplace(b, std::move(loaded)).first;
        }
        *image = it->second;
        return true;
    });
    qApp->installEventFilter(new PumpFilter);
}

void NoteCaptureLostToModal(HWND h)
{
    if (!IsLive(h) || h->widget == nullptr)
        return;
    g_leaveOnce.insert(h);
    CheckMouseLeave(g_lastPointer);
}

void SetIdleHandler(bool (*handler)(long)) { g_idleHandler = handler; }

bool CharWasTaken(const QEvent* e) { return e != nullptr && e == g_charTaken; }

HWND InnermostModal()
{
    for (auto it = g_modal.rbegin(); it != g_modal.rend(); ++it)
        if (IsLive(*it))
            return *it;
    return nullptr;
}

std::vector<HWND> RunningModals()
{
    std::vector<HWND> out;
    for (auto it = g_modal.rbegin(); it != g_modal.rend(); ++it)
        if (IsLive(*it))
            out.push_back(*it);
    return out;
}

void BringToFront(HWND h)
{
    g_zOrder.erase(std::remove(g_zOrder.begin(), g_zOrder.end(), h), g_zOrder.end());
    g_zOrder.insert(g_zOrder.begin(), h);
}

std::vector<HWND> TopLevelOrder()
{
    g_zOrder.erase(std::remove_if(g_zOrder.begin(), g_zOrder.end(), [](HWND h) { return !IsLive(h); }), g_zOrder.end());
    std::vector<HWND> out;
    for (int topmost = 1; topmost >= 0; --topmost)
        for (HWND h : g_zOrder)
            if (((h->exStyle & WS_EX_TOPMOST) != 0) == (topmost == 1))
                out.push_back(h);
    return out;
}

void SetMessageSpy(MessageSpy spy) { g_spy = spy; }
MessageSpy GetMessageSpy() { return g_spy; }

void PushModal(HWND h)
{
    g_modal.push_back(h);
    ScheduleIdle();
}

void PopModal(HWND h)
{
    auto it = std::find(g_modal.begin(), g_modal.end(), h);
    if (it != g_modal.end())
        g_modal.erase(it);
}

void ScheduleIdle()
{
    if (g_idleScheduled || (g_idleHandler == nullptr && g_modal.empty()) || qApp == nullptr)
        return;
    g_idleScheduled = true;
    QTimer::singleShot(0, qApp, [] { RunIdle(); });
}

bool Post(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_dispatcher == nullptr || h == nullptr)
        return false;
    unsigned long serial = 0;
    if (!SerialOf(h, &serial))
        return false;
    QCoreApplication::postEvent(g_dispatcher, new PostedMessage(h, serial, message, wParam, lParam));
    return true;
}

} // namespace Platform::Win

BOOL PostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (h == HWND_BROADCAST)
        return PostBroadcastMessage(message, wParam, lParam);
    return Platform::Win::Post(h, message, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode)
{
    if (qApp != nullptr)
        QMetaObject::invokeMethod(qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

CPoint GetMessagePos()
{
    QPoint p = Platform::Win::g_lastPointer;
    return CPoint(p.x(), p.y());
}

namespace Platform {

void WatchMouseLeave(CWnd* wnd)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return;
    Win::EnsureWindowSystem();
    Win::g_leaveWatch.insert(wnd->m_hWnd);
    QWidget* w = wnd->m_hWnd->widget;
    if (w->isVisible() && w->rect().contains(w->mapFromGlobal(Win::g_lastPointer)))
        Win::g_leaveInside.insert(wnd->m_hWnd);
}

void StopWatchingMouseLeave(CWnd* wnd)
{
    if (wnd == nullptr)
        return;
    Win::g_leaveWatch.erase(wnd->m_hWnd);
    Win::g_leaveInside.erase(wnd->m_hWnd);
}

void SimulateMouseMove(int screenX, int screenY)
{
    Win::g_lastPointer = QPoint(screenX, screenY);
    if (!Win::g_leaveWatch.empty() || !Win::g_leaveOnce.empty())
        Win::CheckMouseLeave(QPoint(screenX, screenY));
    Win::RunMouseHooks(WM_MOUSEMOVE, QPoint(screenX, screenY), nullptr);
}

} // namespace Platform

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    if (idHook != WH_MOUSE || proc == nullptr || (threadId != 0 && threadId != GetCurrentThreadId()))
        return nullptr;
    Platform::Win::EnsureWindowSystem();
    auto* hook = new HHOOK__;
    hook->proc = proc;
    Platform::Win::g_mouseHooks.insert(Platform::Win::g_mouseHooks.begin(), hook);
    return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& hooks = Platform::Win::g_mouseHooks;
    auto it = std::find(hooks.begin(), hooks.end(), hook);
    if (it == hooks.end())
        return FALSE;
    hooks.erase(it);
    delete hook;
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& hooks = Platform::Win::g_mouseHooks;
    auto it = std::find(hooks.begin(), hooks.end(), hook);
    if (it == hooks.end() || ++it == hooks.end())
        return 0;
    return (*it)->proc(code, wParam, lParam);
}
