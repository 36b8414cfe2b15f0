// The base folder: where the program keeps daten/ (the record file and
// data.ini), bilder/ and its backups. Its own files (language files, the PDF
// engine, the manual) lie beside the executable instead.
#pragma once

#include "app/CommandLine.h"

// The environment variable that names another base folder.
constexpr const char* kBaseFolderVariable = "TOLVANE4_BASE";

// "/base:<folder>", else $TOLVANE4_BASE, else <user data folder>/orvatek/tolvane4.
// Empty when none can be found (no home folder).
CString ChooseBaseFolder(const CommandLine& line);
// Makes the folder with daten/ and bilder/ when missing, makes it the base folder
// and the current directory, and the executable's folder the program folder.
// False with the reason when the folder cannot be made or entered.
bool PrepareBaseFolder(const CString& folder, CString& error);
