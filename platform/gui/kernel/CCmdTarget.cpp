#include "platform/gui/kernel/CCmdTarget.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, AfxHandler{}, false, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, bool reflected)
{
    bool routed = message == WM_COMMAND || message == WM_NOTIFY;
    for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            UINT entryMessage = e->pnRegistered != nullptr ? *e->pnRegistered : e->nMessage;
            if (entryMessage == 0 || entryMessage != message || e->reflected != reflected)
                continue;
            if (!routed)
                return e;
            if (e->nCode == code && (reflected || (id >= e->nID && id <= e->nLastID)))
                return e;
        }
        if (map->pfnGetBaseMap == nullptr)
            break;
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchEntry(const AFX_MSGMAP_ENTRY* e, UINT nID, void* pExtra)
{
    auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
    LRESULT dummy = 0;
    switch (e->nSig) {
    case AfxSig_v:
        (this->*e->pfn.v)();
        return TRUE;
    case AfxSig_vw:
        (this->*e->pfn.vw)(nID);
        return TRUE;
    case AfxSig_cmdui:
        (this->*e->pfn.cmdui)(static_cast<CCmdUI*>(pExtra));
        return TRUE;
    case AfxSig_notify:
        if (notify == nullptr)
            return FALSE;
        (this->*e->pfn.notify)(
            notify->pNMHDR, notify->pResult ? notify->pResult : &dummy);
        return TRUE;
    case AfxSig_notifyw:
        if (notify == nullptr)
            return FALSE;
        (this->*e->pfn.notifyw)(
            nID, notify->pNMHDR, notify->pResult ? notify->pResult : &dummy);
        return TRUE;
    case AfxSig_bnotify:
        if (notify == nullptr)
            return FALSE;
        return (this->*e->pfn.bnotify)(
            notify->pNMHDR, notify->pResult ? notify->pResult : &dummy);
    default:
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // A notification (WM_NOTIFY) carries its AFX_NOTIFY; commands and updates do not.
    bool isNotify = pExtra != nullptr && nCode != CN_UPDATE_COMMAND_UI;
    const AFX_MSGMAP_ENTRY* e =
        FindEntry(GetMessageMap(), isNotify ? WM_NOTIFY : WM_COMMAND, static_cast<UINT>(nCode), nID, false);
    if (e == nullptr)
        return FALSE;
    if (pHandlerInfo != nullptr) {
        auto* info = static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo);
        info->pTarget = this;
        info->pmf = e->pfn;
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        ui->m_bContinueRouting = FALSE;
        DispatchEntry(e, nID, pExtra);
        return !ui->m_bContinueRouting;
    }
    return DispatchEntry(e, nID, pExtra);
}
