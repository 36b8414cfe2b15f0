/*
 * Stands for the index file of a data file: its records are laid out from a CDataSet prototype, it
 * does no auto-numbering, and it takes its name from the data file.
 */
#include "records/IndexBase.h"

#include "records/DataSet.h"

CIndexBase::CIndexBase(const CBase& dataFile)
    : CBase(kControlSize)
    , m_dataFile(dataFile)
{
    CDataSet prototype;
    Init(prototype, 64, "");
    SetAutoNumber(FALSE, FALSE);
}

CString CIndexBase::GetFileName() const
{
    return m_dataFile.GetIndexFileName();
}
