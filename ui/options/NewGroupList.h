// A vertically scrolling stack of group strips (child windows of the list). A
// strip asks the list by message to fold or unfold it, and to run one of its
// entries, which the list hands to its parent as a command.
#pragma once

#include "platform/gui/widgets/CButton.h"

#include <vector>

constexpr int GROUP_LIST_MAX_GROUPS = 20;
// wParam: the group; folds or unfolds it and lays the stack out again.
constexpr UINT WM_GROUP_TOGGLE = WM_USER + 10;
// wParam: the group, lParam: its entry; the entry's command goes to the parent.
constexpr UINT WM_GROUP_ENTRY = WM_USER + 11;
constexpr int GROUP_LIST_MARGIN = 10;
constexpr int GROUP_LIST_SCROLL_UNIT = 10;

class CNewGroupList : public CButton {
public:
    CNewGroupList();
    ~CNewGroupList() override;

    // A strip (a child of the list) with its heights unfolded and folded; its
    // index, -1 when the list is full.
    int AddGroup(CWnd* strip, int height, int foldedHeight);
    // An entry of the group with its command; its index, -1 for no such group.
    int AddEntry(int group, UINT command);
    // Off: every entry sends the list's own control id.
    void SetEntryCommands(BOOL on) { m_entryCommands = on; }
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    BOOL IsFolded(int group) const;
    int GetScrollPosition() const { return m_scrollPos; }
    int GetContentHeight() const { return m_contentHeight; }
    // Places the strips under each other and sets the scroll bar.
    void LayoutStack();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void PostNcDestroy() override;

    BOOL m_autoDelete = FALSE;

private:
    struct Group {
        CWnd* strip = nullptr;
        int height = 0;
        int foldedHeight = 0;
        BOOL folded = FALSE;
        std::vector<UINT> commands;
    };
    void ScrollTo(int position);

    std::vector<Group> m_groups;
    BOOL m_entryCommands = TRUE;
    int m_scrollPos = 0;
    int m_contentHeight = 0;
};
