/*
 * Sends message box requests either to a per-thread handler or to the platform's message box. The
 * handler lives in thread-local storage, so setting it affects only the calling thread. The
 * handler receives the raw text, while the platform path first turns a bold first line into a
 * heading. ShowMessageBoxId translates a string resource and then takes the same path.
 */
#include "foundation/MessageBox.h"

#include "foundation/Language.h"

#include "platform/core/MessageBoxHook.h"

#include <vector>

namespace {

thread_local ThreadMessageBoxHandler t_threadHandler;

// A bold first line becomes the box's heading.
CString PromoteStrongTitle(const CString& text)
{
    if (text.Find("<br>") < 0)
        return text;
    std::vector<CString> parts;
    int pos = 0;
    for (int found = text.Find("<br>", pos); found >= 0; found = text.Find("<br>", pos)) {
        parts.push_back(text.Mid(pos, found - pos));
        pos = found + 4;
    }
    parts.push_back(text.Mid(pos));
    // Only a text with at least one "<br>" and "<strong>" in its first part changes:
    // "<strong>A</strong><br>B" becomes "<h1>A</h1><br><br>B".
    if (parts.size() < 2 || parts[0].Find("<strong>") < 0)
        return text;
    parts[0].Replace("<strong>", "<h1>");
    parts[0].Replace("</strong>", "</h1><br>");
    CString joined = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
        joined += "<br>" + parts[i];
    return joined;
}

} // namespace

ThreadMessageBoxHandler SetThreadMessageBoxHandler(ThreadMessageBoxHandler handler)
{
    ThreadMessageBoxHandler previous = std::move(t_threadHandler);
    t_threadHandler = std::move(handler);
    return previous;
}

int ShowMessageBox(const char* text, UINT flags, int countdown)
{
    if (t_threadHandler)
        return t_threadHandler(CString(text ? text : ""), flags, countdown);
    return Platform::ShowPlatformMessageBox(PromoteStrongTitle(text ? text : ""), flags, countdown);
}

int ShowMessageBoxId(UINT id, UINT flags, int countdown)
{
    CString text;
    LoadTranslatedString(text, id);
    return ShowMessageBox(text, flags, countdown);
}
