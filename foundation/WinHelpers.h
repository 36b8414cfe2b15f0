// Small helpers through which the library asks the system for recurring things.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/GdiTypes.h"

#include <functional>

// The computer name, at most 15 characters (as a Windows computer name): the host
// name up to its first ".". Computed on first use and kept for the run.
CString GetLocalComputerName();
// Forgets the kept computer name, so the next call asks the system again.
void ResetLocalComputerNameForTests();

// A string value of the per-user profile given as one "/"-separated key path.
// The first part names the root: exactly "HKEY_CURRENT_USER", or else the machine
// root HKEY_LOCAL_MACHINE (kept in the same profile file under its own name).
// Empty parts are skipped; a path of one part, a missing key or value gives an
// empty text. A null or empty value name reads the key's default value. The
// value is cut to 4095 bytes.
CString RegGetStringByPath(const char* keyPath, const char* valueName);

// Face name of the user-interface font: "Segoe UI" when a font of that face can
// be created, else "MS Shell Dlg". Chosen on first use and kept for the run.
CString GetUiFontName();
// Size of the user-interface font in tenths of a point.
int GetUiFontSize();

class CDC;
class CBitmap;
class CWnd;

// Version code of the system in the library's numbering (4 up to Windows 2000, 5,
// 6, 7, 8, and 10 for anything newer). This system reports 10.
int GetWindowsVersion();
// The code for a reported system version: 4 below 5.1, 5 for 5.1/5.2, 6 for 6.0,
// 7 for 6.1, 8 for 6.2 and later 6.x, 10 above 6.
int GetWindowsVersionCode(int major, int minor);

// The colour of row `row` of `rows` in a vertical gradient: per channel
// top + trunc(row × (bottom − top) / rows), except the last row, which is exactly
// the bottom colour.
COLORREF GetGradientRowColor(COLORREF top, COLORREF bottom, int row, int rows);
// Fills rc with a vertical gradient, drawn off-screen and copied to dc at once.
void DrawGradientRect(CDC* dc, COLORREF top, COLORREF bottom, const RECT& rc);

// Opens a file, folder or web address with the desktop's default program, without
// waiting for it. 1 when the opener was started, 0 when not (empty name, no opener).
int ShellOpen(const char* target);

// Clears the WS_BORDER style of a window that exists.
void RemoveWindowBorder(CWnd* wnd);
// Puts the text on the clipboard; false when there is no clipboard to take it.
BOOL CopyTextToClipboard(const char* text);

// Replaces the target by a copy of the source of the same size, compatible with
// dc (the screen when null). 1 on success, 0 without a source bitmap.
int CopyBitmap(CDC* dc, CBitmap* source, CBitmap* target);

// Colour arithmetic on COLORREF values 0x00BBGGRR.
COLORREF ShiftColor(COLORREF color, int delta);
// Lighter by delta when the luma is at most 160, else darker by delta.
COLORREF ShiftColorForContrast(COLORREF color, int delta);
// trunc((G/255 × 0.7152 + R/255 × 0.2126 + B/255 × 0.0722) × 255), 0..255.
int GetColorLuma(COLORREF color);
// White on a background of luma up to 150, else the dark grey 0x141414.
COLORREF GetContrastTextColor(COLORREF background);

// Screen scaling by LOGPIXELSX / 96 (Platform::GetScreenDpi). Sizes grow only
// above 1.25 (not at 120 dpi), clamped to twice the size.
void ScaleSizeForDpi(int& width, int& height);
int ScaleForDpi(int value);
// Unchanged: this program does not compensate already scaled sizes.
int UnscaleForDpi(int value);
// A font size in tenths of a point divided by the screen scale (clamped to
// 1..1.5), rounded, but at least minimum (0 or less: 80 for multiples of 10 from
// 80 up, else 8).
int UnscaleFontSize(int size, int minimum);

// The update settings dialog: in, the automatic-update choice (0 or 1); out, the
// chosen value and whether a check should run now. True on OK. The window layer
// installs the real dialog; the default answers cancel.
using UpdateSettingsDialogHook = std::function<bool(CWnd* parent, int& autoUpdate, bool& checkNow)>;
UpdateSettingsDialogHook SetUpdateSettingsDialogHook(UpdateSettingsDialogHook hook);
// The manual update check with the installer's file name; its result. The
// default (no update check yet) answers 0.
using ManualUpdateCheckHook = std::function<int(const char* installerFileName, CWnd* parent)>;
ManualUpdateCheckHook SetManualUpdateCheckHook(ManualUpdateCheckHook hook);
// Shows the dialog with "AutoUpdateService" (empty counts as 1) and check-now off.
// On OK a choice that differs from the product information's online-update value
// is written to the settings, and the product information takes the choice. With
// check-now and a named installer the manual check's result is returned, else 0.
int ShowUpdateSettingsDialog(CWnd* parent);
