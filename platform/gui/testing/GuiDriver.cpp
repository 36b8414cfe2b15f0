/*
 * Drives the program's windows from a test. A script of actions and waits runs one step per
 * single-shot timer inside whatever event loop is running, so an action may open a modal dialog
 * and the later steps still run inside that dialog's loop. Input is made with QtTest mouse and key
 * events sent to the Qt window under a CWnd. Message boxes are answered from a queue (or really
 * shown) and logged, CWnd timers can be held, and messages under spied windows are recorded. All
 * state lives in Impl, reached from static hooks through Impl::Current, and the destructor puts
 * back the message-box handler it replaced.
 */
#include "platform/gui/testing/GuiDriver.h"

#include "platform/core/MessageBoxHook.h"
#include "platform/gui/dialogs/CDialog.h"
#include "platform/gui/dialogs/GuiMessageBox.h"
#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/kernel/WindowImpl_p.h"
#include "platform/gui/testing/GuiTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDialog>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>

namespace Platform {
namespace {

using namespace Win;

// Event type of the idle markers; Marker treats only this type as its own and passes every other
// event on.
const QEvent::Type kIdleMarker = static_cast<QEvent::Type>(QEvent::User + 0x58);

Qt::MouseButton QtButton(MouseButton b)
{
    // Every button other than Right or Middle is sent as the left button.
    return b == MouseButton::Right ? Qt::RightButton : b == MouseButton::Middle ? Qt::MiddleButton : Qt::LeftButton;
}

Qt::KeyboardModifiers QtModifiers(unsigned m)
{
    Qt::KeyboardModifiers q;
    if (m & kShift)
        q |= Qt::ShiftModifier;
    if (m & kControl)
        q |= Qt::ControlModifier;
    if (m & kAlt)
        q |= Qt::AltModifier;
    return q;
}

// The Qt window under a client point of a window, and the point in its coordinates.
bool WindowPoint(CWnd* wnd, CPoint at, QWindow** window, QPoint* pos)
{
    // False for a dead, widgetless or hidden window, or one whose top-level widget has no QWindow
    // yet. A point with both coordinates negative means the client centre: (-1,-1) on a 200x100
    // client becomes (100,50). The client point is shifted by ClientOrigin and then mapped into
    // the top-level widget.
    if (wnd == nullptr || !IsLive(wnd->m_hWnd))
        return false;
    HWND h = wnd->m_hWnd;
    QWidget* w = h->widget;
    if (w == nullptr || !w->isVisible())
        return false;
    QWidget* top = w->window();
    *window = top->windowHandle();
    if (*window == nullptr)
        return false;
    if (at.x < 0 && at.y < 0) {
        CRect rc;
        wnd->GetClientRect(&rc);
        at = rc.CenterPoint();
    }
    *pos = w->mapTo(top, QPoint(at.x, at.y) + h->ClientOrigin());
    return true;
}

// The key of a typed character and whether it takes Shift.
int KeyOfChar(QChar c, bool* shift)
{
    *shift = c.isUpper();
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return Qt::Key_Return;
    if (c == QLatin1Char('\t'))
        return Qt::Key_Tab;
    if (c == QLatin1Char('\b'))
        return Qt::Key_Backspace;
    // Letters use the upper-case key code, as Qt's letter keys do: 'a' and 'A' both give
    // Qt::Key_A, and only 'A' has Shift. Other characters pass their UTF-16 unit through as the
    // key, which for ASCII digits and punctuation is Qt's own key code.
    if (c.isLetter())
        return c.toUpper().unicode();
    return c.unicode();
}

// The answer a box gets without a user: its default button.
int DefaultAnswer(UINT flags)
{
    // Choices are in button order. The MB_DEFMASK bits shifted down by 8 give the default's index:
    // MB_YESNO with MB_DEFBUTTON2 (0x100) gives index 1, IDNO. An index past the buttons falls
    // back to the first.
    std::vector<int> choices;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: choices = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: choices = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: choices = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: choices = {IDRETRY, IDCANCEL}; break;
    default: choices = {IDOK}; break;
    }
    size_t def = (flags & MB_DEFMASK) >> 8;
    return choices[def < choices.size() ? def : 0];
}

bool IsBelow(HWND h, const std::set<HWND>& roots)
{
    // The window itself counts as below a root. The walk stops at a dead handle instead of reading
    // its parent.
    for (; h != nullptr; h = IsLive(h) ? h->parent : nullptr)
        if (roots.count(h))
            return true;
    return false;
}

} // namespace

struct GuiDriver::Impl {
    // A step is either an action, run once, or a wait on a condition or on idle markers. A wait's
    // timeout counts from the tick that first reaches it, not from when it was queued.
    struct Step {
        std::function<void()> action;
        std::function<bool()> condition;
        std::string what;
        int timeoutMs = 0;
        bool idle = false;
        bool started = false;
    };

    // Counts the idle markers: a low-priority event arrives only after everything queued before it.
    class Marker : public QObject {
    public:
        int arrived = 0;
        int wanted = 0;
        bool event(QEvent* e) override
        {
            if (e->type() != kIdleMarker)
                return QObject::event(e);
            // Each marker re-posts the next until wanted is reached. Because a marker has low
            // priority, the second one arrives only after the events that were queued while the
            // first was pending.
            if (++arrived < wanted)
                Post();
            return true;
        }
        void Post() { QCoreApplication::postEvent(this, new QEvent(kIdleMarker), Qt::LowEventPriority); }
    };

    FailureHandler onFailure;
    std::deque<Step> steps;
    bool failed = false;
    bool tickPending = false;
    QElapsedTimer waitClock;
    QObject context;
    Marker marker;
    int failures = 0;

    // Guards boxes and answers, since a box may be raised on a thread other than the
    // user-interface thread.
    mutable std::mutex boxMutex;
    std::vector<ShownMessageBox> boxes;
    std::deque<int> answers;
    MessageBoxHandler previousBoxes;
    // When set, boxes are really presented and the user's answer is logged; the queued answers are
    // not used.
    bool showBoxes = false;

    // Swallows the Qt timer events behind CWnd::SetTimer while the timers are held.
    class TimerHold : public QObject {
    public:
        bool eventFilter(QObject* o, QEvent* e) override
        {
            // Swallows a timer event only when the widget is the live widget of an HWND and the Qt
            // timer id is one of that window's SetTimer timers. Qt's own widget timers pass.
            if (e->type() != QEvent::Timer || !o->isWidgetType())
                return false;
            HWND h = FromWidget(static_cast<QWidget*>(o));
            if (h == nullptr || h->widget != o)
                return false;
            const int qtId = static_cast<QTimerEvent*>(e)->timerId();
            for (const auto& [id, q] : h->timers)
                if (q == qtId)
                    return true;
            return false;
        }
    };
    std::unique_ptr<TimerHold> timerHold;

    // Roots of the spy: a message is recorded when its window is one of them or lies below one.
    std::set<HWND> spied;
    std::vector<SpiedMessage> messages;
    // A QPointer, so a destroyed window becomes null and is not sent a leave event.
    QPointer<QWindow> hovered;

    // The registered box on the user-interface thread, logged with the user's answer.
    int ShowBox(const CString& text, UINT flags, int countdown)
    {
        // The entry is added under the lock before presenting, so MessageBoxes lists the box while
        // it is open; its answer stays 0 until then. The lock is not held while presenting, so
        // boxes raised inside the box's own loop can be logged too.
        size_t index = 0;
        {
            std::lock_guard<std::mutex> lock(boxMutex);
            index = boxes.size();
            boxes.push_back(ShownMessageBox{text, flags, 0});
        }
        MessageBoxPresenter presenter = GetGuiMessageBoxPresenter();
        int answer = IDCANCEL;
        // Off the user-interface thread the presenter runs there through a blocking queued call;
        // answer and the arguments are captured by reference, which holds only because the call
        // waits. If the call cannot be made, the answer stays IDCANCEL.
        if (QThread::currentThread() == qApp->thread())
            answer = presenter(text, flags, countdown);
        else
            QMetaObject::invokeMethod(
                qApp, [&] { answer = presenter(text, flags, countdown); }, Qt::BlockingQueuedConnection);
        std::lock_guard<std::mutex> lock(boxMutex);
        boxes[index].answer = answer;
        return answer;
    }

    // SpyMessage is a plain function pointer with no context, so it finds the driver through this;
    // the newest driver replaces any earlier one.
    static Impl*& Current()
    {
        static Impl* current = nullptr;
        return current;
    }

    static void SpyMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Impl* d = Current();
        // Nothing is recorded until at least one window is spied.
        if (d != nullptr && !d->spied.empty() && IsBelow(h, d->spied))
            d->messages.push_back(SpiedMessage{h, message, wParam, lParam});
    }

    void Schedule(int ms)
    {
        // At most one tick is pending at a time, and none after a failure. The timer is parented
        // to context, so it dies with Impl.
        if (tickPending || failed)
            return;
        tickPending = true;
        QTimer::singleShot(ms, &context, [this] {
            tickPending = false;
            Tick();
        });
    }

    void Tick()
    {
        if (failed || steps.empty())
            return;
        Step& s = steps.front();
        if (s.action) {
            // The next step is queued first: the action may run a loop of its own (DoModal).
            std::function<void()> action = std::move(s.action);
            steps.pop_front();
            Schedule(0);
            action();
            return;
        }
        if (!s.started) {
            s.started = true;
            waitClock.start();
            // An idle wait needs two more markers than have arrived so far.
            if (s.idle) {
                marker.wanted = marker.arrived + 2;
                marker.Post();
            }
        }
        // A finished wait moves to the next step on a zero timer; an unfinished one is polled
        // every 5 ms until its timeout, so 2000 ms gives about 400 polls.
        if (s.idle ? marker.arrived >= marker.wanted : s.condition()) {
            steps.pop_front();
            Schedule(0);
            return;
        }
        if (waitClock.elapsed() > s.timeoutMs) {
            Fail("timed out after " + std::to_string(s.timeoutMs) + " ms waiting for " + s.what);
            return;
        }
        Schedule(5);
    }

    void Fail(const std::string& message)
    {
        // The picture is named after the process id and a failure count, e.g.
        // driver-failure-1234-2.png for this process's second failure. It is grabbed before any
        // dialog is closed, so it shows what was on screen.
        std::string path = PictureFolder() + "/driver-failure-" + std::to_string(QCoreApplication::applicationPid()) +
                           "-" + std::to_string(++failures) + ".png";
        bool grabbed = GrabScreen(path);
        // failed is set before the steps are cleared, so Schedule and Tick do nothing more.
        failed = true;
        steps.clear();
        if (onFailure)
            onFailure("GUI driver: " + message + (grabbed ? "; the windows: " + path : "; no picture"));
        // Leave the running modal loops so that the test goes on.
        for (HWND h : RunningModals())
            if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandle(h)))
                dlg->EndDialog(-1);
        // Qt's own modal dialogs too (a file dialog and its question).
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog != nullptr && dialog->isVisible() && dialog->isModal() &&
                                                          FromWidget(dialog) == nullptr)
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    }
};

GuiDriver::GuiDriver(FailureHandler onFailure) : m(std::make_unique<Impl>())
{
    EnsureGuiApplication();
    EnsureWindowSystem();
    m->onFailure = std::move(onFailure);
    // The message spy and the box handler are process-wide hooks; only the newest driver receives
    // them.
    Impl::Current() = m.get();
    SetMessageSpy(&Impl::SpyMessage);
    Impl* d = m.get();
    // Over whatever box the program installs, also one installed after this.
    m->previousBoxes = SetMessageBoxTestHandler([d](const CString& text, UINT flags, int countdown) {
        if (d->showBoxes)
            return d->ShowBox(text, flags, countdown);
        std::lock_guard<std::mutex> lock(d->boxMutex);
        int answer = DefaultAnswer(flags);
        if (!d->answers.empty()) {
            answer = d->answers.front();
            d->answers.pop_front();
        }
        d->boxes.push_back(ShownMessageBox{text, flags, answer});
        return answer;
    });
}

GuiDriver::~GuiDriver()
{
    // Left-over steps are reported unless a failure was already reported.
    if (!m->failed && !m->steps.empty() && m->onFailure)
        m->onFailure("GUI driver: the script ended with " + std::to_string(m->steps.size()) +
                     " steps left (next: " + (m->steps.front().action ? std::string("an action") : m->steps.front().what) + ")");
    if (m->timerHold)
        qApp->removeEventFilter(m->timerHold.get());
    SetMessageBoxTestHandler(m->previousBoxes);
    SetMessageSpy(nullptr);
    Impl::Current() = nullptr;
}

// Queuing a step only schedules a tick; the step runs once events are processed, by RunScript,
// WaitUntil or a modal loop.
void GuiDriver::Then(std::function<void()> step)
{
    Impl::Step s;
    s.action = std::move(step);
    m->steps.push_back(std::move(s));
    m->Schedule(0);
}

void GuiDriver::ThenWaitUntil(std::function<bool()> condition, std::string what, int timeoutMs)
{
    Impl::Step s;
    s.condition = std::move(condition);
    s.what = std::move(what);
    s.timeoutMs = timeoutMs;
    m->steps.push_back(std::move(s));
    m->Schedule(0);
}

void GuiDriver::ThenWaitForDialog(UINT templateId, int timeoutMs)
{
    // Passes only when the innermost modal window is a CDialog of that template and it is visible.
    ThenWaitUntil([this, templateId] { return ModalTemplate() == templateId && IsVisible(ModalDialog()); },
                  "the dialog of template " + std::to_string(templateId), timeoutMs);
}

void GuiDriver::ThenWaitUntilIdle()
{
    Impl::Step s;
    s.idle = true;
    s.what = "idle";
    // Idle waits in a script always time out after 5000 ms.
    s.timeoutMs = 5000;
    m->steps.push_back(std::move(s));
    m->Schedule(0);
}

bool GuiDriver::RunScript(int timeoutMs)
{
    // An overall timeout goes through Fail, which also ends the modal loops. The result is false
    // after any failure, including one in an earlier step.
    if (!RunEventsUntil([this] { return m->steps.empty() || m->failed; }, timeoutMs))
        m->Fail("timed out after " + std::to_string(timeoutMs) + " ms running the script");
    return !m->failed;
}

bool GuiDriver::ScriptDone() const { return m->steps.empty(); }
bool GuiDriver::Failed() const { return m->failed; }

bool GuiDriver::WaitUntil(const std::function<bool()>& condition, const std::string& what, int timeoutMs)
{
    // Runs the events here and now, outside the step queue, so it is meant for code that runs
    // between scripts.
    if (RunEventsUntil(condition, timeoutMs))
        return true;
    m->Fail("timed out after " + std::to_string(timeoutMs) + " ms waiting for " + what);
    return false;
}

void GuiDriver::WaitUntilIdle()
{
    // The same two-marker test as an idle step, but waited for at once.
    m->marker.wanted = m->marker.arrived + 2;
    m->marker.Post();
    WaitUntil([this] { return m->marker.arrived >= m->marker.wanted; }, "idle");
}

std::vector<CWnd*> GuiDriver::TopLevelWindows() const
{
    std::vector<CWnd*> out;
    // In TopLevelOrder's order, which GrabScreen treats as front to back, so the first is the
    // front-most visible window.
    for (HWND h : TopLevelOrder())
        if (h->widget != nullptr && h->widget->isVisible())
            out.push_back(CWnd::FromHandle(h));
    return out;
}

CWnd* GuiDriver::ModalDialog() const { return CWnd::FromHandle(InnermostModal()); }

CWnd* GuiDriver::BlockingWindow() const { return CWnd::FromHandle(FromWidget(QApplication::activeModalWidget())); }

UINT GuiDriver::ModalTemplate() const
{
    auto* dlg = dynamic_cast<CDialog*>(ModalDialog());
    return dlg != nullptr ? dlg->m_nIDTemplate : 0;
}

CWnd* GuiDriver::FindControl(int id, CWnd* root) const
{
    // Without a root: the innermost modal dialog, else the front-most visible top-level window.
    if (root == nullptr)
        root = ModalDialog();
    if (root == nullptr) {
        std::vector<CWnd*> tops = TopLevelWindows();
        root = tops.empty() ? nullptr : tops.front();
    }
    if (root == nullptr || !IsLive(root->m_hWnd))
        return nullptr;
    // Breadth-first, so the match nearest the root wins. A child without WS_CHILD is skipped with
    // everything below it.
    std::vector<HWND> todo(root->m_hWnd->children.begin(), root->m_hWnd->children.end());
    for (size_t i = 0; i < todo.size(); ++i) {
        HWND c = todo[i];
        if (!IsLive(c) || !(c->style & WS_CHILD))
            continue;
        if (c->id == id)
            return CWnd::FromHandle(c);
        todo.insert(todo.end(), c->children.begin(), c->children.end());
    }
    return nullptr;
}

CString GuiDriver::ClassName(CWnd* wnd)
{
    // A null window gives an empty name; longer names are cut to the 256-byte buffer.
    char name[256] = {};
    if (wnd != nullptr)
        ::GetClassName(wnd->m_hWnd, name, sizeof name);
    return CString(name);
}

GuiDriver::WindowFrame GuiDriver::FrameOf(CWnd* wnd)
{
    WindowFrame f;
    // Anything but a live top-level widget gets the default frame.
    if (wnd == nullptr || !IsLive(wnd->m_hWnd) || wnd->m_hWnd->widget == nullptr || !wnd->m_hWnd->widget->isWindow())
        return f;
    const QWidget* w = wnd->m_hWnd->widget;
    const Qt::WindowFlags flags = w->windowFlags();
    const Qt::WindowType type = w->windowType();
    f.popup = type == Qt::Popup;
    // Managed: neither popup nor tooltip, and not bypassing the window manager. A title needs a
    // managed window without the frameless hint; every button needs the title as well.
    f.managed = type != Qt::Popup && type != Qt::ToolTip && !(flags & Qt::X11BypassWindowManagerHint);
    const bool framed = f.managed && !(flags & Qt::FramelessWindowHint);
    f.title = framed && (flags & Qt::WindowTitleHint);
    f.closeBox = f.title && (flags & Qt::WindowCloseButtonHint);
    f.minimizeBox = f.title && (flags & Qt::WindowMinimizeButtonHint);
    f.maximizeBox = f.title && (flags & Qt::WindowMaximizeButtonHint);
    // Sizable when the minimum and maximum sizes differ; a fixed-size window has them equal.
    f.userSizable = framed && w->minimumSize() != w->maximumSize();
    return f;
}

CString GuiDriver::Text(CWnd* wnd)
{
    CString t;
    if (wnd != nullptr && IsLive(wnd->m_hWnd))
        wnd->GetWindowText(t);
    return t;
}

int GuiDriver::Check(CWnd* wnd)
{
    return wnd != nullptr && IsLive(wnd->m_hWnd) ? static_cast<int>(wnd->SendMessage(BM_GETCHECK)) : 0;
}

bool GuiDriver::IsEnabled(CWnd* wnd) { return wnd != nullptr && IsLive(wnd->m_hWnd) && AcceptsInput(wnd->m_hWnd); }

bool GuiDriver::IsVisible(CWnd* wnd) { return wnd != nullptr && wnd->IsWindowVisible(); }

int GuiDriver::ComboSelection(CWnd* combo)
{
    return combo != nullptr && IsLive(combo->m_hWnd) ? static_cast<int>(combo->SendMessage(CB_GETCURSEL)) : -1;
}

CString GuiDriver::ComboText(CWnd* combo)
{
    int sel = ComboSelection(combo);
    if (sel < 0)
        return CString();
    // The buffer holds the text plus its terminator; a negative length counts as 0, which gives an
    // empty string.
    int n = static_cast<int>(combo->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(sel)));
    std::string buf(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
    combo->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf.data()));
    return CString(buf.c_str());
}

int GuiDriver::ListCount(CWnd* list)
{
    // A list control is read through CListCtrl's own calls; any other window is asked with
    // list-box messages.
    if (auto* lv = dynamic_cast<CListCtrl*>(list))
        return lv->GetItemCount();
    return list != nullptr && IsLive(list->m_hWnd) ? static_cast<int>(list->SendMessage(LB_GETCOUNT)) : 0;
}

int GuiDriver::ListSelection(CWnd* list)
{
    if (auto* lv = dynamic_cast<CListCtrl*>(list))
        return lv->GetNextItem(-1, LVNI_SELECTED);
    return list != nullptr && IsLive(list->m_hWnd) ? static_cast<int>(list->SendMessage(LB_GETCURSEL)) : -1;
}

CString GuiDriver::ListCell(CWnd* list, int row, int column)
{
    if (auto* lv = dynamic_cast<CListCtrl*>(list))
        return lv->GetItemText(row, column);
    // A list box has only column 0; other columns and dead windows give an empty string.
    if (list == nullptr || !IsLive(list->m_hWnd) || column != 0)
        return CString();
    int n = static_cast<int>(list->SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(row)));
    if (n < 0)
        return CString();
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    list->SendMessage(LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buf.data()));
    return CString(buf.c_str());
}

const std::vector<ShownMessageBox>& GuiDriver::MessageBoxes() const { return m->boxes; }

void GuiDriver::AnswerNextMessageBox(int answer)
{
    std::lock_guard<std::mutex> lock(m->boxMutex);
    m->answers.push_back(answer);
}

void GuiDriver::ShowMessageBoxes(bool on) { m->showBoxes = on; }

void GuiDriver::HoldWindowTimers(bool hold)
{
    // The filter on the application sees every object's events. Held timer events are dropped, not
    // delayed, and the timers fire again on their next interval once released.
    if (hold && !m->timerHold) {
        m->timerHold = std::make_unique<Impl::TimerHold>();
        qApp->installEventFilter(m->timerHold.get());
    } else if (!hold && m->timerHold) {
        qApp->removeEventFilter(m->timerHold.get());
        m->timerHold.reset();
    }
}

bool GuiDriver::IsTimerRunning(CWnd* wnd, UINT_PTR id)
{
    return wnd != nullptr && IsLive(wnd->m_hWnd) && wnd->m_hWnd->timers.count(id) != 0;
}

bool GuiDriver::FireTimer(CWnd* wnd, UINT_PTR id)
{
    if (!IsTimerRunning(wnd, id))
        return false;
    // WM_TIMER is sent directly, bypassing the hold, so a test can step a held timer by hand.
    wnd->SendMessage(WM_TIMER, id, 0);
    return true;
}

bool GuiDriver::Click(CWnd* wnd, CPoint at, MouseButton button, unsigned modifiers)
{
    QWindow* window = nullptr;
    QPoint pos;
    // Hover runs first so that enter and move come before the click, as with a real pointer.
    if (!Hover(wnd, at) || !WindowPoint(wnd, at, &window, &pos))
        return false;
    QTest::mouseClick(window, QtButton(button), QtModifiers(modifiers), pos);
    return true;
}

bool GuiDriver::DoubleClick(CWnd* wnd, CPoint at, MouseButton button)
{
    QWindow* window = nullptr;
    QPoint pos;
    if (!Hover(wnd, at) || !WindowPoint(wnd, at, &window, &pos))
        return false;
    QTest::mouseDClick(window, QtButton(button), Qt::NoModifier, pos);
    return true;
}

bool GuiDriver::RightClick(CWnd* wnd, CPoint at) { return Click(wnd, at, MouseButton::Right); }

bool GuiDriver::Hover(CWnd* wnd, CPoint at)
{
    QWindow* window = nullptr;
    QPoint pos;
    if (!WindowPoint(wnd, at, &window, &pos))
        return false;
    QPointer<QWindow> target(window);
    // The pointer crosses from window to window as the platform tells it: leave, then enter.
    if (m->hovered != window) {
        if (m->hovered) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(m->hovered, &leave);
        }
        if (!target)
            return false;
        m->hovered = window;
        QEnterEvent enter(pos, pos, window->mapToGlobal(pos));
        QCoreApplication::sendEvent(window, &enter);
    }
    if (!target)
        return false;
    QTest::mouseMove(window, pos);
    return true;
}

bool GuiDriver::Wheel(CWnd* wnd, int delta, CPoint at, unsigned modifiers)
{
    QWindow* window = nullptr;
    QPoint pos;
    if (!Hover(wnd, at) || !WindowPoint(wnd, at, &window, &pos))
        return false;
    // One vertical angle delta with no pixel delta, not inverted: 120 is one notch up on a usual
    // wheel.
    QWheelEvent wheel(QPointF(pos), window->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      QtModifiers(modifiers), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    return true;
}

bool GuiDriver::Drag(CWnd* wnd, CPoint from, CPoint to, MouseButton button)
{
    QWindow* window = nullptr;
    QPoint start, end;
    // Both points come from the same window; if either misses, nothing is pressed.
    if (!Hover(wnd, from) || !WindowPoint(wnd, from, &window, &start) || !WindowPoint(wnd, to, &window, &end))
        return false;
    QPointer<QWindow> target(window);
    QTest::mousePress(window, QtButton(button), Qt::NoModifier, start);
    // Four equal moves: from (0,0) to (40,20) the pointer passes (10,5), (20,10), (30,15) and
    // (40,20). If the window goes away during a move, the rest and the release are skipped, yet
    // the result is still true.
    for (int i = 1; i <= 4 && target; ++i)
        QTest::mouseMove(window, start + (end - start) * i / 4);
    if (target)
        QTest::mouseRelease(window, QtButton(button), Qt::NoModifier, end);
    return true;
}

bool GuiDriver::Press(CWnd* wnd, CPoint at, MouseButton button)
{
    QWindow* window = nullptr;
    QPoint pos;
    if (!Hover(wnd, at) || !WindowPoint(wnd, at, &window, &pos))
        return false;
    QTest::mousePress(window, QtButton(button), Qt::NoModifier, pos);
    return true;
}

bool GuiDriver::Release(CWnd* wnd, CPoint at, MouseButton button)
{
    QWindow* window = nullptr;
    QPoint pos;
    if (!Hover(wnd, at) || !WindowPoint(wnd, at, &window, &pos))
        return false;
    QTest::mouseRelease(window, QtButton(button), Qt::NoModifier, pos);
    return true;
}

namespace {

QWindow* KeyWindow(CWnd* target)
{
    if (target != nullptr && IsLive(target->m_hWnd)) {
        HWND h = target->m_hWnd;
        if (h->widget == nullptr || !h->widget->isVisible())
            return nullptr;
        // Focus and activation are set first, and events processed so that they take effect; the
        // window may die meanwhile, hence the second liveness check.
        target->SetFocus();
        h->widget->window()->activateWindow();
        QCoreApplication::processEvents();
        return IsLive(h) ? h->widget->window()->windowHandle() : nullptr;
    }
    // Without a target: the focus window, else the innermost modal, else the front-most top-level
    // window.
    if (QWindow* w = QGuiApplication::focusWindow())
        return w;
    HWND front = InnermostModal();
    if (front == nullptr) {
        std::vector<HWND> tops = TopLevelOrder();
        front = tops.empty() ? nullptr : tops.front();
    }
    return front != nullptr && front->widget != nullptr ? front->widget->window()->windowHandle() : nullptr;
}

// The text a key gives on its own (Shift for capitals).
QString KeyText(UINT vk, unsigned modifiers)
{
    // Letters are lower case unless Shift is given: 'A' alone gives "a". Digits, space and keypad
    // digits give their digit or space.
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(static_cast<char16_t>((modifiers & kShift) ? vk : vk - 'A' + 'a')));
    if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
        return QString(QChar(static_cast<char16_t>(vk)));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return QString(QChar(static_cast<char16_t>('0' + vk - VK_NUMPAD0)));
    switch (vk) {
    case VK_RETURN: return QStringLiteral("\r");
    case VK_ESCAPE: return QString(QChar(0x1B));
    case VK_TAB: return QStringLiteral("\t");
    case VK_BACK: return QStringLiteral("\b");
    case VK_MULTIPLY: return QStringLiteral("*");
    case VK_ADD: return QStringLiteral("+");
    case VK_SUBTRACT: return QStringLiteral("-");
    case VK_DECIMAL: return QStringLiteral(",");
    case VK_DIVIDE: return QStringLiteral("/");
    default: break;
    }
    // Other punctuation keys give their Qt key as a lower-case Latin-1 character, or no text when
    // the key lies outside that range.
    if (vk >= VK_OEM_1 && vk <= VK_OEM_102) {
        int key = QtKeyFromVirtual(vk);
        return key > 0 && key < 0x100 ? QString(QChar(key)).toLower() : QString();
    }
    return QString();
}

} // namespace

bool GuiDriver::Key(CWnd* target, UINT vk, unsigned modifiers)
{
    QWindow* window = KeyWindow(target);
    int key = QtKeyFromVirtual(vk);
    if (window == nullptr || key == 0)
        return false;
    Qt::KeyboardModifiers mods = QtModifiers(modifiers);
    // Keys from VK_NUMPAD0 to VK_DIVIDE, and VK_CLEAR, carry the keypad modifier as keys from the
    // numeric keypad do.
    if ((vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) || vk == VK_CLEAR)
        mods |= Qt::KeypadModifier;
    QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(key), KeyText(vk, modifiers), mods);
    return true;
}

bool GuiDriver::Type(CWnd* target, const CString& text)
{
    QWindow* window = KeyWindow(target);
    if (window == nullptr)
        return false;
    QPointer<QWindow> alive(window);
    QString typed = ToQString(text);
    for (QChar c : typed) {
        // Each character is a full click, and a key may close the window, so liveness is checked
        // before every character.
        if (!alive)
            return false;
        bool shift = false;
        int key = KeyOfChar(c, &shift);
        QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(key), QString(c),
                            shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return true;
}

bool GuiDriver::TypeUnicode(CWnd* target, const std::string& utf8)
{
    QWindow* window = KeyWindow(target);
    if (window == nullptr)
        return false;
    QPointer<QWindow> alive(window);
    const QString typed = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (!alive)
            return false;
        QString text(typed.at(i));
        // A surrogate pair goes out as one event with Qt::Key_unknown, so a character outside the
        // basic plane is typed once, not as two halves.
        if (typed.at(i).isHighSurrogate() && i + 1 < typed.size())
            text += typed.at(++i);
        bool shift = false;
        const int key = text.size() == 1 ? KeyOfChar(text.at(0), &shift) : static_cast<int>(Qt::Key_unknown);
        QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(key), text,
                            shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return true;
}

bool GuiDriver::CommitInput(CWnd* target, const std::string& utf8)
{
    if (KeyWindow(target) == nullptr)
        return false;
    // An input method hands its result to the focus object, as the platform's input context does.
    QObject* focus = QGuiApplication::focusObject();
    if (focus == nullptr)
        return false;
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    QCoreApplication::sendEvent(focus, &commit);
    return true;
}

bool GuiDriver::SetClipboardUnicode(const std::string& utf8)
{
    EnsureGuiApplication();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    clipboard->setText(text);
    // True only when the clipboard reads back the same text.
    return clipboard->text() == text;
}

std::string GuiDriver::ShownText(CWnd* wnd)
{
    if (wnd == nullptr || !IsLive(wnd->m_hWnd))
        return std::string();
    QWidget* w = wnd->m_hWnd->widget;
    // Editors report their own text; any other window reports its window text.
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text().toStdString();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return text->toPlainText().toStdString();
    return ToQString(Text(wnd)).toStdString();
}

CSize GuiDriver::MinimumSize(CWnd* wnd)
{
    if (wnd == nullptr || !IsLive(wnd->m_hWnd) || wnd->m_hWnd->widget == nullptr)
        return CSize(0, 0);
    const QSize s = wnd->m_hWnd->widget->window()->minimumSize();
    return CSize(s.width(), s.height());
}

bool GuiDriver::ResizeWindow(CWnd* wnd, CSize size)
{
    if (wnd == nullptr || !IsLive(wnd->m_hWnd) || wnd->m_hWnd->widget == nullptr)
        return false;
    QWidget* top = wnd->m_hWnd->widget->window();
    // A maximized window is restored first so that the new size takes. Sizes below 1 become 1.
    if (top->isMaximized())
        top->showNormal();
    top->resize(std::max(1, static_cast<int>(size.cx)), std::max(1, static_cast<int>(size.cy)));
    QCoreApplication::processEvents();
    // False when the window was destroyed while the events were processed.
    return IsLive(wnd->m_hWnd);
}

std::vector<COLORREF> GuiDriver::IconPixels(HICON icon, int size)
{
    std::vector<COLORREF> out;
    if (icon == nullptr || size <= 0)
        return out;
    const QImage picture =
        static_cast<QIcon*>(icon)->pixmap(size, size).toImage().scaled(size, size).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = picture.pixel(x, y);
            // Row by row, size*size values. A fully transparent pixel becomes 0xFFFFFFFF, which no
            // RGB value can equal; a partly transparent one keeps its colour.
            out.push_back(qAlpha(p) == 0 ? 0xFFFFFFFF : RGB(qRed(p), qGreen(p), qBlue(p)));
        }
    return out;
}

std::vector<COLORREF> GuiDriver::WindowIcon(CWnd* wnd, int size)
{
    if (wnd == nullptr || !IsLive(wnd->m_hWnd) || wnd->m_hWnd->widget == nullptr)
        return {};
    // The top-level window's icon; no icon gives an empty vector.
    QIcon shown = wnd->m_hWnd->widget->window()->windowIcon();
    if (shown.isNull())
        return {};
    return IconPixels(&shown, size);
}

void GuiDriver::Spy(CWnd* wnd)
{
    // Messages collect from the next message onward and stay until ClearSpy.
    if (wnd != nullptr && IsLive(wnd->m_hWnd))
        m->spied.insert(wnd->m_hWnd);
}

std::vector<SpiedMessage> GuiDriver::Spied() const { return m->messages; }

std::vector<UINT> GuiDriver::SpiedMessages(UINT first, UINT last) const
{
    std::vector<UINT> out;
    // Both bounds are included, and the order of arrival is kept.
    for (const SpiedMessage& s : m->messages)
        if (s.message >= first && s.message <= last)
            out.push_back(s.message);
    return out;
}

void GuiDriver::ClearSpy() { m->messages.clear(); }

bool GuiDriver::GrabWindow(CWnd* wnd, const std::string& path) { return GrabWindowToPng(wnd, path.c_str()); }

bool GuiDriver::GrabScreen(const std::string& path)
{
    EnsureGuiApplication();
    // Back to front: the program's windows in their order, then Qt's own (message boxes).
    std::vector<QWidget*> order;
    std::vector<HWND> tops = TopLevelOrder();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if ((*it)->widget != nullptr && (*it)->widget->isVisible())
            order.push_back((*it)->widget);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && std::find(order.begin(), order.end(), w) == order.end())
            order.push_back(w);
    QRect all;
    // The picture covers the union of all window rectangles; windows painted later cover earlier
    // ones, and gaps show the grey background. With nothing visible it is 1x1.
    for (QWidget* w : order)
        all |= w->geometry();
    if (all.isEmpty())
        all = QRect(0, 0, 1, 1);
    QImage picture(all.size(), QImage::Format_RGB32);
    picture.fill(QColor(96, 96, 96));
    QPainter p(&picture);
    for (QWidget* w : order)
        p.drawPixmap(w->geometry().topLeft() - all.topLeft(), w->grab());
    p.end();
    return picture.save(QString::fromLocal8Bit(path.c_str()), "PNG");
}

std::string GuiDriver::PictureFolder()
{
    EnsureGuiApplication();
    // A screenshots folder beside the application's folder, created when missing and returned in
    // the local 8-bit encoding.
    QString folder = QDir(QCoreApplication::applicationDirPath() + "/../screenshots").absolutePath();
    QDir().mkpath(folder);
    return folder.toLocal8Bit().toStdString();
}

} // namespace Platform
