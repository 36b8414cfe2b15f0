/*
 * Builds the list of files a backup holds, turns it into archive sources, and runs the file
 * dialogs and the confirmation around WriteArchive and RestoreArchive. It then turns their outcome
 * statuses into messages for the user. The list holds relative names prefixed "daten/" or
 * "bilder/". SourcesOf maps each prefix to the data or the image folder and drops names that carry
 * neither. Callers only get TRUE or FALSE; each failure has already been shown. The automatic
 * backup tries fresh names again when another writer takes the one it picked.
 */
#include "records/Backup.h"

#include "records/BackupArchive.h"
#include "records/Stempel.h"
#include "records/VarBase.h"

#include "foundation/FileDialogs.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "platform/core/File.h"

#include <set>
#include <string>
#include <vector>

using namespace BackupArchive;

namespace {

constexpr const char* kDataPrefix = "daten/";
constexpr const char* kImagePrefix = "bilder/";

// The file name fills the translated message's placeholder; the exclamation icon is the default.
void ShowNamedMessage(UINT id, const CString& file, UINT flags = MB_ICONEXCLAMATION)
{
    CString message;
    FormatTranslated(message, id, file.GetString());
    ShowMessageBox(message, flags, 0);
}

// "daten/x" becomes folder data, name "x", with the data folder's path; only the data folder's
// record file is marked recordFile, which the archive writer locks while it copies.
std::vector<Source> SourcesOf(const CStringArray& files)
{
    std::vector<Source> sources;
    for (int i = 0; i < files.GetSize(); ++i) {
        CString name = files.GetAt(i);
        Source source;
        // Find matches the prefix anywhere in the name, and Replace then removes both prefixes
        // wherever they occur.
        if (name.Find(kDataPrefix) >= 0)
            source.folder = Folder::data;
        else if (name.Find(kImagePrefix) >= 0)
            source.folder = Folder::images;
        else
            continue;
        name.Replace(kDataPrefix, "");
        name.Replace(kImagePrefix, "");
        source.name = name;
        source.path = source.folder == Folder::data ? GetDataFilePath(name) : GetImageFilePath(name);
        if (source.folder == Folder::data && name == kRecordFileName)
            source.kind = Source::Kind::recordFile;
        sources.push_back(source);
    }
    return sources;
}

// Statuses that carry an OS error code put it back as the last error, so ShowFileError can
// describe the cause.
void ReportWriteFailure(const WriteOutcome& outcome)
{
    switch (outcome.status) {
    case WriteStatus::ok:
        return;
    case WriteStatus::nameTooLong:
        ShowNamedMessage(kBackupNameTooLongMessage, outcome.file);
        return;
    case WriteStatus::nameNotPlain:
        ShowNamedMessage(kBackupNameNotPlainMessage, outcome.file);
        return;
    case WriteStatus::recordFileBusy:
        ShowNamedMessage(kBackupRecordFileBusyMessage, outcome.file);
        return;
    case WriteStatus::sourceUnreadable:
    case WriteStatus::archiveExists:
    case WriteStatus::archiveNotWritten:
        Platform::SetLastError(outcome.error);
        ShowFileError(outcome.file);
        return;
    }
}

// Each status gets its own message; the ones that carry an OS error add its text as the reason.
void ReportRestoreFailure(const RestoreOutcome& outcome)
{
    switch (outcome.status) {
    case RestoreStatus::ok:
        return;
    case RestoreStatus::wrongProgram:
        ShowMessageBoxId(kWrongBackupMessage, MB_ICONINFORMATION);
        return;
    case RestoreStatus::damaged:
        ShowNamedMessage(kRestoreDamagedMessage, outcome.file);
        return;
    case RestoreStatus::targetRefused:
        ShowNamedMessage(kRestoreTargetRefusedMessage, outcome.file);
        return;
    case RestoreStatus::busy:
        ShowMessageBoxId(kRestoreBusyMessage, MB_ICONEXCLAMATION);
        return;
    case RestoreStatus::notOpened:
    case RestoreStatus::readFailed:
    case RestoreStatus::writeFailed: {
        Platform::SetLastError(outcome.error);
        const CString reason = GetLastErrorText();
        CString message;
        FormatTranslated(message, kRestoreFailedMessage, outcome.file.GetString(), reason.GetString());
        ShowMessageBox(message, MB_ICONEXCLAMATION, 0);
        return;
    }
    // After a failed rename some targets may already be replaced, so the message gives only the
    // reason and no file.
    case RestoreStatus::renameFailed: {
        Platform::SetLastError(outcome.error);
        const CString reason = GetLastErrorText();
        CString message;
        FormatTranslated(message, kRestoreUnfinishedMessage, reason.GetString());
        ShowMessageBox(message, MB_ICONEXCLAMATION, 0);
        return;
    }
    }
}

} // namespace

void CollectBackupFiles(CStringArray& files)
{
    CString name;
    name.Format("daten/%s", kRecordFileName);
    files.Add(name);
    name.Format("daten/%s", kSettingsFileName);
    files.Add(name);
    // Two entries of one name would only restore the same picture twice.
    std::set<std::string> pictures;
    // The stamps are walked with Next; only image stamps that name a picture count, and a name the
    // set already holds is skipped.
    CStempel stamp;
    while (stamp.Next()) {
        const CString picture = stamp.GetImageFile();
        if (stamp.GetKind() != CStempel::kindImage || picture.IsEmpty() || !pictures.insert(picture.str()).second)
            continue;
        name.Format("bilder/%s", picture.GetString());
        files.Add(name);
    }
}

BOOL WriteBackup(const CStringArray& files, const char* nameOrPath, BackupTarget target)
{
    // A null name is treated as an empty one.
    CString path = nameOrPath ? nameOrPath : "";
    if (target == BackupTarget::askUser) {
        CString typeName;
        LoadTranslatedString(typeName, kBackupFileTypeString);
        CString filter;
        // Filter text in the dialog's "name (*.bk4)|*.bk4||" form; the dialog proposes
        // "<name>.bk4" and replaces path with the file chosen.
        filter.Format("%s (*.bk4)|*.bk4||", typeName.GetString());
        CString fileName;
        fileName.Format("%s.bk4", path.GetString());
        if (!ShowSaveFileDialog(filter, "", "bk4", fileName, path))
            return FALSE;
    }
    // Automatic backups are flushed to the disk and never overwrite a file; the others stay cached
    // and replace an existing file at the chosen path.
    const WriteOutcome outcome = WriteArchive(SourcesOf(files), path, GetProgramIdentity(),
                                              target == BackupTarget::automatic ? Durability::flushed : Durability::cached,
                                              target == BackupTarget::automatic ? ExistingArchive::keep
                                                                                : ExistingArchive::replace);
    ReportWriteFailure(outcome);
    return outcome.Ok() ? TRUE : FALSE;
}

BOOL RestoreBackup(UINT confirmationId)
{
    CString filterName;
    LoadTranslatedString(filterName, kBackupFilterString);
    CString filter;
    filter.Format("%s (*.bk4)|*.bk4||", filterName.GetString());
    CString fileName;
    CString path;
    if (!ShowOpenFileDialog(filter, "", fileName, path))
        return FALSE;
    // An id of 0 skips the question; MB_DEFBUTTON2 makes Cancel the default button.
    if (confirmationId != 0
        && ShowMessageBoxId(confirmationId, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
        return FALSE;
    const RestoreOutcome outcome = RestoreArchive(path, GetProgramIdentity());
    // The store's maps describe the file that was replaced.
    if (outcome.changed)
        g_VarBase.InvalidateMap();
    ReportRestoreFailure(outcome);
    return outcome.Ok() ? TRUE : FALSE;
}

BOOL CreateAutoBackup(CString* path)
{
    // The folder path comes with a trailing separator, which is dropped for the directory calls.
    const CString folder = GetBackupFilePath("");
    const CString folderPath = folder.Left(folder.GetLength() - 1);
    if (!Platform::DirectoryExists(folderPath) && !Platform::CreateDirectory(folderPath)) {
        ShowFileError(folderPath);
        return FALSE;
    }
    CStringArray files;
    CollectBackupFiles(files);
    const std::vector<Source> sources = SourcesOf(files);
    // Another copy may take the free name between the look and the rename.
    WriteOutcome outcome;
    // At most ten names are tried; only archiveExists leads to another name, and any other failure
    // stops at once.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const CString archive = MakeUniquePath(GetBackupFilePath(kAutoBackupName));
        outcome = WriteArchive(sources, archive, GetProgramIdentity(), Durability::flushed, ExistingArchive::keep);
        if (outcome.Ok()) {
            if (path)
                *path = archive;
            return TRUE;
        }
        if (outcome.status != WriteStatus::archiveExists)
            break;
    }
    // Reached after a failure that is not archiveExists, or after ten taken names; the last
    // outcome is reported.
    ReportWriteFailure(outcome);
    return FALSE;
}
