// The predecessor's record-file engine: a file of fixed-size records (the size
// measured from a prototype record), opened shared, locked by byte ranges,
// read sequentially through a window of records, with numbering, a position
// index, an optional index file, filters and the byte substitution of the
// stored records. The record n starts at byte n * record size; the file has no
// header, and a partial last record counts as a record.
//
// Failures are kept, not shown: the reading runs on a worker thread during the
// takeover, which must not touch windows. After an operation fails,
// GetErrorKind, GetErrorCode and GetErrorText say why; the caller shows it
// (ShowFileError on the user-interface thread, or its own message).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/File.h"

#include <atomic>
#include <functional>
#include <vector>

class CData;
class CDataFilter;
class CIndexBase;

class CBase {
public:
    enum : int {
        kWindowBytes = 262144,
        kLockRetryMs = 500,
        kLockTimeoutMs = 5000,
        // Numbers from here on are left out when the next number is computed.
        kNumberLimit = 30000000,
        // The position index holds the records up to this place.
        kPositionIndexLimit = 99999,
    };
    // How the last reading ended (none while one runs or before the first).
    enum class ReadEnd { none, endOfFile, stopped, error };
    // Why the last failed operation failed.
    enum class ErrorKind {
        none,
        open,      // missing, not a plain file, or refused by the system
        lock,      // a byte range stayed locked by another copy for 5 seconds
        memory,    // no memory for the window
        read,      // the system reported a read error
        shrunk,    // the file ended before the length it had when the reading began
        write,     // the system reported a write error
        readOnly,  // a change of a file opened for reading only
        noRecord,  // no record at that place, or nothing found
    };
    // How Open treats the file.
    enum class OpenMode {
        // Read/write, created when missing; for reading only when the file refuses writing.
        createReadWrite,
        // Never created: a missing file fails. Read/write when the file may be
        // written, else for reading only (changes, repairs too, are then refused).
        existingOnly,
    };

    explicit CBase(int controlSize);
    virtual ~CBase();
    CBase(const CBase&) = delete;
    CBase& operator=(const CBase&) = delete;

    // Byte ranges, retried every 500 ms until 5,000 ms have passed.
    virtual BOOL LockRange(ULONGLONG offset, ULONGLONG length);
    virtual BOOL UnlockRange(ULONGLONG offset, ULONGLONG length);
    // One step of the sequential reading: the next accepted record, loading
    // windows as needed; repairs invalid records in use and writes them back
    // when the file may be written (as far as the file reaches, so that its
    // length stays). FALSE at the end and on an error (the
    // error flag then set).
    virtual BOOL ReadNextInWindow(CData& record, BOOL all, const CDataFilter* filter);
    // The highest Nummer and Extern below 30,000,000 of the records in use and
    // the first free place (the end when there is none), read with scratch.
    virtual BOOL ComputeNextNumbers(CData& scratch);
    // Through the position index: the record in use with that Nummer.
    virtual BOOL FindByNumber(CData& record, int nummer);
    // The position index holds every record of the file.
    virtual BOOL IsIndexComplete() const;
    // Puts the record's Nummer into the position index at its place, and, when
    // the file uses an index file, its first 53 bytes into the index file.
    virtual BOOL WriteIndexEntry(CData& record);
    // Cuts the file to n records (or lengthens it with zeros).
    virtual BOOL SetRecordCount(int n);
    // Ends a reading (window, current record, record count, stop flag) and
    // closes the file a reading opened.
    virtual void Reset();
    // Measures the record size from the prototype, exchanged into a buffer of
    // the capacity, and keeps the file name.
    virtual void Init(CData& prototype, int capacity, const char* fileName);
    // Reports a record size other than the control size (a message box); the
    // engine goes on with the measured size. TRUE when they agree.
    virtual BOOL CheckControlSize();
    // In index mode a reading writes each accepted record's Nummer into the position index.
    virtual void SetIndexMode(BOOL on);
    // Nested opens share the file through the open count.
    virtual BOOL Open();
    virtual BOOL IsOpen() const;
    virtual void Close();
    // Writes the record at the place dnr (the record's place becomes dnr).
    virtual BOOL RewriteRecordAt(CData& record, int dnr);
    // Rewrites the record at its place (locked, serialized, scrambled when the
    // file is, written, unlocked) and updates the indexes.
    virtual BOOL WriteRecord(CData& record);
    // A new record in use: numbered by the auto-number flags, at the first
    // free place or at the end.
    virtual BOOL AddRecord(CData& record);
    // The record in use with that Nummer (position index, index file or scan).
    virtual BOOL FindByNummer(CData& record, int nummer);
    // The record in use with that Extern (index file or scan).
    virtual BOOL FindByExtern(CData& record, int value);
    // (file length + record size - 1) / record size; of the file on disk when
    // it is not open; 0 when it is missing.
    virtual int GetRecordCount();
    // Sequential reading, one record per call: TRUE with the record loaded;
    // FALSE when the reading ended. Only records in use come back unless all
    // is set; with a filter they must also pass it. GetReadEnd then tells the
    // end of the file from a stop and from an error. The next call starts a new
    // reading from record 0.
    virtual BOOL ReadNext(CData& record, const CDataFilter* filter, BOOL all);
    // The next ReadNext ends the reading. May be called from another thread.
    virtual void StopReading();
    // The Nummer the next new record receives (ComputeNextNumbers first).
    virtual int GetNextNumber(CData& scratch);
    virtual CString GetFileName() const;
    virtual BOOL UsesIndexFile() const;
    virtual void SetUsesIndexFile(BOOL on);
    // The file name with its last three characters replaced by "idx".
    virtual CString GetIndexFileName() const;
    // Adds the records in use that pass the filter (every one without a filter)
    // to the target file as new records; the number added, or -1 on an error.
    virtual int ExportRecords(CBase& target, CData& scratch, const CDataFilter* filter);
    virtual void SetScrambled(BOOL on);
    virtual BOOL IsScrambled() const;
    // Removes every record (the file keeps existing with length 0), and the
    // position index and index file with them.
    virtual BOOL EmptyFile();
    // Moves the records that are not free together in their order and cuts the
    // free places off the end; the position index and index file follow.
    virtual BOOL Pack(CData& scratch);

    // The record at the place dnr, whatever its Belegt (unscrambled, Dnr set).
    BOOL ReadRecordAt(CData& record, int dnr);

    void SetOpenMode(OpenMode mode) { m_openMode = mode; }
    OpenMode GetOpenMode() const { return m_openMode; }
    // While open: the file was opened for reading only.
    BOOL IsReadOnly() const { return m_readOnly; }
    int GetRecordSize() const { return m_recordSize; }
    int GetControlSize() const { return m_controlSize; }
    // Auto-number flags: new records get the next Nummer or Extern.
    void SetAutoNumber(BOOL nummer, BOOL externNumber)
    {
        m_autoNummer = nummer;
        m_autoExtern = externNumber;
    }
    // Results of ComputeNextNumbers.
    int GetNextExtern() const { return m_nextExtern; }
    int GetFreePlace() const { return m_freePlace; }

    ReadEnd GetReadEnd() const { return m_readEnd; }
    // The error flag of the reading.
    BOOL HasError() const { return m_error; }
    ErrorKind GetErrorKind() const { return m_errorKind; }
    // The system's error code (errno), 0 when the system reported none.
    int GetErrorCode() const { return m_errorCode; }
    // The system's text for the error, or a short description of it.
    CString GetErrorText() const { return m_errorText; }
    // The place of the record whose window failed, -1 when none.
    int GetErrorRecord() const { return m_errorRecord; }

    // Repairs of the current or last reading: written back, not written
    // because the file was opened for reading only, and failed writes.
    int GetRepairsWritten() const { return m_repairsWritten; }
    int GetRepairsSkipped() const { return m_repairsSkipped; }
    int GetRepairsFailed() const { return m_repairsFailed; }

    // The reading's window: its first record and its size in records.
    int GetWindowFirst() const { return m_windowFirst; }
    int GetWindowSize() const { return m_windowSize; }
    // Records in the position index; the Nummer kept for a place (-1 when none).
    int GetPositionIndexCount() const { return static_cast<int>(m_positionIndex.size()); }
    int GetPositionIndexEntry(int dnr) const;

protected:
    void SetError(ErrorKind kind, int code, int record = -1);
    void ClearError();

private:
    // Opens the file for a change: FALSE, closed with the error kept, when it is
    // read-only.
    BOOL OpenWritable();
    // Takes the numbering lock of an open file: FALSE, closed with the error kept,
    // when another copy holds it.
    BOOL LockNumbering();
    // The file's bytes of count records from first into out (zeros past the
    // file's end as known at open), under the lock of their range.
    BOOL ReadRecordBytes(int first, int count, BYTE* out, LONGLONG length);
    // Calls f for each record of the file with scratch loaded; f answers
    // false to stop. FALSE on an error.
    BOOL ForEachRecord(CData& scratch, const std::function<bool(CData&)>& f);
    // The first n bytes of a record at its place, under the lock of the record.
    BOOL WriteBytesAt(int dnr, const BYTE* bytes, int n);
    // A repaired record of the reading written back at its place.
    BOOL WriteRepair(CData& record);
    BOOL SerializeRecord(CData& record, std::vector<BYTE>& bytes);
    void LoadRecord(CData& record, const BYTE* bytes, int dnr);
    void SetPositionIndexEntry(int dnr, int nummer);
    CIndexBase* IndexFile();
    BOOL FindByScan(CData& record, const char* field, int value);
    BOOL FindInIndexFile(CData& record, bool byExtern, int value);
    BOOL OpenFile();

    // Fields of the engine.
    BOOL m_indexFile = FALSE;
    CString m_fileName;
    int m_openCount = 0;
    int m_recordSize = 0;
    BOOL m_autoNummer = TRUE;
    BOOL m_autoExtern = FALSE;
    BOOL m_scrambled = FALSE;
    CFile m_file;
    std::vector<BYTE> m_window;
    // Nummer by place; -1 for a place not indexed.
    std::vector<int> m_positionIndex;
    int m_windowFirst = -1;
    int m_windowSize = 0;
    int m_current = 0;
    int m_readRecordCount = 0;
    BOOL m_error = FALSE;
    std::atomic<bool> m_stop{false};
    BOOL m_indexMode = FALSE;
    int m_controlSize;

    OpenMode m_openMode = OpenMode::createReadWrite;
    BOOL m_readOnly = FALSE;
    bool m_reading = false;
    LONGLONG m_readLength = 0; // the file's length when the reading began
    ReadEnd m_readEnd = ReadEnd::none;
    ErrorKind m_errorKind = ErrorKind::none;
    int m_errorCode = 0;
    CString m_errorText;
    int m_errorRecord = -1;
    int m_repairsWritten = 0;
    int m_repairsSkipped = 0;
    int m_repairsFailed = 0;
    int m_nextNummer = 1;
    int m_nextExtern = 1;
    int m_freePlace = 0;
    CIndexBase* m_index = nullptr;
};
