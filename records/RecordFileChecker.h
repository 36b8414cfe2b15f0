// Reads a record file (layout in VarBase.h) as it lies on disk and lists every
// structural fault: the tests, the crash trials and the dump tool stand on it.
// It takes no locks; check a file that nobody writes at that moment.
#pragma once

#include "platform/core/CString.h"

#include <vector>

class CRecordFileChecker {
public:
    enum FaultKind {
        faultHeaderPartial,      // a file shorter than one block
        faultHeaderMark,         // header mark other than 1
        faultHeaderNextIdZero,   // next record id 0
        faultHeaderReserved,     // non-zero bytes in 8-255 of the header
        faultPartialBlock,       // length not a multiple of 256
        faultFreeNotZero,        // a free block with non-zero bytes
        faultInUseFlag,          // in-use byte other than 0 and 1
        faultRecordIdZero,       // a block in use with record id 0
        faultRecordTypeZero,     // a block in use with record type 0
        faultBlockCountZero,     // a record start with block count 0
        faultStrayBlock,         // a block in use where a record start was due
        faultRunBroken,          // a record whose blocks do not all follow
        faultDuplicateId,        // a second record with an id already seen
        faultIdNotBelowNextId,   // a record id the header would hand out again
    };

    struct Fault {
        FaultKind kind;
        int block;  // -1 for the file as a whole
        CString text;
    };

    // A record start (block index 0) and how far its run reaches.
    struct Record {
        DWORD id;
        int type;
        int firstBlock;
        int blockCount;  // from the start block; 1 when it says 0
        int blocksFound; // blocks that continue it, the start included
        bool complete;   // blocksFound == blockCount
    };

    // FALSE when the file cannot be read; a missing file is an empty one.
    BOOL CheckFile(const char* path);
    void CheckBytes(const BYTE* data, size_t length);

    int GetFaultCount() const { return static_cast<int>(m_faults.size()); }
    const std::vector<Fault>& GetFaults() const { return m_faults; }
    int CountFaults(FaultKind kind) const;
    const std::vector<Record>& GetRecords() const { return m_records; }
    // Complete records of that id; a record without faults has exactly one.
    int CountRecords(DWORD id) const;

    bool HasHeader() const { return m_length >= kBlockSize; }
    DWORD GetNextId() const { return m_nextId; }
    DWORD GetHeaderMark() const { return m_headerMark; }
    size_t GetLength() const { return m_length; }
    int GetBlockCount() const { return static_cast<int>((m_length + kBlockSize - 1) / kBlockSize); }

    // The header and the blocks one line each (runs of free blocks in one line),
    // with payloads in hex when asked, then the faults.
    CString Dump(bool payloads) const;
    // One line per fault.
    CString FaultReport() const;

    static const char* KindName(FaultKind kind);

private:
    enum : int { kBlockSize = 256 };
    void Reset();
    void AddFault(FaultKind kind, int block, const CString& text);
    // The byte at pos; zero past the end, as the store reads a partial block.
    BYTE ByteAt(size_t pos) const { return pos < m_length ? m_data[pos] : 0; }
    DWORD DWordAt(size_t pos) const;
    bool BlockIsZero(int block) const;
    void CheckBlockBytes(int block);
    // Whether block b continues the record that starts at first.
    bool Continues(int first, int b) const;
    CString DescribeBlock(int block) const;

    std::vector<BYTE> m_data;
    size_t m_length = 0;
    DWORD m_headerMark = 0;
    DWORD m_nextId = 0;
    std::vector<Fault> m_faults;
    std::vector<Record> m_records;
};
