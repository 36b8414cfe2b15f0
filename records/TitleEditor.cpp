#include "records/TitleEditor.h"

#include <utility>

namespace {

TitleEditorHook& EditorHook()
{
    static TitleEditorHook hook;
    return hook;
}

} // namespace

TitleEditorHook SetTitleEditorHook(TitleEditorHook hook)
{
    TitleEditorHook previous = std::move(EditorHook());
    EditorHook() = std::move(hook);
    return previous;
}

bool RunTitleEditor(CString& text, CWnd* parent)
{
    // A copy: the hook may replace itself while its dialog runs.
    const TitleEditorHook hook = EditorHook();
    // Without an installed dialog (a run without windows) the user can only cancel.
    return hook && hook(text, parent);
}
