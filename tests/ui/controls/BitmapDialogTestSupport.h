// The test template with a bitmap combo, a bitmap list, an edit, a library and a
// plain check box and a plain combo (tests/ui/data/bitmap_controls.rc), and a
// DC that records what drawing code asks of it.
#pragma once

#include "platform/gui/dialogs/CDialog.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CComboBox.h"
#include "ui/controls/BitmapCombo.h"
#include "ui/controls/BitmapList.h"
#include "ui/controls/NewCheckBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bitmaptest {

constexpr UINT IDD_BITMAP_CONTROLS = 31800;
constexpr int IDC_BITMAP_COMBO = 31801;
constexpr int IDC_BITMAP_LIST = 31802;
constexpr int IDC_FIELD = 31803;
constexpr int IDC_LIBRARY_CHECK = 31804;
constexpr int IDC_PLAIN_CHECK = 31805;
constexpr int IDC_PLAIN_COMBO = 31806;
constexpr UINT IDB_TEST_STRIP = 31807; // five 16 by 16 pictures on the mask colour

// The template with its combo, list and first check box taken over by the library's controls.
class BitmapDialog : public CDialog {
public:
    BitmapDialog() : CDialog(IDD_BITMAP_CONTROLS) {}
    CBitmapCombo combo;
    CBitmapList list;
    CNewCheckBox check;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        combo.SubclassDlgItem(IDC_BITMAP_COMBO, this);
        list.SubclassDlgItem(IDC_BITMAP_LIST, this);
        check.SubclassDlgItem(IDC_LIBRARY_CHECK, this);
        return TRUE;
    }
    CComboBox* PlainCombo() { return static_cast<CComboBox*>(GetDlgItem(IDC_PLAIN_COMBO)); }
};

// A memory DC that records the fills, texts, lines and focus rectangles drawn on it.
class RecordingDC : public CDC {
public:
    struct Fill {
        CRect rc;
        COLORREF color;
    };
    struct Text {
        std::string text;
        CRect rc;
        COLORREF color;
        int weight;
        UINT format;
    };
    struct Line {
        CPoint from, to;
        COLORREF color;
    };

    RecordingDC(int width, int height)
    {
        CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(this, width, height);
        m_old = CDC::SelectObject(&m_bitmap);
    }
    ~RecordingDC() override { CDC::SelectObject(m_old); }

    void FillSolidRect(LPCRECT rc, COLORREF color) override
    {
        fills.push_back({CRect(*rc), color});
        CDC::FillSolidRect(rc, color);
    }
    int DrawText(LPCTSTR text, int count, LPRECT rc, UINT format) override
    {
        LOGFONT lf{};
        if (CFont* f = GetCurrentFont())
            f->GetLogFont(&lf);
        std::string s = count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count));
        texts.push_back({s, CRect(*rc), GetTextColor(), static_cast<int>(lf.lfWeight), format});
        return CDC::DrawText(text, count, rc, format);
    }
    CPoint MoveTo(int x, int y) override
    {
        m_at = CPoint(x, y);
        return CDC::MoveTo(x, y);
    }
    BOOL LineTo(int x, int y) override
    {
        LOGPEN lp{};
        if (CPen* p = GetCurrentPen())
            p->GetLogPen(&lp);
        lines.push_back({m_at, CPoint(x, y), lp.lopnColor});
        m_at = CPoint(x, y);
        return CDC::LineTo(x, y);
    }
    void DrawFocusRect(LPCRECT rc) override
    {
        focus.push_back(CRect(*rc));
        CDC::DrawFocusRect(rc);
    }

    std::vector<Fill> fills;
    std::vector<Text> texts;
    std::vector<Line> lines;
    std::vector<CRect> focus;

private:
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
    CPoint m_at;
};

// The DRAWITEMSTRUCT the window layer hands an owner-drawn item.
inline DRAWITEMSTRUCT ItemToDraw(CWnd* control, CDC& dc, int item, const CRect& rc, UINT state, DWORD_PTR data)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlID = static_cast<UINT>(control->GetDlgCtrlID());
    dis.itemID = static_cast<UINT>(item);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = control->GetSafeHwnd();
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = rc;
    dis.itemData = data;
    return dis;
}

inline Platform::GuiDriver::FailureHandler FailTest()
{
    return [](const std::string& message) { ADD_FAILURE() << message; };
}

} // namespace bitmaptest
