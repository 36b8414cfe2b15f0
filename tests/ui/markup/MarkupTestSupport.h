// The dialog of the markup tests (template 31700 of tests/ui/data/markup.rc): a
// markup text control, a help panel, OK and Cancel. It counts the commands it gets.
#pragma once

#include "foundation/Language.h"
#include "ui/BitmapDC.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/markup/HtmlTextCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MarkupTest {

constexpr UINT IDD_MARKUP = 31700;
constexpr UINT IDR_LINK_MENU = 31701;
constexpr int IDC_MARKUP_TEXT = 1701;
constexpr int ID_LINK_FIRST = 31711;
constexpr int ID_LINK_SECOND = 31712;

inline void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

inline DialogSkinnerHook& SavedSkinner()
{
    static DialogSkinnerHook saved;
    return saved;
}

// Theme and language as a fresh program has them; the dialogs are not skinned,
// so the tests place the controls themselves.
inline void FreshTheme()
{
    ResetThemeTables();
    InitThemeColors(0, 0);
    SavedSkinner() = SetDialogSkinnerHook({});
    SetLanguage(0);
    g_HelpPanelOn = 1;
}

inline void RestoreTheme()
{
    SetDialogSkinnerHook(SavedSkinner());
    g_HelpPanelOn = 1;
    ResetThemeTables();
}

class MarkupDialog : public CNewDialog {
public:
    MarkupDialog() : CNewDialog(IDD_MARKUP) {}

    CString text;        // of the markup text control
    CString helpText;    // of the help panel; empty keeps the template's
    CHtmlTextCtrl m_text;
    int textCommands = 0;
    int helpCommands = 0;
    std::vector<int> otherCommands; // menu commands

    BOOL OnInitDialog() override
    {
        if (!helpText.IsEmpty())
            SetDlgItemText(IDC_NEW_HELP, helpText);
        CNewDialog::OnInitDialog();
        m_text.SubclassDlgItem(IDC_MARKUP_TEXT, this);
        m_text.SetWindowText(text);
        return TRUE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        if (id == IDC_MARKUP_TEXT)
            ++textCommands;
        else if (id == IDC_NEW_HELP)
            ++helpCommands;
        else if (id >= ID_LINK_FIRST && id <= ID_LINK_SECOND)
            otherCommands.push_back(id);
        return CNewDialog::OnCommand(wParam, lParam);
    }
};

} // namespace MarkupTest

// A memory picture to draw into and look at.
class CBitmapDCHolder {
public:
    CBitmapDCHolder(int width, int height) : m_width(width), m_height(height), m_dc(nullptr, width, height) {}
    CDC& dc() { return m_dc; }
    bool Contains(COLORREF color)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (m_dc.GetPixel(x, y) == color)
                    return true;
        return false;
    }
    bool ContainsOtherThan(COLORREF color)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (m_dc.GetPixel(x, y) != color)
                    return true;
        return false;
    }

private:
    int m_width;
    int m_height;
    CBitmapDC m_dc;
};
