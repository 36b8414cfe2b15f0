// What the font system makes of a face name.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/GdiTypes.h"

namespace Platform {

// The family actually used for the LOGFONT ("Arial" gives "Liberation Sans" where
// only the metric-compatible fonts are installed).
CString GetResolvedFontFamily(const LOGFONT& lf);
CString GetResolvedFontFamily(LPCTSTR faceName);

} // namespace Platform
