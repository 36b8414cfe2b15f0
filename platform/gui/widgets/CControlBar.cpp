/*
 * Gives docked bars and dialog bars their window behaviour. CControlBar finds the frame it docks
 * in, handles the idle WM_IDLEUPDATECMDUI pass, and forwards command and notify messages it leaves
 * unhandled to that frame. CDialogBar::Create builds a bar from a dialog template. It makes the
 * template font, converts dialog units to pixels, and creates a hidden child with the template's
 * controls. It then calls OnInitDialog, shows the bar, attaches it to the frame and lays the frame
 * out again.
 */
#include "platform/gui/widgets/CControlBar.h"

#include "platform/core/Resources.h"
#include "platform/core/System.h"
#include "platform/gui/dialogs/CDialog.h"
#include "platform/gui/kernel/WindowImpl_p.h"
#include "platform/gui/widgets/CFrameWnd.h"

#include <cstring>

using namespace Platform::Win;

CControlBar::~CControlBar()
{
    // A bar still alive when its object is destroyed takes its window down with it.
    if (IsLive(m_hWnd))
        DestroyWindow();
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    // By default the bar keeps its current window size on either side.
    CRect rc;
    GetWindowRect(&rc);
    return CSize(rc.Width(), rc.Height());
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    CWnd* parent = GetParent();
    // The parent is the frame when it is one; otherwise the parent's own frame is used. A bar
    // without a parent has no frame.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent))
        return frame;
    return parent != nullptr ? parent->GetParentFrame() : nullptr;
}

void CControlBar::AttachToFrame()
{
    if (CFrameWnd* frame = GetDockingFrame())
        frame->AddControlBar(this);
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_IDLEUPDATECMDUI) {
        // Only visible bars with a frame update their controls. The message is always consumed and
        // returns 0.
        if (CFrameWnd* frame = GetDockingFrame(); frame != nullptr && IsWindowVisible())
            OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
        *result = 0;
        return TRUE;
    }
    // The bar's own handlers come first; only what they leave goes on to the frame.
    if (CWnd::OnWndMsg(message, wParam, lParam, result))
        return TRUE;
    // What the bar leaves of its controls' commands and notifications is the frame's.
    if (message == WM_COMMAND || message == WM_NOTIFY)
        if (CFrameWnd* frame = GetDockingFrame()) {
            *result = frame->SendMessage(message, wParam, lParam);
            return TRUE;
        }
    return FALSE;
}

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id)
{
    const Resources::DialogTemplate* t = Resources::FindDialog(templateId);
    // Creation fails without a template or a live parent, and also when this bar already has a
    // live window.
    if (t == nullptr || parent == nullptr || !IsLive(parent->m_hWnd) || IsLive(m_hWnd))
        return FALSE;
    m_nIDTemplate = templateId;
    // Only the alignment bits of style are kept as the bar style.
    m_dwStyle = style & CBRS_ALIGN_ANY;
    int points = t->pointSize > 0 ? t->pointSize : 8;
    const char* face = t->faceName && *t->faceName ? t->faceName : "MS Shell Dlg";
    LOGFONT lf;
    // A negative height asks for a character height. At 96 dpi, 8 points give MulDiv(8, 96, 72) =
    // 11, so lfHeight is -11.
    lf.lfHeight = -MulDiv(points, Platform::GetScreenDpi(), 72);
    lf.lfWeight = t->weight ? t->weight : FW_NORMAL;
    lf.lfItalic = static_cast<BYTE>(t->italic ? 1 : 0);
    lf.lfCharSet = static_cast<BYTE>(t->charset);
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    CSize base = CDialog::BaseUnitsOf(points, face, lf.lfWeight, lf.lfItalic);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. Example with base 6×13: cx 100 → 150 pixels, cy 40 → 65 pixels.
    auto mapX = [&](int v) { return MulDiv(v, base.cx, 4); };
    auto mapY = [&](int v) { return MulDiv(v, base.cy, 8); };
    m_sizeDefault = CSize(mapX(t->cx), mapY(t->cy));
    // The template makes an invisible child; the bar shows once its controls are there.
    DWORD winStyle = WS_CHILD | WS_CLIPSIBLINGS;
    if (!CreateEx(0, "#32770", t->caption, winStyle, 0, 0, m_sizeDefault.cx, m_sizeDefault.cy, parent->m_hWnd, id))
        return FALSE;
    // The handle is kept so each later step can check the window survived creating controls and
    // OnInitDialog.
    HWND self = m_hWnd;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
    // Each control is created as a child of the bar, placed in pixels and given the bar's font.
    for (std::size_t i = 0; i < t->count && IsLive(self); ++i) {
        const Resources::DialogItem& it = t->items[i];
        HWND c = ::CreateWindowEx(it.exStyle, it.className, it.text, it.style | WS_CHILD, mapX(it.x), mapY(it.y),
                                  mapX(it.cx), mapY(it.cy), self, static_cast<UINT_PTR>(it.id));
        if (c != nullptr)
            ::SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
    }
    if (!IsLive(self))
        return FALSE;
    OnInitDialog();
    if (!IsLive(self))
        return FALSE;
    // SW_SHOWNA shows the bar without activating it.
    ShowWindow(SW_SHOWNA);
    AttachToFrame();
    // The frame is laid out again so the new bar takes its place around the view.
    if (CFrameWnd* frame = GetDockingFrame())
        frame->RecalcLayout();
    return IsLive(self);
}

CSize CDialogBar::CalcFixedLayout(BOOL, BOOL)
{
    // A dialog bar always takes its template size, whatever the side.
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    UpdateDialogControls(target, disableIfNoHandler);
}
