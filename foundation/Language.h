// Translation of German texts and the choice of language and date format. Every text of the
// program is German; other languages pair each German text with its translation.
#pragma once

#include "platform/core/CString.h"

#include <functional>

// Number of language slots: de, nl, com, fr, es, it, pl.
constexpr int LANGUAGE_COUNT = 7;

// Index of the user-interface language, 0 (German) to 6.
extern int g_CurrentLanguage;

class CLanguageTable;
class CWnd;

// The process-wide table, built on first use.
CLanguageTable& GetLanguageTable();

// Loads string resource id translated into the current language; false (and s
// untouched) when the id does not exist.
BOOL LoadTranslatedString(CString& s, UINT id);
// Translates text in place and puts the seconds text in place of "[SEKUNDEN]".
void TranslateCountdownText(CString& text, const char* secondsText);
// printf-style formatting with the translated string id as format; the output is
// left unchanged when the id does not exist. Safe from any thread while the
// language table is not being reloaded.
void FormatTranslated(CString& output, UINT id, ...);

// Sets the current language when index is 0 to 6; returns the current language.
int SetLanguage(int index);
// Code of a slot ("de", "nl", "com", ...); negative means the current language.
CString GetLanguageCode(int index);
// Index of the code between the last "_" and the last "." of a name; -1 when none.
int GetLanguageFromFileName(const char* fileName);
// Chooses language and date format from the profile (or the locale on the first
// run) and loads the language file; 1 when language or date format changed.
int InitLanguage(const char* fileName);

// The language dialog step: gets the availability flags and the current choice,
// returns true on OK with the chosen language and date format filled in.
using LanguageDialogHook = std::function<bool(const int* available, int& language, int& dateFormat, CWnd* parent)>;
// Installs a dialog and returns the previous one; empty restores the default (cancel).
LanguageDialogHook SetLanguageDialogHook(LanguageDialogHook hook);
// Lets the user choose language and date format; on OK stores them and reloads
// the table. True when the user confirmed a choice.
BOOL ShowLanguageDialog(const char* fileName, CWnd* parent);
