/*
 * Keeps one process-wide CProductInfo, created on the first call to GetProductInfo, and derives
 * the maker's web and update addresses from it. The branding helpers read the same object. When a
 * second brand is set, they replace the maker's key in texts and hosts of the maker's domain in
 * addresses; otherwise texts pass through unchanged.
 */
#include "foundation/ProductInfo.h"

#include "foundation/Language.h"
#include "foundation/TextHelpers.h"

namespace {

bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

} // namespace

CProductInfo& GetProductInfo()
{
    static CProductInfo info;
    return info;
}

CString GetMakerWebUrl()
{
    CString url;
    url.Format("http://www.%s.%s", GetProductInfo().m_makerDomain.GetString(), GetLanguageCode(-1).GetString());
    return url;
}

CString GetMakerServerUrl()
{
    return GetProductInfo().m_updateServerUrl;
}

CString LoadBrandedString(UINT id)
{
    CString text;
    if (!LoadTranslatedString(text, id))
        return CString();
    return ApplyBrandToText(text);
}

CString ApplyBrandToText(const CString& text)
{
    const CProductInfo& info = GetProductInfo();
    if (info.m_secondBrand == 0 || info.m_secondBrandName.IsEmpty() || info.m_makerKey.IsEmpty())
        return text;
    CString result;
    int pos = 0;
    // Matches ignore case; each match is replaced and the search resumes behind it in the original
    // text, so inserted names are never searched again.
    for (int hit; (hit = FindNoCase(text, info.m_makerKey, pos)) >= 0; pos = hit + info.m_makerKey.GetLength())
        result += text.Mid(pos, hit - pos) + info.m_secondBrandName;
    return result + text.Mid(pos);
}

CString ApplyBrandToUrl(const CString& text)
{
    const CProductInfo& info = GetProductInfo();
    if (info.m_secondBrand == 0 || info.m_secondBrandHost.IsEmpty() || info.m_makerDomain.IsEmpty())
        return text;
    // Every host behind "://" that belongs to the maker's domain is replaced whole.
    CString result;
    int pos = 0;
    for (int scheme; (scheme = text.Find("://", pos)) >= 0;) {
        int hostStart = scheme + 3;
        int hostEnd = hostStart;
        while (hostEnd < text.GetLength() && IsHostChar(text[hostEnd]))
            ++hostEnd;
        CString host = text.Mid(hostStart, hostEnd - hostStart);
        result += text.Mid(pos, hostStart - pos);
        result += FindNoCase(host, info.m_makerDomain, 0) >= 0 ? info.m_secondBrandHost : host;
        pos = hostEnd;
    }
    return result + text.Mid(pos);
}

CString GetSecondBrandHost()
{
    return GetProductInfo().m_secondBrandHost;
}
