/*
 * Emulates a tooltip control over Qt's QToolTip. Tools live in a list keyed by owner window and
 * id. RelayEvent turns mouse messages into Move, Leave or Hide calls on a three-phase machine
 * (idle, waiting, showing), driven by one single-shot timer whose timeout calls Fire. Fire either
 * shows the current tool's text, asking the owner through TTN_GETDISPINFO for callback tools, or
 * pops the tip once the autopop time runs out. The owner gets TTN_SHOW and TTN_POP notices.
 */
#include "platform/gui/kernel/CToolTipCtrl.h"

#include "platform/gui/kernel/QtBridge_p.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace {

// The system's defaults: the double-click time as the initial delay.
constexpr int kDefaultInitial = 500;

// One tool: info holds its key, flags and rect; text is its fixed text; callback means the text is
// asked of the owner at each show.
struct Tool {
    TOOLINFO info;
    CString text;
    bool callback = false;
};

// RelayEvent hides the tip on any of these.
bool IsMouseButton(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL: return true;
    default: return false;
    }
}

// Without TTS_NOPREFIX the system drops single ampersands and cuts at a tab.
CString Displayed(const CString& text, DWORD style)
{
    if (style & TTS_NOPREFIX)
        return text;
    // For example "Save && E&xit\tKey" becomes "Save & Exit": a doubled ampersand keeps one, a
    // single one is dropped, and the tab ends the text.
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c == '\t')
            break;
        if (c == '&') {
            if (i + 1 < text.GetLength() && text[i + 1] == '&')
                ++i;
            else
                continue;
        }
        out += c;
    }
    return out;
}

// Greedy word wrap at width pixels; explicit line breaks stay.
QString Wrapped(const QString& text, int width)
{
    // The default width of -1 means no wrapping.
    if (width <= 0)
        return text;
    QFontMetrics fm(QToolTip::font());
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word wider than width still goes on its own line unbroken, because an empty line
            // always takes the next word.
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                out << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

struct CToolTipCtrl::Impl {
    enum class Phase { Idle, Waiting, Showing };

    CToolTipCtrl* self = nullptr;
    DWORD style = 0;
    std::vector<Tool> tools;
    bool active = true;
    int initial = kDefaultInitial;
    // With the 500 ms base, autopop is 5000 ms and reshow 100 ms.
    int autopop = kDefaultInitial * 10;
    int reshow = kDefaultInitial / 5;
    int maxWidth = -1;

    Phase phase = Phase::Idle;
    // The tool under the pointer (index), and whether its tip was popped and
    // must wait for the pointer to leave it.
    int current = -1;
    bool popped = false;
    // Set when a shown tip hides, so the next tip waits only the reshow delay; cleared only when
    // the pointer leaves every tool.
    bool shownRecently = false;
    HWND lastHwnd = nullptr;
    POINT lastClient{};
    // lastScreen is where the tip is placed.
    POINT lastScreen{};
    QTimer timer;

    int Find(HWND hwnd, UINT_PTR id) const
    {
        for (size_t i = 0; i < tools.size(); ++i)
            if (tools[i].info.hwnd == hwnd && tools[i].info.uId == id)
                return static_cast<int>(i);
        return -1;
    }
    // Id 0 makes the window itself the tool. It is keyed under its parent (or itself without one),
    // with the window handle as uId and TTF_IDISHWND. Every lookup goes through this, so keys
    // match those made by AddTool.
    static void Key(CWnd* wnd, UINT_PTR id, HWND* hwnd, UINT_PTR* uid, UINT* flags)
    {
        if (id == 0) {
            CWnd* parent = wnd->GetParent();
            *hwnd = parent != nullptr ? parent->GetSafeHwnd() : wnd->GetSafeHwnd();
            *uid = reinterpret_cast<UINT_PTR>(wnd->GetSafeHwnd());
            *flags = TTF_IDISHWND;
        } else {
            *hwnd = wnd->GetSafeHwnd();
            *uid = id;
            *flags = 0;
        }
    }
    int FindFor(CWnd* wnd, UINT_PTR id) const
    {
        if (wnd == nullptr)
            return -1;
        HWND hwnd;
        UINT_PTR uid;
        UINT flags;
        Key(wnd, id, &hwnd, &uid, &flags);
        return Find(hwnd, uid);
    }
    // The first match in list order wins. Whole-window tools match anywhere in their window; rect
    // tools use a half-open test in the client coordinates of tool.info.hwnd.
    int HitTest(HWND hwnd, POINT pt) const
    {
        for (size_t i = 0; i < tools.size(); ++i) {
            const TOOLINFO& t = tools[i].info;
            if (t.uFlags & TTF_IDISHWND) {
                if (reinterpret_cast<HWND>(t.uId) == hwnd)
                    return static_cast<int>(i);
            } else if (t.hwnd == hwnd && pt.x >= t.rect.left && pt.x < t.rect.right && pt.y >= t.rect.top &&
                       pt.y < t.rect.bottom) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void Notify(const Tool& tool, UINT code)
    {
        NMHDR hdr;
        hdr.hwndFrom = self->GetSafeHwnd();
        hdr.idFrom = tool.info.uId;
        hdr.code = code;
        if (tool.info.hwnd != nullptr)
            ::SendMessage(tool.info.hwnd, WM_NOTIFY, tool.info.uId, reinterpret_cast<LPARAM>(&hdr));
    }
    // The owner may leave lpszText at szText or point it at its own string. A value below 0x10000
    // is taken as a string resource id and loaded. With TTF_DI_SETITEM the answer becomes fixed
    // text and no more callbacks are made.
    CString TextOf(Tool& tool)
    {
        if (!tool.callback)
            return tool.text;
        NMTTDISPINFO info;
        info.hdr.hwndFrom = self->GetSafeHwnd();
        info.hdr.idFrom = tool.info.uId;
        info.hdr.code = TTN_GETDISPINFO;
        info.lpszText = info.szText;
        info.uFlags = tool.info.uFlags;
        info.lParam = tool.info.lParam;
        HWND to = tool.info.hwnd;
        if (to != nullptr)
            ::SendMessage(to, WM_NOTIFY, tool.info.uId, reinterpret_cast<LPARAM>(&info));
        CString text;
        const auto value = reinterpret_cast<UINT_PTR>(info.lpszText);
        if (info.lpszText == nullptr || info.lpszText == LPSTR_TEXTCALLBACK)
            text = CString();
        else if (value < 0x10000)
            text.LoadString(static_cast<UINT>(value));
        else
            text = CString(info.lpszText);
        if (info.uFlags & TTF_DI_SETITEM) {
            tool.text = text;
            tool.callback = false;
        }
        return text;
    }
    void Start(int delay, Phase next)
    {
        phase = next;
        // A negative delay is clamped to 0, so the timer fires on the next pass of the event loop.
        timer.start(std::max(0, delay));
    }
    void Hide()
    {
        timer.stop();
        // Only a tip on show is hidden and reported; a waiting one just has its timer stopped.
        const bool wasShowing = phase == Phase::Showing;
        phase = Phase::Idle;
        if (wasShowing) {
            QToolTip::hideText();
            shownRecently = true;
            if (current >= 0 && current < static_cast<int>(tools.size()))
                Notify(tools[static_cast<size_t>(current)], TTN_POP);
        }
    }
    void Show()
    {
        if (current < 0 || current >= static_cast<int>(tools.size()) || !active)
            return;
        Tool& tool = tools[static_cast<size_t>(current)];
        const int index = current;
        // An empty text leaves the phase Idle with nothing shown.
        CString text = Displayed(TextOf(tool), style);
        // The owner may have changed the tools while answering.
        if (index != current || index >= static_cast<int>(tools.size()) || text.IsEmpty()) {
            phase = Phase::Idle;
            return;
        }
        QString shown = Wrapped(Platform::ToQString(text), maxWidth);
        // autopop also bounds Qt's own display time, and the timer below restarts with the same
        // length so Fire hides it.
        QToolTip::showText(QPoint(lastScreen.x, lastScreen.y), Qt::convertFromPlainText(shown, Qt::WhiteSpaceNoWrap),
                           nullptr, QRect(), autopop);
        Notify(tools[static_cast<size_t>(index)], TTN_SHOW);
        // If a TTN_SHOW handler moved current, no autopop timer is started.
        if (current == index)
            Start(autopop, Phase::Showing);
    }
    void Fire()
    {
        if (phase == Phase::Waiting)
            Show();
        else if (phase == Phase::Showing) {
            Hide();
            popped = true;
        }
    }
    void Leave()
    {
        Hide();
        current = -1;
        popped = false;
    }
    void Move(HWND hwnd, POINT client, POINT screen)
    {
        // Only the window and client coordinates decide a move; screen coordinates are ignored.
        const bool moved = hwnd != lastHwnd || client.x != lastClient.x || client.y != lastClient.y;
        lastHwnd = hwnd;
        lastClient = client;
        lastScreen = screen;
        int hit = HitTest(hwnd, client);
        if (hit != current) {
            // Passing from tool to tool while a tip is up or just closed uses the short reshow
            // delay: 100 ms instead of 500 by default.
            const bool reshowing = phase == Phase::Showing || shownRecently;
            Hide();
            current = hit;
            popped = false;
            if (hit < 0) {
                shownRecently = false;
                return;
            }
            Start(reshowing ? reshow : initial, Phase::Waiting);
            return;
        }
        // Motion inside a popped tool or one whose tip is showing changes nothing.
        if (hit < 0 || popped || phase == Phase::Showing)
            return;
        // The pointer has to rest: a move restarts the wait.
        if (phase == Phase::Idle || moved)
            Start(shownRecently ? reshow : initial, Phase::Waiting);
    }
    void Removed(int index)
    {
        // current is adjusted before the erase so it still names the same tool afterwards.
        if (index == current)
            Leave();
        else if (index < current)
            --current;
        tools.erase(tools.begin() + index);
    }
};

CToolTipCtrl::CToolTipCtrl() : m(std::make_unique<Impl>())
{
    m->self = this;
    m->timer.setSingleShot(true);
    // The timer belongs to Impl, so it and this connection go away together with the raw pointer
    // captured here.
    QObject::connect(&m->timer, &QTimer::timeout, [impl = m.get()] { impl->Fire(); });
}

CToolTipCtrl::~CToolTipCtrl()
{
    // QToolTip is touched only while a Qt application object exists.
    if (m->phase == Impl::Phase::Showing && QCoreApplication::instance() != nullptr)
        QToolTip::hideText();
    m->timer.stop();
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    m->style = style;
    // Only the low 16 bits reach the window style; the full style stays in m->style for
    // TTS_NOPREFIX.
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | (style & 0xFFFF), 0, 0, 0, 0,
                    parent != nullptr ? parent->GetSafeHwnd() : nullptr, 0);
}

BOOL CToolTipCtrl::DestroyWindow()
{
    m->Leave();
    m->tools.clear();
    return CWnd::DestroyWindow();
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect, UINT_PTR id)
{
    // A rect needs a nonzero id, since id-0 tools always cover their whole window.
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr || (rect != nullptr && id == 0))
        return FALSE;
    Tool tool;
    Impl::Key(wnd, id, &tool.info.hwnd, &tool.info.uId, &tool.info.uFlags);
    if (id != 0) {
        if (rect != nullptr)
            tool.info.rect = *rect;
        else
            wnd->GetClientRect(&tool.info.rect);
    }
    tool.callback = text == LPSTR_TEXTCALLBACK;
    if (!tool.callback && text != nullptr)
        tool.text = text;
    tool.info.lpszText = tool.callback ? LPSTR_TEXTCALLBACK : nullptr;
    // Adding an existing key replaces that tool instead of adding a second.
    int existing = m->Find(tool.info.hwnd, tool.info.uId);
    if (existing >= 0)
        m->tools[static_cast<size_t>(existing)] = tool;
    else
        m->tools.push_back(tool);
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT textId, LPCRECT rect, UINT_PTR id)
{
    CString text;
    text.LoadString(textId);
    return AddTool(wnd, text.GetString(), rect, id);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id)
{
    int index = m->FindFor(wnd, id);
    if (index >= 0)
        m->Removed(index);
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(m->tools.size()); }

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR id)
{
    int index = m->FindFor(wnd, id);
    if (index < 0)
        return;
    Tool& tool = m->tools[static_cast<size_t>(index)];
    // LPSTR_TEXTCALLBACK switches to callback text; null clears the fixed text.
    tool.callback = text == LPSTR_TEXTCALLBACK;
    tool.text = tool.callback || text == nullptr ? CString() : CString(text);
    tool.info.lpszText = tool.callback ? LPSTR_TEXTCALLBACK : nullptr;
    // A tip on show takes the new text at once.
    if (index == m->current && m->phase == Impl::Phase::Showing)
        m->Show();
}

void CToolTipCtrl::UpdateTipText(UINT textId, CWnd* wnd, UINT_PTR id)
{
    CString text;
    text.LoadString(textId);
    UpdateTipText(text.GetString(), wnd, id);
}

// Callback tools report empty text unless TTF_DI_SETITEM stored an answer.
void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR id) const
{
    int index = m->FindFor(wnd, id);
    text = index >= 0 ? m->tools[static_cast<size_t>(index)].text : CString();
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect)
{
    int index = m->FindFor(wnd, id);
    if (index >= 0 && rect != nullptr)
        m->tools[static_cast<size_t>(index)].info.rect = *rect;
}

BOOL CToolTipCtrl::GetCurrentTool(LPTOOLINFO info) const
{
    // A tool is reported only while its tip is on show.
    if (m->phase != Impl::Phase::Showing || m->current < 0)
        return FALSE;
    if (info != nullptr)
        *info = m->tools[static_cast<size_t>(m->current)].info;
    return TRUE;
}

void CToolTipCtrl::RelayEvent(LPMSG msg)
{
    if (msg == nullptr || !m->active)
        return;
    if (msg->message == WM_MOUSEMOVE) {
        // lParam holds client coordinates; if the handle maps to no window, screen equals client.
        POINT client{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        POINT screen = client;
        if (CWnd* wnd = CWnd::FromHandle(msg->hwnd))
            wnd->ClientToScreen(&screen);
        m->Move(msg->hwnd, client, screen);
    } else if (msg->message == WM_MOUSELEAVE) {
        // A leave counts only for the window last moved over.
        if (msg->hwnd == m->lastHwnd)
            m->Leave();
    } else if (IsMouseButton(msg->message)) {
        // A click ends the tip until the pointer comes back to the tool.
        m->Hide();
        m->popped = m->current >= 0;
    }
}

void CToolTipCtrl::Activate(BOOL activate)
{
    m->active = activate != FALSE;
    if (!m->active)
        m->Leave();
}

void CToolTipCtrl::SetDelayTime(DWORD kind, int milliseconds)
{
    // A negative time restores the default. The automatic kind sets all three from one base, e.g.
    // 300 gives 300, 3000 and 60. A running timer keeps its old length until the next Start.
    const bool reset = milliseconds < 0;
    switch (kind) {
    case TTDT_AUTOMATIC: {
        int base = reset ? kDefaultInitial : milliseconds;
        m->initial = base;
        m->autopop = base * 10;
        m->reshow = base / 5;
        break;
    }
    case TTDT_INITIAL: m->initial = reset ? kDefaultInitial : milliseconds; break;
    case TTDT_AUTOPOP: m->autopop = reset ? kDefaultInitial * 10 : milliseconds; break;
    case TTDT_RESHOW: m->reshow = reset ? kDefaultInitial / 5 : milliseconds; break;
    default: break;
    }
}

int CToolTipCtrl::GetDelayTime(DWORD kind) const
{
    switch (kind) {
    case TTDT_INITIAL:
    // The automatic kind reports the initial delay; unknown kinds give 0.
    case TTDT_AUTOMATIC: return m->initial;
    case TTDT_AUTOPOP: return m->autopop;
    case TTDT_RESHOW: return m->reshow;
    default: return 0;
    }
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    int old = m->maxWidth;
    m->maxWidth = width;
    return old;
}

int CToolTipCtrl::GetMaxTipWidth() const { return m->maxWidth; }

void CToolTipCtrl::Pop()
{
    m->Hide();
    // Popped only when the pointer is over a tool, as after a click in RelayEvent.
    m->popped = m->current >= 0;
}
