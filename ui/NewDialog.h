// The base of every dialog and page: translates the template, gives it the
// user-interface font and dialog units, widens controls whose text does not fit,
// hands the controls to the dialog skinner and paints the themed background.
#pragma once

#include "foundation/RectList.h"
#include "foundation/XFont.h"
#include "platform/gui/dialogs/CDialog.h"
#include "ui/markup/NewHelpCtrl.h"

#include <functional>
#include <memory>
#include <vector>

class CDC;
class CNewBitmapX;
class CNewDialog;

// Ids of template children with a role of their own.
constexpr int IDC_NEW_FRAME = 0x5000;
constexpr int IDC_NEW_HELP = 0xC0A9;
constexpr int IDC_NEW_FOOTER = 0xC056;
// Sent by the help panel and transparent text controls to their dialog: paint the
// background into the RECT at LPARAM (dialog client coordinates).
constexpr UINT WM_PAINT_BACKGROUND_REQUEST = 1128;

// What the dialog hands to the skinner (ui/skin/DialogSkinner.h). The defaults
// matter only for callers other than CNewDialog, which fills every field.
struct CSkinInfo {
    std::vector<RECT> rects; // the frame rectangle (when any), then the panels
    COLORREF panelColor = 0xFFFFFF;
    COLORREF panelTextColor = 0x141414;
    COLORREF surroundColor = 0xFFFFFF;
    COLORREF surroundTextColor = 0x141414;
    COLORREF pairColor1 = 0xFFFFFF; // "<head>" background
    COLORREF pairColor2 = 0x141414; // "<head>" text
    COLORREF borderColor = 0xA0A0A0;
    BOOL skinButtons = TRUE;
    BOOL skinLists = FALSE;
    BOOL skinComboBoxes = FALSE;
    BOOL isPage = FALSE;
    int surroundStyle = 0;
    int* mainListId = nullptr;
    const LOGFONT* font = nullptr; // null: the 9-pt user-interface font
};

// The skinner step of OnInitDialog; SkinDialogControls unless replaced (an empty
// hook skins nothing). Returns the previous one.
using DialogSkinnerHook = std::function<void(CNewDialog* dialog, CSkinInfo& info)>;
DialogSkinnerHook SetDialogSkinnerHook(DialogSkinnerHook hook);

// Help panels of every dialog start expanded; toggling one applies to later dialogs.
extern int g_HelpPanelOn;

class CNewDialog : public CDialog {
public:
    explicit CNewDialog(UINT templateId, CWnd* parent = nullptr);
    CNewDialog();
    ~CNewDialog() override;

    CWnd* GetControl(int id) const { return GetDlgItem(id); }
    int ScaleVertUnits(int n) const;
    void FocusControl(CWnd* control);
    void LayoutHelpPanel();
    // Keeps a bitmap set into a control for the dialog's lifetime.
    void KeepBitmap(std::unique_ptr<CNewBitmapX> bitmap);

    virtual void PaintBackground(CDC* dc, const RECT& clip);
    virtual void OnFocusHint(int controlId, CString& text);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    LRESULT OnPaintBackgroundRequest(WPARAM wParam, LPARAM lParam);
    void OnToggleHelp();

    // The rules of initialisation, open for tests.
    // Dialog units (x, y) from the screen dpi (at least 96) and the font's metrics.
    static CSize DialogUnitsFor(int dpi, const TEXTMETRIC& tm);
    // Text with the layout tags removed, as the width check measures it.
    static CString StripLayoutTags(const CString& text);
    // Width a child needs for its measured text (0 for an empty text).
    static int WidthNeeded(int textWidth, int zeroWidth, bool hasText, bool checkBox, const TEXTMETRIC& tm);
    // The width check applies: low child, check box or text, not a combo box.
    static bool WidthCheckApplies(int height, const TEXTMETRIC& tm, bool checkBox, bool hasText, bool comboBox);

    const CRect& GetFrameRect() const { return m_frameRect; }
    const CRect& GetFooterRect() const { return m_footerRect; }
    const CRectList& GetPanelRects() const { return m_panelRects; }
    CSize GetDialogUnits() const { return CSize(m_dialogUnitX, m_dialogUnitY); }
    BOOL IsInitialised() const { return m_initialised; }
    BOOL HasOwnFont() const { return m_ownFont.GetSafeHandle() != nullptr; }
    const LOGFONT& GetDialogLogFont() const { return m_logFont; }
    BOOL IsHelpPresent() const { return m_helpPresent; }
    BOOL IsHelpCollapsed() const { return m_helpCollapsed; }
    // The help child: the dialog's own panel, or the child itself when another
    // object owns it already.
    CWnd* GetHelpPanel() const { return m_helpPanel; }
    CNewHelpCtrl& GetHelpCtrl() { return m_helpCtrl; }

    CXFont m_ownFont;
    COLORREF m_surroundColor;
    COLORREF m_surroundTextColor;
    COLORREF m_panelColor;
    COLORREF m_borderColor;
    COLORREF m_panelTextColor;
    COLORREF m_pairColor1;
    COLORREF m_pairColor2;
    CBrush m_focusBrush;
    CBrush m_errorBrush;
    CRect m_frameRect;
    CRect m_footerRect;
    BOOL m_skinButtons = TRUE;
    BOOL m_skinLists = TRUE;
    BOOL m_skinComboBoxes = TRUE;
    int m_mainListId = 0;
    BOOL m_isPage = FALSE;
    BOOL m_initialised = FALSE;
    int m_helpPanelWidth = 0;
    int m_dialogWidth = 0;
    int m_dialogUnitX = 0;
    int m_dialogUnitY = 0;
    int m_screenDpi = 96;
    int m_errorControlId = 0;
    int m_surroundStyle = 0;
    BOOL m_helpPresent = FALSE;
    BOOL m_helpTextFixed = FALSE;
    BOOL m_dimOwner = FALSE;
    CRectList m_panelRects;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void InitColors();
    // The point lies on the surround: outside the frame, or with panels inside none.
    bool OnSurround(POINT p) const;
    CNewHelpCtrl m_helpCtrl;
    CWnd* m_helpPanel = nullptr;
    BOOL m_helpCollapsed = FALSE;
    LOGFONT m_logFont{};
    bool m_pushedOverlay = false;
    std::vector<std::unique_ptr<CNewBitmapX>> m_scaledBitmaps; // set into bitmap statics
};
