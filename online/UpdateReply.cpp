/*
 * Cuts a reply down to its HTML body when it has one, then reads it line by line as key=value
 * pairs. The last "version" line and the last "size" line win. Numbers are bounded, so outside
 * text cannot overflow the ints. The two comparisons split server versions into the same hundred
 * and a later hundred.
 */
#include "online/UpdateReply.h"

namespace {

// Leading blanks, an optional sign, then the leading digits (0 when there are
// none); -1 for a negative number or one above limit.
long long ParseBoundedNumber(const CString& text, long long limit)
{
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Checking after each digit keeps value at most limit*10+9, so even a very long digit run
        // cannot overflow.
        value = value * 10 + (*p - '0');
        if (value > limit)
            return -1;
    }
    // "-0" gives 0, "-5" gives -1, and "12ab" gives 12.
    return negative && value != 0 ? -1 : value;
}

} // namespace

CString ExtractUpdateReplyBody(const CString& reply)
{
    CString text = reply;
    const int body = text.Find("<body");
    if (body >= 0) {
        const int close = text.Find(">", body);
        if (close < 0)
            return CString();
        text = text.Mid(close + 1);
    }
    const int end = text.Find("</body>");
    // A "</body>" at the very start leaves the text whole.
    if (end > 0)
        text = text.Left(end);
    return text;
}

UpdateReply ParseUpdateReply(const CString& reply)
{
    UpdateReply result;
    const CString text = ExtractUpdateReplyBody(reply);
    int start = 0;
    // The <= test reads a last line that has no newline after it. A trailing "\n" adds an empty
    // line, which has no "=" and is skipped.
    while (start <= text.GetLength()) {
        int end = text.Find("\n", start);
        if (end < 0)
            end = text.GetLength();
        const CString line = text.Mid(start, end - start);
        start = end + 1;
        const int equals = line.Find("=");
        if (equals < 0)
            continue;
        const CString key = line.Left(equals);
        CString value = line.Mid(equals + 1);
        // Text after a second "=" is dropped, so "version=406=x" reads 406.
        const int second = value.Find("=");
        if (second >= 0)
            value = value.Left(second);
        if (key == "version") {
            const long long v = ParseBoundedNumber(value, kMaxUpdateVersion);
            result.version = static_cast<int>(v);
        } else if (key == "size") {
            const long long v = ParseBoundedNumber(value, kMaxUpdateSizeKb);
            // An out-of-range size counts as absent, becoming 0, while a version stays -1.
            result.size = v < 0 ? 0 : static_cast<int>(v);
        }
    }
    return result;
}

bool IsNewerUpdateVersion(int current, int server)
{
    // For current 406, a server version from 407 to 499 is newer. 500 and above is a new product,
    // and 406 itself is not newer.
    return current < server && server < current / 100 * 100 + 100;
}

bool IsNewProductVersion(int current, int server) { return server >= current / 100 * 100 + 100; }
