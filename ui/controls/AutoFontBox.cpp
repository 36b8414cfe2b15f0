#include "ui/controls/AutoFontBox.h"

#include "platform/gui/painting/FontFamilies.h"

void CAutoFontBox::FillWithFonts()
{
    DeleteImages();
    ResetContent();
    for (const CString& family : Platform::GetFontFamilies())
        AddFontFamily(family);
}

int CAutoFontBox::AddFontFamily(const CString& name)
{
    // A vertical font draws its text turned; a stamp has no use for it.
    if (name.IsEmpty() || name[0] == '@')
        return CB_ERR;
    return InsertItem(GetCount(), name, kNoBitmapImage, 0);
}
