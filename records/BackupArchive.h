// The backup archive: the record file, the settings file and the stamp pictures
// in one file, written from and restored into the data and image folders. This
// is the part that works on paths; records/Backup.h puts the file dialogs and
// the messages around it.
//
// Backup archive format
// ---------------------
// A sequence of entries, each a 100-byte header followed by the entry's file
// bytes. Every integer is 32-bit little-endian.
//
//   offset  size  field
//   0       4     product number: the integer value of string 101 ("13")
//   4       4     major version: the integer value of string 100 ("406") / 100
//   8       80    file name without folder, zero-terminated, rest zero
//   88      4     length: number of file bytes that follow the header
//   92      4     entry count: number of entries in the archive, the same in every header
//   96      4     folder: 0 = data folder "daten", 1 = image folder "bilder"
//   100     n     the file bytes
//
// Bytes after the last counted entry are not read.
//
// Writing: every source is opened before the first byte is written, and the
// entry count is the number of entries written. The record file is copied with
// all of its byte range locked (the header lock first, see records/VarBase.h), so
// no other copy of the program changes it meanwhile, and exactly the length
// taken under the lock is copied. The archive is written beside its place and
// renamed there once it is whole: a failed backup leaves an older file of that
// name as it was.
//
// Restoring: the whole archive is checked before anything is written (headers,
// names, folders, lengths against the archive's size, the targets). Each entry
// then goes into a new file beside its target, flushed; when all are complete,
// the list of pending renames ".restore-pending" is written into the data folder
// and flushed, the renames follow, and the list goes. A restore killed between
// the renames is finished by FinishPendingRestore at the next start, which also
// removes the temporary files (".restore-<n>.tmp") of a restore killed before its
// list was whole. Archives cannot name files that start with ".restore-".
//
// Pending-renames list: text lines ending in "\n":
//   "tolvane-restore 1"
//   "<folder 0 or 1>\t<temporary name>\t<target name>"   one line per entry
//   "end <number of entry lines>"
#pragma once

#include "platform/core/CString.h"

#include <vector>

namespace BackupArchive {

enum : int {
    kHeaderSize = 100,
    kNameFieldSize = 80,
    kLongestName = 79,
    kChunkSize = 30000,
    // More entries than any store has stamps: a larger count is damage.
    kMostEntries = 100000,
};

constexpr const char* kRecordFileName = "tolvane.vdt";
constexpr const char* kSettingsFileName = "data.ini";
// Names in the data and image folders that belong to the restore itself.
constexpr const char* kOwnPrefix = ".restore-";
constexpr const char* kPendingListName = ".restore-pending";
constexpr const char* kLockName = ".restore-lock";

enum class Folder : int { data = 0, images = 1 };

// What the headers carry to tell this program's archives.
struct Identity {
    int product = 0;
    int majorVersion = 0;
};
// Of this program: strings 101 and 100, untranslated.
Identity GetProgramIdentity();

// One file to back up.
struct Source {
    CString name; // stored in the header
    Folder folder = Folder::data;
    CString path; // where its bytes are read
    enum class Kind { plain, recordFile } kind = Kind::plain;
};

enum class Durability {
    cached, // written to the system, as a copy with cp is
    flushed // on the disk before the result is given (the backup before a takeover)
};
enum class ExistingArchive { replace, keep };

enum class WriteStatus {
    ok,
    nameTooLong,       // file: the source's path
    nameNotPlain,      // a name a restore refuses (see IsPlainEntryName); file: the source's path
    sourceUnreadable,  // a source that exists does not open or read; file: its path
    recordFileBusy,    // another copy held the record file's locks past the time-out
    archiveExists,     // ExistingArchive::keep and a file of that name appeared
    archiveNotWritten, // file: the archive path; error: the system's code
};

struct WriteOutcome {
    WriteStatus status = WriteStatus::ok;
    CString file;
    int error = 0;   // the platform's last error code of the failure
    int entries = 0; // entries in the archive (when ok)
    bool Ok() const { return status == WriteStatus::ok; }
};

// Sources whose file does not exist are left out; every other one must open
// and is written in full, or no archive results.
WriteOutcome WriteArchive(const std::vector<Source>& sources, const char* archivePath, const Identity& identity,
                          Durability durability, ExistingArchive existing);

enum class RestoreStatus {
    ok,
    notOpened,      // the archive does not open; file: its path
    wrongProgram,   // product number or major version of another program or version
    damaged,        // a header, name, folder, length or count that this program never writes; file: the archive
    targetRefused,  // a target is a symbolic link, a folder or no plain file; file: the target
    busy,           // another restore into the same folders is under way
    writeFailed,    // file: the file that could not be written; error: the system's code
    readFailed,     // the archive could not be read to its end; file: the archive
    renameFailed,   // a rename into place failed after others succeeded; finished at the next start
};

struct RestoreOutcome {
    RestoreStatus status = RestoreStatus::ok;
    CString file;
    int error = 0;
    int entries = 0; // entries restored (when ok)
    // When something was changed: then the restore counts as done, or is
    // finished at the next start.
    bool changed = false;
    bool Ok() const { return status == RestoreStatus::ok; }
};

// Restores into GetDataFilePath and GetImageFilePath. Anything but ok leaves
// the folders as they were (renameFailed aside, which the next start finishes).
RestoreOutcome RestoreArchive(const char* archivePath, const Identity& identity);

// A plain file name as archives may carry it: not empty, not ".", no "..",
// "\\", "/" or ":", no control byte, not one of the restore's own names.
bool IsPlainEntryName(const CString& name);

enum class RecoveryStatus {
    nothing,  // no restore was left unfinished
    finished, // a restore killed between its renames is complete now
    cleaned,  // a restore killed before its renames left files that are gone now
    busy,     // another copy is restoring just now
    failed,   // a rename or removal failed; tried again at the next start
};
// Called at start, before the store is opened.
RecoveryStatus FinishPendingRestore();
CString GetPendingListPath();

} // namespace BackupArchive
