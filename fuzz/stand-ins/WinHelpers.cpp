// foundation/WinHelpers.cpp also holds the user-interface font helpers, which
// need the GUI layer; the fuzz targets take only the computer name from it.
#include "foundation/WinHelpers.h"

#include "platform/core/System.h"

CString GetLocalComputerName()
{
    CString name = Platform::GetComputerName();
    int dot = name.Find('.');
    return (dot >= 0 ? name.Left(dot) : name).Left(15);
}
