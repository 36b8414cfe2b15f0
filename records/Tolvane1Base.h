// The predecessor's receipt file "tolvane.dat" in the data folder of its
// installation (GetPredecessorDataPath). It is never created: a missing file
// fails to open, and a file that may not be written is read all the same,
// without the write-back of repairs.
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
