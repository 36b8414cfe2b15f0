/*
 * Keeps a stack of layered popup windows that dim the main window, or the owner's top-level
 * window, behind open dialogs. PushDarkOverlay creates an overlay with CreateOverlay and then
 * hides the previous top. PopDarkOverlay destroys the top, shows the one below again and raises
 * the removed overlay's owner. The overlays are heap objects held by g_DarkOverlays and freed
 * through DestroyOverlay. Each one paints itself dark in OnEraseBkgnd and leaves holes in the
 * colour key for m_clearRects.
 */
#include "ui/markup/DarkWnd.h"

#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/painting/CDC.h"

#include <new>

std::vector<CDarkWnd*> g_DarkOverlays;
CString g_DarkWndClassName;

namespace {

// Nearly black but different from the colour key, so the fill is dimmed by the alpha instead of
// being keyed out.
constexpr COLORREF kDim = 0x020202;
constexpr COLORREF kClear = 0x000000; // the colour key: fully transparent
// Opacity of the dimmed area, 160 of 255.
constexpr BYTE kAlpha = 160;

void DestroyOverlay(CDarkWnd* overlay)
{
    if (overlay == nullptr)
        return;
    if (::IsWindow(overlay->m_hWnd))
        overlay->DestroyWindow();
    delete overlay;
}

} // namespace

BEGIN_MESSAGE_MAP(CDarkWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDarkWnd::CDarkWnd() = default;

CDarkWnd::~CDarkWnd()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CDarkWnd::CreateOverlay(CWnd* owner)
{
    if (g_DarkWndClassName.IsEmpty())
        g_DarkWndClassName = "ZalDarkWnd";
    if (::IsWindow(m_hWnd))
        return TRUE;
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && !::IsWindow(main->m_hWnd))
        main = nullptr;
    if (owner == nullptr || !::IsWindow(owner->m_hWnd))
        owner = main;
    // Without a main window the owner's own top-level window is dimmed.
    CWnd* covered = main != nullptr ? main : owner != nullptr ? owner->GetTopLevelParent() : nullptr;
    if (covered == nullptr || !::IsWindow(covered->m_hWnd))
        return FALSE;
    CRect rect;
    covered->GetWindowRect(&rect);
    // WS_EX_TRANSPARENT together with WS_EX_LAYERED lets mouse input pass through to the windows
    // below. The owner handle makes the popup owned by that window.
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, g_DarkWndClassName, "", WS_POPUP, rect.left,
                  rect.top, rect.Width(), rect.Height(), owner != nullptr ? owner->m_hWnd : nullptr, 0))
        return FALSE;
    ModifyStyle(WS_BORDER, 0);
    SetLayeredWindowAttributes(kClear, kAlpha, LWA_ALPHA | LWA_COLORKEY);
    BringWindowToTop();
    ShowWindow(SW_SHOWNA);
    return TRUE;
}

BOOL CDarkWnd::OnEraseBkgnd(CDC* dc)
{
    if (dc == nullptr)
        return TRUE;
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kDim);
    for (INT_PTR i = 0; i < m_clearRects.GetSize(); ++i) {
        // The clear rectangles are kept in screen coordinates, so each one is converted to the
        // overlay's client coordinates before it is filled.
        CRect r(*m_clearRects.GetRect(i));
        ScreenToClient(&r);
        dc->FillSolidRect(&r, kClear);
    }
    return TRUE;
}

void CDarkWnd::OnDestroy() { CWnd::OnDestroy(); }

BOOL PushDarkOverlay(CWnd* owner)
{
    CDarkWnd* overlay = new (std::nothrow) CDarkWnd;
    if (overlay == nullptr)
        return FALSE;
    if (!overlay->CreateOverlay(owner)) {
        delete overlay;
        return FALSE;
    }
    // The previous overlay is hidden only after the new one was created, so a failed creation
    // leaves it showing.
    if (!g_DarkOverlays.empty() && ::IsWindow(g_DarkOverlays.back()->m_hWnd))
        g_DarkOverlays.back()->ShowWindow(SW_HIDE);
    try {
        g_DarkOverlays.push_back(overlay);
    } catch (const std::bad_alloc&) {
        DestroyOverlay(overlay);
        return FALSE;
    }
    return TRUE;
}

BOOL PopDarkOverlay()
{
    if (g_DarkOverlays.empty())
        return FALSE;
    CDarkWnd* top = g_DarkOverlays.back();
    g_DarkOverlays.pop_back();
    // The owner is read before DestroyOverlay, because the handle is gone afterwards.
    CWnd* parent = ::IsWindow(top->m_hWnd) ? top->GetParent() : nullptr;
    HWND parentHandle = parent != nullptr ? parent->m_hWnd : nullptr;
    DestroyOverlay(top);
    if (!g_DarkOverlays.empty() && ::IsWindow(g_DarkOverlays.back()->m_hWnd))
        g_DarkOverlays.back()->ShowWindow(SW_SHOWNA);
    if (::IsWindow(parentHandle))
        CWnd::FromHandle(parentHandle)->BringWindowToTop();
    return TRUE;
}

void ClearDarkOverlays()
{
    std::vector<CDarkWnd*> overlays;
    // The global is emptied before any window is destroyed, so nothing reached during destruction
    // sees overlays that are being freed.
    overlays.swap(g_DarkOverlays);
    for (CDarkWnd* overlay : overlays)
        DestroyOverlay(overlay);
}
