// An edit whose Enter key sends a command to its parent (the side bar's search field).
#pragma once

#include "platform/gui/widgets/CEdit.h"

constexpr UINT SEARCH_EDIT_DEFAULT_COMMAND = 57664;

class CSearchEdit : public CEdit {
public:
    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    void SetCommandId(UINT id) { m_commandId = id; }
    UINT GetCommandId() const { return m_commandId; }

    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

private:
    UINT m_commandId = SEARCH_EDIT_DEFAULT_COMMAND;
    BOOL m_autoDelete = FALSE;
};
