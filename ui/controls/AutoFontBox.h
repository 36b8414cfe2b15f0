// A drop-down list of the font families installed on the machine, for the
// font of a text stamp.
#pragma once

#include "ui/controls/BitmapCombo.h"

class CAutoFontBox : public CBitmapCombo {
public:
    // Empties the box and lists every installed family without images; vertical
    // fonts (a name beginning with "@") are left out.
    void FillWithFonts();
    // Appends one family unless its name is empty or begins with "@"; the index,
    // or CB_ERR when it was left out.
    int AddFontFamily(const CString& name);
};
