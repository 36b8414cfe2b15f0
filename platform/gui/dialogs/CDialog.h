// Dialogs from the templates of the resource script. DoModal runs a nested
// event loop owned by the dialog until EndDialog (the dialog gets WM_KICKIDLE
// when the loop runs dry); Create makes a modeless one.
// Dialog units convert to pixels by the template font, as on Windows: the base
// units are the font's average character width and its height, and
// x = MulDiv(dlu, baseX, 4), y = MulDiv(dlu, baseY, 8).
#pragma once

#include "platform/gui/kernel/CWnd.h"

namespace Resources {
struct DialogTemplate;
}

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    // The EndDialog code; -1 when the template is missing, the dialog is already
    // running, or the object went away inside the loop.
    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    BOOL IsModal() const { return m_inModal; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* msg) override;

    void MapDialogRect(LPRECT rect) const;
    CSize GetBaseUnits() const { return m_baseUnits; }
    // The base units of a dialog font (size in points).
    static CSize BaseUnitsOf(int pointSize, LPCTSTR faceName, int weight = FW_NORMAL, BOOL italic = FALSE);

    // DM_SETDEFID: the button Enter presses; the default look moves to it.
    void SetDefID(UINT id);
    // DM_GETDEFID: MAKELONG(id, DC_HASDEFID).
    DWORD GetDefID();
    // WM_NEXTDLGCTL.
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void GotoDlgCtrl(CWnd* control);

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnClose() override;
    // Builds the window and its controls from the template.
    BOOL CreateFromTemplate(CWnd* parent, bool modal);
    // The dialog manager's keys: arrows within a group, mnemonics.
    BOOL HandleGroupArrow(MSG* msg);
    BOOL HandleMnemonic(MSG* msg);
    void ApplyDefID(UINT id);

    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
    CSize m_baseUnits{4, 8};
    UINT m_defId = IDOK;
    int m_nModalResult = -1;
    bool m_inModal = false;
    bool m_endRequested = false;
    void* m_loop = nullptr;
};
