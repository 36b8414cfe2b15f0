/*
 * Keeps a store of fixed-size records in one file that several copies of the program use at once.
 * Init measures the record size. Open and Close are counted, so nested calls share one handle.
 * Each read and write locks the byte range it touches and then releases it. ReadNext keeps a
 * window and a position across calls until the end, a stop or an error, and rebuilds the in-memory
 * position index (place to Nummer) and writes back repaired records on the way. Adding, emptying
 * and packing also hold a one-byte numbering lock, and lookups try the position index, then the
 * index file, then a full scan.
 */
#include "records/Base.h"

#include "records/Data.h"
#include "records/DataSet.h"
#include "records/IndexBase.h"
#include "records/LegacyFieldBuffer.h"

#include "foundation/Folders.h"
#include "foundation/MessageBox.h"

#include "platform/core/System.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Taken while a new record is numbered and placed, and while the file is
// emptied or packed, so that two copies never pick the same place. It lies far
// beyond any record, so it never meets the locks of the records.
constexpr ULONGLONG kNumberingLockOffset = 0x4000000000000000ull;

// Either kind of slash makes a path, so both "sub/x.vdt" and "sub\x.vdt" are taken as they are
// rather than put in the data folder.
bool IsPath(const CString& name)
{
    return name.Find('/') >= 0 || name.Find('\\') >= 0;
}

// Borrows the platform's last-error slot to turn a code into text, then puts the previous value
// back so callers reading GetLastError afterwards see what they saw before.
CString SystemText(int code)
{
    const int kept = Platform::GetLastError();
    Platform::SetLastError(code);
    CString text = Platform::GetLastErrorText();
    Platform::SetLastError(kept);
    return text;
}

} // namespace

CBase::CBase(int controlSize)
    : m_controlSize(controlSize)
{
}

CBase::~CBase()
{
    delete m_index;
    if (m_file.IsOpen())
        (void)m_file.Close();
}

// A nonzero system code wins and its text comes from the system. Only with code 0 does the kind
// pick a fixed message, and kinds without one leave the text empty. m_error is not set here; the
// reading pass sets it itself.
void CBase::SetError(ErrorKind kind, int code, int record)
{
    m_errorKind = kind;
    m_errorCode = code;
    m_errorRecord = record;
    if (code != 0) {
        m_errorText = SystemText(code);
        return;
    }
    switch (kind) {
    case ErrorKind::lock: m_errorText = "Der Bereich der Datei blieb von einem anderen Programm gesperrt."; break;
    case ErrorKind::memory: m_errorText = "Nicht gen\xFCgend Arbeitsspeicher."; break;
    case ErrorKind::shrunk: m_errorText = "Die Datei wurde w\xE4hrend des Lesens gek\xFCrzt."; break;
    case ErrorKind::noRecord: m_errorText = "Kein solcher Datensatz."; break;
    default: m_errorText.Empty(); break;
    }
}

// Record -1 marks an error tied to no record.
void CBase::ClearError()
{
    m_error = FALSE;
    m_errorKind = ErrorKind::none;
    m_errorCode = 0;
    m_errorText.Empty();
    m_errorRecord = -1;
}

// Retries every kLockRetryMs until kLockTimeoutMs have passed since the first try. The unsigned
// difference of tick counts stays right even when GetTickCount wraps around.
BOOL CBase::LockRange(ULONGLONG offset, ULONGLONG length)
{
    const DWORD start = GetTickCount();
    while (!m_file.LockRange(offset, length)) {
        if (GetTickCount() - start >= static_cast<DWORD>(kLockTimeoutMs))
            return FALSE;
        Sleep(kLockRetryMs);
    }
    return TRUE;
}

BOOL CBase::UnlockRange(ULONGLONG offset, ULONGLONG length)
{
    return m_file.UnlockRange(offset, length) ? TRUE : FALSE;
}

// The record size is the number of bytes the prototype serializes to, so it follows the record's
// fields. CheckControlSize then compares it with the size given to the constructor.
void CBase::Init(CData& prototype, int capacity, const char* fileName)
{
    CLegacyFieldBuffer buffer(capacity, TRUE);
    prototype.Serialize(buffer);
    m_recordSize = buffer.GetUsedLength();
    m_fileName = fileName ? fileName : "";
    CheckControlSize();
}

// The warning names both sizes and the full path. Sizes that differ would place records at other
// offsets than the file was written with.
BOOL CBase::CheckControlSize()
{
    if (m_recordSize == m_controlSize)
        return TRUE;
    CString text;
    text.Format("WARNUNG!!\nControlSize stimmt nicht \xFC"
                "berein.\nSize=%lu ControlSize=%lu\nDaten k\xF6nnen besch\xE4"
                "digt werden!!Datei %s",
        static_cast<unsigned long>(m_recordSize), static_cast<unsigned long>(m_controlSize),
        GetFileName().GetString());
    ShowMessageBox(text, MB_OK, 0);
    return FALSE;
}

void CBase::SetIndexMode(BOOL on)
{
    m_indexMode = on;
}

CString CBase::GetFileName() const
{
    // A bare name lies in the data folder; a path is taken as it is.
    return IsPath(m_fileName) ? m_fileName : GetDataFilePath(m_fileName);
}

BOOL CBase::UsesIndexFile() const
{
    return m_indexFile;
}

void CBase::SetUsesIndexFile(BOOL on)
{
    m_indexFile = on;
}

// Replaces the last three characters, so ".../tolvane.vdt" gives ".../tolvane.idx". A name shorter
// than three characters just gets "idx" appended.
CString CBase::GetIndexFileName() const
{
    CString name = GetFileName();
    if (name.GetLength() < 3)
        return name + "idx";
    return name.Left(name.GetLength() - 3) + "idx";
}

void CBase::SetScrambled(BOOL on)
{
    m_scrambled = on;
}

BOOL CBase::IsScrambled() const
{
    return m_scrambled;
}

// Every open uses shareDenyNone, because the copies share the file and keep out of each other only
// through range locks. existingOnly never creates a file. The other mode creates one but keeps its
// contents, and either mode falls back to reading only when writing is refused.
BOOL CBase::OpenFile()
{
    const CString path = GetFileName();
    const UINT shared = CFile::shareDenyNone | CFile::typeBinary;
    bool readOnly = false;
    bool opened = false;
    int error = 0;
    if (m_openMode == OpenMode::existingOnly) {
        // Never made: a missing file is no empty file, and a file of another
        // kind (a folder, a pipe, a device) is no record file.
        if (path.IsEmpty() || !Platform::IsRegularFile(path)) {
            // ENOENT for an empty path or no file, EISDIR for a folder, and EINVAL for something
            // else that still reports a size.
            const int why = path.IsEmpty() ? ENOENT
                : Platform::DirectoryExists(path) ? EISDIR
                : CFile::GetFileSize(path) >= 0 ? EINVAL : ENOENT;
            SetError(ErrorKind::open, why);
            return FALSE;
        }
        readOnly = Platform::IsReadOnlyFile(path);
        if (!readOnly) {
            opened = m_file.Open(path, CFile::modeReadWrite | shared);
            if (!opened) {
                error = Platform::GetLastError();
                // Only refusals of permission or a read-only system lead to the read-only attempt;
                // any other failure stays a failure.
                readOnly = error == EACCES || error == EROFS || error == EPERM || error == ETXTBSY;
            }
        }
        if (readOnly) {
            opened = m_file.Open(path, CFile::modeRead | shared);
            if (!opened)
                error = Platform::GetLastError();
        }
    } else {
        opened = m_file.Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | shared);
        error = opened ? 0 : Platform::GetLastError();
        // The open may succeed despite the attribute, so the attribute is checked here and the
        // file reopened read-only to honour it.
        if (opened && m_file.HasReadOnlyAttribute()) {
            (void)m_file.Close();
            opened = false;
            error = EACCES;
        }
        if (!opened && (error == EACCES || error == EROFS || error == EPERM)) {
            opened = readOnly = m_file.Open(path, CFile::modeRead | shared);
            if (!opened)
                error = Platform::GetLastError();
        }
    }
    if (!opened) {
        // EIO stands in when no code is known, so SetError always gets a nonzero code and a system
        // text.
        SetError(ErrorKind::open, error ? error : EIO);
        return FALSE;
    }
    // Writers check this flag and refuse with EACCES.
    m_readOnly = readOnly;
    return TRUE;
}

// Only the first Open touches the file; every Open needs its own Close, and the last Close shuts
// the handle.
BOOL CBase::Open()
{
    if (m_openCount > 0) {
        ++m_openCount;
        return TRUE;
    }
    if (!OpenFile())
        return FALSE;
    m_openCount = 1;
    return TRUE;
}

BOOL CBase::IsOpen() const
{
    return m_openCount > 0;
}

// A Close without an open file is ignored, so the count never goes below zero.
void CBase::Close()
{
    if (m_openCount <= 0)
        return;
    if (--m_openCount == 0) {
        (void)m_file.Close();
        m_readOnly = FALSE;
    }
}

// Rounds up, so a partial last record counts: with 100-byte records a length of 250 gives 3. The
// result is capped at the largest int.
int CBase::GetRecordCount()
{
    if (m_recordSize <= 0)
        return 0;
    const LONGLONG length = IsOpen() ? m_file.GetLength() : CFile::GetFileSize(GetFileName());
    if (length <= 0)
        return 0;
    const LONGLONG count = (length + m_recordSize - 1) / m_recordSize;
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}

// The buffer is zeroed first, so the missing tail of a partial last record reads as zero bytes.
// The lock covers all count records even past the end, but only what length says the file held is
// read. For example, first 2, count 3, size 100 and length 450 give offset 200, 300 bytes locked
// and 250 expected.
BOOL CBase::ReadRecordBytes(int first, int count, BYTE* out, LONGLONG length)
{
    const ULONGLONG offset = static_cast<ULONGLONG>(first) * static_cast<ULONGLONG>(m_recordSize);
    const ULONGLONG bytes = static_cast<ULONGLONG>(count) * static_cast<ULONGLONG>(m_recordSize);
    std::memset(out, 0, static_cast<size_t>(bytes));
    if (!LockRange(offset, bytes)) {
        SetError(ErrorKind::lock, 0, first);
        return FALSE;
    }
    const ULONGLONG available = length > static_cast<LONGLONG>(offset) ? static_cast<ULONGLONG>(length) - offset : 0;
    const ULONGLONG expected = std::min(available, bytes);
    const long long got = m_file.ReadAt(offset, out, static_cast<size_t>(expected));
    // Taken before the unlock, which may overwrite the last error.
    const int readError = got < 0 ? Platform::GetLastError() : 0;
    const bool unlocked = UnlockRange(offset, bytes);
    if (got < 0) {
        SetError(ErrorKind::read, readError ? readError : EIO, first);
        return FALSE;
    }
    // Fewer bytes than the file held when the reading began: it was cut meanwhile.
    if (static_cast<ULONGLONG>(got) < expected) {
        // Names the first record not read in full: 120 bytes got from first 5 at size 100 reports
        // record 6.
        SetError(ErrorKind::shrunk, 0, first + static_cast<int>(static_cast<ULONGLONG>(got) / m_recordSize));
        return FALSE;
    }
    // A failed unlock is reported only when the read itself was complete.
    if (!unlocked) {
        SetError(ErrorKind::read, Platform::GetLastError(), first);
        return FALSE;
    }
    return TRUE;
}

// Unscrambles before parsing; dnr tells the record its place.
void CBase::LoadRecord(CData& record, const BYTE* bytes, int dnr)
{
    CLegacyFieldBuffer buffer(m_recordSize, FALSE);
    buffer.Load(bytes, m_recordSize);
    if (m_scrambled)
        buffer.Unscramble(m_recordSize);
    record.LoadFromStream(buffer, dnr);
}

// A buffer below m_recordSize means its memory was not had. The result is exactly m_recordSize
// bytes, scrambled when the store is.
BOOL CBase::SerializeRecord(CData& record, std::vector<BYTE>& bytes)
{
    CLegacyFieldBuffer buffer(m_recordSize, TRUE);
    if (buffer.GetCapacity() < m_recordSize) {
        SetError(ErrorKind::memory, 0);
        return FALSE;
    }
    record.Serialize(buffer);
    if (m_scrambled)
        buffer.Scramble(m_recordSize);
    bytes.assign(buffer.GetData(), buffer.GetData() + m_recordSize);
    return TRUE;
}

// Locks a whole record even when n is smaller, as for a partial last record. The result of the
// unlock is not checked.
BOOL CBase::WriteBytesAt(int dnr, const BYTE* bytes, int n)
{
    const ULONGLONG offset = static_cast<ULONGLONG>(dnr) * static_cast<ULONGLONG>(m_recordSize);
    if (!LockRange(offset, static_cast<ULONGLONG>(m_recordSize))) {
        SetError(ErrorKind::lock, 0, dnr);
        return FALSE;
    }
    const bool written = m_file.WriteAt(offset, bytes, static_cast<size_t>(n));
    const int error = written ? 0 : Platform::GetLastError();
    (void)UnlockRange(offset, static_cast<ULONGLONG>(m_recordSize));
    if (!written) {
        SetError(ErrorKind::write, error ? error : EIO, dnr);
        return FALSE;
    }
    return TRUE;
}

// Opens the file itself, so it works whether or not the caller holds it open. Every return after
// Open closes again.
BOOL CBase::ReadRecordAt(CData& record, int dnr)
{
    if (dnr < 0 || m_recordSize <= 0) {
        SetError(ErrorKind::noRecord, 0, dnr);
        return FALSE;
    }
    if (!Open())
        return FALSE;
    const LONGLONG length = m_file.GetLength();
    if (length < 0) {
        SetError(ErrorKind::read, Platform::GetLastError(), dnr);
        Close();
        return FALSE;
    }
    // Counted as GetRecordCount does, so a partial last record can be read; its tail comes back as
    // zeros.
    if (dnr >= GetRecordCount()) {
        SetError(ErrorKind::noRecord, 0, dnr);
        Close();
        return FALSE;
    }
    std::vector<BYTE> bytes(static_cast<size_t>(m_recordSize));
    const BOOL read = ReadRecordBytes(dnr, 1, bytes.data(), length);
    if (read)
        LoadRecord(record, bytes.data(), dnr);
    Close();
    return read;
}

// No upper bound is checked, so a place past the last record extends the file; AddRecord uses this
// to append. The place is stamped into the record before it is serialized.
BOOL CBase::RewriteRecordAt(CData& record, int dnr)
{
    if (dnr < 0) {
        SetError(ErrorKind::noRecord, 0, dnr);
        return FALSE;
    }
    if (!Open())
        return FALSE;
    if (m_readOnly) {
        SetError(ErrorKind::readOnly, EACCES, dnr);
        Close();
        return FALSE;
    }
    record.SetDnr(dnr);
    std::vector<BYTE> bytes;
    const BOOL written = SerializeRecord(record, bytes) && WriteBytesAt(dnr, bytes.data(), m_recordSize);
    Close();
    return written;
}

// Works on m_readLength, which ReadNext sets, so it belongs to a reading pass. For example, size
// 100, read length 250 and place 2 give offset 200 and 50 bytes written.
BOOL CBase::WriteRepair(CData& record)
{
    // Only the bytes the file had: a repaired partial last record keeps the
    // file's length.
    const LONGLONG offset = static_cast<LONGLONG>(record.GetDnr()) * m_recordSize;
    const LONGLONG held = std::min<LONGLONG>(m_recordSize, m_readLength - offset);
    if (held <= 0)
        return FALSE;
    std::vector<BYTE> bytes;
    if (!SerializeRecord(record, bytes) || !WriteBytesAt(record.GetDnr(), bytes.data(), static_cast<int>(held)))
        return FALSE;
    return WriteIndexEntry(record);
}

// The record goes to the file first and then to the indexes. A failed index write leaves the
// record written.
BOOL CBase::WriteRecord(CData& record)
{
    if (!RewriteRecordAt(record, record.GetDnr()))
        return FALSE;
    return WriteIndexEntry(record);
}

// The position index maps a place to its Nummer, or -1 for a place not in use. Places beyond it
// give -1.
int CBase::GetPositionIndexEntry(int dnr) const
{
    if (dnr < 0 || dnr >= static_cast<int>(m_positionIndex.size()))
        return -1;
    return m_positionIndex[static_cast<size_t>(dnr)];
}

// The index grows only by one entry at its end and never past kPositionIndexLimit. With 5 entries,
// place 5 is appended and place 7 is ignored.
void CBase::SetPositionIndexEntry(int dnr, int nummer)
{
    if (dnr < 0 || dnr >= kPositionIndexLimit)
        return;
    if (dnr >= static_cast<int>(m_positionIndex.size())) {
        // Only a record right after the indexed ones keeps the index whole.
        if (dnr > static_cast<int>(m_positionIndex.size()))
            return;
        m_positionIndex.push_back(nummer);
        return;
    }
    m_positionIndex[static_cast<size_t>(dnr)] = nummer;
}

// An empty index is never complete, so an empty or unindexed file always goes to the other
// lookups.
BOOL CBase::IsIndexComplete() const
{
    const LONGLONG length = IsOpen() ? m_file.GetLength() : CFile::GetFileSize(GetFileName());
    const LONGLONG count = m_recordSize > 0 && length > 0 ? (length + m_recordSize - 1) / m_recordSize : 0;
    return !m_positionIndex.empty() && static_cast<LONGLONG>(m_positionIndex.size()) == count;
}

// Made on first use and kept until the destructor. nullptr means it could not be allocated, which
// callers report as a memory error.
CIndexBase* CBase::IndexFile()
{
    if (m_index == nullptr)
        m_index = new (std::nothrow) CIndexBase(*this);
    return m_index;
}

// The position index is always updated; the index file only when it is enabled. The prefix is
// taken before any scrambling, and the index applies its own setting when it writes.
BOOL CBase::WriteIndexEntry(CData& record)
{
    SetPositionIndexEntry(record.GetDnr(), record.IsInUse() ? record.GetNummer() : -1);
    if (!m_indexFile)
        return TRUE;
    CIndexBase* index = IndexFile();
    if (index == nullptr) {
        SetError(ErrorKind::memory, 0);
        return FALSE;
    }
    // The index keeps the record's first 53 bytes: Belegt, the numbers, the name, Typ and Symbol.
    CLegacyFieldBuffer buffer(std::max(m_recordSize, static_cast<int>(CDataSet::kSerializedSize)), TRUE);
    record.Serialize(buffer);
    CLegacyFieldBuffer entryBytes(CDataSet::kSerializedSize, FALSE);
    entryBytes.Load(buffer.GetData(), CDataSet::kSerializedSize);
    CDataSet entry;
    entry.LoadFromStream(entryBytes, record.GetDnr());
    if (!index->RewriteRecordAt(entry, record.GetDnr())) {
        // The index's error is copied onto this store, tied to this record.
        SetError(index->GetErrorKind(), index->GetErrorCode(), record.GetDnr());
        return FALSE;
    }
    return TRUE;
}

// Cuts or extends the file to n records. The position index is trimmed to n but never extended,
// even when the length could not be set.
BOOL CBase::SetRecordCount(int n)
{
    if (n < 0)
        return FALSE;
    if (!Open())
        return FALSE;
    if (m_readOnly) {
        SetError(ErrorKind::readOnly, EACCES);
        Close();
        return FALSE;
    }
    const bool done = m_file.SetLength(static_cast<ULONGLONG>(n) * static_cast<ULONGLONG>(m_recordSize));
    if (!done)
        SetError(ErrorKind::write, Platform::GetLastError());
    if (static_cast<int>(m_positionIndex.size()) > n)
        m_positionIndex.resize(static_cast<size_t>(n));
    Close();
    return done ? TRUE : FALSE;
}

// Frees the window's memory, and closes only the Open that a reading pass holds.
void CBase::Reset()
{
    m_window.clear();
    m_window.shrink_to_fit();
    m_windowFirst = -1;
    m_windowSize = 0;
    m_current = 0;
    m_readRecordCount = 0;
    m_stop = false;
    if (m_reading) {
        m_reading = false;
        Close();
    }
}

void CBase::StopReading()
{
    m_stop = true;
}

// The first call starts a pass; later calls go on from m_current. FALSE comes once, at the end, on
// a stop or on an error, and resets the pass; m_readEnd then tells which. An unfiltered pass in
// index mode without all rebuilds the position index from empty.
BOOL CBase::ReadNext(CData& record, const CDataFilter* filter, BOOL all)
{
    if (!m_reading) {
        ClearError();
        m_stop = false;
        m_readEnd = ReadEnd::none;
        m_repairsWritten = m_repairsSkipped = m_repairsFailed = 0;
        if (m_recordSize <= 0 || !Open()) {
            m_error = TRUE;
            if (m_errorKind == ErrorKind::none)
                SetError(ErrorKind::open, EINVAL);
            m_readEnd = ReadEnd::error;
            return FALSE;
        }
        m_reading = true;
        m_window.clear();
        m_current = 0;
        m_windowFirst = -1;
        m_windowSize = std::max(1, kWindowBytes / m_recordSize);
        // Length and count are taken once. Records other copies append during the pass are not
        // seen; a file cut meanwhile is found by ReadRecordBytes.
        m_readLength = m_file.GetLength();
        if (m_readLength < 0) {
            SetError(ErrorKind::read, Platform::GetLastError());
            m_error = TRUE;
        }
        m_readRecordCount = m_error ? 0 : GetRecordCount();
        if (m_indexMode && !filter && !all)
            m_positionIndex.clear();
    }
    if (!m_error && !m_stop && ReadNextInWindow(record, all, filter))
        return TRUE;
    // An error outranks a stop, and a stop outranks the end.
    const ReadEnd end = m_error ? ReadEnd::error : m_stop ? ReadEnd::stopped : ReadEnd::endOfFile;
    Reset();
    m_readEnd = end;
    return FALSE;
}

// Loads a window of kWindowBytes / m_recordSize records (at least one) whenever m_current lies
// outside it, fewer at the end. With room for 10 records and 25 to read, the windows hold 10, 10
// and 5.
BOOL CBase::ReadNextInWindow(CData& record, BOOL all, const CDataFilter* filter)
{
    for (;;) {
        if (m_current >= m_readRecordCount)
            return FALSE;
        if (m_windowFirst < 0 || m_current < m_windowFirst || m_current >= m_windowFirst + m_windowSize) {
            const int size = std::min(std::max(1, kWindowBytes / m_recordSize), m_readRecordCount - m_current);
            try {
                m_window.assign(static_cast<size_t>(size) * static_cast<size_t>(m_recordSize), 0);
            } catch (const std::bad_alloc&) {
                SetError(ErrorKind::memory, 0, m_current);
                m_error = TRUE;
                return FALSE;
            }
            if (!ReadRecordBytes(m_current, size, m_window.data(), m_readLength)) {
                m_windowFirst = -1;
                m_error = TRUE;
                return FALSE;
            }
            m_windowFirst = m_current;
            m_windowSize = size;
        }
        const BYTE* bytes = m_window.data() + static_cast<size_t>(m_current - m_windowFirst) * static_cast<size_t>(m_recordSize);
        LoadRecord(record, bytes, m_current);
        // Only records marked in use (Belegt 1) that fail IsValid are repaired. A read-only file
        // only counts the repair.
        if (record.GetBelegt() == 1 && !record.IsValid()) {
            record.Repair();
            if (m_readOnly) {
                ++m_repairsSkipped;
            } else {
                // A repair that cannot be written leaves the file as it was;
                // the record comes back repaired all the same.
                const ErrorKind kind = m_errorKind;
                // The error fields are saved, so a failed repair write leaves the reported error
                // as it was and only counts in m_repairsFailed.
                const int code = m_errorCode;
                const CString text = m_errorText;
                const int at = m_errorRecord;
                if (WriteRepair(record)) {
                    ++m_repairsWritten;
                } else {
                    ++m_repairsFailed;
                    m_errorKind = kind;
                    m_errorCode = code;
                    m_errorText = text;
                    m_errorRecord = at;
                }
            }
        }
        // Accepted means in use (or all asked for) and matching the filter if one is given. In the
        // full unfiltered pass, places not accepted get -1, so the index stays aligned with the
        // places.
        const BOOL accepted = (record.IsInUse() || all) && (!filter || record.MatchesFilter(*filter));
        if (accepted && m_indexMode)
            SetPositionIndexEntry(m_current, record.GetNummer());
        else if (m_indexMode && !filter && !all)
            SetPositionIndexEntry(m_current, -1);
        ++m_current;
        if (accepted)
            return TRUE;
    }
}

// Reads in windows and loads each record into the one scratch object. A callback that returns
// false ends the walk early, which still counts as success. The length is taken once at the start.
BOOL CBase::ForEachRecord(CData& scratch, const std::function<bool(CData&)>& f)
{
    if (m_recordSize <= 0)
        return FALSE;
    if (!Open())
        return FALSE;
    const LONGLONG length = m_file.GetLength();
    if (length < 0) {
        SetError(ErrorKind::read, Platform::GetLastError());
        Close();
        return FALSE;
    }
    const int count = GetRecordCount();
    const int windowRecords = std::max(1, kWindowBytes / m_recordSize);
    std::vector<BYTE> window;
    for (int first = 0; first < count;) {
        const int n = std::min(windowRecords, count - first);
        window.assign(static_cast<size_t>(n) * static_cast<size_t>(m_recordSize), 0);
        if (!ReadRecordBytes(first, n, window.data(), length)) {
            Close();
            return FALSE;
        }
        for (int k = 0; k < n; ++k) {
            LoadRecord(scratch, window.data() + static_cast<size_t>(k) * static_cast<size_t>(m_recordSize), first + k);
            if (!f(scratch)) {
                Close();
                return TRUE;
            }
        }
        first += n;
    }
    Close();
    return TRUE;
}

// Finds the highest Nummer and Extern among occupied records, skipping values at or above
// kNumberLimit, and the first place with Belegt 0, or else the end. Nummern 3 and 7 with place 2
// free give next Nummer 8 and place 2.
BOOL CBase::ComputeNextNumbers(CData& scratch)
{
    int highestNummer = 0;
    int highestExtern = 0;
    int freePlace = -1;
    const BOOL read = ForEachRecord(scratch, [&](CData& r) {
        if (r.GetBelegt() == 0) {
            if (freePlace < 0)
                freePlace = r.GetDnr();
            return true;
        }
        if (r.GetNummer() < kNumberLimit)
            highestNummer = std::max(highestNummer, r.GetNummer());
        if (r.GetExtern() < kNumberLimit)
            highestExtern = std::max(highestExtern, r.GetExtern());
        return true;
    });
    if (!read)
        return FALSE;
    m_nextNummer = highestNummer + 1;
    m_nextExtern = highestExtern + 1;
    m_freePlace = freePlace >= 0 ? freePlace : GetRecordCount();
    return TRUE;
}

// Gives 0 when the file cannot be read. It takes no numbering lock, so another copy may take the
// number first.
int CBase::GetNextNumber(CData& scratch)
{
    return ComputeNextNumbers(scratch) ? m_nextNummer : 0;
}

// On success the file stays open and the caller must Close it.
BOOL CBase::OpenWritable()
{
    if (!Open())
        return FALSE;
    if (m_readOnly) {
        SetError(ErrorKind::readOnly, EACCES);
        Close();
        return FALSE;
    }
    return TRUE;
}

// Closes on failure, so callers can return at once. On success the caller holds one Open and the
// lock.
BOOL CBase::LockNumbering()
{
    if (LockRange(kNumberingLockOffset, 1))
        return TRUE;
    SetError(ErrorKind::lock, 0);
    Close();
    return FALSE;
}

// The numbering lock is held from the scan to the write, so two copies never pick the same place
// or number. Nummer and Extern are given only when their auto flag is set; the record is always
// marked in use.
BOOL CBase::AddRecord(CData& record)
{
    if (!OpenWritable() || !LockNumbering())
        return FALSE;
    CData scratch;
    BOOL added = ComputeNextNumbers(scratch);
    if (added) {
        record.SetBelegt(1);
        if (m_autoNummer)
            record.SetNummer(m_nextNummer);
        if (m_autoExtern)
            record.SetExtern(m_nextExtern);
        record.SetDnr(m_freePlace);
        added = WriteRecord(record);
    }
    (void)UnlockRange(kNumberingLockOffset, 1);
    Close();
    return added;
}

// Only the first place holding the Nummer is tried. If its record no longer matches, as after a
// change by another copy, the answer is FALSE and the caller falls back.
BOOL CBase::FindByNumber(CData& record, int nummer)
{
    for (size_t dnr = 0; dnr < m_positionIndex.size(); ++dnr) {
        if (m_positionIndex[dnr] != nummer)
            continue;
        if (ReadRecordAt(record, static_cast<int>(dnr)) && record.IsInUse() && record.GetNummer() == nummer)
            return TRUE;
        return FALSE;
    }
    return FALSE;
}

// Used only when the index file holds as many records as the store. The first entry in use with
// the value decides the place.
BOOL CBase::FindInIndexFile(CData& record, bool byExtern, int value)
{
    CIndexBase* index = IndexFile();
    if (index == nullptr || index->GetRecordCount() != GetRecordCount())
        return FALSE;
    CDataSet entry;
    int place = -1;
    if (!index->ForEachRecord(entry, [&](CData& e) {
            if (e.IsInUse() && (byExtern ? e.GetExtern() : e.GetNummer()) == value) {
                place = e.GetDnr();
                return false;
            }
            return true;
        }))
        return FALSE;
    if (place < 0)
        return FALSE;
    // The entry is checked against the record, which another copy may have changed.
    return ReadRecordAt(record, place) && record.IsInUse()
        && (byExtern ? record.GetExtern() : record.GetNummer()) == value;
}

// Any field name other than "Extern" searches Nummer. The walk loads into record itself, so a hit
// leaves the match there. A miss clears it and sets noRecord.
BOOL CBase::FindByScan(CData& record, const char* field, int value)
{
    const bool byExtern = std::strcmp(field, "Extern") == 0;
    bool found = false;
    const BOOL read = ForEachRecord(record, [&](CData& r) {
        found = r.IsInUse() && (byExtern ? r.GetExtern() : r.GetNummer()) == value;
        return !found;
    });
    if (read && !found) {
        record.Clear();
        SetError(ErrorKind::noRecord, 0);
    }
    return read && found;
}

// Lookup goes from the position index to the index file and then to a full scan; each later step
// runs only when the one before finds nothing.
BOOL CBase::FindByNummer(CData& record, int nummer)
{
    if (IsIndexComplete()) {
        if (FindByNumber(record, nummer))
            return TRUE;
    }
    if (m_indexFile && FindInIndexFile(record, false, nummer))
        return TRUE;
    return FindByScan(record, "Nummer", nummer);
}

// The position index holds only Nummern, so Extern starts at the index file.
BOOL CBase::FindByExtern(CData& record, int value)
{
    if (m_indexFile && FindInIndexFile(record, true, value))
        return TRUE;
    return FindByScan(record, "Extern", value);
}

// Gives -1 for the store itself, for a failed read, or for a failed add, whose error is copied
// from the target. Otherwise it gives the number of records added. The target gives numbers by its
// own auto flags.
int CBase::ExportRecords(CBase& target, CData& scratch, const CDataFilter* filter)
{
    if (&target == this)
        return -1;
    int exported = 0;
    bool failed = false;
    const BOOL read = ForEachRecord(scratch, [&](CData& r) {
        if (!r.IsInUse() || (filter && !r.MatchesFilter(*filter)))
            return true;
        if (!target.AddRecord(r)) {
            failed = true;
            return false;
        }
        ++exported;
        return true;
    });
    if (failed) {
        SetError(target.GetErrorKind(), target.GetErrorCode());
        return -1;
    }
    return read ? exported : -1;
}

// Both locks are held while the file and the index file are emptied. The position index is cleared
// even when cutting the file failed.
BOOL CBase::EmptyFile()
{
    if (!OpenWritable() || !LockNumbering())
        return FALSE;
    BOOL done = SetRecordCount(0);
    m_positionIndex.clear();
    if (done && m_indexFile) {
        CIndexBase* index = IndexFile();
        done = index != nullptr && index->SetRecordCount(0);
    }
    (void)UnlockRange(kNumberingLockOffset, 1);
    Close();
    return done;
}

// Holds the numbering lock and a lock over all records, copies each occupied record down to the
// next kept place, then cuts the file. With places 0 in use, 1 free and 2 in use, the record from
// 2 goes to 1 and the file keeps 2 records. The index file is rebuilt only after the locks are
// released.
BOOL CBase::Pack(CData& scratch)
{
    if (m_recordSize <= 0 || !OpenWritable())
        return FALSE;
    const LONGLONG length = m_file.GetLength();
    const int count = GetRecordCount();
    const ULONGLONG all = static_cast<ULONGLONG>(count) * static_cast<ULONGLONG>(m_recordSize);
    if (length < 0 || !LockRange(kNumberingLockOffset, 1)) {
        SetError(length < 0 ? ErrorKind::read : ErrorKind::lock, length < 0 ? Platform::GetLastError() : 0);
        Close();
        return FALSE;
    }
    if (all > 0 && !LockRange(0, all)) {
        (void)UnlockRange(kNumberingLockOffset, 1);
        SetError(ErrorKind::lock, 0);
        Close();
        return FALSE;
    }
    // Records only move down, each after it was read: a pack cut short leaves
    // a record twice at worst, never none.
    std::vector<BYTE> bytes(static_cast<size_t>(m_recordSize));
    std::vector<int> numbers;
    BOOL done = TRUE;
    int kept = 0;
    for (int i = 0; i < count && done; ++i) {
        const ULONGLONG from = static_cast<ULONGLONG>(i) * static_cast<ULONGLONG>(m_recordSize);
        std::fill(bytes.begin(), bytes.end(), 0);
        // Only the last record can be shorter than m_recordSize.
        const ULONGLONG want = std::min(static_cast<ULONGLONG>(m_recordSize), static_cast<ULONGLONG>(length) - from);
        const long long got = m_file.ReadAt(from, bytes.data(), static_cast<size_t>(want));
        if (got < 0 || static_cast<ULONGLONG>(got) < want) {
            SetError(got < 0 ? ErrorKind::read : ErrorKind::shrunk, got < 0 ? Platform::GetLastError() : 0, i);
            done = FALSE;
            break;
        }
        // Belegt is byte 0, unscrambled as position 0 without parsing the whole record.
        const BYTE belegt = m_scrambled ? CLegacyFieldBuffer::UnscrambleByte(0, bytes[0]) : bytes[0];
        if (belegt == 0)
            continue;
        if (kept != i) {
            const ULONGLONG to = static_cast<ULONGLONG>(kept) * static_cast<ULONGLONG>(m_recordSize);
            if (!m_file.WriteAt(to, bytes.data(), bytes.size())) {
                SetError(ErrorKind::write, Platform::GetLastError(), kept);
                done = FALSE;
                break;
            }
        }
        LoadRecord(scratch, bytes.data(), kept);
        // Collected in the new order, so the position index can be rebuilt without a second read.
        numbers.push_back(scratch.IsInUse() ? scratch.GetNummer() : -1);
        ++kept;
    }
    if (done && !m_file.SetLength(static_cast<ULONGLONG>(kept) * static_cast<ULONGLONG>(m_recordSize))) {
        SetError(ErrorKind::write, Platform::GetLastError());
        done = FALSE;
    }
    if (all > 0)
        (void)UnlockRange(0, all);
    (void)UnlockRange(kNumberingLockOffset, 1);
    // Cleared whatever the outcome. It is filled again only after success and when no more than
    // kPositionIndexLimit records are kept.
    m_positionIndex.clear();
    if (done) {
        if (kept <= kPositionIndexLimit)
            m_positionIndex = numbers;
        if (m_indexFile) {
            CIndexBase* index = IndexFile();
            done = index != nullptr && index->SetRecordCount(0);
            for (int j = 0; j < kept && done; ++j)
                done = ReadRecordAt(scratch, j) && WriteIndexEntry(scratch);
        }
    }
    Close();
    return done;
}
