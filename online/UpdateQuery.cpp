/*
 * Reads this build's version and product number from resource strings and sends them in an update
 * query. The parsed reply is passed back through the out parameters.
 */
#include "online/UpdateQuery.h"

#include "foundation/ProductInfo.h"

#include <cstdlib>

int GetProgramVersion()
{
    CString text;
    text.LoadString(GetProductInfo().m_versionStringId);
    // A text without leading digits gives 0, which is then sent in the query.
    return std::atoi(text);
}

int GetProductNumber()
{
    CString text;
    text.LoadString(GetProductInfo().m_productNumberStringId);
    return std::atoi(text);
}

int QueryUpdateServer(int& version, int& size, const HttpTimeouts& timeouts)
{
    CString object;
    object.Format("check/update.php?q=%d&lv=%d", GetProductNumber(), GetProgramVersion());
    CString text;
    if (!HttpGetText(GetMakerServerUrl(), object, text, timeouts))
        return 0;
    const UpdateReply reply = ParseUpdateReply(text);
    version = reply.version;
    size = reply.size;
    return 1;
}
