// The application-wide parts of the window layer: the posted-message queue, the
// event filter that plays the message pump's part (keyboard pre-translation,
// mouse capture, the mouse-leave watch) and idle processing.
#include "platform/gui/WindowHooks.h"
#include "platform/gui/WindowImpl.h"

#include "platform/core/Resources.h"
#include "platform/core/System.h"
#include "platform/gui/CDC.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace Platform::Win {
namespace {

// Event type that marks posted messages, so Dispatcher can tell them apart from Qt's own events.
const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::User + 0x57);

struct PostedMessage : QEvent {
    PostedMessage(HWND h, unsigned long s, UINT m, WPARAM w, LPARAM l)
        : QEvent(kPostedType), hwnd(h), serial(s), message(m), wParam(w), lParam(l)
    {
    }
    HWND hwnd;
    // The handle's serial at posting time. Dispatch checks it with IsLiveSerial, so a message
    // whose window no longer has that serial is dropped unseen.
    unsigned long serial;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Application idle callback, called by RunIdle with a rising count until it returns false.
bool (*g_idleHandler)(long) = nullptr;
bool g_idleScheduled = false;
// Windows watched for the mouse leaving them, and the subset the pointer was last seen inside. A
// move is reported only on the change from inside to outside.
std::set<HWND> g_leaveWatch;
std::set<HWND> g_leaveInside;

std::vector<HWND> g_modal; // the running modal dialogs, innermost last

void RunIdle()
{
    // Cleared first so that anything done during this idle run can queue the next one.
    g_idleScheduled = false;
    // A modal dialog hears of idle time as its loop's WM_KICKIDLE.
    if (!g_modal.empty() && IsLive(g_modal.back()))
        Send(g_modal.back(), WM_KICKIDLE, 0, 0);
    if (g_idleHandler == nullptr)
        return;
    // At most 100 calls per run, counting from 0, so a handler that keeps returning true still
    // hands control back to the loop.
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

void CheckMouseLeave(const QPoint& global)
{
    // Walks a copy because dead windows are erased from the set inside the loop.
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
            // The move carries a client-relative point outside the client area, each coordinate
            // cut to a signed 16-bit value, so x = -3 travels as 0xFFFD.
            QPoint local = w->mapFromGlobal(global) - h->ClientOrigin();
            ::PostMessage(h, WM_MOUSEMOVE, 0,
                          MAKELPARAM(static_cast<WORD>(static_cast<short>(local.x())),
                                     static_cast<WORD>(static_cast<short>(local.y()))));
        }
    }
}

// CClientDC/CWindowDC of a window: Qt paints a widget only inside its paint
// event, so these draw into a picture of the window's size (measuring is
// exact: the window's font and resolution) and ask the window to repaint.
class WindowPictureSurface : public DcSurface {
public:
    // A window of zero size still gets a 1x1 picture. The serial is kept so the destructor asks
    // for a repaint only while the window still lives.
    WindowPictureSurface(HWND h, QSize size) : m_h(h), m_serial(h->serial), m_image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(Qt::transparent);
    }
    ~WindowPictureSurface() override
    {
        if (IsLiveSerial(m_h, m_serial) && m_h->widget)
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

// Serves as the window DC factory and returns null for a dead or widgetless window. For a client
// DC the viewport origin moves past the non-client border, so (0, 0) is the client corner. The
// window's font is selected so text measures as the window's own.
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
    // Delivers a posted message. A stale one is swallowed; a keyboard one goes to PreTranslate
    // first and is sent to the window only if it is not consumed; every delivery then schedules
    // idle.
    bool event(QEvent* e) override
    {
        if (e->type() != kPostedType)
            return QObject::event(e);
        auto* pm = static_cast<PostedMessage*>(e);
        if (!IsLiveSerial(pm->hwnd, pm->serial))
            return true;
        MSG msg{pm->hwnd, pm->message, pm->wParam, pm->lParam, 0, {}};
        bool keyboard = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
        if (!(keyboard && PreTranslate(&msg)))
            Send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        ScheduleIdle();
        return true;
    }
};

class PumpFilter : public QObject {
public:
    // Key events are pre-translated as WM_KEYDOWN/WM_KEYUP with a repeat count of 1, and returning
    // true stops Qt delivering them. Keys with no virtual key (wParam 0) always pass through.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            ScheduleIdle();
            auto* w = qobject_cast<QWidget*>(o);
            if (w == nullptr)
                return false;
            // Qt hands an unaccepted key event on to the parents: pre-translate it once.
            if (e == m_lastKey && IsDescendant(m_lastReceiver, w))
                return false;
            m_lastKey = e;
            m_lastReceiver = w;
            HWND h = FromWidget(w);
            if (h == nullptr)
                return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            MSG msg{h, e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP, VirtualKeyFromQt(ke->key()), 1, 0, {}};
            return msg.wParam != 0 && PreTranslate(&msg);
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            // Button events schedule idle, but moves do not.
            if (e->type() != QEvent::MouseMove)
                ScheduleIdle();
            auto* me = static_cast<QMouseEvent*>(e);
            auto* w = qobject_cast<QWidget*>(o);
            if (w == nullptr)
                return false;
            if (e->type() == QEvent::MouseMove && !g_leaveWatch.empty())
                CheckMouseLeave(me->globalPosition().toPoint());
            // With the capture set, the mouse belongs to the capturing window.
            HWND cap = CaptureWindow();
            // While some other window holds the capture, the event is sent again to the capturing
            // widget at its own local position, and the original is eaten.
            if (cap != nullptr && cap->widget != nullptr && w != cap->widget && !IsDescendant(w, cap->widget) &&
                w->isWidgetType()) {
                QPointF local = cap->widget->mapFromGlobal(me->globalPosition());
                QMouseEvent copy(me->type(), local, me->globalPosition(), me->button(), me->buttons(), me->modifiers());
                QCoreApplication::sendEvent(cap->widget, &copy);
                return true;
            }
            return false;
        }
        case QEvent::Leave: {
            auto* w = qobject_cast<QWidget*>(o);
            // On a Leave event the cursor position stands in for the mouse position.
            if (w != nullptr && !g_leaveWatch.empty())
                CheckMouseLeave(QCursor::pos());
            return false;
        }
        default:
            return false;
        }
    }

private:
    // Address of the last key event and its first receiver, used to recognise the same event
    // travelling up to the parents. The QPointer reads as null once that widget is deleted.
    const QEvent* m_lastKey = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

Dispatcher* g_dispatcher = nullptr;

} // namespace

// Runs only once, and g_dispatcher being set marks it done. Post fails until this has run.
void EnsureWindowSystem()
{
    if (g_dispatcher != nullptr)
        return;
    EnsureGuiApplication();
    g_dispatcher = new Dispatcher;
    SetWindowDcFactory(&WindowDc);
    // Bitmaps of the resource script for CBitmap::LoadBitmap (and SS_BITMAP statics).
    SetBitmapResourceLoader([](UINT id, const char* name, QImage* image) {
        // Only numeric ids are served; a request by name reports false.
        if (name != nullptr)
            return false;
        const Resources::BitmapResource* b = Resources::FindBitmap(id);
        return b != nullptr && image->loadFromData(b->data, static_cast<int>(b->size));
    });
    // Installed on the application, the filter sees the events of every object before they are
    // delivered.
    qApp->installEventFilter(new PumpFilter);
}

void SetIdleHandler(bool (*handler)(long)) { g_idleHandler = handler; }

void PushModal(HWND h)
{
    g_modal.push_back(h);
    ScheduleIdle();
}

// Removes h wherever it sits in the stack, not only when it is innermost.
void PopModal(HWND h)
{
    auto it = std::find(g_modal.begin(), g_modal.end(), h);
    if (it != g_modal.end())
        g_modal.erase(it);
}

void ScheduleIdle()
{
    // At most one idle run is queued at a time. Nothing is queued without an idle handler or a
    // modal dialog, or before the application object exists.
    if (g_idleScheduled || (g_idleHandler == nullptr && g_modal.empty()) || qApp == nullptr)
        return;
    g_idleScheduled = true;
    QTimer::singleShot(0, qApp, [] { RunIdle(); });
}

// False for a null handle, for one SerialOf does not know, or before EnsureWindowSystem has run.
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
    return Platform::Win::Post(h, message, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode)
{
    // Queued, so the loop exits only after the event now being handled has finished.
    if (qApp != nullptr)
        QMetaObject::invokeMethod(qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

CPoint GetMessagePos()
{
    // The cursor's position now, not where it was when the current message was made.
    QPoint p = QCursor::pos();
    return CPoint(p.x(), p.y());
}

namespace Platform {

// Records whether the pointer is inside right now, so the first move outside already reports the
// leave.
void WatchMouseLeave(CWnd* wnd)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return;
    Win::EnsureWindowSystem();
    Win::g_leaveWatch.insert(wnd->m_hWnd);
    QWidget* w = wnd->m_hWnd->widget;
    if (w->isVisible() && w->rect().contains(w->mapFromGlobal(QCursor::pos())))
        Win::g_leaveInside.insert(wnd->m_hWnd);
}

// No liveness check here, so a destroyed window's handle can still be removed from both sets.
void StopWatchingMouseLeave(CWnd* wnd)
{
    if (wnd == nullptr)
        return;
    Win::g_leaveWatch.erase(wnd->m_hWnd);
    Win::g_leaveInside.erase(wnd->m_hWnd);
}

// Lets tests feed a screen position to the leave watch without a real mouse.
void SimulateMouseMove(int screenX, int screenY)
{
    if (!Win::g_leaveWatch.empty())
        Win::CheckMouseLeave(QPoint(screenX, screenY));
}

} // namespace Platform
