// The targets show no standard dialog, so the language of Qt's dialogs is only
// remembered here.
#include "platform/gui/kernel/UiLanguage.h"

namespace {

CString& Language()
{
    static CString code = "de";
    return code;
}

} // namespace

namespace Platform {

void SetUserInterfaceLanguage(const char* isoCode)
{
    Language() = isoCode != nullptr ? isoCode : "de";
}

CString GetUserInterfaceLanguage()
{
    return Language();
}

} // namespace Platform
