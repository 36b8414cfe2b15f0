#include "records/ReceiptEditor.h"

#include <utility>

namespace {

ReceiptEditorHook& EditorHook()
{
    static ReceiptEditorHook hook;
    return hook;
}

} // namespace

ReceiptEditorHook SetReceiptEditorHook(ReceiptEditorHook hook)
{
    ReceiptEditorHook previous = std::move(EditorHook());
    EditorHook() = std::move(hook);
    return previous;
}

bool RunReceiptEditor(ReceiptEditorFields& fields, CWnd* parent)
{
    // A copy: the hook may replace itself while its dialog runs.
    const ReceiptEditorHook hook = EditorHook();
    // Until the editor window exists the user can only cancel.
    return hook && hook(fields, parent);
}
