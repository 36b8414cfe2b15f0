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

#include <algorithm>
#include <memory>
#include <utility>

int g_HelpPanelOn = 1;

namespace {

constexpr int kPolish = 6;
constexpr COLORREF kErrorColor = 0xD6D6FF;
constexpr COLORREF kTransparentBackground = 0x010101;
constexpr COLORREF kGrayText = 0x6D6D6D;
constexpr int kCollapsedHelpWidth = 20;

DialogSkinnerHook& SkinnerHook()
{
    static DialogSkinnerHook hook;
    return hook;
}

DarkOverlayHook& OverlayHook()
{
    static DarkOverlayHook hook;
    return hook;
}

// Without the markup renderer: the text without its tags, headings bold and larger.
void DrawPlainLabel(CDC* dc, const CString& text, COLORREF background, COLORREF textColor, UINT format,
                    const LOGFONT& lf, const RECT& rc)
{
    if (background != kTransparentBackground)
        dc->FillSolidRect(&rc, background);
    std::string in = text.GetString();
    bool heading = in.find("<h1>") != std::string::npos || in.find("<big>") != std::string::npos;
    bool bold = heading || in.find("<b>") != std::string::npos;
    bool blue = in.find("<blue>") != std::string::npos;
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '<') {
            size_t end = in.find('>', i);
            if (end != std::string::npos) {
                if (in.compare(i, end - i + 1, "<br>") == 0)
                    out += '\n';
                i = end;
                continue;
            }
        }
        out += in[i];
    }
    LOGFONT f = lf;
    if (bold)
        f.lfWeight = FW_BOLD;
    if (heading)
        f.lfHeight = f.lfHeight * 3 / 2;
    CFont font;
    font.CreateFontIndirect(&f);
    int saved = dc->SaveDC();
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(blue ? RGB(0x1F, 0x5F, 0xA8) : textColor);
    RECT r = rc;
    dc->DrawText(out.c_str(), -1, &r, format | DT_WORDBREAK | DT_NOPREFIX);
    dc->RestoreDC(saved);
}

MarkupLabelHook& LabelHook()
{
    static MarkupLabelHook hook = DrawPlainLabel;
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

bool IsStaticId(int id) { return id == IDC_STATIC || id == 0xFFFF; }

} // namespace

DialogSkinnerHook SetDialogSkinnerHook(DialogSkinnerHook hook) { return std::exchange(SkinnerHook(), std::move(hook)); }

MarkupLabelHook SetMarkupLabelHook(MarkupLabelHook hook)
{
    if (!hook)
        hook = DrawPlainLabel;
    return std::exchange(LabelHook(), std::move(hook));
}

DarkOverlayHook SetDarkOverlayHook(DarkOverlayHook hook) { return std::exchange(OverlayHook(), std::move(hook)); }

void SkinStaticsAsOwnerDrawn(CNewDialog* dialog, CSkinInfo& info)
{
    for (CWnd* child = dialog->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        const DWORD style = child->GetStyle();
        if (!dynamic_cast<CStatic*>(child) || !(style & WS_VISIBLE))
            continue;
        const DWORD type = style & SS_TYPEMASK;
        if (type <= SS_RIGHT || type == SS_LEFTNOWORDWRAP) {
            child->ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
            continue;
        }
        if (type != SS_BITMAP)
            continue;
        // The mask colour takes the colour of what lies behind the picture.
        HBITMAP h = reinterpret_cast<HBITMAP>(child->SendMessage(STM_GETIMAGE, 0));
        auto shown = std::make_unique<CNewBitmapX>();
        if (!h || !CopyBitmap(nullptr, CBitmap::FromHandle(h), shown.get()))
            continue;
        CRect rect = ChildRect(dialog, child);
        bool onPanel = info.rects.empty();
        for (const RECT& r : info.rects)
            onPanel = onPanel || CRect(r).PtInRect(rect.TopLeft());
        shown->ReplaceTransparentColor(MASK_COLOR, onPanel ? info.panelColor : info.surroundColor);
        child->SendMessage(STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(*shown)));
        dialog->KeepBitmap(std::move(shown));
    }
}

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

int CNewDialog::ScaleVertUnits(int n) const { return m_dialogUnitY == 0 ? n : MulDiv(n, m_dialogUnitY, 8); }

void CNewDialog::FocusControl(CWnd* control)
{
    if (control)
        GotoDlgCtrl(control);
}

CSize CNewDialog::DialogUnitsFor(int dpi, const TEXTMETRIC& tm)
{
    dpi = std::max(96, dpi);
    if (dpi == 96)
        return CSize(tm.tmAveCharWidth, tm.tmHeight);
    return CSize(dpi * 6 / 96, dpi * 15 / 96);
}

CString CNewDialog::StripLayoutTags(const CString& text)
{
    CString s = text;
    for (const char* tag : {"<htext>", "<text>", "<html>", "<line>", "<strong>", "</strong>", "</big>", "<link>", "</link>"})
        s.Replace(tag, "");
    return s;
}

bool CNewDialog::WidthCheckApplies(int height, const TEXTMETRIC& tm, bool checkBox, bool hasText, bool comboBox)
{
    return height < tm.tmHeight * 7 / 4 && (checkBox || hasText) && !comboBox;
}

int CNewDialog::WidthNeeded(int textWidth, int zeroWidth, bool hasText, bool checkBox, const TEXTMETRIC& tm)
{
    int width = hasText ? textWidth + zeroWidth : 0;
    if (checkBox)
        width += tm.tmHeight + (hasText ? 2 * tm.tmAveCharWidth : 0);
    return width;
}

BOOL CNewDialog::OnInitDialog()
{
    if (m_dimOwner && !m_isPage && OverlayHook()) {
        OverlayHook()(GetParent(), true);
        m_pushedOverlay = true;
    }
    CDialog::OnInitDialog();

    const int language = g_CurrentLanguage;
    const bool translate = language != 0 && GetLanguageTable().IsLoaded();
    if (translate) {
        CString caption;
        GetWindowText(caption);
        SetWindowText(GetLanguageTable().Translate(caption, language));
    }

    // The template font stays on current systems; Polish needs its character set.
    if (GetWindowsVersion() <= 5 || language == kPolish) {
        m_ownFont.DeleteObject();
        if (m_ownFont.CreateLocalizedPointFont(90, GetUiFontName(), nullptr))
            SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ownFont)), TRUE);
    }
    CFont* dialogFont = HasOwnFont() ? &m_ownFont : GetFont();
    if (!dialogFont || !dialogFont->GetSafeHandle() || !dialogFont->GetLogFont(&m_logFont))
        GetUiPointFontLogFont(&m_logFont, 90);

    LOGFONT measureLf = m_logFont;
    if (language == kPolish)
        measureLf.lfCharSet = 238;
    CFont measureFont;
    measureFont.CreateFontIndirect(&measureLf);
    CDC* dc = GetDC();
    CDC screen;
    if (!dc) {
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        dc = &screen;
    }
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
    std::vector<CWnd*> children;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        children.push_back(child);

    for (CWnd* child : children) {
        if (HasOwnFont())
            child->SetFont(&m_ownFont);
        const int id = child->GetDlgCtrlID();
        if (id == IDC_NEW_FRAME) {
            CRect r;
            child->GetClientRect(&r);
            child->ClientToScreen(&r);
            ScreenToClient(&r);
            m_frameRect = r;
            child->ShowWindow(SW_HIDE);
        } else if (id == IDC_NEW_HELP) {
            m_helpPanel = child;
            CString text;
            child->GetWindowText(text);
            if (text.Find("<help>") >= 0) {
                text.Replace("<help>", "");
                child->SetWindowText(text);
            }
            if (!text.IsEmpty())
                m_helpTextFixed = TRUE;
            m_helpPresent = TRUE;
            CRect panel, dialog;
            child->GetWindowRect(&panel);
            GetWindowRect(&dialog);
            m_helpPanelWidth = panel.Width();
            m_dialogWidth = dialog.Width();
        } else if (id == IDC_NEW_FOOTER) {
            m_footerRect = client;
            m_footerRect.top = ChildRect(this, child).top;
            child->ShowWindow(SW_HIDE);
        }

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
        if (translate)
            child->SetWindowText(text);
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
                        m_scaledBitmaps.push_back(std::move(scaled));
                    }
                }
            }
        }
    }
    dc->SelectObject(oldFont);
    if (dc != &screen)
        ReleaseDC(dc);

    CSkinInfo info;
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
    info.mainListId = &m_mainListId;
    info.logFont = m_logFont;
    if (SkinnerHook())
        SkinnerHook()(this, info);

    if (m_frameRect.IsRectEmpty())
        m_surroundStyle = 0;
    m_initialised = TRUE;
    UpdateData(FALSE);
    if (m_helpPresent)
        LayoutHelpPanel();
    if (m_dimOwner && !m_isPage)
        BringWindowToTop();
    return TRUE;
}

void CNewDialog::OnDestroy()
{
    if (m_pushedOverlay && OverlayHook())
        OverlayHook()(GetParent(), false);
    m_pushedOverlay = false;
    CDialog::OnDestroy();
}

void CNewDialog::PaintBackground(CDC* dc, const RECT& clip)
{
    if (!dc)
        return;
    const int saved = dc->SaveDC();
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
        if (m_surroundStyle && !m_isPage)
            FillGradientV(dc, client.left, client.top, client.right, client.bottom, m_surroundColor, RGB(255, 255, 255));
        else
            dc->FillSolidRect(&client, m_surroundColor);
        dc->RoundRect(m_frameRect.left, m_frameRect.top, m_frameRect.right, m_frameRect.bottom, 10, 10);
    }
    dc->RestoreDC(saved);
}

void CNewDialog::OnFocusHint(int /*controlId*/, CString& /*text*/) {}

BOOL CNewDialog::OnEraseBkgnd(CDC* dc)
{
    PaintBackground(dc, CRect());
    return TRUE;
}

LRESULT CNewDialog::OnPaintBackgroundRequest(WPARAM /*wParam*/, LPARAM lParam)
{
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
    if (!m_frameRect.IsRectEmpty() && !m_frameRect.PtInRect(p))
        return true;
    return m_panelRects.GetSize() > 0 && m_panelRects.HitTest(p) < 0;
}

void CNewDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT dis)
{
    if (!dis || dis->CtlType == ODT_MENU)
        return; // the popup menus draw their own items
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

    CRect rect = ChildRect(this, control);
    const bool surround = OnSurround(rect.TopLeft());
    COLORREF background = surround ? m_surroundColor : m_panelColor;
    COLORREF textColor = surround ? m_surroundTextColor : m_panelTextColor;
    if (!control->IsWindowEnabled())
        textColor = kGrayText;
    if (surround && m_surroundStyle)
        background = kTransparentBackground;
    CString text;
    control->GetWindowText(text);
    LabelHook()(dc, text, background, textColor, 0, lf, dis->rcItem);
}

void CNewDialog::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis)
{
    // Every skinned list style draws its rows at the report lists' height (the
    // virtual list of style 2 has no height of its own).
    if (mis != nullptr && mis->CtlType == ODT_LISTVIEW && m_skinLists && GetThemeValue(THEME_VALUE_LIST_STYLE) != 0) {
        mis->itemHeight = static_cast<UINT>(GetReportRowHeight());
        return;
    }
    CDialog::OnMeasureItem(id, mis);
}

HBRUSH CNewDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
    CWnd* focus = CWnd::GetFocus();
    if (!dc || !wnd || !focus || wnd == this || focus->GetDlgCtrlID() != wnd->GetDlgCtrlID() || !IsChild(wnd))
        return brush;
    if (!m_focusBrush.GetSafeHandle())
        m_focusBrush.CreateSolidBrush(GetThemeColor(63));
    if (!m_errorBrush.GetSafeHandle())
        m_errorBrush.CreateSolidBrush(kErrorColor);
    if (dynamic_cast<CEdit*>(wnd) && (wnd->GetStyle() & ES_MULTILINE))
        return brush;
    if (m_errorControlId != 0 && wnd->GetDlgCtrlID() == m_errorControlId) {
        dc->SetBkColor(kErrorColor);
        return m_errorBrush;
    }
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
    g_HelpPanelOn = !g_HelpPanelOn;
    LayoutHelpPanel();
}

void CNewDialog::LayoutHelpPanel()
{
    if (!m_helpPresent || !m_helpPanel || !::IsWindow(m_helpPanel->m_hWnd))
        return;
    m_helpCollapsed = !g_HelpPanelOn;
    int collapsed = kCollapsedHelpWidth;
    int unused = 0;
    ScaleSizeForDpi(collapsed, unused);
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOREDRAW;
    CRect panel = ChildRect(this, m_helpPanel);
    CRect dialog;
    GetWindowRect(&dialog);
    if (m_helpCollapsed) {
        m_helpPanel->SetWindowPos(nullptr, panel.left, panel.top, collapsed, panel.Height(), flags);
        SetWindowPos(nullptr, 0, 0, m_dialogWidth + collapsed - m_helpPanelWidth, dialog.Height(), flags | SWP_NOMOVE);
    } else {
        SetWindowPos(nullptr, 0, 0, m_dialogWidth, dialog.Height(), flags | SWP_NOMOVE);
        m_helpPanel->SetWindowPos(nullptr, panel.left, panel.top, m_helpPanelWidth, panel.Height(), flags);
    }
    Invalidate();
    UpdateWindow();
}
