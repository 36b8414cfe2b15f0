// The owner-drawn button bar: up to 20 buttons from the window text split at
// "|". A button posts its command when it is pressed and released over itself,
// or opens its menu when pressed.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/CRect.h"
#include "ui/NewImageList.h"
#include "ui/controls/HookButton.h"

constexpr int BAR_MAX_BUTTONS = 20;
// The three 10 by 10 arrows: menu upwards, menu downwards, checked.
constexpr UINT IDB_BAR_ARROWS = 24579;
constexpr int BAR_ALIGN_RIGHT = 2;

struct BarButton {
    CRect rect;
    CString text;
    BOOL bold = FALSE;
    UINT menuId = 0;
    UINT commandId = 0;
    BOOL disabled = FALSE;
    BOOL checked = FALSE;
};

class CButtonBar : public HookButton {
public:
    CButtonBar();
    ~CButtonBar() override;

    // The buttons from the window text ("<b>" at a part's start: bold); the
    // window text is emptied.
    void ParseCaption();
    // The first button whose rectangle holds the client point, -1 for none.
    int HitTest(CPoint point) const;
    int GetButtonCount() const { return m_count; }
    // Null outside the buttons. Changing a button's text or menu wants a new layout.
    BarButton* GetButton(int index);
    const BarButton* GetButton(int index) const;
    void SetButtonCommand(int index, UINT commandId);
    void SetButtonMenu(int index, UINT menuId);
    void SetLayoutNeeded() { m_layoutNeeded = TRUE; }
    bool IsLayoutNeeded() const { return m_layoutNeeded != FALSE; }
    int GetHotItem() const { return m_hot; }
    int GetPressedItem() const { return m_pressed; }
    // Lays the buttons out now with the DC's measures (the window's when null).
    void Layout(CDC* dc = nullptr);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override;

    COLORREF m_backgroundColor = 0xD9E9ED;
    COLORREF m_separatorColor = 0xBBCBCF;
    COLORREF m_pressedFrameColor = 0x89999D;
    COLORREF m_textColor = 0;
    COLORREF m_highlightColor = 0xE3F3F7;
    COLORREF m_highlightTextColor = 0;
    COLORREF m_disabledTextColor = 0x9DADB1;
    BOOL m_autoDelete = FALSE;
    BOOL m_parentFrame = FALSE; // commands and menus go to the parent frame
    BOOL m_menuUpwards = FALSE;
    int m_alignment = 0;

private:
    void Redraw();
    // The window commands and menus go to.
    CWnd* CommandTarget() const;
    void OpenMenu(int index);

    BarButton m_buttons[BAR_MAX_BUTTONS];
    int m_count = 0;
    int m_hot = -1;
    int m_pressed = -1;
    BOOL m_layoutNeeded = TRUE;
    BOOL m_captured = FALSE;
    CNewImageList m_arrows;
};
