// What the library knows about the product it runs in: filled by the application
// at the very start, read by the library afterwards. Also the addresses of the
// maker's web site and update server.
#pragma once

#include "platform/core/CString.h"

class CProductInfo {
public:
    // The library's own values; the application replaces them at start.
    UINT m_productBitmapId = 24589;
    UINT m_versionStringId = 29040;       // decimal version text, "300" = 3.00
    UINT m_productNumberStringId = 29039; // decimal product number text
    CString m_languageFileName = "lang_mylib.ini";
    CString m_makerKey = "orvatek";       // the application's registry key
    int m_dialogSurroundStyle = 0;        // copied into theme setting 0 at start
    int m_secondBrand = 0;                // never set in this program
    int m_onlineUpdateAllowed = 0;
    CString m_installerFileName;

    // The maker's domain name without its top-level domain; the web site's host is
    // "www.<domain>.<language code>".
    CString m_makerDomain = "orvatek";
    CString m_updateServerUrl = "http://update.orvatek.com/";
    // The about box's rights notice; "%d" takes the current year.
    CString m_rightsNoticeFormat = "\xA9 %d orvatek";

    // Under a second brand its company name replaces the maker's name in texts and
    // its host replaces hosts of the maker's domain in addresses.
    CString m_secondBrandName;
    CString m_secondBrandHost;
};

// The process's product information, built with the library's values on first use.
CProductInfo& GetProductInfo();

// "http://www.<domain>.<code>" with the code of the current language (de, nl, com, ...).
CString GetMakerWebUrl();
// Base address of the update server, ending in "/".
CString GetMakerServerUrl();

// The translated string resource through ApplyBrandToText; empty when the id does not exist.
CString LoadBrandedString(UINT id);
// Unchanged unless a second brand is set.
CString ApplyBrandToText(const CString& text);
CString ApplyBrandToUrl(const CString& text);
CString GetSecondBrandHost();
