// Backing up all data of the program into one archive and restoring it: the
// file list, the file dialogs and the messages around the archive of
// records/BackupArchive.h.
#pragma once

#include "platform/core/Collections.h"
#include "platform/core/CString.h"

enum : UINT {
    kBackupFileTypeString = 261,   // "Backup-Datei"
    kBackupFilterString = 262,     // "Sicherungen"
    kWrongBackupMessage = 263,     // an archive of another program or version
    kRestoreConfirmMessage = 259,  // the options page's question before a restore
    kBackupNameTooLongMessage = 30190,
    kBackupNameNotPlainMessage = 30191,
    kBackupRecordFileBusyMessage = 30192,
    kRestoreDamagedMessage = 30193,
    kRestoreTargetRefusedMessage = 30194,
    kRestoreBusyMessage = 30195,
    kRestoreFailedMessage = 30196,
    kRestoreUnfinishedMessage = 30197,
};

constexpr const char* kAutoBackupName = "AutoBackup1.bk3";

// Relative names "daten/tolvane.vdt", "daten/data.ini", then "bilder/<name>"
// for the picture of every image stamp that names one, in the stamps' store
// order (a picture two stamps share once).
void CollectBackupFiles(CStringArray& files);

enum class BackupTarget {
    askUser,  // nameOrPath is the proposed file name without ".bk4"; the save dialog asks
    automatic // nameOrPath is the archive's path; an existing file there is kept
};
// Writes the files of the list that exist into an archive. TRUE when every one
// of them is in it; otherwise the user was told why (cancelling the dialog aside)
// and no archive was written.
BOOL WriteBackup(const CStringArray& files, const char* nameOrPath, BackupTarget target);

// Asks for an archive (and, with a confirmation id, whether to overwrite the
// data), then restores it. TRUE when every entry is in place: the caller shows
// message 260 and restarts. FALSE when cancelled or refused; then the data are
// unchanged and the user was told why (except on cancel).
BOOL RestoreBackup(UINT confirmationId);

// The backup before a takeover: the backup folder is made when missing, and the
// archive goes to AutoBackup1.bk3 there or the next free name
// (MakeUniquePath), flushed to the disk. TRUE only when it is complete; then
// path (when given) receives the archive's path. On FALSE the user was told why,
// and the caller must not go on to delete anything.
BOOL CreateAutoBackup(CString* path = nullptr);
