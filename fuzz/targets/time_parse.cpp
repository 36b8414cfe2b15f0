// Times of day as typed: a text that parses gives the empty time or an hour
// 0-23 with a minute 0-59, which its own "h:mm" form reads back as; a text
// that does not parse leaves the time as it was.
#include "FuzzSupport.h"

#include "foundation/TimeValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256)
        return 0;
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    CTimeValue time;
    time.Set(12, 34);
    if (!time.Parse(text)) {
        FUZZ_CHECK(time.GetHour() == 12 && time.GetMinute() == 34, "a refused '%s' changed the time", text.GetString());
        return 0;
    }
    if (time.IsEmpty()) {
        FUZZ_CHECK(time.GetMinute() == 0, "empty time with minute %d", time.GetMinute());
        return 0;
    }
    FUZZ_CHECK(time.GetHour() >= 0 && time.GetHour() <= 23 && time.GetMinute() >= 0 && time.GetMinute() <= 59,
               "'%s' gives %d:%d", text.GetString(), time.GetHour(), time.GetMinute());
    CString form;
    form.Format("%d:%02d", time.GetHour(), time.GetMinute());
    CTimeValue back;
    FUZZ_CHECK(back.Parse(form) && back == time, "'%s' gives %s, which reads back differently", text.GetString(),
               form.GetString());
    return 0;
}
