// The colour dialog: Qt's own, modal to the application, starting at the
// initial colour. Tests drive it through GuiTesting.h or replace it.
#pragma once

#include "platform/gui/kernel/WinTypes.h"

#include <functional>

class CWnd;

constexpr DWORD CC_RGBINIT = 0x1;
constexpr DWORD CC_FULLOPEN = 0x2;
constexpr DWORD CC_ANYCOLOR = 0x100;

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }
    DWORD GetFlags() const { return m_flags; }
    void SetCurrentColor(COLORREF color) { m_color = color; }

    // Gets the starting colour, sets the chosen one; false on cancel.
    using Presenter = std::function<bool(COLORREF& color)>;
    static Presenter SetPresenter(Presenter presenter);

private:
    COLORREF m_color;
    DWORD m_flags;
    CWnd* m_parent;
};
