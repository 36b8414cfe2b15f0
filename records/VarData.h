// A record of the record file: its place in the store, and insert, load by id,
// update, delete and the scan over all records of its type. A record class lists
// its fields in Serialize and sets their defaults in Clear; the store does the rest.
#pragma once

#include "platform/core/Types.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class CVarBase;
class CVarBuffer;

class CVarData {
public:
    enum : int { typeReceipt = 31, typeStamp = 32, typeTitle = 33 };

    // Ids a scan gave, so that none is given twice: a bit for each id below
    // kDenseIds (stores hand ids out from 1 on), a set for the others, so that
    // a scan does not allocate for every record it gives.
    class ScanIds {
    public:
        // False when the id was given already.
        bool Insert(DWORD id)
        {
            if (id >= kDenseIds)
                return m_others.insert(id).second;
            const size_t word = id / 64;
            if (word >= m_bits.size())
                m_bits.resize(std::max(word + 1, 2 * m_bits.size()), 0);
            const std::uint64_t bit = std::uint64_t {1} << (id % 64);
            if (m_bits[word] & bit)
                return false;
            m_bits[word] |= bit;
            return true;
        }
        // True when an id is in both.
        bool SharesAny(const ScanIds& other) const;
        // Takes the other's ids in as well.
        void Add(const ScanIds& other);
        void Clear()
        {
            m_bits.clear();
            m_others.clear();
        }

    private:
        static constexpr DWORD kDenseIds = DWORD {1} << 24;
        std::vector<std::uint64_t> m_bits;
        std::unordered_set<DWORD> m_others;
    };

    virtual ~CVarData();
    CVarData(const CVarData& other);
    CVarData& operator=(const CVarData& other);

    // Resets the store fields (a running scan is released); the type stays.
    virtual void Clear();
    // The base class exchanges nothing; derived classes call it first.
    virtual void Serialize(CVarBuffer& buffer);
    // g_VarBase.
    virtual CVarBase& GetStore();
    // A record that kept loaded texts where they lie in its scan window (see
    // CVarBuffer::LoadKeptBlocks) copies them now: the window is about to be
    // read again or freed.
    virtual void DetachFromScanWindow() {}
    // Asked by the scan before it loads a stored record of this type, with the
    // record's first block and its block count: true passes over the record
    // without loading it. A record class that reads only its leading items here
    // (CVarPeek) must answer false whenever it cannot tell, so that the record
    // is loaded.
    virtual bool SkipsInScan(const BYTE* /*firstBlock*/, int /*blockCount*/) const { return false; }

    BOOL Insert();
    BOOL Load(int id);
    BOOL Update();
    // The next stored record of this type in block order: 1 while there is one,
    // 0 at the end (which ends the scan and closes the store).
    BOOL Next();
    // The next call of Next ends the scan.
    void EndScan();
    // Overwrites all of the record's blocks with zeros; 0 for a record never stored.
    BOOL Delete();
    BOOL RemoveStoreFile();

    int GetRecordType() const { return m_recordType; }
    int GetRecordId() const { return m_recordId; }
    int GetFirstBlock() const { return m_firstBlock; }
    int GetBlockCount() const { return m_blockCount; }
    int GetInUse() const { return m_inUse; }
    BOOL IsScanning() const { return m_scanWindow != nullptr; }

protected:
    explicit CVarData(int recordType);

private:
    friend class CVarBase;

    std::unique_ptr<BYTE[]> m_scanWindow;
    // The store the running scan keeps open; a destructor cannot ask GetStore.
    CVarBase* m_scanStore = nullptr;
    int m_scanLimit = 0;
    int m_windowFirst = 0;
    int m_windowCount = 0;
    int m_scanBlock = 0;
    // Ids the running scan gave, so that none is given twice.
    ScanIds m_scanIds;
    bool m_scanSawLeftover = false;
    int m_recordType = 0;
    int m_firstBlock = 0;
    int m_blockCount = 0;
    int m_inUse = 0;
    int m_recordId = 0;
};
