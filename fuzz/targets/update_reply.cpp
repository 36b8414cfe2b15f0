// The update server's reply as anyone on the way may send it: the parser never
// reads outside the text, and what it returns is within the bounds the update
// relies on (a version of -1 or within range, a size the progress bar can take).
#include "FuzzSupport.h"

#include "online/UpdateReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    const UpdateReply reply = ParseUpdateReply(text);
    FUZZ_CHECK(reply.version >= -1 && reply.version <= kMaxUpdateVersion, "version %d out of range", reply.version);
    FUZZ_CHECK(reply.size >= 0 && reply.size <= kMaxUpdateSizeKb, "size %d out of range", reply.size);
    const CString body = ExtractUpdateReplyBody(text);
    FUZZ_CHECK(body.GetLength() <= text.GetLength(), "the body is longer than the reply");
    // The body of a reply without a body tag is read the same inside one.
    if (text.Find("<body") < 0 && text.Find("</body>") < 0 && text.Find(">") < 0) {
        const UpdateReply wrapped = ParseUpdateReply("<html><body class=\"x\">" + text + "</body></html>");
        FUZZ_CHECK(wrapped.version == reply.version && wrapped.size == reply.size,
                   "the reply reads differently inside a body tag");
    }
    return 0;
}
