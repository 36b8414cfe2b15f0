#include "platform/gui/dialogs/CDialog.h"

#include "platform/core/Resources.h"
#include "platform/core/System.h"
#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/kernel/WindowImpl_p.h"
#include "platform/gui/painting/CDC.h"

#include <QApplication>
#include <QEventLoop>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstring>

using namespace Platform::Win;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog()
{
    if (m_loop != nullptr)
        static_cast<QEventLoop*>(m_loop)->exit(-1);
    if (IsLive(m_hWnd))
        DestroyWindow();
}

CSize CDialog::BaseUnitsOf(int pointSize, LPCTSTR faceName, int weight, BOOL italic)
{
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -MulDiv(pointSize, Platform::GetScreenDpi(), 72);
    lf.lfWeight = weight ? weight : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, faceName ? faceName : "MS Shell Dlg", LF_FACESIZE - 1);
    font.CreateFontIndirect(&lf);
    CClientDC dc(nullptr);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    CSize ext = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
    dc.SelectObject(old);
    return CSize((ext.cx / 26 + 1) / 2, tm.tmHeight);
}

void CDialog::MapDialogRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    rect->left = MulDiv(rect->left, m_baseUnits.cx, 4);
    rect->right = MulDiv(rect->right, m_baseUnits.cx, 4);
    rect->top = MulDiv(rect->top, m_baseUnits.cy, 8);
    rect->bottom = MulDiv(rect->bottom, m_baseUnits.cy, 8);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    return CreateFromTemplate(parent, false);
}

BOOL CDialog::CreateFromTemplate(CWnd* parent, bool modal)
{
    const Resources::DialogTemplate* t = Resources::FindDialog(m_nIDTemplate);
    if (t == nullptr || IsLive(m_hWnd))
        return FALSE;
    int points = t->pointSize > 0 ? t->pointSize : 8;
    const char* face = t->faceName && *t->faceName ? t->faceName : "MS Shell Dlg";
    m_font.DeleteObject();
    LOGFONT lf;
    lf.lfHeight = -MulDiv(points, Platform::GetScreenDpi(), 72);
    lf.lfWeight = t->weight ? t->weight : FW_NORMAL;
    lf.lfItalic = static_cast<BYTE>(t->italic ? 1 : 0);
    lf.lfCharSet = static_cast<BYTE>(t->charset);
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    m_font.CreateFontIndirect(&lf);
    m_baseUnits = BaseUnitsOf(points, face, lf.lfWeight, lf.lfItalic);

    DWORD style = t->style & ~WS_VISIBLE;
    bool child = (style & WS_CHILD) != 0;
    if (child && (parent == nullptr || !IsLive(parent->m_hWnd)))
        return FALSE;
    CRect pos(t->x, t->y, t->cx, t->cy);
    MapDialogRect(&pos); // left/top: position, right/bottom: size
    m_endRequested = false;
    m_nModalResult = -1;
    if (!CreateEx(t->exStyle, "#32770", t->caption, style, pos.left, pos.top, pos.right, pos.bottom,
                  parent ? parent->m_hWnd : nullptr, 0))
        return FALSE;
    HWND self = m_hWnd;
    // A modal box without a caption that drops down from the window it belongs
    // to is the window system's popup: no frame, the place the program gives
    // it, and the pointer's input anywhere on the screen comes to it, so a
    // click outside reaches the box while it holds the capture.
    if (modal && !child && (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) {
        const QRect g = self->widget->geometry();
        self->widget->setWindowFlags(Qt::Popup | (self->widget->windowFlags() & Qt::WindowStaysOnTopHint));
        SetTopLevelGeometry(self, g);
    }
    // Black-box runs under X find a dialog by its template through this role ("dialog-24682").
    if (!child)
        self->widget->setWindowRole(QString("dialog-%1").arg(m_nIDTemplate));
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);

    m_defId = IDOK;
    QWidget* previousStop = nullptr;
    HWND firstStop = nullptr;
    for (std::size_t i = 0; i < t->count && IsLive(self); ++i) {
        const Resources::DialogItem& it = t->items[i];
        CRect r(it.x, it.y, it.cx, it.cy);
        MapDialogRect(&r);
        HWND c = ::CreateWindowEx(it.exStyle, it.className, it.text, it.style | WS_CHILD, r.left, r.top, r.right,
                                  r.bottom, self, static_cast<UINT_PTR>(it.id));
        if (c == nullptr)
            continue;
        ::SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
        if (std::strcmp(it.className, "Button") == 0 && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_defId = static_cast<UINT>(it.id);
        QWidget* w = c->widget;
        if (it.style & WS_TABSTOP) {
            w->setFocusPolicy(Qt::StrongFocus);
            if (previousStop != nullptr)
                QWidget::setTabOrder(previousStop, w);
            previousStop = w;
            if (firstStop == nullptr && (it.style & WS_VISIBLE) && !(it.style & WS_DISABLED))
                firstStop = c;
        } else if (w->focusPolicy() != Qt::NoFocus) {
            w->setFocusPolicy(Qt::ClickFocus);
        }
    }
    if (!IsLive(self))
        return FALSE;
    if (!child)
        CenterWindow(parent);
    BOOL focusDefault = static_cast<BOOL>(SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), 0));
    if (!IsLive(self))
        return FALSE;
    // Qt takes the modality only from a window that is not shown yet.
    if (modal)
        m_hWnd->widget->setWindowModality(Qt::ApplicationModal);
    if (modal || (t->style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    if (focusDefault && IsLive(firstStop)) {
        firstStop->widget->setFocus(Qt::TabFocusReason);
        // As the dialog manager does, an edit given the first focus has its text selected.
        if (IsLive(firstStop) && QString::fromLatin1(firstStop->className.c_str()).compare("Edit", Qt::CaseInsensitive) == 0)
            ::SendMessage(firstStop, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    }
    return IsLive(self);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_INITDIALOG) {
        *result = OnInitDialog();
        return TRUE;
    }
    if (message == DM_SETDEFID) {
        ApplyDefID(static_cast<UINT>(wParam));
        *result = TRUE;
        return TRUE;
    }
    if (message == DM_GETDEFID) {
        *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(m_defId), DC_HASDEFID));
        return TRUE;
    }
    if (message == WM_NEXTDLGCTL) {
        CWnd* target = LOWORD(static_cast<WPARAM>(lParam)) != 0 ? FromHandle(reinterpret_cast<HWND>(wParam))
                                                               : GetNextDlgTabItem(GetFocus(), wParam != 0);
        if (target != nullptr && IsChild(target)) {
            target->SetFocus();
            // As on Windows, an edit field reached this way has its text selected.
            if (target->m_hWnd->className == "Edit" || target->m_hWnd->className == "edit")
                target->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
        }
        *result = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_endRequested = true;
    if (m_loop != nullptr)
        static_cast<QEventLoop*>(m_loop)->exit(result);
    else if (!m_inModal && IsLive(m_hWnd))
        ShowWindow(SW_HIDE);
}

namespace {

// A running modal dialog: its owner takes no input (as on Windows) and the
// window layer knows the loop, until the scope ends on whichever path.
class ModalScope {
public:
    ModalScope(HWND dialog, HWND owner) : m_dialog(dialog)
    {
        if (owner != nullptr)
            m_ownerOff.Add(owner);
        PushModal(dialog);
    }
    ~ModalScope() { PopModal(m_dialog); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    HWND m_dialog;
    InputOffScope m_ownerOff; // left after PopModal, as before
};

} // namespace

INT_PTR CDialog::DoModal()
{
    if (m_inModal || IsLive(m_hWnd))
        return -1;
    Platform::EnsureGuiApplication();
    CWnd* parent = m_pParentWnd;
    // Without a parent the owner is the window the user works in, as Windows
    // takes the main window's last active popup: a box opened from a running
    // modal dialog belongs to that dialog and gives the activation back to it.
    if (parent == nullptr)
        if (HWND running = InnermostModal())
            parent = FromHandle(running);
    if (parent == nullptr)
        parent = AfxGetMainWnd();
    if (parent != nullptr && !IsLive(parent->m_hWnd))
        parent = nullptr;
    if (parent != nullptr)
        parent = parent->GetTopLevelParent();
    m_inModal = true;
    std::weak_ptr<int> alive = m_alive;
    if (!CreateFromTemplate(parent, true)) {
        if (!alive.expired()) {
            m_inModal = false;
            if (IsLive(m_hWnd))
                DestroyWindow();
        }
        return -1;
    }
    HWND owner = parent ? parent->m_hWnd : nullptr;
    {
        ModalScope scope(m_hWnd, owner);
        if (!m_endRequested) {
            QEventLoop loop;
            m_loop = &loop;
            loop.exec();
            if (alive.expired())
                return -1;
            m_loop = nullptr;
        }
    }
    m_inModal = false;
    const bool wasActive = IsLive(m_hWnd) && m_hWnd->widget->isActiveWindow();
    if (IsLive(m_hWnd)) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    // Windows hands the activation back to the owner; without it the keyboard
    // would reach no window until the user clicks one.
    if (wasActive && IsLive(owner) && owner->widget->isVisible())
        owner->widget->activateWindow();
    if (alive.expired())
        return -1;
    return m_nModalResult;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (!IsLive(m_hWnd))
        return FALSE;
    if (msg->message == WM_SYSCHAR || msg->message == WM_CHAR)
        return HandleMnemonic(msg);
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    if (HandleGroupArrow(msg))
        return TRUE;
    // The dialog's own focus control, also while its window is not the active one.
    HWND f = FromWidget(m_hWnd->widget->focusWidget());
    CWnd* focus = f ? FromHandle(f) : nullptr;
    if (f != nullptr && f != m_hWnd && !IsChild(focus))
        f = nullptr;
    if (msg->wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel != nullptr && !cancel->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return TRUE;
    }
    if (msg->wParam == VK_RETURN) {
        if (f != nullptr && f->className == "Edit" && (f->style & ES_MULTILINE) && (f->style & ES_WANTRETURN))
            return FALSE;
        UINT id = m_defId;
        CWnd* button = nullptr;
        // A focused push button is pressed; any other button (an owner-drawn
        // one too: it is no push button to the dialog) leaves Enter to the default.
        if (f != nullptr && f->className == "Button") {
            DWORD type = f->style & BS_TYPEMASK;
            if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
                id = static_cast<UINT>(f->id);
                button = focus;
            }
        }
        if (button == nullptr)
            button = GetDlgItem(static_cast<int>(id));
        if (button != nullptr && !button->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
        return TRUE;
    }
    return FALSE;
}

void CDialog::NextDlgCtrl() { SendMessage(WM_NEXTDLGCTL, 0, 0); }

void CDialog::PrevDlgCtrl() { SendMessage(WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control != nullptr)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id, 0); }

DWORD CDialog::GetDefID() { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }

namespace {

bool IsClass(HWND h, const char* name) { return IsLive(h) && QString::fromLatin1(h->className.c_str()).compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0; }

DWORD ButtonType(HWND h) { return IsClass(h, "Button") ? (h->style & BS_TYPEMASK) : 0xFFFFFFFFu; }

bool IsPushButton(HWND h)
{
    DWORD t = ButtonType(h);
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

void SetButtonType(HWND h, DWORD type)
{
    ::SendMessage(h, BM_SETSTYLE, (h->style & 0xFFFF & ~BS_TYPEMASK) | type, TRUE);
}

bool CanFocus(HWND c) { return IsLive(c) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED); }

// The character after the single "&" of a caption, lower case; 0 for none.
int MnemonicOf(const CString& text)
{
    for (int i = 0; i + 1 < text.GetLength(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return QChar(Platform::ToQString(text.Mid(i + 1, 1)).at(0)).toLower().unicode();
    }
    return 0;
}

} // namespace

void CDialog::ApplyDefID(UINT id)
{
    HWND self = m_hWnd;
    if (!IsLive(self))
        return;
    CWnd* old = GetDlgItem(static_cast<int>(m_defId));
    if (old != nullptr && ButtonType(old->m_hWnd) == BS_DEFPUSHBUTTON)
        SetButtonType(old->m_hWnd, BS_PUSHBUTTON);
    // An owner-drawn button draws the default look itself from the id.
    if (old != nullptr && ButtonType(old->m_hWnd) == BS_OWNERDRAW)
        old->Invalidate(FALSE);
    m_defId = id;
    CWnd* now = GetDlgItem(static_cast<int>(id));
    if (now != nullptr && IsPushButton(now->m_hWnd))
        SetButtonType(now->m_hWnd, BS_DEFPUSHBUTTON);
    if (now != nullptr && ButtonType(now->m_hWnd) == BS_OWNERDRAW)
        now->Invalidate(FALSE);
}

BOOL CDialog::HandleGroupArrow(MSG* msg)
{
    UINT vk = static_cast<UINT>(msg->wParam);
    if (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_UP && vk != VK_DOWN)
        return FALSE;
    HWND f = FromWidget(QApplication::focusWidget());
    // Lists, edits and the other controls that take the arrows keep them.
    if (f == nullptr || f->parent != m_hWnd || ButtonType(f) == 0xFFFFFFFFu)
        return FALSE;
    CWnd* next = GetNextDlgGroupItem(FromHandle(f), vk == VK_LEFT || vk == VK_UP);
    if (next == nullptr || next->m_hWnd == f)
        return TRUE;
    HWND n = next->m_hWnd;
    next->SetFocus();
    // An automatic radio button is chosen by moving onto it.
    if (IsLive(n) && ButtonType(n) == BS_AUTORADIOBUTTON && ::SendMessage(n, BM_GETCHECK, 0, 0) != BST_CHECKED)
        ::SendMessage(n, BM_CLICK, 0, 0);
    return TRUE;
}

BOOL CDialog::HandleMnemonic(MSG* msg)
{
    HWND self = m_hWnd;
    HWND f = FromWidget(QApplication::focusWidget());
    if (f != nullptr && f != self && !IsChild(FromHandle(f)))
        f = nullptr;
    // Without Alt a letter is the mnemonic only where no control takes typed characters.
    if (msg->message == WM_CHAR && f != nullptr && f != self && ButtonType(f) == 0xFFFFFFFFu)
        return FALSE;
    if (msg->wParam < 0x20)
        return FALSE;
    QString typed = Platform::ToQString(CString(static_cast<char>(msg->wParam), 1));
    if (typed.isEmpty())
        return FALSE;
    int wanted = typed.at(0).toLower().unicode();
    const std::vector<HWND> children = self->children;
    if (children.empty())
        return FALSE;
    // From the control after the focus round to it, as Windows searches.
    std::size_t start = 0;
    if (auto it = std::find(children.begin(), children.end(), f); it != children.end())
        start = static_cast<std::size_t>(it - children.begin()) + 1;
    for (std::size_t k = 0; k < children.size(); ++k) {
        std::size_t i = (start + k) % children.size();
        HWND c = children[i];
        if (!CanFocus(c))
            continue;
        bool isStatic = IsClass(c, "Static");
        DWORD type = ButtonType(c);
        if (!isStatic && type == 0xFFFFFFFFu)
            continue;
        if (isStatic && (c->style & SS_NOPREFIX))
            continue;
        if (MnemonicOf(c->text) != wanted)
            continue;
        if (isStatic || type == BS_GROUPBOX) {
            // A label hands the focus to the control it names: the next one that takes it.
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                HWND n = children[j];
                if (CanFocus(n) && !IsClass(n, "Static") && ButtonType(n) != BS_GROUPBOX) {
                    GotoDlgCtrl(FromHandle(n));
                    break;
                }
            }
            return TRUE;
        }
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_OWNERDRAW)
            FromHandle(c)->SetFocus();
        if (IsLive(c))
            ::SendMessage(c, BM_CLICK, 0, 0);
        return TRUE;
    }
    // Alt with a letter nobody has is eaten, as Windows beeps.
    return msg->message == WM_SYSCHAR;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const
{
    if (!IsLive(m_hWnd) || control == nullptr || !IsLive(control->m_hWnd))
        return nullptr;
    const std::vector<HWND>& sib = m_hWnd->children;
    auto me = std::find(sib.begin(), sib.end(), control->m_hWnd);
    if (me == sib.end())
        return nullptr;
    auto first = me;
    while (first != sib.begin() && !((*first)->style & WS_GROUP))
        --first;
    auto last = me + 1;
    while (last != sib.end() && !((*last)->style & WS_GROUP))
        ++last;
    std::vector<HWND> group(first, last);
    auto pos = std::find(group.begin(), group.end(), control->m_hWnd) - group.begin();
    auto n = static_cast<std::ptrdiff_t>(group.size());
    for (std::ptrdiff_t k = 1; k < n; ++k) {
        HWND c = group[static_cast<std::size_t>(((pos + (previous ? -k : k)) % n + n) % n)];
        if (CanFocus(c))
            return FromHandle(c);
    }
    return control;
}
