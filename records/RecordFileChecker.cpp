/*
 * Reads a record file's bytes, or bytes handed in, and checks them as 256-byte blocks: block 0 is
 * the header and the blocks after it are walked as the store walks them. CheckFile loads the whole
 * file into memory and passes it to CheckBytes. CheckBytes checks the header, then either steps
 * over a free block or follows a record start through its run with Continues. What it finds goes
 * into m_faults and m_records, which FaultReport and Dump turn into text. Each check starts with
 * Reset, so it replaces everything the previous check found.
 */
#include "records/RecordFileChecker.h"

#include "platform/core/File.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Byte positions inside a block, as VarBase.h lays them out.
constexpr int kInUse = 0;
constexpr int kBlockIndex = 1;
constexpr int kBlockCount = 2;
constexpr int kRecordType = 3;
// The record id fills bytes 4 to 7 and is read little-endian by DWordAt, so the payload begins at
// 8.
constexpr int kRecordId = 4;
constexpr int kPayload = 8;

} // namespace

void CRecordFileChecker::Reset()
{
    m_data.clear();
    m_length = 0;
    m_headerMark = 0;
    m_nextId = 0;
    m_faults.clear();
    m_records.clear();
}

BOOL CRecordFileChecker::CheckFile(const char* path)
{
    Reset();
    // A missing file is checked as zero bytes: no header, no faults, and TRUE.
    if (!CFile::Exists(path)) {
        CheckBytes(nullptr, 0);
        return TRUE;
    }
    CFile file;
    // shareDenyNone lets the file open while another handle holds it; nothing here locks it.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return FALSE;
    LONGLONG length = file.GetLength();
    if (length < 0)
        return FALSE;
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    long long got = bytes.empty() ? 0 : file.ReadAt(0, bytes.data(), bytes.size());
    (void)file.Close();
    if (got < 0)
        return FALSE;
    // A short read shrinks the buffer to what came back, and the check runs on that length.
    bytes.resize(static_cast<size_t>(got));
    CheckBytes(bytes.data(), bytes.size());
    return TRUE;
}

DWORD CRecordFileChecker::DWordAt(size_t pos) const
{
    // Little-endian, and bytes past the end read as 0: for bytes 01 00 00 00 the result is 1.
    return static_cast<DWORD>(ByteAt(pos)) | static_cast<DWORD>(ByteAt(pos + 1)) << 8
        | static_cast<DWORD>(ByteAt(pos + 2)) << 16 | static_cast<DWORD>(ByteAt(pos + 3)) << 24;
}

bool CRecordFileChecker::BlockIsZero(int block) const
{
    size_t start = static_cast<size_t>(block) * kBlockSize;
    // The end is clamped to the data, so a partial last block is judged only on the bytes it has.
    size_t end = std::min(m_length, start + kBlockSize);
    for (size_t i = start; i < end; ++i)
        if (m_data[i] != 0)
            return false;
    return true;
}

void CRecordFileChecker::AddFault(FaultKind kind, int block, const CString& text)
{
    m_faults.push_back({kind, block, text});
}

int CRecordFileChecker::CountFaults(FaultKind kind) const
{
    return static_cast<int>(std::count_if(m_faults.begin(), m_faults.end(), [kind](const Fault& f) { return f.kind == kind; }));
}

int CRecordFileChecker::CountRecords(DWORD id) const
{
    // Runs cut short are left out, so an id whose only start lost blocks counts 0.
    return static_cast<int>(
        std::count_if(m_records.begin(), m_records.end(), [id](const Record& r) { return r.complete && r.id == id; }));
}

// The faults a block in use has on its own, wherever it stands.
void CRecordFileChecker::CheckBlockBytes(int block)
{
    size_t at = static_cast<size_t>(block) * kBlockSize;
    CString text;
    if (ByteAt(at + kInUse) != 1) {
        text.Format("in-use flag %u", ByteAt(at + kInUse));
        AddFault(faultInUseFlag, block, text);
    }
    if (DWordAt(at + kRecordId) == 0)
        AddFault(faultRecordIdZero, block, "in use with record id 0");
    if (ByteAt(at + kRecordType) == 0)
        AddFault(faultRecordTypeZero, block, "in use with record type 0");
}

bool CRecordFileChecker::Continues(int first, int b) const
{
    size_t s = static_cast<size_t>(first) * kBlockSize;
    size_t at = static_cast<size_t>(b) * kBlockSize;
    // The block index must equal the distance from the start: for a start at block 10, block 12
    // must say 2. Any non-zero in-use byte passes here; a value other than 1 is reported by
    // CheckBlockBytes.
    return ByteAt(at + kInUse) != 0 && ByteAt(at + kBlockIndex) == b - first
        && ByteAt(at + kBlockCount) == ByteAt(s + kBlockCount) && ByteAt(at + kRecordType) == ByteAt(s + kRecordType)
        && DWordAt(at + kRecordId) == DWordAt(s + kRecordId);
}

// The walk is the store's own: a record start and its run, else one block. A
// run ends at the first block that does not continue it, and the walk goes on
// there, so a damaged block is reported once and never hides the blocks after it.
void CRecordFileChecker::CheckBytes(const BYTE* data, size_t length)
{
    Reset();
    if (data && length)
        m_data.assign(data, data + length);
    m_length = m_data.size();
    // An empty file has no header to check.
    if (m_length == 0)
        return; // the store writes the header with its first record
    CString text;
    // The header fields are still read, with the missing bytes as zero, so a short file can also
    // report the header mark and next id. For 100 bytes there is one block, the walk never runs,
    // and block 0 is also reported as a partial block.
    if (m_length < kBlockSize) {
        text.Format("file of %zu bytes, shorter than its header", m_length);
        AddFault(faultHeaderPartial, -1, text);
    }
    m_headerMark = DWordAt(0);
    m_nextId = DWordAt(4);
    if (m_headerMark != 1) {
        text.Format("header mark %u", m_headerMark);
        AddFault(faultHeaderMark, 0, text);
    }
    if (m_nextId == 0)
        AddFault(faultHeaderNextIdZero, 0, "next record id 0");
    // Only the first non-zero reserved byte is reported.
    for (size_t i = 8; i < kBlockSize; ++i) {
        if (ByteAt(i) != 0) {
            text.Format("reserved header byte %zu is %u", i, ByteAt(i));
            AddFault(faultHeaderReserved, 0, text);
            break;
        }
    }
    // For 700 bytes: 700 % 256 leaves 188, there are 3 blocks, and block 2 is reported.
    if (m_length % kBlockSize != 0) {
        text.Format("the last block has only %zu bytes", m_length % kBlockSize);
        AddFault(faultPartialBlock, GetBlockCount() - 1, text);
    }

    std::unordered_map<DWORD, int> firstStart;
    const int n = GetBlockCount();
    // The walk starts after the header and moves b itself: one block for a free or stray block,
    // the whole found run for a record.
    for (int b = 1; b < n;) {
        size_t at = static_cast<size_t>(b) * kBlockSize;
        if (ByteAt(at + kInUse) == 0) {
            if (!BlockIsZero(b))
                AddFault(faultFreeNotZero, b, "free block with non-zero bytes");
            ++b;
            continue;
        }
        CheckBlockBytes(b);
        // A continuation block where a start was due is reported and passed over one block at a
        // time, so the blocks after it are still checked.
        if (ByteAt(at + kBlockIndex) != 0) {
            text.Format("block %u of %u of record %u without its start", ByteAt(at + kBlockIndex) + 1u,
                        static_cast<unsigned>(ByteAt(at + kBlockCount)), DWordAt(at + kRecordId));
            AddFault(faultStrayBlock, b, text);
            ++b;
            continue;
        }

        Record r{DWordAt(at + kRecordId), ByteAt(at + kRecordType), b, ByteAt(at + kBlockCount), 1, false};
        // Treated as 1 so the record is its start block alone and the walk still moves on.
        if (r.blockCount == 0) {
            AddFault(faultBlockCountZero, b, "record start with block count 0");
            r.blockCount = 1;
        }
        int next = b + 1;
        // next ends at the first block that does not continue the run. For a start at 5 with count
        // 3 where block 7 fails, blocksFound is 2 and the walk resumes at 7.
        for (int i = 1; i < r.blockCount; ++i, ++next) {
            if (next >= n) {
                text.Format("record %u has %d of its %d blocks: the file ends", r.id, i, r.blockCount);
                AddFault(faultRunBroken, b, text);
                break;
            }
            if (!Continues(b, next)) {
                text.Format("record %u has %d of its %d blocks: block %d does not continue it", r.id, i, r.blockCount, next);
                AddFault(faultRunBroken, b, text);
                break;
            }
            CheckBlockBytes(next);
            ++r.blocksFound;
        }
        r.complete = r.blocksFound == r.blockCount;

        // The map keeps the block of each id's first start, which the duplicate message names. Id
        // 0 is skipped here because CheckBlockBytes has already reported it.
        auto [seen, added] = firstStart.try_emplace(r.id, b);
        if (!added && r.id != 0) {
            text.Format("record %u again (first at block %d)", r.id, seen->second);
            AddFault(faultDuplicateId, b, text);
        }
        // Skipped when the header's next id is 0, which is already reported and would otherwise
        // flag every record.
        if (m_nextId != 0 && r.id >= m_nextId && r.id != 0) {
            text.Format("record %u not below the header's next id %u", r.id, m_nextId);
            AddFault(faultIdNotBelowNextId, b, text);
        }
        // Incomplete records are kept too, with complete false.
        m_records.push_back(r);
        b = next;
    }
}

CString CRecordFileChecker::DescribeBlock(int block) const
{
    size_t at = static_cast<size_t>(block) * kBlockSize;
    CString text;
    // The block index is shown counted from 1, as "block 1 of 3" for a start.
    text.Format("in use %u, block %u of %u, type %u, record %u", ByteAt(at + kInUse), ByteAt(at + kBlockIndex) + 1u,
                static_cast<unsigned>(ByteAt(at + kBlockCount)), ByteAt(at + kRecordType), DWordAt(at + kRecordId));
    return text;
}

const char* CRecordFileChecker::KindName(FaultKind kind)
{
    switch (kind) {
    case faultHeaderPartial: return "header-partial";
    case faultHeaderMark: return "header-mark";
    case faultHeaderNextIdZero: return "header-next-id-zero";
    case faultHeaderReserved: return "header-reserved";
    case faultPartialBlock: return "partial-block";
    case faultFreeNotZero: return "free-not-zero";
    case faultInUseFlag: return "in-use-flag";
    case faultRecordIdZero: return "record-id-zero";
    case faultRecordTypeZero: return "record-type-zero";
    case faultBlockCountZero: return "block-count-zero";
    case faultStrayBlock: return "stray-block";
    case faultRunBroken: return "run-broken";
    case faultDuplicateId: return "duplicate-id";
    case faultIdNotBelowNextId: return "id-not-below-next-id";
    }
    // Reached only for a value outside the enum.
    return "unknown";
}

CString CRecordFileChecker::FaultReport() const
{
    CString out;
    for (const Fault& f : m_faults) {
        // A block of -1 marks a fault of the file as a whole.
        if (f.block >= 0)
            out.AppendFormat("block %d: %s: %s\n", f.block, KindName(f.kind), f.text.GetString());
        else
            out.AppendFormat("file: %s: %s\n", KindName(f.kind), f.text.GetString());
    }
    return out;
}

CString CRecordFileChecker::Dump(bool payloads) const
{
    CString out;
    out.Format("%zu bytes, %d blocks\n", m_length, GetBlockCount());
    if (m_length == 0) {
        out += "empty: no header yet\n";
    } else {
        out.AppendFormat("block 0: header, mark %u, next record id %u\n", m_headerMark, m_nextId);
    }
    const int n = GetBlockCount();
    for (int b = 1; b < n;) {
        size_t at = static_cast<size_t>(b) * kBlockSize;
        // Only free blocks that are all zero are grouped into ranges; a free block with stray
        // bytes gets its own line through DescribeBlock.
        if (ByteAt(at + kInUse) == 0 && BlockIsZero(b)) {
            int last = b;
            while (last + 1 < n && ByteAt(static_cast<size_t>(last + 1) * kBlockSize) == 0 && BlockIsZero(last + 1))
                ++last;
            if (last == b)
                out.AppendFormat("block %d: free\n", b);
            else
                out.AppendFormat("blocks %d-%d: free\n", b, last);
            b = last + 1;
            continue;
        }
        out.AppendFormat("block %d: %s\n", b, DescribeBlock(b).GetString());
        if (payloads) {
            // Payload rows of 32 bytes, hex first and then the same bytes as text.
            for (int row = kPayload; row < kBlockSize; row += 32) {
                out += "   ";
                for (int k = row; k < row + 32; ++k)
                    out.AppendFormat(" %02x", ByteAt(at + static_cast<size_t>(k)));
                out += "  ";
                for (int k = row; k < row + 32; ++k) {
                    BYTE c = ByteAt(at + static_cast<size_t>(k));
                    // Bytes outside printable ASCII show as dots.
                    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
                }
                out += '\n';
            }
        }
        ++b;
    }
    // The record count includes runs cut short.
    out.AppendFormat("records: %zu, faults: %d\n", m_records.size(), GetFaultCount());
    out += FaultReport();
    return out;
}
