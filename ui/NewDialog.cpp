/*
 * Implements the shared dialog base. OnInitDialog translates the caption and child texts, may give
 * the dialog its own font, and measures that font on the screen to get dialog units. It widens low
 * text controls and check boxes whose text would not fit, records the frame, help, footer and
 * panel children, and rescales bitmap statics above 100 dpi. It then passes a CSkinInfo to the
 * skinner hook. PaintBackground serves both erasing and the background-request message, and
 * owner-drawn statics take surround or panel colours by position. The help panel shows focus hints
 * and collapses through the shared g_HelpPanelOn flag; LayoutHelpPanel does nothing until
 * OnInitDialog has found a help child.
 */
#include "ui/NewDialog.h"

#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/WinHelpers.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/widgets/CButton.h"
#include "platform/gui/widgets/CComboBox.h"
#include "platform/gui/widgets/CEdit.h"
#include "platform/gui/widgets/CStatic.h"
#include "ui/BitmapDC.h"
#include "ui/NewBitmapX.h"
#include "ui/ReportRowHeight.h"
#include "ui/Theme.h"
#include "ui/markup/DarkWnd.h"
#include "ui/skin/DialogSkinner.h"
#include "ui/skin/MarkupLabel.h"
#include "ui/menus/MetroMenu.h"

#include <algorithm>
#include <memory>
#include <utility>

// Nonzero means expanded. OnToggleHelp flips it for the whole process, so every later
// LayoutHelpPanel call in any dialog follows the last toggle.
int g_HelpPanelOn = 1;

namespace {

// Compared with g_CurrentLanguage: this language always gets a font made here and its own
// measuring character set.
constexpr int kPolish = 6;
constexpr COLORREF kErrorColor = 0xD6D6FF;
// Handed to the label drawer instead of a flat colour for statics that sit on a styled surround.
constexpr COLORREF kTransparentBackground = 0x010101;
constexpr COLORREF kGrayText = 0x6D6D6D;
// Pixel width of a collapsed help panel, passed through ScaleSizeForDpi before use.
constexpr int kCollapsedHelpWidth = 20;

// A function-local static, so the default hook is built on first use; SetDialogSkinnerHook swaps
// the value stored here.
DialogSkinnerHook& SkinnerHook()
{
    static DialogSkinnerHook hook = [](CNewDialog* dialog, CSkinInfo& info) { SkinDialogControls(dialog, info); };
    return hook;
}

// The window rectangle of a child in the dialog's client coordinates.
CRect ChildRect(const CWnd* dialog, const CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    return r;
}

// A white-frame static becomes a panel rectangle only with one of these ids; a frame with any
// other id stays visible.
bool IsStaticId(int id) { return id == IDC_STATIC || id == 0xFFFF; }

} // namespace

// std::exchange stores the new hook and returns the old one so a caller can put it back.
// OnInitDialog tests the hook before calling it, so an empty one skips skinning.
DialogSkinnerHook SetDialogSkinnerHook(DialogSkinnerHook hook) { return std::exchange(SkinnerHook(), std::move(hook)); }

// The control holds only the handle; the vector keeps the bitmap alive until the dialog object is
// destroyed.
void CNewDialog::KeepBitmap(std::unique_ptr<CNewBitmapX> bitmap) { m_scaledBitmaps.push_back(std::move(bitmap)); }

BEGIN_MESSAGE_MAP(CNewDialog, CDialog)
    ON_WM_MEASUREITEM()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_DRAWITEM()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_PAINT_BACKGROUND_REQUEST, OnPaintBackgroundRequest)
    ON_COMMAND(IDC_NEW_HELP, OnToggleHelp)
END_MESSAGE_MAP()

CNewDialog::CNewDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent)
{
    InitColors();
    m_surroundTextColor = GetThemeColor(60);
    m_dimOwner = GetThemeValue(7) != 0;
}

// Without a template the surround text uses the same theme colour as the panel text, and the owner
// is never dimmed.
CNewDialog::CNewDialog()
{
    InitColors();
    m_surroundTextColor = GetThemeColor(5);
    m_dimOwner = FALSE;
}

CNewDialog::~CNewDialog() = default;

void CNewDialog::InitColors()
{
    m_surroundColor = GetThemeColor(3);
    m_panelColor = GetThemeColor(4);
    m_borderColor = GetThemeColor(6);
    m_panelTextColor = GetThemeColor(5);
    m_pairColor1 = GetThemeColor(39);
    m_pairColor2 = GetThemeColor(40);
    m_surroundStyle = GetThemeValue(THEME_VALUE_SURROUND_STYLE);
}

// n is in eighths of a vertical dialog unit: with m_dialogUnitY 20, n 12 gives 30. Before
// OnInitDialog sets the unit it is 0, and n comes back unchanged.
int CNewDialog::ScaleVertUnits(int n) const { return m_dialogUnitY == 0 ? n : MulDiv(n, m_dialogUnitY, 8); }

void CNewDialog::FocusControl(CWnd* control)
{
    if (control)
        GotoDlgCtrl(control);
}

// A dpi below 96 counts as 96. At 96 the units come from the font metrics; above it they come from
// dpi alone, so 144 dpi gives (9, 22).
CSize CNewDialog::DialogUnitsFor(int dpi, const TEXTMETRIC& tm)
{
    dpi = std::max(96, dpi);
    if (dpi == 96)
        return CSize(tm.tmAveCharWidth, tm.tmHeight);
    return CSize(dpi * 6 / 96, dpi * 15 / 96);
}

CString CNewDialog::StripLayoutTags(const CString& text)
{
    // Every occurrence of each listed tag is removed; any other text stays as it is.
    CString s = text;
    for (const char* tag : {"<htext>", "<text>", "<html>", "<line>", "<strong>", "</strong>", "</big>", "<link>", "</link>"})
        s.Replace(tag, "");
    return s;
}

bool CNewDialog::WidthCheckApplies(int height, const TEXTMETRIC& tm, bool checkBox, bool hasText, bool comboBox)
{
    // The child must be lower than 7/4 of the font height: with tmHeight 16, lower than 28 pixels.
    return height < tm.tmHeight * 7 / 4 && (checkBox || hasText) && !comboBox;
}

int CNewDialog::WidthNeeded(int textWidth, int zeroWidth, bool hasText, bool checkBox, const TEXTMETRIC& tm)
{
    // The width of one "0" is slack beyond the text. Example: text 100, zero 7, check box,
    // tmHeight 16, tmAveCharWidth 7 gives 107 + 16 + 14 = 137. A check box without text needs
    // tmHeight alone.
    int width = hasText ? textWidth + zeroWidth : 0;
    if (checkBox)
        width += tm.tmHeight + (hasText ? 2 * tm.tmAveCharWidth : 0);
    return width;
}

BOOL CNewDialog::OnInitDialog()
{
    // Pages never dim. m_pushedOverlay records a successful push so that OnDestroy pops only that
    // one.
    if (m_dimOwner && !m_isPage)
        m_pushedOverlay = PushDarkOverlay(GetParent()) != FALSE;
    CDialog::OnInitDialog();

    const int language = g_CurrentLanguage;
    // The same flag later decides whether each child's text is translated.
    const bool translate = language != 0 && GetLanguageTable().IsLoaded();
    if (translate) {
        CString caption;
        GetWindowText(caption);
        SetWindowText(GetLanguageTable().Translate(caption, language));
    }

    // The template font stays on current systems; Polish needs its character set.
    if (GetWindowsVersion() <= 5 || language == kPolish) {
        // Any earlier font is dropped first, so a second initialisation replaces it instead of
        // keeping it.
        m_ownFont.DeleteObject();
        if (m_ownFont.CreateLocalizedPointFont(90, GetUiFontName(), nullptr))
            SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ownFont)), TRUE);
    }
    // If no usable font is found, m_logFont falls back to the 9-point user-interface font; the
    // skinner and owner-drawn labels rely on it being filled.
    CFont* dialogFont = HasOwnFont() ? &m_ownFont : GetFont();
    if (!dialogFont || !dialogFont->GetSafeHandle() || !dialogFont->GetLogFont(&m_logFont))
        GetUiPointFontLogFont(&m_logFont, 90);

    LOGFONT measureLf = m_logFont;
    if (language == kPolish)
        measureLf.lfCharSet = 238;
    CFont measureFont;
    measureFont.CreateFontIndirect(&measureLf);
    // Measured on the screen: the window's own DC is a picture of the whole
    // window, made and cleared for nothing but the measuring, and the screen
    // has the same resolution; the font is the one selected here.
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC* dc = &screen;
    CFont* oldFont = dc->SelectObject(&measureFont);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    m_screenDpi = std::max(96, dc->GetDeviceCaps(LOGPIXELSX));
    CSize units = DialogUnitsFor(m_screenDpi, tm);
    m_dialogUnitX = units.cx;
    m_dialogUnitY = units.cy;
    const int zeroWidth = dc->GetTextExtent("0", 1).cx;

    CRect client;
    GetClientRect(&client);
    // The children are collected first, so the walk of the sibling chain ends before the loop
    // moves, hides or subclasses any of them.
    std::vector<CWnd*> children;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        children.push_back(child);

    for (CWnd* child : children) {
        if (HasOwnFont())
            child->SetFont(&m_ownFont);
        const int id = child->GetDlgCtrlID();
        // The frame's client area is converted to dialog coordinates and hidden; PaintBackground
        // draws it as a rounded rectangle instead.
        if (id == IDC_NEW_FRAME) {
            CRect r;
            child->GetClientRect(&r);
            child->ClientToScreen(&r);
            ScreenToClient(&r);
            m_frameRect = r;
            child->ShowWindow(SW_HIDE);
        } else if (id == IDC_NEW_HELP) {
            m_helpPanel = child;
            // Only a button child that subclasses successfully becomes m_helpCtrl; otherwise the
            // child is used as it is.
            if (dynamic_cast<CButton*>(child) && m_helpCtrl.SubclassWindow(child->m_hWnd))
                m_helpPanel = &m_helpCtrl;
            CString text;
            child->GetWindowText(text);
            if (text.Find("<help>") >= 0) {
                text.Replace("<help>", "");
                child->SetWindowText(text);
            }
            // Text left after removing the marker makes the panel fixed, so OnCommand never writes
            // focus hints into it.
            if (!text.IsEmpty())
                m_helpTextFixed = TRUE;
            m_helpPresent = TRUE;
            CRect panel, dialog;
            child->GetWindowRect(&panel);
            GetWindowRect(&dialog);
            // Panel and dialog widths are kept as the expanded sizes for LayoutHelpPanel.
            m_helpPanelWidth = panel.Width();
            m_dialogWidth = dialog.Width();
        } else if (id == IDC_NEW_FOOTER) {
            // The footer spans the full client width, from the child's top to the client bottom.
            m_footerRect = client;
            m_footerRect.top = ChildRect(this, child).top;
            child->ShowWindow(SW_HIDE);
        }

        // Special children also go through the width check below.
        CRect rect = ChildRect(this, child);
        const DWORD style = child->GetStyle();
        const bool checkBox = dynamic_cast<CButton*>(child) &&
                              ((style & BS_TYPEMASK) == BS_CHECKBOX || (style & BS_TYPEMASK) == BS_AUTOCHECKBOX);
        CString text;
        child->GetWindowText(text);
        if (translate)
            text = GetLanguageTable().Translate(text, language);

        int width = rect.Width();
        if (!m_isPage && WidthCheckApplies(rect.Height(), tm, checkBox, !text.IsEmpty(), dynamic_cast<CComboBox*>(child))) {
            CString measured = StripLayoutTags(text);
            int textWidth = measured.IsEmpty() ? 0 : dc->GetTextExtent(measured).cx;
            width = std::max(width, WidthNeeded(textWidth, zeroWidth, !measured.IsEmpty(), checkBox, tm));
        }
        // The translated text is measured first and set afterwards.
        if (translate)
            child->SetWindowText(text);
        // Controls only grow: the left edge, top and height stay the same.
        if (width > rect.Width())
            child->MoveWindow(rect.left, rect.top, width, rect.Height(), TRUE);

        if (dynamic_cast<CStatic*>(child)) {
            const DWORD type = style & SS_TYPEMASK;
            if (type == SS_WHITEFRAME && IsStaticId(id)) {
                m_panelRects.Add(rect);
                child->ShowWindow(SW_HIDE);
            } else if (type == SS_BITMAP && m_screenDpi > 100) {
                HBITMAP h = reinterpret_cast<HBITMAP>(child->SendMessage(STM_GETIMAGE, 0));
                CBitmap* source = h ? CBitmap::FromHandle(h) : nullptr;
                auto scaled = std::make_unique<CNewBitmapX>();
                if (source && CopyBitmap(nullptr, source, scaled.get())) {
                    CSize size = scaled->GetSize();
                    if (scaled->ScaleTo(MASK_COLOR, -1, size.cy * m_screenDpi / 96)) {
                        child->SendMessage(STM_SETIMAGE, 0,
                                           reinterpret_cast<LPARAM>(static_cast<HBITMAP>(*scaled)));
                        // The static receives only the handle, so the dialog owns the scaled
                        // bitmap.
                        m_scaledBitmaps.push_back(std::move(scaled));
                    }
                }
            }
        }
    }
    // The previous font goes back into the screen DC before measureFont and screen go out of
    // scope.
    dc->SelectObject(oldFont);

    CSkinInfo info;
    // The frame comes first and the panels after it, the order CSkinInfo documents.
    if (!m_frameRect.IsRectEmpty())
        info.rects.push_back(m_frameRect);
    for (INT_PTR i = 0; i < m_panelRects.GetSize(); ++i)
        info.rects.push_back(*m_panelRects.GetRect(i));
    info.panelColor = m_panelColor;
    info.panelTextColor = m_panelTextColor;
    info.surroundColor = m_surroundColor;
    info.surroundTextColor = m_surroundTextColor;
    info.pairColor1 = m_pairColor1;
    info.pairColor2 = m_pairColor2;
    info.borderColor = m_borderColor;
    info.skinButtons = m_skinButtons;
    info.skinLists = m_skinLists;
    info.skinComboBoxes = m_skinComboBoxes;
    info.isPage = m_isPage;
    info.surroundStyle = m_surroundStyle;
    // A pointer, so the skinner can write the main list id back into the dialog.
    info.mainListId = &m_mainListId;
    info.font = &m_logFont;
    if (SkinnerHook())
        SkinnerHook()(this, info);

    // The skinner still saw the original style; without a frame the style is cleared afterwards,
    // so painting and labels use a flat surround.
    if (m_frameRect.IsRectEmpty())
        m_surroundStyle = 0;
    m_initialised = TRUE;
    // Member data is pushed into the controls only after they have been translated and skinned.
    UpdateData(FALSE);
    if (m_helpPresent)
        LayoutHelpPanel();
    // Raised to the top of the Z order after the overlay pushed at the start.
    if (m_dimOwner && !m_isPage)
        BringWindowToTop();
    return TRUE;
}

void CNewDialog::OnDestroy()
{
    // Only an overlay of our own comes off the stack.
    if (m_pushedOverlay)
        PopDarkOverlay();
    // Cleared so a repeated OnDestroy pops nothing.
    m_pushedOverlay = false;
    CDialog::OnDestroy();
}

void CNewDialog::PaintBackground(CDC* dc, const RECT& clip)
{
    if (!dc)
        return;
    // RestoreDC removes the clip and deselects the pen and brush before these locals are destroyed
    // at the end of the function.
    const int saved = dc->SaveDC();
    // An empty clip means the whole client area.
    if (!CRect(clip).IsRectEmpty())
        dc->IntersectClipRect(&clip);
    CPen pen(PS_SOLID, 1, m_borderColor);
    CBrush brush(m_panelColor);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    CRect client;
    GetClientRect(&client);

    if (GetThemeValue(THEME_VALUE_UI_MODE) >= 1) {
        if (m_panelRects.GetSize() > 0) {
            // Panels are drawn into a memory bitmap over the surround and copied in one step, with
            // corner radius 5.
            CBitmapDC memory(dc, client.Width(), client.Height());
            memory.FillSolidRect(&client, m_surroundColor);
            CPen* oldPen = memory.SelectObject(&pen);
            CBrush* oldBrush = memory.SelectObject(&brush);
            for (INT_PTR i = 0; i < m_panelRects.GetSize(); ++i) {
                const RECT& r = *m_panelRects.GetRect(i);
                memory.RoundRect(r.left, r.top, r.right, r.bottom, 5, 5);
            }
            memory.SelectObject(oldPen);
            memory.SelectObject(oldBrush);
            memory.DrawTo(dc, client.left, client.top);
        } else {
            dc->FillSolidRect(&client, m_panelColor);
        }
        if (!m_footerRect.IsRectEmpty()) {
            // The footer line is drawn with the border pen.
            dc->MoveTo(m_footerRect.left, m_footerRect.top);
            dc->LineTo(m_footerRect.right, m_footerRect.top);
        }
    } else if (m_frameRect.IsRectEmpty()) {
        dc->FillSolidRect(&client, m_panelColor);
        if (!m_footerRect.IsRectEmpty()) {
            CRect below = m_footerRect;
            dc->FillSolidRect(&below, 0xF0F0F0);
            CRect line(below.left, below.top, below.right, below.top + 1);
            dc->FillSolidRect(&line, 0xDFDFDF);
        }
    } else {
        // The gradient runs from the surround colour down to white; pages always get a flat fill.
        if (m_surroundStyle && !m_isPage)
            FillGradientV(dc, client.left, client.top, client.right, client.bottom, m_surroundColor, RGB(255, 255, 255));
        else
            dc->FillSolidRect(&client, m_surroundColor);
        dc->RoundRect(m_frameRect.left, m_frameRect.top, m_frameRect.right, m_frameRect.bottom, 10, 10);
    }
    dc->RestoreDC(saved);
}

// By default the hint stays as loaded; derived dialogs may rewrite or empty it.
void CNewDialog::OnFocusHint(int /*controlId*/, CString& /*text*/) {}

BOOL CNewDialog::OnEraseBkgnd(CDC* dc)
{
    // An empty rectangle means no clip; returning TRUE tells Windows the background is erased.
    PaintBackground(dc, CRect());
    return TRUE;
}

LRESULT CNewDialog::OnPaintBackgroundRequest(WPARAM /*wParam*/, LPARAM lParam)
{
    // A null LPARAM paints the whole client area; the window DC is released on the same path.
    const RECT* rect = reinterpret_cast<const RECT*>(lParam);
    CDC* dc = GetDC();
    if (dc) {
        PaintBackground(dc, rect ? *rect : CRect());
        ReleaseDC(dc);
    }
    return 0;
}

bool CNewDialog::OnSurround(POINT p) const
{
    // Outside the frame counts as surround; with panels present, so does a point inside none of
    // them. With neither frame nor panels, the point is always on the panel.
    if (!m_frameRect.IsRectEmpty() && !m_frameRect.PtInRect(p))
        return true;
    return m_panelRects.GetSize() > 0 && m_panelRects.HitTest(p) < 0;
}

void CNewDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT dis)
{
    if (!dis)
        return;
    if (dis->CtlType == ODT_MENU) {
        if (CMetroMenu* menu = SetActiveMetroMenu(nullptr, FALSE))
            menu->DrawItem(dis);
        return;
    }
    if (dis->CtlType != ODT_STATIC) {
        CDialog::OnDrawItem(id, dis);
        return;
    }
    CWnd* control = CWnd::FromHandle(dis->hwndItem);
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!control || !dc)
        return;
    LOGFONT lf{};
    CFont* font = HasOwnFont() ? &m_ownFont : GetFont();
    if (!font || !font->GetSafeHandle() || !font->GetLogFont(&lf))
        GetUiPointFontLogFont(&lf, 90);

    // Only the control's top-left corner decides between surround and panel colours.
    CRect rect = ChildRect(this, control);
    const bool surround = OnSurround(rect.TopLeft());
    COLORREF background = surround ? m_surroundColor : m_panelColor;
    COLORREF textColor = surround ? m_surroundTextColor : m_panelTextColor;
    // A disabled control always uses the fixed grey, whatever the theme.
    if (!control->IsWindowEnabled())
        textColor = kGrayText;
    if (surround && m_surroundStyle)
        background = kTransparentBackground;
    CString text;
    control->GetWindowText(text);
    DrawMarkupLabel(dc, text, background, textColor, 0, &lf, FALSE, 0, dis->rcItem);
}

void CNewDialog::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis)
{
    if (mis != nullptr && mis->CtlType == ODT_MENU)
        if (CMetroMenu* menu = SetActiveMetroMenu(nullptr, FALSE))
            menu->MeasureItem(mis);
    // Every skinned list style draws its rows at the report lists' height (the
    // virtual list of style 2 has no height of its own).
    if (mis != nullptr && mis->CtlType == ODT_LISTVIEW && m_skinLists && GetThemeValue(THEME_VALUE_LIST_STYLE) != 0) {
        // Rows get the report lists' height, and the base handler is skipped.
        mis->itemHeight = static_cast<UINT>(GetReportRowHeight());
        return;
    }
    CDialog::OnMeasureItem(id, mis);
}

HBRUSH CNewDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
    CWnd* focus = CWnd::GetFocus();
    // The base brush is kept unless the control being coloured shares its id with the focused
    // window and is a child of this dialog.
    if (!dc || !wnd || !focus || wnd == this || focus->GetDlgCtrlID() != wnd->GetDlgCtrlID() || !IsChild(wnd))
        return brush;
    // Both brushes are created once, on first need; later changes to theme colour 63 do not reach
    // m_focusBrush.
    if (!m_focusBrush.GetSafeHandle())
        m_focusBrush.CreateSolidBrush(GetThemeColor(63));
    if (!m_errorBrush.GetSafeHandle())
        m_errorBrush.CreateSolidBrush(kErrorColor);
    // Multiline edits always keep the base colours.
    if (dynamic_cast<CEdit*>(wnd) && (wnd->GetStyle() & ES_MULTILINE))
        return brush;
    // The error control takes precedence over the focus colour.
    if (m_errorControlId != 0 && wnd->GetDlgCtrlID() == m_errorControlId) {
        dc->SetBkColor(kErrorColor);
        return m_errorBrush;
    }
    // When this theme colour is white, the focused control keeps the base brush.
    if (GetThemeColor(63) != 0xFFFFFF) {
        dc->SetBkColor(GetThemeColor(63));
        return m_focusBrush;
    }
    return brush;
}

BOOL CNewDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Hints apply only to control notifications from ids 1000 to 1999 when an edit or combo box
    // gains focus. The string resource with the control's id is the hint, and an empty result
    // leaves the previous text.
    if (m_helpPresent && m_helpPanel && lParam != 0 && !m_helpTextFixed && id >= 1000 && id <= 1999 &&
        (code == EN_SETFOCUS || code == CBN_SETFOCUS)) {
        CString hint;
        (void)LoadTranslatedString(hint, static_cast<UINT>(id));
        OnFocusHint(id, hint);
        if (!hint.IsEmpty())
            m_helpPanel->SetWindowText(hint);
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CNewDialog::OnToggleHelp()
{
    // The shared flag flips first, so this dialog and any later ones lay out alike.
    g_HelpPanelOn = !g_HelpPanelOn;
    LayoutHelpPanel();
}

void CNewDialog::LayoutHelpPanel()
{
    if (!m_helpPresent || !m_helpPanel || !::IsWindow(m_helpPanel->m_hWnd))
        return;
    m_helpCollapsed = !g_HelpPanelOn;
    if (m_helpPanel == &m_helpCtrl)
        m_helpCtrl.m_collapsed = m_helpCollapsed;
    // Only the width is scaled; the height slot is a throwaway.
    int collapsed = kCollapsedHelpWidth;
    int unused = 0;
    ScaleSizeForDpi(collapsed, unused);
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOREDRAW;
    CRect panel = ChildRect(this, m_helpPanel);
    CRect dialog;
    GetWindowRect(&dialog);
    // Collapsing narrows the panel and then the dialog by the difference: dialog 600, panel 200,
    // collapsed 20 gives 420. Expanding widens the dialog before the panel grows back.
    if (m_helpCollapsed) {
        m_helpPanel->SetWindowPos(nullptr, panel.left, panel.top, collapsed, panel.Height(), flags);
        SetWindowPos(nullptr, 0, 0, m_dialogWidth + collapsed - m_helpPanelWidth, dialog.Height(), flags | SWP_NOMOVE);
    } else {
        SetWindowPos(nullptr, 0, 0, m_dialogWidth, dialog.Height(), flags | SWP_NOMOVE);
        m_helpPanel->SetWindowPos(nullptr, panel.left, panel.top, m_helpPanelWidth, panel.Height(), flags);
    }
    // Moves use SWP_NOREDRAW, so both windows are repainted here in one pass.
    m_helpPanel->Invalidate();
    Invalidate();
    UpdateWindow();
}
