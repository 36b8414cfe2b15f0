// The predecessor's receipt file "tolvane.dat" in the data folder of its
// installation (GetPredecessorDataPath). It is never created: a missing file
// fails to open, and a file that may not be written is read all the same,
// without the write-back of repairs.
//
// Reading it (on any one thread at a time):
//     SetPredecessorFolder(folder);          // or the folder GetPredecessorFolder found
//     CTolvane1 old;
//     while (old.ReadNext()) {               // records in use, in file order
//         ... old.GetNummer(), old.GetDate(), old.GetPayer() ...
//         if (cancelled)
//             old.StopReading();             // the next ReadNext gives FALSE
//     }
//     if (old.ReadFailed())                  // not the end of the file: report it
//         ... g_TolvaneLegacyFile.GetErrorText(), GetErrorKind(), GetErrorRecord() ...
// The reading opens the file at its first ReadNext and closes it at the
// ReadNext that gives FALSE; GetReadEnd tells the end of the file, a stop and
// an error apart.
#pragma once

#include "records/Base.h"

class CTolvane1Base : public CBase {
public:
    enum : int { kControlSize = 400, kPrototypeCapacity = 432 };

    // Opens nothing.
    CTolvane1Base();
    CString GetFileName() const override;
};

// The predecessor's receipt file of the process; its file is open only during
// a reading.
extern CTolvane1Base g_TolvaneLegacyFile;
