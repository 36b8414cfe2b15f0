// What the receipt editor is shown and gives back. The editor window is
// reached through a replaceable hook so the receipt logic runs without it.
#pragma once

#include "foundation/DateValue.h"
#include "platform/core/CString.h"

#include <functional>

class CWnd;

struct ReceiptEditorFields {
    int recordId = 0;
    int number = 0;
    // The number that passes without a uniqueness check: the receipt's own
    // number when it is stored, -1 for a new receipt.
    int uncheckedNumber = -1;
    CString payer;
    CString purpose;
    CString place;
    CDateValue date;
    int gross = 0;
    int vatRate = 0;
    CString notes;
    int stampId = 0;
    CString title;
    // Record id of the chosen title. In: 0 lets the editor keep its own first
    // choice. Out: the editor's choice.
    LONG titleId = 0;
    // Stores the edited values, when given: OK calls it with them, and the editor
    // stays open with what the user typed when it returns false (the store
    // refused them and has said why), so that the receipt can be tried again or
    // printed instead of being lost.
    std::function<bool(const ReceiptEditorFields& edited)> store;
};

// Returns true when the user confirmed (and the store, when given, took the
// values); the fields then hold the edited values.
using ReceiptEditorHook = std::function<bool(ReceiptEditorFields& fields, CWnd* parent)>;
// Installs an editor and returns the previous one; empty restores the default (cancel).
ReceiptEditorHook SetReceiptEditorHook(ReceiptEditorHook hook);
// Runs the installed editor; false when there is none or it was cancelled.
bool RunReceiptEditor(ReceiptEditorFields& fields, CWnd* parent);
