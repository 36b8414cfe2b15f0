/*
 * Defines the process's one legacy receipt file, whose record prototype is a CTolvane1 bound to
 * it, and which opens only a file that already exists.
 */
#include "records/Tolvane1Base.h"

#include "records/PredecessorFolder.h"
#include "records/Tolvane1.h"

CTolvane1Base g_TolvaneLegacyFile;

CTolvane1Base::CTolvane1Base()
    : CBase(kControlSize)
{
    CTolvane1 prototype(this);
    Init(prototype, kPrototypeCapacity, "tolvane.dat");
    SetOpenMode(OpenMode::existingOnly);
}

CString CTolvane1Base::GetFileName() const
{
    return GetPredecessorDataPath("tolvane.dat");
}
