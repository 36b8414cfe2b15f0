// Qt events of a window's widget as the messages Windows would send: paint and
// erase, the mouse, the whole keyboard with its key data, focus, timers, sizes.
#include "platform/gui/kernel/WindowImpl_p.h"

#include "platform/core/System.h"
#include "platform/gui/painting/CDC.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace Platform::Win {
namespace {

// The translation of one Qt event: what the window's default processing says
// about Qt's own handling is kept for this event only.
class QtEventScope {
public:
    QtEventScope(HWND h, UINT message) : m_h(h), m_saved(h->qtEvent), m_serial(h->serial)
    {
        h->qtEvent = HWND__::QtEventState{true, message, false};
    }
    ~QtEventScope()
    {
        if (IsLiveSerial(m_h, m_serial))
            m_h->qtEvent = m_saved;
    }
    QtEventScope(const QtEventScope&) = delete;
    QtEventScope& operator=(const QtEventScope&) = delete;
    bool PassToQt() const { return IsLiveSerial(m_h, m_serial) && m_h->qtEvent.passToQt; }

private:
    HWND m_h;
    HWND__::QtEventState m_saved;
    unsigned long m_serial;
};

// The borders of a child window, outside in: WS_BORDER, the static edge, the client edge.
void PaintNonClient(HWND h, QPainter& p)
{
    if (!h->DrawsOwnFrame())
        return;
    QRect r = h->widget->rect();
    // Top and left in one colour, bottom and right in the other, one pixel wide.
    auto frame = [&](QColor topLeft, QColor bottomRight) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        p.setPen(topLeft);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        p.setPen(bottomRight);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
        r.adjust(1, 1, -1, -1);
    };
    p.save();
    if (h->style & WS_BORDER)
        frame(QColor(0, 0, 0), QColor(0, 0, 0));
    if (h->exStyle & WS_EX_STATICEDGE)
        frame(QColor(160, 160, 160), QColor(255, 255, 255));
    if (h->exStyle & WS_EX_CLIENTEDGE) {
        frame(QColor(160, 160, 160), QColor(255, 255, 255));
        frame(QColor(105, 105, 105), QColor(227, 227, 227));
    }
    p.restore();
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

LPARAM PointParam(HWND h, QPointF local)
{
    QPoint o = h->ClientOrigin();
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(local.x() - o.x())),
                      static_cast<WORD>(static_cast<short>(local.y() - o.y())));
}

// A Qt-painted control takes the colours its parent gives in WM_CTLCOLOR...
void ApplyControlColors(HWND h)
{
    if (!IsLive(h->parent) || !(h->style & WS_CHILD))
        return;
    UINT msg = h->className == "Edit" ? ((h->style & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT)
             : h->className == "ListBox" ? WM_CTLCOLORLISTBOX
             : h->className == "Button" ? (((h->style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC)
             : h->className == "ScrollBar" ? WM_CTLCOLORSCROLLBAR
             : h->className == "Static" ? WM_CTLCOLORSTATIC
             : 0;
    if (msg == 0)
        return;
    HDC dc = CreateScreenDC();
    CDC* cdc = CDC::FromHandle(dc);
    COLORREF text0 = cdc->GetTextColor();
    auto brush = reinterpret_cast<HBRUSH>(Send(h->parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
    COLORREF text = cdc->GetTextColor();
    bool transparent = cdc->GetBkMode() == TRANSPARENT;
    DeleteDC(dc);
    if (!IsLive(h))
        return;
    QWidget* w = h->widget;
    QPalette pal = w->palette();
    bool changed = false;
    if (text != text0 || h->ctlColorApplied) {
        pal.setColor(QPalette::WindowText, ToQColor(text));
        pal.setColor(QPalette::Text, ToQColor(text));
        pal.setColor(QPalette::ButtonText, ToQColor(text));
        changed = true;
    }
    LOGBRUSH lb;
    CBrush* b = brush ? CBrush::FromHandle(brush) : nullptr;
    if (b != nullptr && b->GetLogBrush(&lb) && lb.lbStyle == BS_SOLID) {
        pal.setColor(QPalette::Window, ToQColor(lb.lbColor));
        pal.setColor(QPalette::Base, ToQColor(lb.lbColor));
        pal.setColor(QPalette::Button, ToQColor(lb.lbColor));
        w->setAutoFillBackground(!transparent || msg != WM_CTLCOLORSTATIC);
        changed = true;
    } else if (h->ctlColorApplied) {
        w->setAutoFillBackground(false);
    }
    if (changed && pal != w->palette())
        w->setPalette(pal);
    h->ctlColorApplied = h->ctlColorApplied || changed;
}

// Keys with the extended bit in their key data: the cursor block, the right-hand
// modifiers and the keypad's Enter and divide.
bool IsExtendedKey(UINT vk, bool keypad)
{
    switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return !keypad;
    case VK_RETURN: return keypad;
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_APPS:
    case VK_LWIN:
    case VK_RWIN:
    case VK_SNAPSHOT:
    case VK_RMENU:
    case VK_RCONTROL: return true;
    default: return false;
    }
}

// Key states for GetKeyState: bit 0x80 down, bit 0x01 toggled (as Caps Lock is).
std::array<unsigned char, 256>& KeyStates()
{
    static std::array<unsigned char, 256> states{};
    return states;
}

} // namespace

bool SendFromQt(HWND h, UINT message, WPARAM w, LPARAM l)
{
    QtEventScope scope(h, message);
    Send(h, message, w, l);
    return scope.PassToQt();
}

UINT VirtualKeyFromQt(int key, bool keypad)
{
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        case Qt::Key_Clear: return VK_CLEAR;
        default: break; // the cursor keys of the keypad without Num Lock
        }
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Cancel: return VK_CANCEL;
    // The signs of the German layout, shifted or with AltGr, by the key that carries them.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_QuoteDbl:
    case Qt::Key_twosuperior: return '2';
    case Qt::Key_section:
    case Qt::Key_threesuperior: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_Ampersand: return '6';
    case Qt::Key_Slash:
    case Qt::Key_BraceLeft: return '7';
    case Qt::Key_ParenLeft:
    case Qt::Key_BracketLeft: return '8';
    case Qt::Key_ParenRight:
    case Qt::Key_BracketRight: return '9';
    case Qt::Key_Equal:
    case Qt::Key_BraceRight: return '0';
    case Qt::Key_At: return 'Q';
    case 0x20AC: return 'E'; // the euro sign
    case Qt::Key_mu: return 'M';
    case Qt::Key_Udiaeresis: return VK_OEM_1;
    case Qt::Key_Plus:
    case Qt::Key_Asterisk:
    case Qt::Key_AsciiTilde: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Semicolon: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Colon: return VK_OEM_PERIOD;
    case Qt::Key_NumberSign:
    case Qt::Key_Apostrophe: return VK_OEM_2;
    case Qt::Key_Odiaeresis: return VK_OEM_3;
    case Qt::Key_ssharp:
    case Qt::Key_Question:
    case Qt::Key_Backslash: return VK_OEM_4;
    case Qt::Key_AsciiCircum:
    case Qt::Key_degree: return VK_OEM_5;
    case Qt::Key_acute:
    case Qt::Key_QuoteLeft: return VK_OEM_6;
    case Qt::Key_Adiaeresis: return VK_OEM_7;
    case Qt::Key_Less:
    case Qt::Key_Greater:
    case Qt::Key_Bar: return VK_OEM_102;
    default: return 0;
    }
}

int QtKeyFromVirtual(UINT vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<int>(vk);
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
    switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_CLEAR: return Qt::Key_Clear;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return Qt::Key_Shift;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return Qt::Key_Control;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return Qt::Key_Alt;
    case VK_LWIN: return Qt::Key_Super_L;
    case VK_RWIN: return Qt::Key_Super_R;
    case VK_APPS: return Qt::Key_Menu;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_SNAPSHOT: return Qt::Key_Print;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_NUMLOCK: return Qt::Key_NumLock;
    case VK_SCROLL: return Qt::Key_ScrollLock;
    case VK_HELP: return Qt::Key_Help;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DECIMAL: return Qt::Key_Comma;
    case VK_DIVIDE: return Qt::Key_Slash;
    case VK_OEM_1: return Qt::Key_Udiaeresis;
    case VK_OEM_PLUS: return Qt::Key_Plus;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_OEM_PERIOD: return Qt::Key_Period;
    case VK_OEM_2: return Qt::Key_NumberSign;
    case VK_OEM_3: return Qt::Key_Odiaeresis;
    case VK_OEM_4: return Qt::Key_ssharp;
    case VK_OEM_5: return Qt::Key_AsciiCircum;
    case VK_OEM_6: return Qt::Key_acute;
    case VK_OEM_7: return Qt::Key_Adiaeresis;
    case VK_OEM_102: return Qt::Key_Less;
    default: return 0;
    }
}

KeyMessage TranslateKey(const QKeyEvent* ke)
{
    KeyMessage m;
    const bool down = ke->type() == QEvent::KeyPress;
    const Qt::KeyboardModifiers mods = ke->modifiers();
    const bool keypad = (mods & Qt::KeypadModifier) != 0;
    const int key = ke->key();
    m.vk = VirtualKeyFromQt(key, keypad);
    const bool ctrl = (mods & Qt::ControlModifier) != 0 && key != Qt::Key_Control;
    // Alt's own press comes without the Alt modifier, its release with it.
    const bool alt = ((mods & Qt::AltModifier) != 0 || key == Qt::Key_Alt) && key != Qt::Key_AltGr;
    // Alt chords and F10 are system keys; with Ctrl too (AltGr) they are plain ones.
    const bool sys = (alt || m.vk == VK_F10) && !ctrl;
    m.message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);

    // The count tells repeats only (Qt Test fills it with its delay otherwise).
    const unsigned repeat = ke->isAutoRepeat() ? static_cast<unsigned>(std::clamp(ke->count(), 1, 0xFFFF)) : 1;
    const quint32 native = ke->nativeScanCode();
    // X key codes are the PC scan codes plus 8 in the main block.
    const unsigned scan = native > 8 && native < 0x60 + 8 ? (native - 8) & 0xFF : 0;
    LPARAM l = static_cast<LPARAM>(repeat | (scan << 16));
    if (IsExtendedKey(m.vk, keypad) || key == Qt::Key_AltGr)
        l |= 1L << 24;
    if (alt && sys)
        l |= 1L << 29;
    if (!down || ke->isAutoRepeat())
        l |= 1L << 30;
    if (!down)
        l |= static_cast<LPARAM>(1UL << 31);
    m.lParam = l;

    if (!down || m.vk == VK_DELETE)
        return m;
    int ch = -1;
    if (ctrl && !alt && m.vk >= 'A' && m.vk <= 'Z') {
        ch = static_cast<int>(m.vk - 'A' + 1); // Ctrl+A is 1, as on Windows
    } else if (!ke->text().isEmpty() && ke->text().at(0).unicode() >= 0x20 && ke->text().at(0).unicode() != 0x7F) {
        CString t = FromQString(ke->text());
        if (!t.IsEmpty())
            ch = static_cast<unsigned char>(t[0]);
    } else {
        switch (m.vk) {
        case VK_RETURN: ch = '\r'; break;
        case VK_BACK: ch = '\b'; break;
        case VK_TAB: ch = '\t'; break;
        case VK_ESCAPE: ch = 0x1B; break;
        default: break;
        }
    }
    if (ch >= 0) {
        m.charMessage = sys ? WM_SYSCHAR : WM_CHAR;
        m.ch = static_cast<unsigned char>(ch);
    }
    return m;
}

void NoteKey(const QKeyEvent* ke)
{
    UINT vk = VirtualKeyFromQt(ke->key(), (ke->modifiers() & Qt::KeypadModifier) != 0);
    if (vk == 0 || vk > 0xFF)
        return;
    auto& states = KeyStates();
    auto note = [&](UINT v) {
        if (ke->type() == QEvent::KeyPress) {
            if (!(states[v] & 0x80) && !ke->isAutoRepeat())
                states[v] ^= 0x01;
            states[v] |= 0x80;
        } else {
            states[v] &= static_cast<unsigned char>(~0x80);
        }
    };
    note(vk);
    if (vk == VK_SHIFT)
        note(VK_LSHIFT);
    if (vk == VK_CONTROL)
        note(VK_LCONTROL);
    if (vk == VK_MENU)
        note(ke->key() == Qt::Key_AltGr ? VK_RMENU : VK_LMENU);
}

namespace {

// The focus a press gave to a window through Qt and the window that had it
// before. On Windows a control takes the focus in the default processing of its
// button-down message; a press its handler keeps from that takes none.
struct ClickFocus {
    HWND target = nullptr;
    unsigned long targetSerial = 0;
    HWND previous = nullptr;
    unsigned long previousSerial = 0;
    // The presses seen when Qt gave the focus: it counts only for the press right after it.
    unsigned long presses = 0;
} g_clickFocus;
unsigned long g_focusSetsByProgram = 0;
unsigned long g_presses = 0;

} // namespace

void ForgetClickFocus()
{
    g_clickFocus = ClickFocus();
    ++g_focusSetsByProgram;
}

bool AcceptsInput(HWND h)
{
    for (; IsLive(h); h = h->parent) {
        if (h->style & WS_DISABLED)
            return false;
        if (!(h->style & WS_CHILD))
            return true;
    }
    return h == nullptr;
}

bool HandleEvent(HWND h, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint: {
        if (h->QtPaints() && !h->OwnerDraws())
            ApplyControlColors(h);
        if (!IsLive(h))
            return true;
        // Only what needs painting: the event's region in the client area; a part
        // the program did not invalidate came from the system, which erases.
        const QRegion region = static_cast<QPaintEvent*>(e)->region();
        RECT nc = h->NonClient();
        QRect client(nc.left, nc.top, h->widget->width() - nc.left - nc.right, h->widget->height() - nc.top - nc.bottom);
        const QRegion clientRegion = region & client;
        if (h->PaintsOwnScrollBars()) {
            QPainter p(h->widget);
            PaintNonClient(h, p);
            PaintScrollBars(h, p);
        }
        // A repaint of the frame alone (a bar's thumb) is no paint of the client.
        if (clientRegion.isEmpty() && !region.isEmpty() && h->PaintsOwnScrollBars())
            return true;
        const bool erase = h->eraseRequested || !(clientRegion - h->invalid).isEmpty();
        h->invalid = QRegion();
        h->eraseRequested = false;
        QRect part = clientRegion.boundingRect().translated(-nc.left, -nc.top);
        h->paintRect = RECT{part.left(), part.top(), part.left() + part.width(), part.top() + part.height()};
        HDC dc = CreatePaintDC(h, false);
        h->paintDC = dc;
        if (erase)
            SendFromQt(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        bool pass = IsLive(h) && SendFromQt(h, WM_PAINT, 0, 0);
        if (IsLive(h))
            h->paintDC = nullptr;
        DeleteDC(dc);
        return !pass;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const unsigned long pressesBefore = g_presses;
        if (e->type() == QEvent::MouseButtonPress)
            ++g_presses;
        if (!AcceptsInput(h))
            return true;
        auto* me = static_cast<QMouseEvent*>(e);
        UINT msg = MouseMessageOf(me);
        const UINT hit = h->scroll.trackBar >= 0 ? HTNOWHERE : NonClientHitTest(h, me->position().toPoint());
        if (hit != HTCLIENT) {
            // The window's own scroll bars: their input is no client input.
            if (hit != HTNOWHERE && e->type() == QEvent::MouseMove)
                SendFromQt(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg)));
            if (IsLive(h))
                ScrollBarMouse(h, me);
            return true;
        }
        // Left to the default, the window shows its class cursor again (after a SetCursor of its own).
        if (SendFromQt(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, static_cast<WORD>(msg))))
            ApplyClassCursor(h);
        if (!IsLive(h))
            return true;
        const unsigned long serial = h->serial;
        const bool press = e->type() == QEvent::MouseButtonPress;
        const ClickFocus given = press && g_clickFocus.presses == pressesBefore ? g_clickFocus : ClickFocus();
        const unsigned long focusSets = g_focusSetsByProgram;
        if (press)
            g_clickFocus = ClickFocus();
        const bool pass = SendFromQt(h, msg, MouseFlags(me->buttons(), me->modifiers()), PointParam(h, me->position()));
        // Qt gave the focus before the press arrived; the handler kept the press
        // from the default processing (and set no focus itself, also not in a menu
        // or dialog it ran), so the focus goes back where it was.
        if (press && !pass && given.target == h && focusSets == g_focusSetsByProgram && IsLiveSerial(h, serial) &&
            h->widget->hasFocus() && IsLiveSerial(given.previous, given.previousSerial) &&
            given.previous->widget != nullptr && given.previous->widget->isVisible() && AcceptsInput(given.previous))
            given.previous->widget->setFocus(Qt::OtherFocusReason);
        // Qt's popup closes itself on a click outside; our window decides that itself.
        if (IsLive(h) && h->widget->windowType() == Qt::Popup && e->type() != QEvent::MouseMove)
            return true;
        return !pass;
    }
    case QEvent::Wheel: {
        if (!AcceptsInput(h))
            return true;
        auto* we = static_cast<QWheelEvent*>(e);
        QPointF g = we->globalPosition();
        WPARAM w = MAKEWPARAM(static_cast<WORD>(MouseFlags(we->buttons(), we->modifiers())),
                              static_cast<WORD>(static_cast<short>(we->angleDelta().y())));
        return !SendFromQt(h, WM_MOUSEWHEEL, w,
                           MAKELPARAM(static_cast<WORD>(static_cast<short>(g.x())), static_cast<WORD>(static_cast<short>(g.y()))));
    }
    case QEvent::ContextMenu:
        // WM_CONTEXTMENU comes from the default processing of the right button and the menu key.
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!AcceptsInput(h))
            return true;
        auto* ke = static_cast<QKeyEvent*>(e);
        KeyMessage km = TranslateKey(ke);
        bool pass = SendFromQt(h, km.message, km.vk, km.lParam);
        if (km.charMessage != 0 && IsLive(h) && !CharWasTaken(e)) {
            bool passChar = SendFromQt(h, km.charMessage, km.ch, km.lParam);
            pass = pass && passChar;
        }
        // A character a dialog took as a mnemonic, or one typed with Alt, is never text.
        if (km.charMessage == WM_SYSCHAR || (km.charMessage != 0 && CharWasTaken(e)))
            pass = false;
        return !pass;
    }
    case QEvent::Resize:
        if (h->OwnerDraws() || !h->QtPaints())
            h->widget->update();
        NotifySize(h);
        return false;
    case QEvent::Show:
        // Colours are known before the first paint fills the background.
        if (h->QtPaints() && !h->OwnerDraws())
            ApplyControlColors(h);
        if (!(h->style & WS_CHILD)) {
            BringToFront(h);
            UpdateSizeLimits(h);
        }
        return false;
    case QEvent::WindowActivate:
        if (!(h->style & WS_CHILD))
            BringToFront(h);
        return false;
    case QEvent::Move: {
        if (h->style & WS_CHILD)
            return false;
        QPoint p = h->widget->pos();
        SendFromQt(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
        return false;
    }
    case QEvent::Timer: {
        int qtId = static_cast<QTimerEvent*>(e)->timerId();
        for (const auto& [id, q] : h->timers)
            if (q == qtId) {
                SendFromQt(h, WM_TIMER, id, 0);
                return true;
            }
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        bool in = e->type() == QEvent::FocusIn;
        // The other window of the change: the one getting the focus (Qt has already
        // moved it) or the one that lost it last.
        static HWND lastLost = nullptr;
        HWND other = in ? lastLost : FromWidget(QApplication::focusWidget());
        if (!in)
            lastLost = h;
        if (other == h || !IsLive(other))
            other = nullptr;
        if (in && static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason) {
            unsigned long otherSerial = 0;
            if (other != nullptr && SerialOf(other, &otherSerial))
                g_clickFocus = ClickFocus{h, h->serial, other, otherSerial, g_presses};
            else
                g_clickFocus = ClickFocus();
        } else if (!in && g_clickFocus.target == h) {
            g_clickFocus = ClickFocus();
        }
        // Qt's focus handling always runs; the window hears of it first.
        if (!h->inFocusChange) {
            h->inFocusChange = true;
            unsigned long serial = h->serial;
            SendFromQt(h, in ? WM_SETFOCUS : WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0);
            if (IsLiveSerial(h, serial))
                h->inFocusChange = false;
        }
        return false;
    }
    case QEvent::Close: {
        if (h->style & WS_CHILD)
            return false;
        // The window decides: DestroyWindow by default, Cancel for a dialog.
        e->ignore();
        SendFromQt(h, WM_CLOSE, 0, 0);
        return true;
    }
    default:
        return false;
    }
}

UINT MouseMessageOf(const QMouseEvent* me)
{
    const Qt::MouseButton b = me->button();
    switch (me->type()) {
    case QEvent::MouseButtonPress:
        return b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    case QEvent::MouseButtonRelease:
        return b == Qt::RightButton ? WM_RBUTTONUP : b == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
    case QEvent::MouseButtonDblClick:
        return b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDBLCLK;
    default: return WM_MOUSEMOVE;
    }
}

} // namespace Platform::Win

SHORT GetKeyState(int vk)
{
    if (vk < 0 || vk > 0xFF)
        return 0;
    unsigned char s = Platform::Win::KeyStates()[static_cast<size_t>(vk)];
    bool down = (s & 0x80) != 0;
    if (qApp != nullptr) {
        // The modifiers of the input being handled count, also when their own key event went elsewhere.
        Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
        Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        switch (static_cast<UINT>(vk)) {
        case VK_SHIFT: down = down || (mods & Qt::ShiftModifier); break;
        case VK_CONTROL: down = down || (mods & Qt::ControlModifier); break;
        case VK_MENU: down = down || (mods & Qt::AltModifier); break;
        case VK_LBUTTON: down = (buttons & Qt::LeftButton) != 0; break;
        case VK_RBUTTON: down = (buttons & Qt::RightButton) != 0; break;
        case VK_MBUTTON: down = (buttons & Qt::MiddleButton) != 0; break;
        default: break;
        }
    }
    return static_cast<SHORT>((down ? 0x8000 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int vk) { return static_cast<SHORT>(GetKeyState(vk) & 0x8000); }
