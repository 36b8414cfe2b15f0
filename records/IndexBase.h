// The index file of a predecessor record file: one record of the CDataSet form
// (53 bytes: Belegt, Nummer, Extern, Name, Typ, Symbol) for each record of the
// data file, at the same place. Its name is the data file's name with the
// last three characters replaced by "idx".
#pragma once

#include "records/Base.h"

class CIndexBase : public CBase {
public:
    enum : int { kControlSize = 53 };

    explicit CIndexBase(const CBase& dataFile);
    CString GetFileName() const override;

private:
    const CBase& m_dataFile;
};
