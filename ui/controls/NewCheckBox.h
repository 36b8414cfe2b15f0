// The library's owner-drawn check box: a box image from a themed strip and the
// caption beside it, with "<h1>", "<b>" and "<blue>" anywhere in the caption.
// The state lives in the object; the data exchange asks a control with
// WM_IS_NEW_CHECKBOX whether it is one, then reads and writes the state here.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/widgets/CButton.h"
#include "ui/NewImageList.h"

// Answered with 1 by a CNewCheckBox; other controls answer 0.
constexpr UINT WM_IS_NEW_CHECKBOX = WM_USER + 106; // 1130

// The strip of nine 16 by 16 box images: disabled and enabled, each off, on, third.
constexpr UINT IDB_CHECKBOX_IMAGES = 24694;

// What the markers of a check box caption ask for.
struct CheckBoxCaption {
    CString text; // the caption without the markers
    bool heading = false; // "<h1>": the large font size
    bool bold = false;    // "<b>"
    bool blue = false;    // "<blue>": the blue markup colour
};

class CNewCheckBox : public CButton {
public:
    CNewCheckBox();
    ~CNewCheckBox() override;

    // 0 off, 1 on, 2 the third state.
    int GetCheckState() const { return m_state; }
    // Redraws when the state changes.
    void SetCheckState(int state);
    // A three-state box steps 0, 1, 2, 0 on a click; others toggle 0 and 1.
    void SetThreeState(BOOL on) { m_threeState = on; }
    BOOL IsThreeState() const { return m_threeState; }
    // Deletes the object when its window goes (the skinner's controls).
    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    void SetTextColor(COLORREF color) { m_textColor = color; }
    void SetBackgroundColor(COLORREF color) { m_backgroundColor = color; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    // The caption font as kept between draws ("<h1>" and "<b>" change it for good).
    const LOGFONT& GetCaptionLogFont() const { return m_logFont; }
    // The box image size in pixels (the font's height after the first draw).
    int GetBoxSize() const { return m_boxSize; }

    // True when wnd is a library check box (it answers WM_IS_NEW_CHECKBOX with 1).
    static bool IsNewCheckBox(CWnd* wnd);
    // The markers of a caption (each anywhere, every occurrence removed).
    static CheckBoxCaption ParseCaption(const CString& caption);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnClicked();
    LRESULT OnIsNewCheckBox(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void BuildBoxImages();

    LOGFONT m_logFont{};
    BOOL m_autoDelete = FALSE;
    COLORREF m_textColor;
    COLORREF m_blueColor;
    COLORREF m_backgroundColor;
    int m_state = 0;
    BOOL m_threeState = FALSE;
    int m_boxSize = 13;
    bool m_measured = false; // the box size and images come with the first draw
    int m_fontSize = 90;    // tenths of a point
    int m_headingFontSize;  // tenths of a point
    CNewImageList m_boxImages;
};
