// Dialog data exchange: DoDataExchange moves values between members and
// controls through the DDX functions, in the direction UpdateData asks for.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_pDlgWnd(dlgWnd), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate; // TRUE: controls to members
    BOOL m_bFailed = FALSE;
    int m_idLastControl = 0;

    // The control of an id (null when the dialog has none); remembers it for Fail.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
    // Marks the exchange failed and puts the focus on the last control.
    void Fail();
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
// A value that does not parse tells the user and fails the exchange.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
// Attaches the control object to the template's control the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
