/*
 * Gives each record its store operations by passing them to GetStore, and keeps the scan's id set.
 * Copying and assigning take only the stored-record fields, never the scan state; Clear and the
 * destructor end a running scan through m_scanStore before anything else, and Next prefers that
 * store over GetStore.
 */
#include "records/VarData.h"

#include "records/VarBase.h"
#include "records/VarBuffer.h"

bool CVarData::ScanIds::SharesAny(const ScanIds& other) const
{
    // Words past the shorter vector cannot overlap, since the other holds no bits there; the sets
    // are then compared by walking the smaller one and looking each id up in the larger.
    const size_t common = std::min(m_bits.size(), other.m_bits.size());
    for (size_t w = 0; w < common; ++w)
        if (m_bits[w] & other.m_bits[w])
            return true;
    const bool fewer = m_others.size() <= other.m_others.size();
    const std::unordered_set<DWORD>& small = fewer ? m_others : other.m_others;
    const std::unordered_set<DWORD>& large = fewer ? other.m_others : m_others;
    return std::any_of(small.begin(), small.end(), [&](DWORD id) { return large.count(id) != 0; });
}

void CVarData::ScanIds::Add(const ScanIds& other)
{
    // Grows to the other's length with zero words first so none of its dense ids is dropped; ids
    // already present stay set.
    if (m_bits.size() < other.m_bits.size())
        m_bits.resize(other.m_bits.size(), 0);
    for (size_t w = 0; w < other.m_bits.size(); ++w)
        m_bits[w] |= other.m_bits[w];
    m_others.insert(other.m_others.begin(), other.m_others.end());
}

CVarData::CVarData(int recordType)
    : m_recordType(recordType)
{
}

CVarData::~CVarData()
{
    // A scan left running would keep the store open for the rest of the run.
    if (m_scanStore)
        m_scanStore->EndScanState(*this);
}

// A copy is the same stored record, without the scan of the original.
CVarData::CVarData(const CVarData& other)
    : m_recordType(other.m_recordType)
    , m_firstBlock(other.m_firstBlock)
    , m_blockCount(other.m_blockCount)
    , m_inUse(other.m_inUse)
    , m_recordId(other.m_recordId)
{
}

CVarData& CVarData::operator=(const CVarData& other)
{
    // Only the stored-record fields are taken; this object's own scan, if any, keeps running.
    if (this != &other) {
        m_recordType = other.m_recordType;
        m_firstBlock = other.m_firstBlock;
        m_blockCount = other.m_blockCount;
        m_inUse = other.m_inUse;
        m_recordId = other.m_recordId;
    }
    return *this;
}

void CVarData::Clear()
{
    if (m_scanStore)
        m_scanStore->EndScanState(*this);
    m_firstBlock = 0;
    m_blockCount = 0;
    m_inUse = 0;
    m_recordId = 0;
}

void CVarData::Serialize(CVarBuffer& /*buffer*/)
{
}

CVarBase& CVarData::GetStore()
{
    return g_VarBase;
}

BOOL CVarData::Insert()
{
    return GetStore().WriteNewRecord(*this, TRUE);
}

BOOL CVarData::Load(int id)
{
    return GetStore().FindRecord(*this, id);
}

BOOL CVarData::Update()
{
    return GetStore().RewriteRecord(*this);
}

BOOL CVarData::Next()
{
    CVarBase& store = m_scanStore ? *m_scanStore : GetStore();
    return store.ScanNext(*this);
}

void CVarData::EndScan()
{
    if (m_scanWindow)
        m_scanBlock = m_scanLimit;
}

BOOL CVarData::Delete()
{
    if (m_recordId == 0)
        return FALSE;
    // Deleting is a rewrite with m_inUse at 0; on failure the old value comes back so the object
    // still matches the stored record.
    int inUse = m_inUse;
    m_inUse = 0;
    if (GetStore().RewriteRecord(*this))
        return TRUE;
    m_inUse = inUse;
    return FALSE;
}

BOOL CVarData::RemoveStoreFile()
{
    return GetStore().RemoveFile();
}
