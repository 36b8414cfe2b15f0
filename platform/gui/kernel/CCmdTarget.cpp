#include "platform/gui/kernel/CCmdTarget.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, AfxHandler{}, false, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

namespace {

[[gnu::noinline]] const AFX_MSGMAP_ENTRY* WalkEntries(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, bool reflected)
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

// The registered-message variables of a table and its bases. Their values are
// read when a message arrives, so a kept answer holds only while each of them
// names the message (or not) as it did when the answer was found.
struct ChainInfo {
    static constexpr size_t kMaxRegistered = 64;
    std::vector<const UINT*> registered;
    bool cacheable = true;

    uint64_t Matching(UINT message) const
    {
        uint64_t bits = 0;
        for (size_t i = 0; i < registered.size(); ++i)
            if (*registered[i] == message)
                bits |= uint64_t{1} << i;
        return bits;
    }
};

const ChainInfo* InfoOf(const AFX_MSGMAP* map)
{
    // Both live as long as the tables, past the static destructors.
    static auto* lock = new std::mutex;
    static auto* infos = new std::unordered_map<const AFX_MSGMAP*, ChainInfo>;
    std::lock_guard<std::mutex> hold(*lock);
    auto [it, added] = infos->try_emplace(map);
    if (added) {
        ChainInfo& info = it->second;
        for (const AFX_MSGMAP* m = map; m != nullptr; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr)
            for (const AFX_MSGMAP_ENTRY* e = m->lpEntries; e->nSig != AfxSig_end; ++e)
                if (e->pnRegistered != nullptr)
                    info.registered.push_back(e->pnRegistered);
        info.cacheable = info.registered.size() <= ChainInfo::kMaxRegistered;
    }
    return &it->second;
}

// The answers of this thread, one slot per (table, message, code, id, reflected)
// hash: every message a window gets asks its table, most of them for no entry.
// Per thread, so no lock is taken and no count is touched on the way.
struct CachedAnswer {
    const AFX_MSGMAP* map = nullptr; // null: an empty slot
    uint64_t messageAndId = 0;
    uint64_t codeAndFlags = 0; // code, reflected, and whether the chain has registered messages
    const AFX_MSGMAP_ENTRY* entry = nullptr;
    const ChainInfo* info = nullptr;
    uint64_t registeredMatching = 0;
};
constexpr uint64_t kReflectedBit = 1;
constexpr uint64_t kRegisteredBit = 2;
constexpr size_t kCacheSlots = 256;
thread_local CachedAnswer t_answers[kCacheSlots];

// A look-up the slot does not answer at once: a chain with registered messages
// checks their variables, anything else walks the tables and keeps the answer.
[[gnu::noinline]] const AFX_MSGMAP_ENTRY* LookUpSlowly(CachedAnswer& slot, const AFX_MSGMAP* map, UINT message,
                                                     UINT code, UINT id, bool reflected)
{
    const uint64_t messageAndId = uint64_t{message} << 32 | id;
    const uint64_t codeAndFlags = uint64_t{code} << 2 | (reflected ? kReflectedBit : 0);
    if (slot.map == map && slot.messageAndId == messageAndId &&
        slot.codeAndFlags == (codeAndFlags | kRegisteredBit) &&
        slot.info->Matching(message) == slot.registeredMatching)
        return slot.entry;
    const AFX_MSGMAP_ENTRY* e = WalkEntries(map, message, code, id, reflected);
    const ChainInfo* info = InfoOf(map);
    if (!info->cacheable)
        return e;
    slot.map = map;
    slot.messageAndId = messageAndId;
    slot.codeAndFlags = codeAndFlags | (info->registered.empty() ? 0 : kRegisteredBit);
    slot.entry = e;
    slot.info = info;
    slot.registeredMatching = info->Matching(message);
    return e;
}

} // namespace

// The same answer as the walk of the chain, from this thread's slot when it has one.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, bool reflected)
{
    if (map == nullptr)
        return nullptr;
    // Commands and notifications match on their code and id; other messages not.
    if (message != WM_COMMAND && message != WM_NOTIFY)
        code = id = 0;
    else if (reflected)
        id = 0;
    const uint64_t messageAndId = uint64_t{message} << 32 | id;
    const uint64_t codeAndFlags = uint64_t{code} << 2 | (reflected ? kReflectedBit : 0);
    uint64_t k = reinterpret_cast<uintptr_t>(map) ^ messageAndId * 0x9E3779B97F4A7C15ull ^ codeAndFlags;
    k *= 0xBF58476D1CE4E5B9ull;
    CachedAnswer& slot = t_answers[(k >> 56) & (kCacheSlots - 1)];
    if (slot.map == map && slot.messageAndId == messageAndId && slot.codeAndFlags == codeAndFlags) [[likely]]
        return slot.entry;
    return LookUpSlowly(slot, map, message, code, id, reflected);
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
