#include "records/PredecessorTakeover.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "platform/core/File.h"
#include "records/BackupArchive.h"
#include "records/PredecessorFolder.h"
#include "records/Stammdaten.h"
#include "records/Stempel.h"
#include "records/Titel.h"
#include "records/Tolvane.h"
#include "records/Tolvane1.h"
#include "records/Tolvane1Base.h"
#include "records/VarBase.h"

#include <vector>

namespace {

TakeoverStepHook g_stepHook;

CString Translated(UINT id)
{
    CString text;
    LoadTranslatedString(text, id);
    return text;
}

CString Number(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}

// The whole file copied over the target (made or emptied); false with the
// system's error set when it could not be read or written.
bool CopyWholeFile(const CString& from, const CString& to)
{
    CFile in;
    if (!in.Open(from, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    CFile out;
    if (!out.Open(to, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    std::vector<char> chunk(65536);
    for (;;) {
        const long long got = in.Read(chunk.data(), chunk.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!out.Write(chunk.data(), static_cast<size_t>(got)))
            return false;
    }
    return out.Close();
}

CString PendingNotePath() { return GetDataFilePath(kTakeoverPendingName); }

// The note names the backup; on the disk before the first file is changed.
bool WritePendingNote(const CString& backupPath)
{
    CFile note;
    if (!note.Open(PendingNotePath(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    const CString line = backupPath + "\n";
    const bool ok = note.Write(line.GetString(), static_cast<size_t>(line.GetLength())) && note.Flush();
    return note.Close() && ok;
}

} // namespace

void ConvertPredecessorReceipt(const CTolvane1& old, const CString& title, int stampId, CTolvane& receipt)
{
    receipt.Clear();
    receipt.m_number = old.GetNummer();
    receipt.SetDate(old.GetDate());
    receipt.m_vatRate = old.GetVatRate();
    receipt.m_gross = old.GetGross();
    receipt.SetPayer(old.GetPayer());
    receipt.SetPurpose(old.GetPurpose());
    receipt.SetPlace(old.GetPlace());
    receipt.SetNotes(old.GetNotes());
    receipt.SetTitle(title);
    receipt.SetStampId(stampId);
}

TakeoverStepHook SetTakeoverStepHook(TakeoverStepHook hook)
{
    TakeoverStepHook previous = std::move(g_stepHook);
    g_stepHook = std::move(hook);
    return previous;
}

TakeoverOutcome CPredecessorTakeover::Run()
{
    const CString oldFile = g_TolvaneLegacyFile.GetFileName();
    CTolvane1 old;
    // A file that cannot be read at all leaves everything as it was.
    bool more = old.ReadNext() != FALSE;
    if (!more && old.ReadFailed()) {
        FormatTranslated(m_failure, IDS_TAKEOVER_UNREADABLE, oldFile.GetString(),
                         g_TolvaneLegacyFile.GetErrorText().GetString());
        return TakeoverOutcome::failed;
    }

    // From here on a takeover cut off is undone at the next start; the note
    // goes once the takeover has come to its end, the store closed.
    if (!m_backupPath.IsEmpty() && !WritePendingNote(m_backupPath)) {
        ShowFileError(PendingNotePath());
        (void)CFile::Remove(PendingNotePath());
        return TakeoverOutcome::failed;
    }
    struct NoteRemover {
        bool armed;
        ~NoteRemover()
        {
            if (armed)
                (void)CFile::Remove(PendingNotePath());
        }
    } noteRemover{!m_backupPath.IsEmpty()};

    bool complete = true;
    const CString settingsFile = GetDataFilePath("data.ini");
    (void)DeleteFileQuietly(settingsFile);
    const CString oldSettings = GetPredecessorDataPath("tolvane.ini");
    if (CFile::Exists(oldSettings) && !CopyWholeFile(oldSettings, settingsFile)) {
        ShowFileError(oldSettings);
        complete = false;
    }
    // The settings are the predecessor's from here on.
    CTolvane().RemoveStoreFile();

    CStammdaten settings;
    int stampId = 0;
    const CString stampPath = settings.GetPredecessorStamp();
    if (!stampPath.IsEmpty()) {
        const CString name = GetFileNamePart(stampPath);
        // A stamp whose picture is gone is still made; it shows no picture.
        (void)CopyWholeFile(stampPath, GetImageFilePath(name));
        CStempel stamp;
        stamp.SetKind(CStempel::kindImage);
        stamp.SetName(name);
        stamp.SetImageFile(name);
        stamp.SetAutoSize(settings.GetInt(CStammdaten::kPredecessorOriginalSize, 0) == 0 ? 1 : 0);
        if (stamp.Insert())
            stampId = stamp.GetRecordId();
        else
            complete = false;
    }
    settings.WriteLong(CStammdaten::kStampId, stampId);

    const CString title = Translated(CTitel::kReceiptTitleId);
    // Held open over all the inserts, which would each open and close it.
    struct HeldStore {
        BOOL open = g_VarBase.Open();
        ~HeldStore()
        {
            if (open)
                g_VarBase.Close();
        }
    } heldStore;
    int stored = 0;
    int read = 0;
    while (more) {
        ++read;
        CTolvane receipt;
        ConvertPredecessorReceipt(old, title, stampId, receipt);
        if (receipt.Insert())
            ++stored;
        else
            complete = false;
        m_placesDone = old.GetDnr() + 1;
        if (g_stepHook)
            g_stepHook(stored);
        if (m_cancelRequested)
            old.StopReading();
        more = old.ReadNext() != FALSE;
    }
    if (old.ReadFailed()) {
        FormatTranslated(m_failure, IDS_TAKEOVER_READ_FAILED, oldFile.GetString(),
                         g_TolvaneLegacyFile.GetErrorText().GetString(), Number(stored).GetString(),
                         m_backupPath.GetString());
        return TakeoverOutcome::failed;
    }
    if (!complete) {
        FormatTranslated(m_failure, IDS_TAKEOVER_INCOMPLETE, Number(stored).GetString(), Number(read).GetString(),
                         m_backupPath.GetString());
        return TakeoverOutcome::failed;
    }
    return m_cancelRequested ? TakeoverOutcome::cancelled : TakeoverOutcome::done;
}

BOOL UndoInterruptedTakeover()
{
    const CString notePath = PendingNotePath();
    if (!CFile::Exists(notePath))
        return FALSE;
    CFile note;
    CString backupPath;
    if (note.Open(notePath, CFile::modeRead | CFile::typeBinary)) {
        char buffer[4096];
        const long long got = note.Read(buffer, sizeof buffer - 1);
        (void)note.Close();
        if (got > 0) {
            buffer[got] = '\0';
            backupPath = buffer;
            const int end = backupPath.Find('\n');
            backupPath = end >= 0 ? backupPath.Left(end) : CString();
        }
    }
    // A note without a whole line was cut off as it was written: nothing had been changed yet.
    if (backupPath.IsEmpty()) {
        (void)CFile::Remove(notePath);
        return FALSE;
    }
    // The files of the takeover go first, so that only the backup's remain;
    // cut off here, the next start does it again.
    (void)CFile::Remove(GetDataFilePath(BackupArchive::kSettingsFileName));
    (void)CFile::Remove(GetDataFilePath(BackupArchive::kRecordFileName));
    if (!BackupArchive::RestoreArchive(backupPath, BackupArchive::GetProgramIdentity()).Ok())
        return FALSE;
    (void)CFile::Remove(notePath);
    return TRUE;
}
