#include "app/frame/MetroBar.h"

// A first stand: tiles are kept but not drawn yet.

CMetroBarCtrl::CMetroBarCtrl() = default;
CMetroBarCtrl::~CMetroBarCtrl() = default;

void CMetroBarCtrl::SetItems(const CMyUIntArray& commands, const CMyUIntArray& styles, const CMyUIntArray& imageOnly)
{
    m_items.clear();
    for (int i = 0; i < commands.GetSize(); ++i)
        AddItem(commands[i], i < styles.GetSize() ? styles[i] : 0, i < imageOnly.GetSize() ? imageOnly[i] : 0);
}

int CMetroBarCtrl::AddItem(UINT command, UINT style, UINT /*imageOnly*/)
{
    auto item = std::make_unique<CMetroBarItem>();
    item->m_kind = command != 0 ? 1 : 0;
    item->m_command = command;
    item->m_group = static_cast<int>(style & 0xF);
    m_items.push_back(std::move(item));
    return GetItemCount() - 1;
}

void CMetroBarCtrl::SetItemMenu(UINT command, UINT menuId) { GetItem(command)->m_menuId = menuId; }
void CMetroBarCtrl::EnableItem(UINT command, BOOL enable) { GetItem(command)->m_enabled = enable ? 1 : 0; }
void CMetroBarCtrl::CheckItem(UINT command, BOOL check) { GetItem(command)->m_checked = check ? 1 : 0; }
void CMetroBarCtrl::SetItemText(UINT command, LPCTSTR text) { GetItem(command)->m_label = text; }

CMetroBarItem* CMetroBarCtrl::GetItem(UINT command)
{
    for (auto& item : m_items)
        if (item->m_command == command)
            return item.get();
    m_spare = CMetroBarItem{};
    return &m_spare;
}

void CMetroBarCtrl::ShowItemMenu(UINT /*command*/, CWnd* /*target*/) {}
void CMetroBarCtrl::UpdateCommandStates(CCmdTarget* /*target*/, BOOL /*disableIfNoHandler*/) {}
CSize CMetroBarCtrl::GetBarSize() const { return CSize(0, 40); }

CMetroBar::CMetroBar() = default;
CMetroBar::~CMetroBar() = default;
