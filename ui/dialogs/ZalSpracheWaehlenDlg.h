// The language dialog: the user-interface language and the date format of this
// workstation. Only German is always offered; the caller marks the others.
#pragma once

#include "foundation/Language.h"
#include "ui/NewDialog.h"

constexpr UINT IDD_LANGUAGE = 24582;
constexpr int IDC_LANGUAGE_HEADING = 20481;
constexpr int IDC_DATE_FORMAT_HEADING = 20482;
constexpr int IDC_LANGUAGE_COMBO = 20483;
constexpr int IDC_DATE_FORMAT_COMBO = 20484;
// One flag picture per language index.
constexpr UINT IDB_LANGUAGE_FLAGS = 24584;
// Names of the languages 0 to 6 and the texts of the date formats 0 to 5.
constexpr UINT IDS_LANGUAGE_NAME_FIRST = 29852;
constexpr UINT IDS_DATE_FORMAT_FIRST = 29500;
constexpr int DATE_FORMAT_COUNT = 6;

class CZalSpracheWaehlenDlg : public CNewDialog {
public:
    explicit CZalSpracheWaehlenDlg(CWnd* parent = nullptr);

    // The language dialog step of ShowLanguageDialog.
    static bool RunChoice(const int* available, int& language, int& dateFormat, CWnd* parent);
    // A date-format item for a day: the format with its parts filled in, then the format in brackets.
    static CString DateFormatItem(const CString& format, int day, int month, int year);

    int m_available[LANGUAGE_COUNT] = {1, 1, 1, 1, 1, 1, 1};
    int m_language = 0;
    int m_dateFormat = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};
