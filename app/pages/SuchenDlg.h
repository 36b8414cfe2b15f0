// The floating search box under the page bar's search tile: one edit for the
// search text, "Suchen" to search, and a link that ends a running search. A
// click anywhere outside the box, like Escape, cancels it and keeps the search
// text the list had before.
#pragma once

#include "ui/NewDialog.h"

constexpr UINT IDD_SEARCH_BOX = 144;
constexpr int IDC_SEARCH_TEXT = 1057;
constexpr int IDC_SEARCH_END = 1113;
constexpr int IDC_SEARCH_HINT = 1001;
constexpr UINT IDB_SEARCH_PICTURE = 166;
// Watches where the pointer is, so that a click outside the box reaches it.
constexpr UINT_PTR SEARCH_POINTER_TIMER = 98;
constexpr UINT SEARCH_POINTER_INTERVAL = 150;

class CSuchenDlg : public CNewDialog {
public:
    explicit CSuchenDlg(CWnd* parent = nullptr);

    // The screen position of the box's top left corner; set before DoModal.
    CPoint m_position;
    UINT_PTR m_timerId = 0;
    BOOL m_captured = FALSE;
    // Set when the box closed through "Suchen beenden".
    BOOL m_endedSearch = FALSE;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;

protected:
    void OnSearchTextChanged();
    void OnEndSearch();

    DECLARE_MESSAGE_MAP()

private:
    bool PointerInside() const;
    void ReleasePointer();
    void EnableSearch();

    // The search text when the box opened; Cancel brings it back.
    CString m_previousText;
};
