// Bars docked along a side of a frame (a dialog bar across the top, say). The
// frame lays them out around its view in RecalcLayout; ShowControlBar shows or
// hides one and lays the frame out again. Commands of the bar's controls go on
// to the frame when the bar does not handle them.
#pragma once

#include "platform/gui/kernel/CWnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
public:
    ~CControlBar() override;

    // The place the bar takes along its side: its height for a top or bottom bar,
    // its width for a left or right one (the other extent is the frame's).
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    BOOL IsVisible() const { return IsWindowVisible(); }
    CFrameWnd* GetDockingFrame() const;
    // The idle update of the bar's controls against the frame (wParam of WM_IDLEUPDATECMDUI).
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);

protected:
    // Makes the bar known to the frame it sits in.
    void AttachToFrame();
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DWORD m_dwStyle = 0;     // CBRS_ALIGN_...
    CSize m_sizeDefault{0, 0};
};

// A bar made from a dialog template: its controls as the template places them,
// the template's size as the bar's size.
class CDialogBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    // After the controls exist, as a dialog's OnInitDialog.
    virtual BOOL OnInitDialog() { return TRUE; }

protected:
    UINT m_nIDTemplate = 0;

private:
    CFont m_font;
};
