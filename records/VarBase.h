// The record file: one file of 256-byte blocks shared by every running copy of
// the program, with record ids handed out from a header block.
//
// Record file format
// ------------------
// Every integer is 32-bit little-endian. The file is a sequence of 256-byte
// blocks; a file whose length is not a multiple of 256 counts as
// (length + 255) / 256 blocks, the partial last block reading as zeros past the end.
//
//   block 0, the header
//     bytes 0-3     header mark, 1 when the header is created; never read
//     bytes 4-7     next record id: the id the next new record receives; 1 in a
//                   new file; only ever grows
//     bytes 8-255   zero
//
//   block n >= 1, a record block
//     byte  0       in-use flag: 1 = belongs to a stored record, 0 = free
//     byte  1       block index: 0-based position of the block within its record
//     byte  2       block count of the record, the same in each of its blocks
//     byte  3       record type: 31 receipt, 32 stamp, 33 title
//     bytes 4-7     record id (unique, never reused)
//     bytes 8-255   248 payload bytes
//
// A record of k serialized bytes occupies ceil(k / 248) consecutive blocks (at
// least one); their payloads, concatenated, are the serialized bytes followed by
// zeros. A free block is 256 zero bytes. Blocks of deleted records are
// overwritten with zeros; the file never shrinks. A record has at most 242
// blocks (60,000 bytes); loading brings back at most 241 payloads (59,768 bytes),
// so this store writes no longer form, nor one with an item left out.
//
// Serialized items (CVarBuffer), in the order the record class lists its fields:
//   int               4 bytes
//   string            its 1252 bytes and one zero byte
//   date              one int: day | month << 8 | year << 16; 0 when empty
//   date and time     the date int and hour | minute << 8 | second << 16;
//                     both 0 when the day is 0
//   string array      an int count and that many strings
//
// A record stored with fewer fields than its class now lists loads the missing
// trailing fields as 0 or empty: past the stored bytes the buffer reads as zero.
//
// Locks (byte ranges, exclusive, per file handle)
//   bytes 0-255         the header lock: held while a new record takes its id,
//                       finds its free run and writes its blocks, so that
//                       inserts of different processes never pick the same
//                       blocks or the same id; and while a grown record moves
//                       (its new blocks written, its old ones zeroed), so that
//                       two copies of one record seen under it are a leftover
//                       of a killed process; and while such leftovers, and
//                       those of writes a kill cut short, are removed
//   first*256..+n*256   around every other block read or write
// A lock is retried every 500 ms until 5,000 ms have passed. While this process
// holds the header lock it takes no other lock: the map build reads from block 0
// on, which a second lock on the same handle could not cover.
//
// Repairs of damage (the scan's zeroing of implausible blocks, the removal of a
// start whose count nothing confirms) change bytes that nothing brings back:
// before the first of them in a run, the file is copied beside itself
// ("tolvane.vdt.before-repair-<yyyymmdd>", "-2", ... when taken), and the repair
// is reported once the store is closed. Without the copy nothing is repaired.
// What a killed copy left of its own unfinished write (a second copy of a moved
// record, a cut write) holds nothing an acknowledged operation wrote and is
// removed without a copy; damage that only its removal brings to light finds it
// zeroed in the copy too. Repairs zero only the bytes the file has, so the file
// and its copy keep its length to the byte. A file that refuses writing is
// opened for reading only: its records can be read, changes are refused with a
// message, and nothing is repaired.
#pragma once

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "platform/core/File.h"
#include "records/VarData.h"

#include <climits>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>


class CVarBase {
public:
    enum : int {
        kBlockSize = 256,
        kHeaderSize = 256,
        kWindowBlocks = 1024,
        kLockRetryMs = 500,
        kLockTimeoutMs = 5000,
    };
    // Byte positions inside a record block.
    enum : int { kInUse = 0, kBlockIndex = 1, kBlockCountByte = 2, kRecordType = 3, kRecordId = 4 };
    // Byte position of the next record id in the header.
    enum : int { kNextRecordId = 4 };
    // Ids above this are taken as damage by the scan's repair rule, and a next
    // record id above it as a damaged header.
    static constexpr DWORD kHighestPlausibleId = 100000000;
    // Messages: a change refused on a read-only file (file name); a repair made
    // (file name, copy); a repair refused without its copy (file name, reason).
    enum : UINT { kReadOnlyMessage = 30110, kRepairedMessage = 30111, kRepairRefusedMessage = 30112 };

    explicit CVarBase(const char* fileName);
    virtual ~CVarBase();
    CVarBase(const CVarBase&) = delete;
    CVarBase& operator=(const CVarBase&) = delete;

    // Nested opens share the file through the open count.
    virtual BOOL Open();
    virtual BOOL IsOpen() const;
    virtual void Close();
    virtual CString GetFileName() const;
    // (length + 255) / 256, of the open file or of the file on disk; 0 when missing.
    virtual int GetBlockCount() const;

    // Set once at start, before the first access.
    void SetFileName(const char* fileName);

    // Takes the header lock (nested holds count) and gives block 0's 256 bytes.
    BOOL ReadHeader(BYTE* header);
    // Writes the header when asked and gives one hold back. A failed write
    // releases every hold and fails.
    BOOL ReleaseHeader(const BYTE* header, BOOL write);

    // n blocks from first under the lock of their byte range; blocks past the
    // end of the file come back as zeros.
    BOOL ReadBlocks(int first, int n, BYTE* buffer);
    // Writes n blocks at first. With an owner id, refuses when any of the blocks
    // already in the file belongs to another record.
    BOOL WriteBlocks(int first, int n, const BYTE* data, DWORD owner);

    BOOL LockRange(ULONGLONG offset, ULONGLONG length, BOOL force);
    BOOL UnlockRange(ULONGLONG offset, ULONGLONG length, BOOL force);

    BOOL BuildBlockMap();
    // Under the header lock, which every insert and move holds from start to
    // end (so that what is seen there is a leftover and never a write in
    // progress), removes what copies of the program killed during a write left
    // behind, as the last map build found it: the second copies of moved
    // records (see RewriteRecord; the lower copy stays, the one loads and scans
    // give, unless only the other one is whole), the parts of writes cut
    // short (see the .cpp), and damaged blocks that claim a run nothing
    // continues.
    BOOL ResolveLeftovers();

    BOOL WriteNewRecord(CVarData& record, BOOL takeNewId);
    // First block of a free run of n blocks, or the block count (append).
    int FindFreeBlocks(int n);
    BOOL FindRecord(CVarData& record, int id);
    BOOL ReadRecordAt(CVarData& record, int first);
    BOOL RewriteRecord(CVarData& record);
    BOOL RemoveFile();

    BOOL FetchWindow(BYTE* window, int first, int n);
    // One step of the scan over the records of the record's type; the scan state
    // lives in the record. FALSE at the end, which also releases the state.
    BOOL ScanNext(CVarData& record);
    // Releases a running scan of the record (store closed once, window freed).
    void EndScanState(CVarData& record);

    // A store read on a second thread: opened for reading only, never created,
    // repaired or waited for, and showing nothing. Whatever the scan would have
    // shown, repaired, waited for or rebuilt (a read error, a lock another copy
    // holds, damage, leftovers of a killed write) fails the collected scan
    // instead, and the caller scans as usual.
    void SetQuietReader(bool quiet) { m_quiet = quiet; }
    // One record that a scan gave: its place, and where its blocks lie in the
    // part's bytes (those the file held: size may fall short of count blocks).
    struct ScannedRecord {
        int first = 0;
        int count = 0;
        size_t offset = 0;
        size_t size = 0;
    };
    // A part of a scan: the walk from block first until it reaches stop (the
    // blocks of a record that starts before stop are read in full).
    struct ScanPart {
        int first = 1;
        int stop = INT_MAX;
        // What the walk gave: the records (what the record's SkipsInScan passes
        // over left out), the ids it took as given (those passed over too), and
        // the block it went on at, past stop. Parts that follow each other
        // exactly, with no id in two of them, are the whole scan.
        std::vector<ScannedRecord> records;
        // The given records' blocks one after the other: a few large pieces of
        // memory, given back whole when freed.
        std::vector<BYTE> bytes;
        CVarData::ScanIds ids;
        int next = 0;
    };
    // Walks the part, each given record's blocks copied instead of loaded.
    // False when the walk failed or, for a quiet reader, met anything a quiet
    // reader leaves alone.
    BOOL CollectScan(CVarData& record, ScanPart& part);
    // A block near the one given where a walk may start a part: the first free
    // block or record start from there on; 0 when none is close.
    int FindPartStart(int near);
    // Loads a record from the blocks a collected scan gave.
    static void LoadScanned(CVarData& record, const ScanPart& part, const ScannedRecord& scanned);
    // Counts the writes of this process to any record file: what was read
    // before a change is stale after it.
    static unsigned long WriteCount();

    // The in-memory maps, for checks and the dump tool.
    BOOL IsMapValid() const { return m_mapValid; }
    void InvalidateMap() { m_mapValid = FALSE; }
    int GetMapSize() const { return static_cast<int>(m_blockMap.GetSize()); }
    DWORD GetMapRecordId(int block) const { return m_blockMap.GetAt(block); }
    UINT GetMapRecordType(int block) const { return m_typeMap.GetAt(block); }
    BOOL HadTypeMismatch() const { return m_typeMismatch; }
    int GetOpenCount() const { return m_openCount; }
    int GetHeaderHolderCount() const { return m_headerHolders; }
    // While open: the file was opened for reading only.
    BOOL IsReadOnly() const { return m_readOnly; }
    // The copy made before this run's first repair of the file; empty when none.
    CString GetRepairCopyPath() const { return m_repairCopy; }

private:
    BOOL ReadRecordAt(CVarData& record, int first, DWORD wantedId);
    // Loads the record from its c blocks, the first of which is at block first.
    // With kept, the blocks are the record's scan window (CVarBuffer::LoadKeptBlocks).
    static void LoadRecord(CVarData& record, const BYTE* blocks, int c, int first, bool kept = false);
    // Reads the blocks appended since the map was built (by this or another copy).
    BOOL ExtendBlockMap(int end);
    // The two parts of ResolveLeftovers, with the header held; true when they changed the file.
    bool ResolveDuplicates();
    bool ResolveCutWrites();
    // Builds the map when it is not valid and resolves the leftovers its build found.
    BOOL EnsureMap();
    // Notes a record start whose id the map already holds.
    void NoteStart(int block, const BYTE* bytes);
    enum class Repair { damage, leftover };
    struct Run {
        bool start = false; // in use, block index 0, the id asked for
        int type = 0;
        int count = 0;      // from the start block, at least 1
        int whole = 0;      // blocks from the start that continue it
        bool plausible = false; // the start is one this store writes
    };
    Run ReadRun(int first, DWORD id);
    // Zeroes the blocks of the run at first that still carry the id.
    bool ZeroRun(int first, DWORD id, Repair kind);
    // A repair's zeros over n blocks at first, as far as the file reaches (see
    // WriteBlocks for the owner); false when nothing was written.
    bool ZeroBlocks(int first, int n, DWORD owner);
    // WriteBlocks of the first bytes of the n blocks only, under the lock of all n.
    BOOL WriteBlockBytes(int first, int n, const BYTE* data, DWORD owner, ULONGLONG bytes);
    void ClearMaps();
    void SetMapEntries(int first, int n, DWORD id, UINT type);
    void SetMapEntry(int block, DWORD id, UINT type);
    int FindLowestBlock(DWORD id, UINT type) const;
    BOOL WriteHeaderBytes(const BYTE* header);
    class OpenGuard;
    friend class OpenGuard;
    // Gives back the range locks that wait for the end of the outermost operation.
    void FlushUnlocks();
    // Blocks the open file is known to hold, its length taken again only when
    // wanted blocks lie beyond them: the file never shrinks.
    int KnownBlockCount(long long wanted);
    void ShowError(int error);
    // Shows the refusal of a change to a read-only file; FALSE.
    BOOL RefuseReadOnly();
    // Before a repair writes: true when the file may be repaired (for damage,
    // once its copy is made).
    bool PrepareRepair(Repair kind);
    bool CopyFileForRepair(const CString& target);
    // The report of a repair or of its refusal, once nothing is held any more.
    void ShowRepairReport();

    // Fields of the store.
    CDWordArray m_blockMap;
    CUIntArray m_typeMap;
    BOOL m_mapValid = FALSE;
    BOOL m_typeMismatch = FALSE;
    CString m_fileName;
    int m_openCount = 0;
    CFile m_file;
    BYTE m_header[kHeaderSize] = {};
    int m_headerHolders = 0;
    BOOL m_readOnly = FALSE;
    int m_knownBlocks = 0; // while open: at least this many blocks are in the file
    // Operations under way (nested OpenGuards), and the range locks given back
    // inside them that are still held: the last close gives them back with the
    // file, or the outermost operation's end when the store stays open.
    int m_guardDepth = 0;
    std::vector<std::pair<ULONGLONG, ULONGLONG>> m_pendingUnlocks;
    bool m_quiet = false;
    bool m_collectFailed = false;
    // While a scan is collected: where ScanNext puts the records it gives.
    ScanPart* m_collected = nullptr;
    // Once per run and file: the copy made (or refused) before the first repair.
    enum class RepairCopy { notYet, made, refused };
    RepairCopy m_repairState = RepairCopy::notYet;
    CString m_repairCopy;
    CString m_repairRefusal; // why the copy could not be made
    bool m_repairReportDue = false;

    // Derived from the maps to keep lookups and free-run searches off a full walk:
    // the lowest block of each record id, a block below which every block is in
    // use, and the highest plausible id seen (a damaged header cannot hand out an
    // id that is already stored).
    std::unordered_map<DWORD, int> m_lowestBlockOfId;
    int m_freeHint = 1;
    DWORD m_highestId = 0;
    // Record starts (id, block) of ids the map already held when they were read.
    std::vector<std::pair<DWORD, int>> m_duplicateStarts;
    // First blocks (id, block) of runs of later record blocks found without
    // their start, and record starts found without all of their later blocks.
    std::vector<std::pair<DWORD, int>> m_strayStarts;
    std::vector<std::pair<DWORD, int>> m_brokenStarts;
    // Blocks with an implausible id whose next block does not continue them
    // (see IsUnconfirmedDamage in the .cpp).
    std::vector<std::pair<DWORD, int>> m_damagedBlocks;
};

extern CVarBase g_VarBase;
