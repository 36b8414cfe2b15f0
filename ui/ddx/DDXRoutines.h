// Data exchange for the values the framework's DDX functions lack: the library's
// check box, dates, amounts in cents with a unit text, and combo boxes chosen by
// item data or by the number in their text. Each moves the member into the
// control (loading) or the control into the member (saving), as the exchange asks.
#pragma once

#include "foundation/DateValue.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "platform/gui/dialogs/CDialog.h"

#include <cstdint>
#include <functional>

class CComboBox;

// The state (0, 1, 2) of a CNewCheckBox; any other control is left alone.
void DDX_NewCheckBox(CDataExchange* dx, int id, int& state);
// The date in the user's date format. An empty field saves as the empty date; a
// text that reads as no date (a day beyond its month too) is refused with a
// message and fails the exchange, the member unchanged and the field's text selected.
void DDX_DateEdit(CDataExchange* dx, int id, CDateValue& date);
// The item whose value (item data >> 8) is the member; 0 saved without a selection.
void DDX_ComboItemData(CDataExchange* dx, int id, int& value);
// The item whose text is the number; the member is kept without a selection.
void DDX_ComboNumber(CDataExchange* dx, int id, int& value);

// Amounts in cents shown with the unit (null: none). An amount beyond what an int
// holds is refused with a message and fails the exchange, the member unchanged.
// The editor's reader (split at "." first).
void DDX_MoneyEdit(CDataExchange* dx, int id, int& cents, const char* unit);
// The reader that looks for the decimal separator first.
void DDX_MoneyEditWithUnit(CDataExchange* dx, int id, int& cents, const char* unit);
// As DDX_MoneyEditWithUnit, but 0 shows as an empty field.
void DDX_MoneyEditBlankZero(CDataExchange* dx, int id, int& cents, const char* unit);
// When saving: an amount that follows from the field (a gross from a typed net)
// and does not fit is refused as a typed one is, the focus on the field.
void DDV_MoneyFits(CDataExchange* dx, int id, std::int64_t cents);
// Reads the dialog's fields, *reading set meanwhile: a refusal's message takes
// the focus, and the field it leaves must not read them again.
BOOL ReadFieldsGuarded(CDialog* dlg, bool* reading);
// Reads the dialog's fields when one of them loses the focus; *reading guards
// against the refusal's own focus change. A refused field is selected again once
// the focus change under way is done (which drops its selection).
BOOL ReadFieldsOnKillFocus(CDialog* dlg, bool* reading);
// A field left for another control: the fields read as above, afterRead done
// (values that follow from the fields), and written back formatted, the control
// with the focus entered again as a tab enters it (its text selected). Nothing
// while reading or when the focus goes to the closing button or Cancel: they read
// or drop the fields themselves, so a refusal is told once, or not at all.
void ReformatFieldsOnKillFocus(CDialog* dlg, bool* reading, int closeId = IDOK,
                               const std::function<void()>& afterRead = {});

// The first item whose item data >> 8 is value; -1 when none.
int FindComboItemByData(CComboBox* combo, int value);
// The first item whose text read as an integer is value; -1 when none.
int FindComboItemByNumber(CComboBox* combo, int value);
