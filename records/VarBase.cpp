#include "records/VarBase.h"

#include "records/VarBuffer.h"
#include "records/VarData.h"

#include "foundation/DateValue.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "platform/core/System.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

CVarBase g_VarBase("daten.vdt");

namespace {

constexpr ULONGLONG kBlock = CVarBase::kBlockSize;

std::atomic<unsigned long> g_writeCount{0};

// Blocks of a file of that length, a partial last block counted; 0 for none or unknown.
int BlocksOf(LONGLONG length)
{
    if (length <= 0)
        return 0;
    return static_cast<int>(std::min<LONGLONG>((length + CVarBase::kBlockSize - 1) / CVarBase::kBlockSize, INT_MAX));
}

DWORD GetDWord(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16
        | static_cast<DWORD>(p[3]) << 24;
}

void PutDWord(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Marks n packed blocks as the blocks of a stored record.
void StampBlocks(BYTE* blocks, int n, BYTE type, DWORD id)
{
    for (int i = 0; i < n; ++i) {
        BYTE* block = blocks + static_cast<size_t>(i) * kBlock;
        block[CVarBase::kInUse] = 1;
        block[CVarBase::kRecordType] = type;
        PutDWord(block + CVarBase::kRecordId, id);
    }
}

bool IsStorableType(int type)
{
    return type >= 1 && type <= 255;
}

// The block goes on the record of the block before it.
bool Continues(const BYTE* before, const BYTE* block)
{
    return before[CVarBase::kInUse] != 0 && block[CVarBase::kInUse] != 0
        && GetDWord(before + CVarBase::kRecordId) == GetDWord(block + CVarBase::kRecordId)
        && before[CVarBase::kBlockCountByte] == block[CVarBase::kBlockCountByte]
        && before[CVarBase::kRecordType] == block[CVarBase::kRecordType]
        && before[CVarBase::kBlockIndex] + 1 == block[CVarBase::kBlockIndex];
}

// The kernel stores a write page by page, and a copy of the program killed
// during a write leaves its first pages written and the rest as it was. A write
// of zeros (a delete, the freeing of a moved record) so cut short leaves a
// record's later blocks without their start; a write of a new record, its start
// without all of its later blocks.
constexpr ULONGLONG kPageSize = 4096;

bool IsPlausibleHeader(const BYTE* block)
{
    DWORD id = GetDWord(block + CVarBase::kRecordId);
    return block[CVarBase::kInUse] == 1 && block[CVarBase::kRecordType] != 0 && id != 0
        && id <= CVarBase::kHighestPlausibleId;
}

// A later block of a record as this store writes it.
bool IsLeftoverTail(const BYTE* block)
{
    return IsPlausibleHeader(block) && block[CVarBase::kBlockIndex] != 0
        && block[CVarBase::kBlockIndex] < block[CVarBase::kBlockCountByte];
}

// The start of a record of several blocks as this store writes it.
bool IsNewWriteStart(const BYTE* block)
{
    return IsPlausibleHeader(block) && block[CVarBase::kBlockIndex] == 0 && block[CVarBase::kBlockCountByte] > 1;
}

// The blocks of a record start's run that a write of a new record cut short
// wrote: those that continue the start up to a free block, or up to the end of
// a file that ends at a page boundary. 0 when the run is whole or ends otherwise.
int CutNewWriteLength(const BYTE* blocks, int available, bool fileEndsAtPage)
{
    if (!IsNewWriteStart(blocks))
        return 0;
    const int count = blocks[CVarBase::kBlockCountByte];
    int whole = 1;
    while (whole < count && whole < available && Continues(blocks + (whole - 1) * kBlock, blocks + whole * kBlock))
        ++whole;
    if (whole >= count)
        return 0;
    const bool free = whole < available ? blocks[whole * kBlock + CVarBase::kInUse] == 0 : fileEndsAtPage;
    return free ? whole : 0;
}

// The block before a tail of the record id is free, of another record, or the
// last block of that record's shorter form: what a cut write of zeros leaves.
// A start of the id that wants more blocks is a rewrite in place whose new form
// was cut short; its old tail is left for the checker to report.
bool EndsItsRun(const BYTE* before, DWORD id)
{
    return before[CVarBase::kInUse] == 0 || GetDWord(before + CVarBase::kRecordId) != id
        || before[CVarBase::kBlockIndex] + 1 >= before[CVarBase::kBlockCountByte];
}

// A record start with an implausible id that claims a run (block count above 1)
// which its next block does not continue, and that does not continue the block
// before it either: no record, and no count to step by. Damage, and removed as
// such by the map build. Without a next block nothing tells, and it stays.
bool IsUnconfirmedDamage(const BYTE* before, const BYTE* block, const BYTE* next)
{
    return block[CVarBase::kInUse] != 0 && block[CVarBase::kBlockIndex] == 0
        && GetDWord(block + CVarBase::kRecordId) > CVarBase::kHighestPlausibleId && block[CVarBase::kBlockCountByte] > 1
        && next && !Continues(block, next) && !(before && Continues(before, block));
}

// A block whose later blocks, as far as the file has them, all continue it:
// only then does its count tell where the next record starts.
bool RunConfirmed(const BYTE* blocks, int count, int available)
{
    for (int k = 1; k < std::min(count, available); ++k)
        if (!Continues(blocks + (k - 1) * kBlock, blocks + k * kBlock))
            return false;
    return true;
}

} // namespace

// Opens the store for the length of a scope. Inside the outermost one the range
// locks given back wait for its end: when that end closes the file, the close
// gives them back in the same step.
class CVarBase::OpenGuard {
public:
    explicit OpenGuard(CVarBase& store) : m_store(store), m_open(store.Open())
    {
        if (m_open)
            ++m_store.m_guardDepth;
    }
    ~OpenGuard()
    {
        if (!m_open)
            return;
        if (--m_store.m_guardDepth == 0 && m_store.m_openCount > 1)
            m_store.FlushUnlocks();
        m_store.Close();
    }
    OpenGuard(const OpenGuard&) = delete;
    OpenGuard& operator=(const OpenGuard&) = delete;
    explicit operator bool() const { return m_open; }

private:
    CVarBase& m_store;
    BOOL m_open;
};

CVarBase::CVarBase(const char* fileName)
    : m_fileName(fileName)
{
}

CVarBase::~CVarBase()
{
    if (m_file.IsOpen())
        (void)m_file.Close();
}

void CVarBase::SetFileName(const char* fileName)
{
    m_fileName = fileName;
    m_repairState = RepairCopy::notYet;
    m_repairCopy.Empty();
}

void CVarBase::ShowError(int error)
{
    if (m_quiet) {
        m_collectFailed = true;
        return;
    }
    // A message waits for the user: nothing stays locked meanwhile.
    FlushUnlocks();
    Platform::SetLastError(error);
    ShowFileError(m_fileName);
}

BOOL CVarBase::Open()
{
    if (m_openCount > 0) {
        ++m_openCount;
        return TRUE;
    }
    // A file that refuses writing is still read: its records are shown, and
    // changes are refused with a message. Tried read/write first, since that is
    // what nearly every open gets; the read-only attribute refuses root as well.
    const UINT shared = CFile::shareDenyNone | CFile::typeBinary;
    if (m_quiet) {
        if (!m_file.Open(m_fileName, CFile::modeRead | shared)) {
            m_collectFailed = true;
            return FALSE;
        }
        m_readOnly = TRUE;
        m_knownBlocks = BlocksOf(m_file.GetLengthAtOpen());
        m_openCount = 1;
        return TRUE;
    }
    bool opened = m_file.Open(m_fileName, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | shared);
    int error = opened ? 0 : Platform::GetLastError();
    if (opened && m_file.HasReadOnlyAttribute()) {
        opened = false;
        error = EACCES;
    }
    bool readOnly = false;
    if (!opened && (error == EACCES || error == EROFS || error == EPERM))
        opened = readOnly = m_file.Open(m_fileName, CFile::modeRead | shared);
    if (!opened) {
        ShowError(error);
        return FALSE;
    }
    m_readOnly = readOnly;
    m_knownBlocks = BlocksOf(m_file.GetLengthAtOpen());
    m_openCount = 1;
    return TRUE;
}

BOOL CVarBase::IsOpen() const
{
    return m_openCount > 0;
}

void CVarBase::Close()
{
    if (m_openCount <= 0)
        return;
    if (--m_openCount == 0) {
        // Closing gives back every lock of the handle, those still to be given back too.
        m_pendingUnlocks.clear();
        (void)m_file.Close();
        m_knownBlocks = 0;
        m_headerHolders = 0;
        m_readOnly = FALSE;
        // Shown with no lock held: a message box waits for the user.
        ShowRepairReport();
    }
}

BOOL CVarBase::RefuseReadOnly()
{
    FlushUnlocks();
    CString message;
    FormatTranslated(message, kReadOnlyMessage, m_fileName.GetString());
    ShowMessageBox(message, MB_ICONEXCLAMATION, 0);
    return FALSE;
}

bool CVarBase::PrepareRepair(Repair kind)
{
    if (m_quiet) {
        m_collectFailed = true;
        return false;
    }
    if (m_readOnly || !m_file.IsOpen())
        return false;
    // What a killed copy of the program left of its own unfinished write holds
    // nothing that an acknowledged operation wrote: it goes without a copy.
    if (kind == Repair::leftover)
        return true;
    if (m_repairState != RepairCopy::notYet)
        return m_repairState == RepairCopy::made;
    CDateValue today;
    today.SetToToday();
    CString stem;
    stem.Format("%s.before-repair-%04d%02d%02d", m_fileName.GetString(), today.GetYear(), today.GetMonth(), today.GetDay());
    CString target = stem;
    for (int n = 2; CFile::Exists(target) || Platform::DirectoryExists(target); ++n)
        target.Format("%s-%d", stem.GetString(), n);
    m_repairReportDue = true;
    if (!CopyFileForRepair(target)) {
        m_repairRefusal = GetLastErrorText();
        m_repairState = RepairCopy::refused;
        return false;
    }
    m_repairCopy = target;
    m_repairState = RepairCopy::made;
    return true;
}

// The whole file as it is, on disk before the first repaired byte.
bool CVarBase::CopyFileForRepair(const CString& target)
{
    CFile copy;
    if (!copy.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    const LONGLONG length = m_file.GetLength();
    std::vector<BYTE> chunk(static_cast<size_t>(kWindowBlocks) * kBlock);
    bool ok = length >= 0;
    for (LONGLONG at = 0; ok && at < length;) {
        const size_t n = static_cast<size_t>(std::min<LONGLONG>(length - at, static_cast<LONGLONG>(chunk.size())));
        const long long got = m_file.ReadAt(static_cast<ULONGLONG>(at), chunk.data(), n);
        ok = got > 0 && copy.Write(chunk.data(), static_cast<size_t>(got));
        at += got;
    }
    ok = ok && copy.Flush();
    const int error = Platform::GetLastError();
    ok = copy.Close() && ok;
    if (!ok) {
        (void)CFile::Remove(target);
        Platform::SetLastError(error);
    }
    return ok;
}

void CVarBase::ShowRepairReport()
{
    if (!m_repairReportDue)
        return;
    m_repairReportDue = false;
    CString message;
    if (m_repairState == RepairCopy::made)
        FormatTranslated(message, kRepairedMessage, m_fileName.GetString(), m_repairCopy.GetString());
    else
        FormatTranslated(message, kRepairRefusedMessage, m_fileName.GetString(), m_repairRefusal.GetString());
    ShowMessageBox(message, MB_ICONEXCLAMATION, 0);
}

CString CVarBase::GetFileName() const
{
    return m_fileName;
}

int CVarBase::GetBlockCount() const
{
    return BlocksOf(m_openCount > 0 ? m_file.GetLength() : CFile::GetFileSize(m_fileName));
}

int CVarBase::KnownBlockCount(long long wanted)
{
    if (wanted > m_knownBlocks)
        m_knownBlocks = GetBlockCount();
    return m_knownBlocks;
}

BOOL CVarBase::LockRange(ULONGLONG offset, ULONGLONG length, BOOL force)
{
    if (m_headerHolders > 0 && !force)
        return TRUE;
    if (!m_file.IsOpen())
        return FALSE;
    // Locks are taken only with nothing left to give back: a lock held since an
    // earlier step must not hold off other copies while this one waits, and
    // under the header lock this process holds no other.
    FlushUnlocks();
    // The clock is read only once a try failed: nearly every lock is had at once.
    if (m_file.LockRange(offset, length))
        return TRUE;
    if (m_quiet) {
        m_collectFailed = true;
        return FALSE;
    }
    const DWORD start = GetTickCount();
    for (;;) {
        Sleep(kLockRetryMs);
        if (GetTickCount() - start >= static_cast<DWORD>(kLockTimeoutMs))
            return FALSE;
        if (m_file.LockRange(offset, length))
            return TRUE;
    }
}

BOOL CVarBase::UnlockRange(ULONGLONG offset, ULONGLONG length, BOOL force)
{
    if (m_headerHolders > 0 && !force)
        return TRUE;
    if (m_guardDepth > 0 && m_file.IsOpen()) {
        m_pendingUnlocks.push_back({offset, length});
        return TRUE;
    }
    if (!m_file.UnlockRange(offset, length)) {
        ShowError(Platform::GetLastError());
        return FALSE;
    }
    return TRUE;
}

void CVarBase::FlushUnlocks()
{
    if (m_pendingUnlocks.empty())
        return;
    std::vector<std::pair<ULONGLONG, ULONGLONG>> pending;
    pending.swap(m_pendingUnlocks);
    int error = 0;
    for (const auto& [offset, length] : pending)
        if (!m_file.UnlockRange(offset, length) && error == 0)
            error = Platform::GetLastError();
    if (error != 0)
        ShowError(error);
}

BOOL CVarBase::ReadHeader(BYTE* header)
{
    std::memset(header, 0, kHeaderSize);
    if (m_headerHolders >= 1) {
        ++m_headerHolders;
        std::memcpy(header, m_header, kHeaderSize);
        return TRUE;
    }
    // The first hold keeps the store open until the last hold is given back:
    // closing the file would drop the lock.
    if (!Open())
        return FALSE;
    if (!LockRange(0, kHeaderSize, TRUE)) {
        Close();
        return FALSE;
    }
    BYTE block[kHeaderSize] = {};
    long long got = m_file.ReadAt(0, block, kHeaderSize);
    bool ok = got >= 0;
    if (got == 0 && m_readOnly) {
        Platform::SetLastError(EACCES);
        ok = false;
    } else if (got == 0) {
        block[0] = 1;
        PutDWord(block + kNextRecordId, 1);
        ++g_writeCount;
        ok = m_file.WriteAt(0, block, kHeaderSize);
    }
    if (!ok) {
        int error = Platform::GetLastError();
        (void)m_file.UnlockRange(0, kHeaderSize);
        ShowError(error);
        Close();
        return FALSE;
    }
    std::memcpy(m_header, block, kHeaderSize);
    std::memcpy(header, block, kHeaderSize);
    m_headerHolders = 1;
    return TRUE;
}

BOOL CVarBase::ReleaseHeader(const BYTE* header, BOOL write)
{
    if (m_headerHolders <= 0)
        return FALSE;
    if (write) {
        ++g_writeCount;
        if (!m_file.WriteAt(0, header, kHeaderSize)) {
            int error = Platform::GetLastError();
            (void)m_file.UnlockRange(0, kHeaderSize);
            m_headerHolders = 0;
            ShowError(error);
            Close();
            return FALSE;
        }
        std::memcpy(m_header, header, kHeaderSize);
    }
    if (--m_headerHolders > 0)
        return TRUE;
    BOOL unlocked = UnlockRange(0, kHeaderSize, TRUE);
    Close();
    return unlocked;
}

BOOL CVarBase::ReadBlocks(int first, int n, BYTE* buffer)
{
    if (!buffer || n <= 0 || first < 0)
        return FALSE;
    const size_t size = static_cast<size_t>(n) * kBlock;
    OpenGuard open(*this);
    int count = open ? KnownBlockCount(static_cast<long long>(first) + n) : 0;
    if (!open || first >= count) {
        std::memset(buffer, 0, size);
        return FALSE;
    }
    int take = std::min(n, count - first);
    ULONGLONG offset = static_cast<ULONGLONG>(first) * kBlock;
    ULONGLONG length = static_cast<ULONGLONG>(take) * kBlock;
    if (!LockRange(offset, length, FALSE)) {
        std::memset(buffer, 0, size);
        return FALSE;
    }
    long long got = m_file.ReadAt(offset, buffer, static_cast<size_t>(length));
    if (got < 0) {
        int error = Platform::GetLastError();
        std::memset(buffer, 0, size);
        UnlockRange(offset, length, FALSE);
        ShowError(error);
        return FALSE;
    }
    // Nothing there: the file is shorter than it was (cut by someone else), and
    // the read fails as it would have with its length taken just now.
    if (got == 0) {
        std::memset(buffer, 0, size);
        UnlockRange(offset, length, FALSE);
        m_knownBlocks = 0;
        return FALSE;
    }
    // Only what the file did not fill is zeroed: the scan reads 256 KB at a
    // time, and clearing it all first doubles the memory traffic.
    std::memset(buffer + got, 0, size - static_cast<size_t>(got));
    return UnlockRange(offset, length, FALSE);
}

BOOL CVarBase::WriteBlocks(int first, int n, const BYTE* data, DWORD owner)
{
    return WriteBlockBytes(first, n, data, owner, static_cast<ULONGLONG>(n > 0 ? n : 0) * kBlock);
}

bool CVarBase::ZeroBlocks(int first, int n, DWORD owner)
{
    if (n <= 0 || first < 1)
        return false;
    OpenGuard open(*this);
    if (!open)
        return false;
    // A repair changes the bytes there are and never adds any: a last block
    // that the file holds only in part stays that part, zeroed, and the file
    // keeps its length (which the copy made before a repair has too).
    const LONGLONG length = m_file.GetLength();
    const LONGLONG offset = static_cast<LONGLONG>(first) * kBlock;
    if (length <= offset)
        return false;
    const ULONGLONG bytes = static_cast<ULONGLONG>(std::min<LONGLONG>(length - offset, static_cast<LONGLONG>(n) * kBlock));
    const std::vector<BYTE> zeros(static_cast<size_t>(n) * kBlock, 0);
    return WriteBlockBytes(first, n, zeros.data(), owner, bytes) != FALSE;
}

BOOL CVarBase::WriteBlockBytes(int first, int n, const BYTE* data, DWORD owner, ULONGLONG bytes)
{
    // Block 0 is the header and only ever written through ReleaseHeader.
    if (!data || n <= 0 || first < 1 || bytes == 0 || bytes > static_cast<ULONGLONG>(n) * kBlock)
        return FALSE;
    OpenGuard open(*this);
    if (!open || m_readOnly)
        return FALSE;
    ULONGLONG offset = static_cast<ULONGLONG>(first) * kBlock;
    ULONGLONG length = static_cast<ULONGLONG>(n) * kBlock;
    if (!LockRange(offset, length, FALSE))
        return FALSE;
    if (owner != 0 && first + n <= KnownBlockCount(static_cast<long long>(first) + n)) {
        std::vector<BYTE> present;
        try {
            present.resize(static_cast<size_t>(length));
        } catch (const std::bad_alloc&) {
            UnlockRange(offset, length, FALSE);
            return FALSE;
        }
        if (m_file.ReadAt(offset, present.data(), present.size()) < 0) {
            int error = Platform::GetLastError();
            UnlockRange(offset, length, FALSE);
            ShowError(error);
            return FALSE;
        }
        for (int i = 0; i < n; ++i) {
            const BYTE* block = present.data() + static_cast<size_t>(i) * kBlock;
            DWORD id = GetDWord(block + kRecordId);
            if (block[kInUse] != 0 && id != 0 && id != owner) {
                UnlockRange(offset, length, FALSE);
                return FALSE;
            }
        }
    }
    ++g_writeCount;
    if (!m_file.WriteAt(offset, data, static_cast<size_t>(bytes))) {
        int error = Platform::GetLastError();
        UnlockRange(offset, length, FALSE);
        ShowError(error);
        return FALSE;
    }
    m_knownBlocks = std::max(m_knownBlocks, BlocksOf(static_cast<LONGLONG>(offset + bytes)));
    return UnlockRange(offset, length, FALSE);
}

BOOL CVarBase::FetchWindow(BYTE* window, int first, int n)
{
    return ReadBlocks(first, n, window);
}

void CVarBase::ClearMaps()
{
    m_blockMap.RemoveAll();
    m_typeMap.RemoveAll();
    m_lowestBlockOfId.clear();
    m_freeHint = 1;
    m_highestId = 0;
    m_mapValid = FALSE;
    m_duplicateStarts.clear();
    m_strayStarts.clear();
    m_brokenStarts.clear();
    m_damagedBlocks.clear();
}

// Keeps the derived lookups exact: the lowest block of every id, and every
// block below m_freeHint in use.
void CVarBase::SetMapEntry(int block, DWORD id, UINT type)
{
    if (block < 1)
        return;
    int size = GetMapSize();
    if (block >= size) {
        m_blockMap.SetSize(block + 1);
        m_typeMap.SetSize(block + 1);
        if (size < block)
            m_freeHint = std::min(m_freeHint, std::max(size, 1));
    }
    DWORD* ids = m_blockMap.GetData();
    DWORD old = ids[block];
    if (old != id && old != 0) {
        auto it = m_lowestBlockOfId.find(old);
        if (it != m_lowestBlockOfId.end() && it->second == block) {
            int next = 0;
            for (int k = block + 1; k < GetMapSize(); ++k)
                if (ids[k] == old) {
                    next = k;
                    break;
                }
            if (next)
                it->second = next;
            else
                m_lowestBlockOfId.erase(it);
        }
    }
    ids[block] = id;
    m_typeMap.GetData()[block] = id ? type : 0;
    if (id == 0) {
        m_freeHint = std::min(m_freeHint, block);
        return;
    }
    auto [it, inserted] = m_lowestBlockOfId.try_emplace(id, block);
    if (!inserted && it->second > block)
        it->second = block;
    if (id <= kHighestPlausibleId)
        m_highestId = std::max(m_highestId, id);
}

void CVarBase::SetMapEntries(int first, int n, DWORD id, UINT type)
{
    for (int i = 0; i < n; ++i)
        SetMapEntry(first + i, id, type);
}

int CVarBase::FindLowestBlock(DWORD id, UINT type) const
{
    auto it = m_lowestBlockOfId.find(id);
    if (it == m_lowestBlockOfId.end())
        return 0;
    const DWORD* ids = m_blockMap.GetData();
    const UINT* types = m_typeMap.GetData();
    for (int j = it->second; j < GetMapSize(); ++j)
        if (ids[j] == id && types[j] == type)
            return j;
    return 0;
}

BOOL CVarBase::BuildBlockMap()
{
    ClearMaps();
    std::unique_ptr<BYTE[]> window(new (std::nothrow) BYTE[kWindowBlocks * kBlock]);
    if (!window)
        return FALSE;
    OpenGuard open(*this);
    if (!open)
        return FALSE;
    int n = GetBlockCount();
    m_blockMap.SetSize(n);
    m_typeMap.SetSize(n);
    bool ok = n > 0;
    m_freeHint = n;
    BYTE previous[kRecordId + 4] = {}; // the leading bytes of the block before
    BYTE beforePrevious[kRecordId + 4] = {};
    // The record start being followed, and how many of its blocks are still to come.
    int runStart = 0;
    int runMissing = 0;
    for (int i = 0; ok && i < n;) {
        int count = std::min<int>(kWindowBlocks, n - i);
        if (!ReadBlocks(i, count, window.get())) {
            ok = false;
            break;
        }
        DWORD* ids = m_blockMap.GetData();
        UINT* types = m_typeMap.GetData();
        for (int k = 0; k < count; ++k) {
            const BYTE* block = window.get() + static_cast<size_t>(k) * kBlock;
            int b = i + k;
            bool inUse = block[kInUse] != 0;
            DWORD id = inUse ? GetDWord(block + kRecordId) : 0;
            ids[b] = id;
            types[b] = inUse ? block[kRecordType] : 0;
            const bool continuesPrevious = b > 1 && Continues(previous, block);
            if (b > 0 && !continuesPrevious && IsLeftoverTail(block) && (b == 1 || EndsItsRun(previous, id)))
                m_strayStarts.emplace_back(id, b);
            if (runMissing > 0) {
                if (continuesPrevious)
                    --runMissing;
                else if (!inUse)
                    m_brokenStarts.emplace_back(m_blockMap.GetAt(runStart), runStart);
                if (!continuesPrevious)
                    runMissing = 0;
            }
            if (b > 0 && IsNewWriteStart(block)) {
                runStart = b;
                runMissing = block[kBlockCountByte] - 1;
            }
            if (b >= 2 && IsUnconfirmedDamage(b >= 3 ? beforePrevious : nullptr, previous, block))
                m_damagedBlocks.emplace_back(GetDWord(previous + kRecordId), b - 1);
            std::memcpy(beforePrevious, previous, sizeof previous);
            std::memcpy(previous, block, sizeof previous);
            if (b == 0)
                continue; // the header's bytes, never a record
            if (id == 0) {
                m_freeHint = std::min(m_freeHint, b);
                continue;
            }
            // A second start of an id: the leftover of a move, or damage.
            if (!m_lowestBlockOfId.try_emplace(id, b).second && block[kBlockIndex] == 0)
                m_duplicateStarts.emplace_back(id, b);
            if (id <= kHighestPlausibleId)
                m_highestId = std::max(m_highestId, id);
        }
        i += count;
    }
    // A write cut short at the end of the file leaves it ending at a page boundary.
    if (ok && runMissing > 0 && m_file.GetLength() % kPageSize == 0)
        m_brokenStarts.emplace_back(m_blockMap.GetAt(runStart), runStart);
    m_freeHint = std::max(m_freeHint, 1);
    m_mapValid = ok;
    return ok;
}

BOOL CVarBase::ExtendBlockMap(int end)
{
    std::unique_ptr<BYTE[]> window(new (std::nothrow) BYTE[kWindowBlocks * kBlock]);
    if (!window)
        return FALSE;
    for (int i = GetMapSize(); i < end;) {
        int count = std::min<int>(kWindowBlocks, end - i);
        if (!ReadBlocks(i, count, window.get())) {
            m_mapValid = FALSE;
            return FALSE;
        }
        for (int k = 0; k < count; ++k) {
            const BYTE* block = window.get() + static_cast<size_t>(k) * kBlock;
            bool inUse = block[kInUse] != 0;
            if (inUse && i + k >= 1)
                NoteStart(i + k, block);
            SetMapEntry(i + k, inUse ? GetDWord(block + kRecordId) : 0, inUse ? block[kRecordType] : 0);
        }
        i += count;
    }
    return TRUE;
}

void CVarBase::NoteStart(int block, const BYTE* bytes)
{
    DWORD id = GetDWord(bytes + kRecordId);
    if (bytes[kInUse] == 0 || bytes[kBlockIndex] != 0 || id == 0)
        return;
    auto it = m_lowestBlockOfId.find(id);
    if (it != m_lowestBlockOfId.end() && it->second != block)
        m_duplicateStarts.emplace_back(id, block);
}

CVarBase::Run CVarBase::ReadRun(int first, DWORD id)
{
    Run run;
    BYTE block[kBlockSize];
    if (first < 1 || !ReadBlocks(first, 1, block))
        return run;
    if (block[kInUse] == 0 || block[kBlockIndex] != 0 || GetDWord(block + kRecordId) != id)
        return run;
    run.start = true;
    run.plausible = IsPlausibleHeader(block);
    run.type = block[kRecordType];
    run.count = std::max<int>(1, block[kBlockCountByte]);
    std::vector<BYTE> blocks(static_cast<size_t>(run.count) * kBlock);
    if (!ReadBlocks(first, run.count, blocks.data()))
        return Run();
    for (int i = 0; i < run.count; ++i) {
        const BYTE* b = blocks.data() + static_cast<size_t>(i) * kBlock;
        if (b[kInUse] == 0 || b[kBlockIndex] != i || b[kBlockCountByte] != block[kBlockCountByte]
            || b[kRecordType] != block[kRecordType] || GetDWord(b + kRecordId) != id)
            break;
        ++run.whole;
    }
    return run;
}

bool CVarBase::ZeroRun(int first, DWORD id, Repair kind)
{
    ULONGLONG offset = static_cast<ULONGLONG>(first) * kBlock;
    // Looked at again under the lock of its blocks: their owner may rewrite them in place.
    Run run = ReadRun(first, id);
    if (!run.start)
        return false;
    ULONGLONG length = static_cast<ULONGLONG>(run.count) * kBlock;
    if (!LockRange(offset, length, TRUE))
        return false;
    const int locked = run.count;
    run = ReadRun(first, id);
    bool ok = false;
    if (run.start && run.whole > 0 && PrepareRepair(kind))
        ok = ZeroBlocks(first, std::min(run.whole, locked), id);
    ok = UnlockRange(offset, length, TRUE) && ok;
    return ok;
}

BOOL CVarBase::ResolveLeftovers()
{
    if (m_duplicateStarts.empty() && m_strayStarts.empty() && m_brokenStarts.empty() && m_damagedBlocks.empty())
        return TRUE;
    OpenGuard open(*this);
    if (!open)
        return FALSE;
    if (m_readOnly) {
        // Nothing is repaired in a file that refuses writing.
        m_duplicateStarts.clear();
        m_strayStarts.clear();
        m_brokenStarts.clear();
        m_damagedBlocks.clear();
        return TRUE;
    }
    BYTE header[kHeaderSize];
    if (!ReadHeader(header))
        return FALSE;
    const bool moved = ResolveDuplicates();
    const bool cut = ResolveCutWrites();
    ReleaseHeader(header, FALSE);
    if (moved || cut)
        m_mapValid = FALSE;
    return TRUE;
}

bool CVarBase::ResolveDuplicates()
{
    std::vector<std::pair<DWORD, int>> starts;
    starts.swap(m_duplicateStarts);
    bool changed = false;
    for (const auto& [id, block] : starts) {
        Run second = ReadRun(block, id);
        if (!second.start)
            continue;
        // The lowest other start of the id, of the same type: damage of another
        // kind (two types under one id) is left for the checker to report.
        int keeper = 0;
        Run kept;
        const DWORD* ids = m_blockMap.GetData();
        for (int j = 1; j < block && j < GetMapSize() && !keeper; ++j) {
            if (ids[j] != id)
                continue;
            Run candidate = ReadRun(j, id);
            if (candidate.start && candidate.type == second.type) {
                keeper = j;
                kept = candidate;
            }
        }
        if (!keeper)
            continue;
        bool keepLower = kept.whole == kept.count || second.whole < second.count;
        // Two starts this store could have written are what a move cut short
        // leaves; any other pair is damage, and the file is copied first.
        const Repair kind = kept.plausible && second.plausible ? Repair::leftover : Repair::damage;
        changed = ZeroRun(keepLower ? block : keeper, id, kind) || changed;
    }
    return changed;
}

// What a killed copy's cut write left (see IsLeftoverTail) is, looked at again
// under the header lock and the lock of its range (so that no insert, move or
// rewrite is in progress anywhere), zeroed: the tail of a write of zeros as that
// write meant to, the start of a new record as if it had never been written.
// Lookups, scans and free-run searches would otherwise take it for a record,
// and its blocks would never be free again.
bool CVarBase::ResolveCutWrites()
{
    std::vector<std::pair<DWORD, int>> strays;
    std::vector<std::pair<DWORD, int>> broken;
    std::vector<std::pair<DWORD, int>> damaged;
    strays.swap(m_strayStarts);
    broken.swap(m_brokenStarts);
    damaged.swap(m_damagedBlocks);
    bool changed = false;
    std::vector<BYTE> blocks;
    // Locks n blocks from `from`, reads them and zeroes those of them that
    // `pick` chooses (a count from `first`).
    auto zeroUnderLock = [&](Repair kind, int from, int n, int first, DWORD id, auto pick) {
        ULONGLONG offset = static_cast<ULONGLONG>(from) * kBlock;
        ULONGLONG length = static_cast<ULONGLONG>(n) * kBlock;
        if (!LockRange(offset, length, TRUE))
            return;
        blocks.assign(static_cast<size_t>(n) * kBlock, 0);
        const int count = ReadBlocks(from, n, blocks.data()) ? pick(blocks.data()) : 0;
        if (count > 0 && PrepareRepair(kind))
            changed = ZeroBlocks(first, count, id) || changed;
        UnlockRange(offset, length, TRUE);
    };
    for (const auto& [id, block] : strays) {
        // With the block before it (never the header, whose lock this process
        // holds), which tells whether the record still starts further down.
        BYTE first[kBlockSize];
        if (!ReadBlocks(block, 1, first) || !IsLeftoverTail(first) || GetDWord(first + kRecordId) != id)
            continue;
        const int from = block > 1 ? block - 1 : block;
        const int n = first[kBlockCountByte] - first[kBlockIndex] + (block - from);
        zeroUnderLock(Repair::leftover, from, n, block, id, [&, id = id, block = block](const BYTE* read) {
            const BYTE* start = read + static_cast<size_t>(block - from) * kBlock;
            if (!IsLeftoverTail(start) || GetDWord(start + kRecordId) != id)
                return 0;
            if (from < block && (Continues(read, start) || !EndsItsRun(read, id)))
                return 0;
            int tail = 1;
            for (int k = block - from + 1; k < n && Continues(read + (k - 1) * kBlock, read + k * kBlock); ++k)
                ++tail;
            return tail;
        });
    }
    const bool fileEndsAtPage = m_file.GetLength() % static_cast<LONGLONG>(kPageSize) == 0;
    const int fileBlocks = GetBlockCount();
    for (const auto& [id, block] : broken) {
        Run run = ReadRun(block, id);
        if (!run.start || run.whole >= run.count)
            continue;
        zeroUnderLock(Repair::leftover, block, run.count, block, id, [&, id = id, block = block](const BYTE* read) {
            if (GetDWord(read + kRecordId) != id)
                return 0;
            return CutNewWriteLength(read, std::min(run.count, fileBlocks - block), fileEndsAtPage);
        });
    }
    // With the blocks on either side, which tell whether it still is such a block.
    for (const auto& [id, block] : damaged) {
        const int from = block > 1 ? block - 1 : block;
        if (block + 1 >= fileBlocks)
            continue;
        zeroUnderLock(Repair::damage, from, block + 2 - from, block, id, [&, id = id, block = block](const BYTE* read) {
            const BYTE* at = read + static_cast<size_t>(block - from) * kBlock;
            const BYTE* before = from < block ? read : nullptr;
            return GetDWord(at + kRecordId) == id && IsUnconfirmedDamage(before, at, at + kBlock) ? 1 : 0;
        });
    }
    return changed;
}

BOOL CVarBase::EnsureMap()
{
    if (!m_mapValid && !BuildBlockMap())
        return FALSE;
    // Until nothing changes: a block zeroed can make another one a leftover (a
    // start whose next block was another record's stray tail, say). Every round
    // that changes something frees at least one block.
    while (!m_duplicateStarts.empty() || !m_strayStarts.empty() || !m_brokenStarts.empty() || !m_damagedBlocks.empty()) {
        ResolveLeftovers();
        if (m_mapValid)
            break;
        if (!BuildBlockMap())
            return FALSE;
    }
    // What is still doubled or cut is not a leftover of a killed write; the
    // checker reports it.
    m_duplicateStarts.clear();
    m_strayStarts.clear();
    m_brokenStarts.clear();
    m_damagedBlocks.clear();
    return TRUE;
}

int CVarBase::FindFreeBlocks(int n)
{
    if (n < 1)
        return 0;
    OpenGuard open(*this);
    if (!open)
        return 0;
    int end = GetBlockCount();
    const bool mapWasValid = m_mapValid;
    if (m_mapValid && GetMapSize() < end)
        ExtendBlockMap(end);
    EnsureMap();
    // Under the header lock no other copy appends (every insert and move holds
    // it), and the map work here only reads or zeroes: the length stays.
    if (!mapWasValid || m_headerHolders == 0)
        end = GetBlockCount();
    if (!m_mapValid)
        return end;

    // A run is taken only when its last block plus n lies below the limit;
    // blocks below the hint are all in use and cannot start a run.
    int limit = std::min(end, GetMapSize());
    const DWORD* ids = m_blockMap.GetData();
    int runStart = 0;
    int runLength = 0;
    int firstFree = 0;
    int i = m_freeHint;
    for (; i + n < limit; ++i) {
        if (ids[i] != 0) {
            runLength = 0;
            continue;
        }
        if (!firstFree)
            firstFree = i;
        if (runLength++ == 0)
            runStart = i;
        if (runLength == n)
            break;
    }
    m_freeHint = firstFree ? firstFree : std::max(i, 1);
    if (runLength < n)
        return end;

    // Another copy of the program may have written there since the map was built.
    std::vector<BYTE> blocks(static_cast<size_t>(n) * kBlock);
    bool free = ReadBlocks(runStart, n, blocks.data()) != FALSE;
    for (int k = 0; free && k < n; ++k)
        free = blocks[static_cast<size_t>(k) * kBlock + kInUse] == 0;
    if (!free) {
        m_mapValid = FALSE;
        return end;
    }
    return runStart;
}

BOOL CVarBase::WriteNewRecord(CVarData& record, BOOL takeNewId)
{
    if (!IsStorableType(record.m_recordType))
        return FALSE;
    CVarBuffer buffer(CVarBuffer::store);
    record.Serialize(buffer);
    // A form with an item left out, or longer than loading returns, would not
    // come back as it was written.
    if (!buffer.IsComplete())
        return FALSE;
    int n = buffer.GetBlockCount();
    std::vector<BYTE> blocks;
    try {
        blocks.resize(static_cast<size_t>(n) * kBlock);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    buffer.PackBlocks(blocks.data());

    OpenGuard open(*this);
    if (!open)
        return FALSE;
    if (m_readOnly)
        return RefuseReadOnly();
    // The header lock stays held from taking the id to the last written block, so
    // that inserts of several copies of the program are one after the other and
    // never choose the same run. Inside it this process takes no range locks.
    BYTE header[kHeaderSize];
    if (!ReadHeader(header))
        return FALSE;
    int start = FindFreeBlocks(n);
    DWORD id = static_cast<DWORD>(record.m_recordId);
    if (start < 1 || (!takeNewId && id == 0)) {
        ReleaseHeader(header, FALSE);
        return FALSE;
    }
    if (takeNewId) {
        // A damaged header must not hand out an id that is already stored; the
        // map that tells is built again when the free-run search found it out of date.
        if (!m_mapValid)
            EnsureMap();
        // A next id beyond the plausible ids is damage as well (every later
        // insert would otherwise fail once it passes INT_MAX): it gives way
        // to the highest stored id + 1, and the header is written repaired.
        DWORD next = GetDWord(header + kNextRecordId);
        if (next > kHighestPlausibleId)
            next = 0;
        id = std::max(next, m_mapValid ? m_highestId + 1 : 1);
        // Nor one of the implausible ids that m_highestId leaves out.
        while (m_mapValid && id != 0 && m_lowestBlockOfId.count(id))
            ++id;
        if (id == 0 || id > static_cast<DWORD>(INT_MAX)) {
            ReleaseHeader(header, FALSE);
            return FALSE;
        }
        // A second hold keeps the lock across the header write. The id counts as
        // taken only once the header says so; a failed write gives up every hold.
        (void)ReadHeader(header);
        PutDWord(header + kNextRecordId, id + 1);
        if (!ReleaseHeader(header, TRUE))
            return FALSE;
    }
    StampBlocks(blocks.data(), n, static_cast<BYTE>(record.m_recordType), id);
    // The blocks themselves are locked too, by force: readers of another copy must
    // not see the record half written, and a rewrite there checks its owner and
    // writes under the same range lock, so it cannot land between our check and write.
    ULONGLONG offset = static_cast<ULONGLONG>(start) * kBlock;
    ULONGLONG length = static_cast<ULONGLONG>(n) * kBlock;
    if (!LockRange(offset, length, TRUE)) {
        ReleaseHeader(header, FALSE);
        return FALSE;
    }
    BOOL ok = WriteBlocks(start, n, blocks.data(), 0);
    ok = UnlockRange(offset, length, TRUE) && ok;
    ReleaseHeader(header, FALSE);
    if (!ok)
        return FALSE;
    record.m_recordId = static_cast<int>(id);
    record.m_blockCount = n;
    record.m_firstBlock = start;
    record.m_inUse = 1;
    SetMapEntries(start, n, id, static_cast<UINT>(record.m_recordType));
    return TRUE;
}

BOOL CVarBase::RewriteRecord(CVarData& record)
{
    if (!IsStorableType(record.m_recordType) || record.m_recordId == 0)
        return FALSE;
    CVarBuffer buffer(CVarBuffer::store);
    record.Serialize(buffer);
    bool inUse = record.m_inUse != 0;
    if (inUse && !buffer.IsComplete())
        return FALSE;
    int needed = buffer.GetBlockCount();
    int held = record.m_blockCount;
    int first = record.m_firstBlock;
    if (first < 1 || held < 1 || held > 255)
        return FALSE;
    DWORD id = static_cast<DWORD>(record.m_recordId);
    UINT type = static_cast<UINT>(record.m_recordType);

    OpenGuard open(*this);
    if (!open)
        return FALSE;
    if (m_readOnly)
        return RefuseReadOnly();
    std::vector<BYTE> blocks;
    try {
        blocks.resize(static_cast<size_t>(std::max(needed, held)) * kBlock);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }

    if (inUse && needed > held) {
        // Grown: the record moves to new blocks with the same id, then its old
        // blocks are freed, both under the header lock. A copy of the program
        // killed in between leaves the record twice; ResolveLeftovers can tell
        // that from a move in progress only because no move runs outside the lock.
        BYTE header[kHeaderSize];
        if (!ReadHeader(header))
            return FALSE;
        if (!WriteNewRecord(record, FALSE)) {
            ReleaseHeader(header, FALSE);
            return FALSE;
        }
        std::fill(blocks.begin(), blocks.end(), 0);
        ULONGLONG offset = static_cast<ULONGLONG>(first) * kBlock;
        ULONGLONG length = static_cast<ULONGLONG>(held) * kBlock;
        bool freed = false;
        if (LockRange(offset, length, TRUE)) {
            freed = WriteBlocks(first, held, blocks.data(), id) != FALSE;
            freed = UnlockRange(offset, length, TRUE) && freed;
        }
        ReleaseHeader(header, FALSE);
        if (!freed) {
            m_mapValid = FALSE;
            return FALSE;
        }
        SetMapEntries(first, held, 0, 0);
        return TRUE;
    }

    // Fits, or deleted: in place, the surplus blocks zeroed.
    int keep = inUse ? needed : 0;
    if (inUse) {
        buffer.PackBlocks(blocks.data());
        StampBlocks(blocks.data(), needed, static_cast<BYTE>(type), id);
    }
    if (!WriteBlocks(first, held, blocks.data(), id)) {
        m_mapValid = FALSE;
        return FALSE;
    }
    if (inUse)
        record.m_blockCount = needed;
    SetMapEntries(first, keep, id, type);
    SetMapEntries(first + keep, held - keep, 0, 0);
    return TRUE;
}

void CVarBase::LoadRecord(CVarData& record, const BYTE* blocks, int c, int first, bool kept)
{
    CVarBuffer buffer(CVarBuffer::load);
    if (kept)
        buffer.LoadKeptBlocks(blocks, c);
    else
        buffer.LoadBlocks(blocks, c);
    record.m_blockCount = c;
    record.m_recordId = static_cast<int>(GetDWord(blocks + kRecordId));
    record.m_firstBlock = first;
    record.m_inUse = blocks[kInUse];
    record.Serialize(buffer);
}

BOOL CVarBase::ReadRecordAt(CVarData& record, int first)
{
    return ReadRecordAt(record, first, 0);
}

BOOL CVarBase::ReadRecordAt(CVarData& record, int first, DWORD wantedId)
{
    OpenGuard open(*this);
    if (!open)
        return FALSE;
    BYTE block[kBlockSize];
    if (!ReadBlocks(first, 1, block))
        return FALSE;
    bool mismatch = block[kRecordType] != static_cast<BYTE>(record.m_recordType);
    // A lookup by id also wants the start of that very record: a block reused by
    // another record of the same type means the map is out of date.
    if (wantedId != 0)
        mismatch = mismatch || block[kInUse] == 0 || block[kBlockIndex] != 0 || GetDWord(block + kRecordId) != wantedId;
    if (mismatch) {
        m_typeMismatch = TRUE;
        return FALSE;
    }
    int c = std::max<int>(1, block[kBlockCountByte]);
    if (c == 1) {
        LoadRecord(record, block, 1, first);
        return TRUE;
    }
    std::vector<BYTE> blocks(static_cast<size_t>(c) * kBlock);
    if (!ReadBlocks(first, c, blocks.data()))
        return FALSE;
    LoadRecord(record, blocks.data(), c, first);
    return TRUE;
}

BOOL CVarBase::FindRecord(CVarData& record, int id)
{
    if (id <= 0)
        return FALSE;
    OpenGuard open(*this);
    if (!open)
        return FALSE;
    for (int pass = 0; pass < 2; ++pass) {
        if (!EnsureMap())
            return FALSE;
        int j = FindLowestBlock(static_cast<DWORD>(id), static_cast<UINT>(record.m_recordType));
        if (j >= 1) {
            m_typeMismatch = FALSE;
            if (ReadRecordAt(record, j, static_cast<DWORD>(id)))
                return TRUE;
            if (!m_typeMismatch)
                return FALSE;
        }
        m_mapValid = FALSE;
    }
    return FALSE;
}

BOOL CVarBase::RemoveFile()
{
    if (m_openCount > 0) {
        m_openCount = 1;
        Close();
    }
    BOOL removed = CFile::Remove(m_fileName) ? TRUE : FALSE;
    ClearMaps();
    return removed || !CFile::Exists(m_fileName);
}

BOOL CVarBase::CollectScan(CVarData& record, ScanPart& part)
{
    EndScanState(record);
    part.records.clear();
    part.bytes.clear();
    part.ids.Clear();
    part.next = 0;
    m_collectFailed = false;
    m_collected = &part;
    // Open here as well: a scan that fails to start is told from an empty store.
    const BOOL started = Open();
    while (started && ScanNext(record)) {
    }
    m_collected = nullptr;
    const bool ok = started && !m_collectFailed;
    if (started)
        Close();
    return ok ? TRUE : FALSE;
}

int CVarBase::FindPartStart(int near)
{
    constexpr int kLook = 256;
    OpenGuard open(*this);
    if (near < 1 || !open)
        return 0;
    std::vector<BYTE> blocks(static_cast<size_t>(kLook) * kBlock);
    if (!ReadBlocks(near, kLook, blocks.data()))
        return 0;
    const int count = std::min(kLook, KnownBlockCount(static_cast<long long>(near) + kLook) - near);
    for (int i = 0; i < count; ++i) {
        const BYTE* block = blocks.data() + static_cast<size_t>(i) * kBlock;
        if (block[kInUse] == 0 || (IsPlausibleHeader(block) && block[kBlockIndex] == 0))
            return near + i;
    }
    return 0;
}

void CVarBase::LoadScanned(CVarData& record, const ScanPart& part, const ScannedRecord& scanned)
{
    const BYTE* at = part.bytes.data() + scanned.offset;
    const size_t whole = static_cast<size_t>(scanned.count) * kBlock;
    if (scanned.size >= whole) {
        LoadRecord(record, at, scanned.count, scanned.first);
        return;
    }
    // A record that the file held only in part is loaded as the scan loads it.
    std::vector<BYTE> blocks(at, at + scanned.size);
    blocks.resize(whole, 0);
    LoadRecord(record, blocks.data(), scanned.count, scanned.first);
}

unsigned long CVarBase::WriteCount()
{
    return g_writeCount.load();
}

void CVarBase::EndScanState(CVarData& record)
{
    if (record.m_scanWindow)
        record.DetachFromScanWindow();
    if (record.m_scanStore)
        record.m_scanStore->Close();
    record.m_scanStore = nullptr;
    record.m_scanWindow.reset();
    record.m_scanLimit = 0;
    record.m_windowFirst = 0;
    record.m_windowCount = 0;
    record.m_scanBlock = 0;
    record.m_scanIds.Clear();
    record.m_scanSawLeftover = false;
}

BOOL CVarBase::ScanNext(CVarData& record)
{
    if (!record.m_scanWindow) {
        record.m_scanWindow.reset(new (std::nothrow) BYTE[kWindowBlocks * kBlock]);
        if (!record.m_scanWindow)
            return FALSE;
        if (!Open()) {
            record.m_scanWindow.reset();
            return FALSE;
        }
        record.m_scanStore = this;
        record.m_scanBlock = m_collected ? std::max(1, m_collected->first) : 1;
        record.m_scanLimit = GetBlockCount();
        record.m_windowFirst = 0;
        record.m_windowCount = 0;
    }
    BYTE* window = record.m_scanWindow.get();
    const int limit = record.m_scanLimit;
    const int stop = m_collected ? std::min(limit, m_collected->stop) : limit;
    const BYTE type = static_cast<BYTE>(record.m_recordType);
    while (record.m_scanBlock < stop) {
        int current = record.m_scanBlock;
        if (current < record.m_windowFirst || current >= record.m_windowFirst + record.m_windowCount) {
            int n = std::min<int>(kWindowBlocks, limit - current);
            record.DetachFromScanWindow();
            if (!FetchWindow(window, current, n))
                break;
            record.m_windowFirst = current;
            record.m_windowCount = n;
        }
        BYTE* block = window + static_cast<size_t>(current - record.m_windowFirst) * kBlock;

        // Repair: a block with implausible header bytes that its next block does
        // not continue is a leftover of damage and is zeroed.
        DWORD id = GetDWord(block + kRecordId);
        if (block[kInUse] > 1 && id > kHighestPlausibleId && block[kBlockCountByte] > 1 && block[kBlockIndex] > 1) {
            bool continued = false;
            bool readable = true;
            if (current + 1 < limit) {
                BYTE nextBlock[kBlockSize];
                const BYTE* next = nullptr;
                if (current + 1 < record.m_windowFirst + record.m_windowCount)
                    next = block + kBlock;
                else if (ReadBlocks(current + 1, 1, nextBlock))
                    next = nextBlock;
                else
                    readable = false;
                continued = next && GetDWord(next + kRecordId) == id && next[kBlockCountByte] == block[kBlockCountByte]
                    && next[kBlockIndex] == block[kBlockIndex] + 1;
            }
            if (readable && !continued && PrepareRepair(Repair::damage)) {
                std::memset(block, 0, kBlockSize);
                (void)ZeroBlocks(current, 1, 0);
            }
        }

        // A later block of a record that the walk meets without its start (the
        // tail of a write of zeros cut short by a kill) is no record, and its
        // count says nothing about where the next record starts.
        if (IsLeftoverTail(block)) {
            record.m_scanSawLeftover = true;
            record.m_scanBlock = current + 1;
            continue;
        }
        int count = std::max<int>(1, block[kBlockCountByte]);
        const bool wanted = block[kRecordType] == type && block[kInUse] != 0;
        // The whole record in the window: to be loaded, or to be looked at as
        // the start of a new record whose write a kill cut short, which is no
        // record either, of whatever type (its written later blocks are passed
        // as tails, and what lies after them is walked as it will be once the
        // start is removed).
        // And any other run, to see that its later blocks confirm its count.
        const bool cutCandidate = count > 1 && IsNewWriteStart(block);
        if (count > 1 && current + count > record.m_windowFirst + record.m_windowCount) {
            int n = std::max(count, std::min<int>(kWindowBlocks, limit - current));
            record.DetachFromScanWindow();
            if (!FetchWindow(window, current, n))
                break;
            record.m_windowFirst = current;
            record.m_windowCount = n;
            block = window;
        }
        const int available = std::min(count, limit - current);
        if (available > 1 && GetDWord(block + kRecordId) > kHighestPlausibleId) {
            BYTE beforeBlock[kBlockSize];
            const BYTE* before = nullptr;
            if (current - 1 >= std::max(1, record.m_windowFirst))
                before = block - kBlock;
            else if (current > 1 && ReadBlocks(current - 1, 1, beforeBlock))
                before = beforeBlock;
            if (IsUnconfirmedDamage(before, block, block + kBlock)) {
                record.m_scanSawLeftover = true;
                record.m_scanBlock = current + 1;
                continue;
            }
        }
        // One damaged count must not hide the records behind it.
        const int step = RunConfirmed(block, count, available) ? count : 1;
        if (cutCandidate) {
            const bool endsAtPage = available < count && m_file.GetLength() % static_cast<LONGLONG>(kPageSize) == 0;
            if (CutNewWriteLength(block, available, endsAtPage) > 0) {
                record.m_scanSawLeftover = true;
                record.m_scanBlock = current + 1;
                continue;
            }
        }
        if (wanted) {
            // A record this scan gave already (the second copy of a move that a
            // killed copy of the program left, or of a move running elsewhere)
            // is not given twice.
            if (!record.m_scanIds.Insert(GetDWord(block + kRecordId))) {
                record.m_scanSawLeftover = record.m_scanSawLeftover || block[kBlockIndex] == 0;
                record.m_scanBlock = current + step;
                continue;
            }
            // Its id counts as given all the same: a second copy of the record
            // further on is passed over as it would be after a load.
            if (record.SkipsInScan(block, count)) {
                record.m_scanBlock = current + step;
                continue;
            }
            record.m_scanBlock = current + step;
            if (m_collected) {
                const size_t bytes = static_cast<size_t>(std::min(count, available)) * kBlock;
                std::vector<BYTE>& to = m_collected->bytes;
                m_collected->records.push_back({current, count, to.size(), bytes});
                to.insert(to.end(), block, block + bytes);
                continue;
            }
            LoadRecord(record, block, count, current, true);
            return TRUE;
        }
        record.m_scanBlock = current + step;
    }
    // A collected scan cut short by a failed read gives no result.
    if (m_collected) {
        if (record.m_scanBlock < stop)
            m_collectFailed = true;
        m_collected->next = record.m_scanBlock;
        m_collected->ids = std::move(record.m_scanIds);
    }
    if (m_quiet && record.m_scanSawLeftover)
        m_collectFailed = true;
    else if (record.m_scanSawLeftover) {
        // Removed at once: deleting the copy the scan gave would bring the other
        // back, and the leftovers of cut writes would stay until a lookup.
        m_mapValid = FALSE;
        EnsureMap();
    }
    EndScanState(record);
    return FALSE;
}
