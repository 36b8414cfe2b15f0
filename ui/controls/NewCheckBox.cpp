/*
 * Draws a check box whose state lives in the object rather than the button. A click steps the
 * state, redraws and posts WM_COMMAND to the parent. BM_GETCHECK and BM_SETCHECK read and write
 * the same state, and WM_IS_NEW_CHECKBOX answers 1 so callers can recognise the control. DrawItem
 * parses the caption markers and, on its first call, measures the font to size the box and build
 * the box images.
 */
#include "ui/controls/NewCheckBox.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"

namespace {

constexpr int kBoxImageCount = 9;

// Removes every occurrence; true when there was one.
bool TakeAll(CString& text, const char* marker) { return text.Replace(marker, "") > 0; }

} // namespace

BEGIN_MESSAGE_MAP(CNewCheckBox, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_MESSAGE(WM_IS_NEW_CHECKBOX, OnIsNewCheckBox)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CNewCheckBox::CNewCheckBox()
    : m_textColor(GetThemeColor(5)), m_blueColor(GetThemeColor(67)), m_backgroundColor(GetThemeColor(4)),
      m_headingFontSize(GetThemeValue(THEME_VALUE_BIG_FONT_SIZE))
{
}

CNewCheckBox::~CNewCheckBox() = default;

CheckBoxCaption CNewCheckBox::ParseCaption(const CString& caption)
{
    CheckBoxCaption out;
    out.text = caption;
    // Each marker is removed wherever it stands, so "<b>Save<b>" gives the text "Save" with bold
    // set; the three flags are independent.
    out.heading = TakeAll(out.text, "<h1>");
    out.bold = TakeAll(out.text, "<b>");
    out.blue = TakeAll(out.text, "<blue>");
    return out;
}

bool CNewCheckBox::IsNewCheckBox(CWnd* wnd)
{
    // The window check runs first so no message goes to an absent or destroyed window; only a
    // reply of exactly 1 counts.
    return wnd != nullptr && ::IsWindow(wnd->GetSafeHwnd()) && wnd->SendMessage(WM_IS_NEW_CHECKBOX) == 1;
}

void CNewCheckBox::SetCheckState(int state)
{
    // An unchanged state returns at once, so BM_SETCHECK with the current value does not repaint.
    if (state == m_state)
        return;
    m_state = state;
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

void CNewCheckBox::OnClicked()
{
    // Three-state example: 2 becomes (2 + 1) % 3 = 0. A two-state box maps any nonzero value, 2
    // included, to 0.
    if (m_threeState)
        m_state = (m_state + 1) % 3;
    else
        m_state = m_state == 0 ? 1 : 0;
    Invalidate();
    UpdateWindow();
    // The high word of wParam, the notification code, is 0, and lParam is 0, so the parent gets
    // the control id but no control handle.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

LRESULT CNewCheckBox::OnIsNewCheckBox(WPARAM, LPARAM) { return 1; }

// The box keeps its own state; the button messages read and set it too.
LRESULT CNewCheckBox::OnGetCheck(WPARAM, LPARAM) { return m_state; }

LRESULT CNewCheckBox::OnSetCheck(WPARAM wParam, LPARAM)
{
    SetCheckState(static_cast<int>(wParam));
    return 0;
}

void CNewCheckBox::OnDestroy()
{
    m_boxImages.DeleteImageList();
    CButton::OnDestroy();
}

BOOL CNewCheckBox::OnEraseBkgnd(CDC*) { return TRUE; }

void CNewCheckBox::PostNcDestroy()
{
    if (m_autoDelete)
        delete this;
}

void CNewCheckBox::BuildBoxImages()
{
    CNewBitmapX strip;
    if (!strip.LoadThemedBitmap(IDB_CHECKBOX_IMAGES, m_backgroundColor))
        return;
    // The strip is scaled only when its height differs from the box size; a failed load or scale
    // leaves the image list uncreated.
    if (strip.GetSize().cy != m_boxSize && !strip.ScaleTo(m_backgroundColor, -1, m_boxSize))
        return;
    if (m_boxImages.Create(m_boxSize, m_boxSize, ILC_COLOR24 | ILC_MASK, kBoxImageCount, 4))
        m_boxImages.Add(&strip, MASK_COLOR);
}

void CNewCheckBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    const CRect rc(dis->rcItem);
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    if (m_logFont.lfFaceName[0] == '\0')
        GetUiPointFontLogFont(&m_logFont, m_fontSize);

    CString caption;
    GetWindowText(caption);
    CheckBoxCaption cap = ParseCaption(caption);
    COLORREF textColor = m_textColor;
    if (cap.heading) {
        LOGFONT heading{};
        GetUiPointFontLogFont(&heading, m_headingFontSize);
        m_logFont.lfHeight = heading.lfHeight;
    }
    if (cap.bold)
        m_logFont.lfWeight = FW_BOLD;
    if (cap.blue)
        textColor = m_blueColor;
    if (disabled)
        textColor = GetThemeColor(24);

    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, cap.heading ? m_headingFontSize : m_fontSize, nullptr);
    // The box size follows the text height of the first draw and is never measured again.
    if (!m_measured) {
        m_measured = true;
        m_boxSize = tm.tmHeight;
        BuildBoxImages();
    }

    // Disabled boxes use images 3 to 5 and enabled ones 6 to 8, offset by the state: enabled in
    // the third state draws image 8, disabled and checked draws image 4.
    const int image = m_state + (disabled ? 3 : 6);
    // Example: a 20 pixel high item with a 13 pixel box puts it at top + 3; an item lower than the
    // box puts it at the top.
    const int y = rc.Height() < m_boxSize ? rc.top : rc.top + (rc.Height() - m_boxSize) / 2;
    m_boxImages.Draw(dc, image, rc.left, y);

    CRect textRect(rc);
    textRect.left += m_boxSize + tm.tmAveCharWidth;
    dc->FillSolidRect(&textRect, m_backgroundColor);
    CXFont font;
    font.CreateLocalizedFontIndirect(&m_logFont);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(m_backgroundColor);
    dc->SetTextColor(textColor);
    dc->DrawText(cap.text, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->SelectObject(oldFont);
}
