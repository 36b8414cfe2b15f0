#include "records/StampEditor.h"

#include <utility>

namespace {

StampEditorHook& EditorHook()
{
    static StampEditorHook hook;
    return hook;
}

} // namespace

StampEditorHook SetStampEditorHook(StampEditorHook hook)
{
    StampEditorHook previous = std::move(EditorHook());
    EditorHook() = std::move(hook);
    return previous;
}

bool RunStampEditor(StampEditorFields& fields, CWnd* parent)
{
    // A copy: the hook may replace itself while its dialog runs.
    const StampEditorHook hook = EditorHook();
    // Without an installed dialog (a run without windows) the user can only cancel.
    return hook && hook(fields, parent);
}
