// The conversion of a predecessor installation's data (versions 1 to 3) into
// this program's: the settings replaced by the predecessor's, the record file
// emptied, the old stamp and the old receipts stored. It opens no window; the
// store's messages go through the message box handler of the thread that runs
// it. While it changes the data, a note in the data folder names the automatic
// backup made before: a takeover cut off midway (the program killed) is
// undone from that backup at the next start.
#pragma once

#include "platform/core/CString.h"

#include <atomic>
#include <functional>

constexpr UINT IDS_TAKEOVER_READ_FAILED = 30200;
constexpr UINT IDS_TAKEOVER_UNREADABLE = 30201;
constexpr UINT IDS_TAKEOVER_INCOMPLETE = 30203;

// The note of a takeover under way, in the data folder.
constexpr const char* kTakeoverPendingName = ".takeover-pending";

class CTolvane;
class CTolvane1;

// One old receipt as a new one: number, date, rate, gross and the four texts,
// with the title text and the stamp given (the second date and the last text
// stay behind).
void ConvertPredecessorReceipt(const CTolvane1& old, const CString& title, int stampId, CTolvane& receipt);

enum class TakeoverOutcome {
    none,      // not started
    done,      // every record converted
    cancelled, // stopped by the user; what was converted stays
    failed,    // the predecessor's file or the store failed
};

// The conversion itself, on whichever thread runs it: this program's settings
// replaced by the predecessor's, its record file emptied, the old stamp and the
// old receipts stored. The message boxes of the store go through the thread's
// message box handler.
class CPredecessorTakeover {
public:
    // The automatic backup made before: named in the failure messages and in
    // the note of the takeover under way (empty: no note, as for a benchmark).
    explicit CPredecessorTakeover(const CString& backupPath) : m_backupPath(backupPath) {}

    TakeoverOutcome Run();

    // Set from any thread: the conversion stops after the record being stored.
    std::atomic<bool> m_cancelRequested{false};
    // The places read so far in the predecessor's file (its records, free ones too).
    std::atomic<int> m_placesDone{0};
    // After Run: the message for a failed conversion, empty otherwise.
    CString m_failure;

private:
    CString m_backupPath;
};

// Tests: called on the worker after each record it stored, with the number
// stored so far (to slow the work or change the file under it). Empty: none.
using TakeoverStepHook = std::function<void(int stored)>;
TakeoverStepHook SetTakeoverStepHook(TakeoverStepHook hook);

// At start, in the copy that runs on the data folder (after
// BackupArchive::FinishPendingRestore): a takeover cut off midway is undone, the data of before restored from the
// backup its note names. TRUE when there was one and it is undone now; a
// restore that fails keeps the note and is tried again at the next start.
BOOL UndoInterruptedTakeover();
