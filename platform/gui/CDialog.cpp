/*
 * Builds dialogs from compiled templates and runs them modeless or modal on Qt. CreateFromTemplate
 * finds the template, makes the dialog font, derives dialog base units from it, creates the window
 * and its controls in template order with tab order and default button, then sends WM_INITDIALOG
 * and shows the window. DoModal runs a nested QEventLoop kept in m_loop, which EndDialog exits
 * with the result, while ModalScope disables the owner. Because handlers may destroy windows or
 * the dialog object itself, the code rechecks IsLive on handles and a weak_ptr to m_alive after
 * each step that runs them.
 */
#include "platform/gui/CDialog.h"

#include "platform/core/Resources.h"
#include "platform/core/System.h"
#include "platform/gui/CDC.h"
#include "platform/gui/CWinApp.h"
#include "platform/gui/WindowImpl.h"

#include <QEventLoop>
#include <QWidget>

#include <cstring>

using namespace Platform::Win;

// IDOK and IDCANCEL commands reach OnOK and OnCancel, which derived dialogs can override.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog()
{
    // A modal loop still running is exited with -1, so DoModal's exec returns and its weak_ptr
    // check stops it from touching this object.
    if (m_loop != nullptr)
        static_cast<QEventLoop*>(m_loop)->exit(-1);
    if (IsLive(m_hWnd))
        DestroyWindow();
}

CSize CDialog::BaseUnitsOf(int pointSize, LPCTSTR faceName, int weight, BOOL italic)
{
    CFont font;
    LOGFONT lf;
    // A negative height asks for a character height in pixels: 8 points at 96 dpi is -MulDiv(8,
    // 96, 72), 768/72, about 11 pixels.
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
    // The average width of the 52 letters, rounded half up: an extent of 312 gives 312 / 26 = 12,
    // (12 + 1) / 2 = 6. The height is the font's tmHeight.
    return CSize((ext.cx / 26 + 1) / 2, tm.tmHeight);
}

void CDialog::MapDialogRect(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    // Horizontal dialog units are quarters of the base width, vertical ones eighths of the base
    // height: with base units 6 by 13, x 100 becomes 150 and y 16 becomes 26.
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
    // Fails without a template or when this object already has a live window.
    if (t == nullptr || IsLive(m_hWnd))
        return FALSE;
    // Without a FONT line (pointSize 0) the dialog uses 8 points and the default face.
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

    // The window stays hidden while controls are made and WM_INITDIALOG runs; it is shown at the
    // end when modal or when the template asked for WS_VISIBLE.
    DWORD style = t->style & ~WS_VISIBLE;
    bool child = (style & WS_CHILD) != 0;
    // A child dialog needs a live parent to sit in.
    if (child && (parent == nullptr || !IsLive(parent->m_hWnd)))
        return FALSE;
    // Here the rectangle holds x, y, width and height, and CreateEx receives right and bottom as
    // the size.
    CRect pos(t->x, t->y, t->cx, t->cy);
    MapDialogRect(&pos); // left/top: position, right/bottom: size
    // Reset before creating, so an EndDialog called during creation or WM_INITDIALOG is seen
    // afterwards by DoModal.
    m_endRequested = false;
    m_nModalResult = -1;
    if (!CreateEx(t->exStyle, "#32770", t->caption, style, pos.left, pos.top, pos.right, pos.bottom,
                  parent ? parent->m_hWnd : nullptr, 0))
        return FALSE;
    // Kept because a handler may destroy the window; the IsLive(self) checks below stop the work
    // then.
    HWND self = m_hWnd;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);

    // IDOK is the default button unless a Button has BS_DEFPUSHBUTTON; the last such button in
    // template order wins.
    m_defId = IDOK;
    QWidget* previousStop = nullptr;
    HWND firstStop = nullptr;
    for (std::size_t i = 0; i < t->count && IsLive(self); ++i) {
        const Resources::DialogItem& it = t->items[i];
        CRect r(it.x, it.y, it.cx, it.cy);
        MapDialogRect(&r);
        HWND c = ::CreateWindowEx(it.exStyle, it.className, it.text, it.style | WS_CHILD, r.left, r.top, r.right,
                                  r.bottom, self, static_cast<UINT_PTR>(it.id));
        // A control that fails to be created is skipped and the rest are still made.
        if (c == nullptr)
            continue;
        ::SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
        if (std::strcmp(it.className, "Button") == 0 && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_defId = static_cast<UINT>(it.id);
        QWidget* w = c->widget;
        // Tab stops are chained in template order; firstStop is the first visible, enabled one and
        // goes to WM_INITDIALOG as wParam.
        if (it.style & WS_TABSTOP) {
            w->setFocusPolicy(Qt::StrongFocus);
            if (previousStop != nullptr)
                QWidget::setTabOrder(previousStop, w);
            previousStop = w;
            if (firstStop == nullptr && (it.style & WS_VISIBLE) && !(it.style & WS_DISABLED))
                firstStop = c;
        } else if (w->focusPolicy() != Qt::NoFocus) {
            // A focusable control without WS_TABSTOP takes focus only by click.
            w->setFocusPolicy(Qt::ClickFocus);
        }
    }
    if (!IsLive(self))
        return FALSE;
    if (!child)
        CenterWindow(parent);
    // A nonzero answer from OnInitDialog asks for focus on the first tab stop.
    BOOL focusDefault = static_cast<BOOL>(SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), 0));
    if (!IsLive(self))
        return FALSE;
    // Qt takes the modality only from a window that is not shown yet.
    if (modal)
        m_hWnd->widget->setWindowModality(Qt::ApplicationModal);
    // A modeless dialog stays hidden unless its template has WS_VISIBLE.
    if (modal || (t->style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    // firstStop is checked again, since WM_INITDIALOG may have destroyed it.
    if (focusDefault && IsLive(firstStop))
        firstStop->widget->setFocus(Qt::TabFocusReason);
    return IsLive(self);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // WM_INITDIALOG is answered here rather than through the message map; its result goes back to
    // CreateFromTemplate.
    if (message == WM_INITDIALOG) {
        *result = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnInitDialog()
{
    // FALSE moves member values into the controls.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Closing behaves as a click on Cancel, so an overridden OnCancel sees it too.
void CDialog::OnClose() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

// The result and flag are set before the loop is exited. Called before the loop starts, the flag
// makes DoModal skip it; a modeless dialog is only hidden, not destroyed.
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
    ModalScope(HWND dialog, HWND owner) : m_dialog(dialog), m_owner(owner)
    {
        // The owner is disabled only when it was enabled before; the serial makes the destructor
        // re-enable only that same window, not a later one that reuses the handle. A serial of 0
        // means nothing to restore.
        if (IsLive(owner) && !(owner->style & WS_DISABLED)) {
            owner->style |= WS_DISABLED;
            m_ownerSerial = owner->serial;
        }
        PushModal(dialog);
    }
    ~ModalScope()
    {
        // The dialog leaves the modal stack before its owner takes input again.
        PopModal(m_dialog);
        if (m_ownerSerial != 0 && IsLiveSerial(m_owner, m_ownerSerial))
            m_owner->style &= ~WS_DISABLED;
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    HWND m_dialog;
    HWND m_owner;
    unsigned long m_ownerSerial = 0;
};

} // namespace

INT_PTR CDialog::DoModal()
{
    // A nested call on the same dialog, or one whose window exists, returns -1.
    if (m_inModal || IsLive(m_hWnd))
        return -1;
    Platform::EnsureGuiApplication();
    CWnd* parent = m_pParentWnd;
    // Falls back to the main window; a dead parent is dropped and a live one replaced by its
    // top-level window.
    if (parent == nullptr)
        parent = AfxGetMainWnd();
    if (parent != nullptr && !IsLive(parent->m_hWnd))
        parent = nullptr;
    if (parent != nullptr)
        parent = parent->GetTopLevelParent();
    m_inModal = true;
    // The weak copy shows whether a handler destroyed this object, after which no member may be
    // touched.
    std::weak_ptr<int> alive = m_alive;
    if (!CreateFromTemplate(parent, true)) {
        // When the object still exists, a half-made window is destroyed before failing.
        if (!alive.expired()) {
            m_inModal = false;
            if (IsLive(m_hWnd))
                DestroyWindow();
        }
        return -1;
    }
    {
        ModalScope scope(m_hWnd, parent ? parent->m_hWnd : nullptr);
        // An EndDialog already called during creation skips the loop entirely.
        if (!m_endRequested) {
            QEventLoop loop;
            m_loop = &loop;
            loop.exec();
            // The object was destroyed during the loop: return at once, without touching members.
            if (alive.expired())
                return -1;
            // Cleared before the local loop goes out of scope, so a later EndDialog never exits a
            // destroyed loop.
            m_loop = nullptr;
        }
    }
    // The scope has ended by now: the owner is enabled again before the dialog is hidden and
    // destroyed.
    m_inModal = false;
    if (IsLive(m_hWnd)) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    if (alive.expired())
        return -1;
    return m_nModalResult;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || !IsLive(m_hWnd))
        return FALSE;
    // The dialog's own focus control, also while its window is not the active one.
    HWND f = FromWidget(m_hWnd->widget->focusWidget());
    // A focus widget outside the dialog counts as no focus control.
    CWnd* focus = f ? FromHandle(f) : nullptr;
    if (f != nullptr && f != m_hWnd && !IsChild(focus))
        f = nullptr;
    if (msg->wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        // Escape with a disabled Cancel button is swallowed; without any Cancel button IDCANCEL is
        // still sent, with a null handle.
        if (cancel != nullptr && !cancel->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return TRUE;
    }
    if (msg->wParam == VK_RETURN) {
        // A multiline edit with ES_WANTRETURN keeps Enter for itself.
        if (f != nullptr && f->className == "Edit" && (f->style & ES_MULTILINE) && (f->style & ES_WANTRETURN))
            return FALSE;
        UINT id = m_defId;
        CWnd* button = nullptr;
        // A focused push button takes Enter in place of the default button.
        if (f != nullptr && f->className == "Button") {
            DWORD type = f->style & BS_TYPEMASK;
            if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW) {
                id = static_cast<UINT>(f->id);
                button = focus;
            }
        }
        if (button == nullptr)
            button = GetDlgItem(static_cast<int>(id));
        // Enter on a disabled target button is swallowed without a command.
        if (button != nullptr && !button->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
        return TRUE;
    }
    // Every other key goes on to normal processing.
    return FALSE;
}

void CDialog::NextDlgCtrl()
{
    // FALSE means forward; when no next control exists the focus stays where it is.
    if (CWnd* next = GetNextDlgTabItem(GetFocus(), FALSE))
        next->SetFocus();
}

void CDialog::PrevDlgCtrl()
{
    if (CWnd* prev = GetNextDlgTabItem(GetFocus(), TRUE))
        prev->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    // A null control leaves the focus unchanged.
    if (control != nullptr)
        control->SetFocus();
}
