// The program's command line. Options are matched without regard to case, as
// whole arguments ("/version") or as the start of one ("/import:<file>",
// "/base:<folder>"); file and folder names keep their case.
#pragma once

#include "platform/core/CString.h"

#include <vector>

struct CommandLine {
    // "/version": print the version and end.
    bool version = false;
    // "/import" or "/import:<file>": take over one receipt from another program.
    bool import = false;
    CString importFile;
    // "/base:<folder>": the folder of the program's data.
    CString baseFolder;
};

// The arguments after the program name.
CommandLine ParseCommandLine(const std::vector<CString>& args);
// The file of "/import:<file>": the arguments after the colon up to the next
// option, joined by blanks; blanks and double quotes at its start are skipped,
// the name ends at the next double quote, and one trailing backslash is
// dropped. Empty when there is no such argument or nothing follows the colon.
CString ParseImportArgument(const std::vector<CString>& args);
