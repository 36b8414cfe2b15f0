// The process's surroundings: environment variables, the user's folders, its own
// executable, and starting another program without a shell.
#pragma once

#include "platform/core/CString.h"

#include <vector>

namespace Platform {

// The variable's value (1252), empty when it is unset.
CString GetEnvironmentVariable(const char* name);
// Sets the variable for this process and the programs it starts afterwards.
bool SetEnvironmentVariable(const char* name, const char* value);
// $XDG_DATA_HOME, else $HOME/.local/share; no trailing "/". Empty when neither is known.
CString GetUserDataFolder();
// $XDG_DATA_HOME/applications or its default: where the desktop's menu looks for programs.
CString GetUserApplicationsFolder();
// The running executable's absolute path.
CString GetExecutablePath();
// The path made absolute against the current directory ("." and ".." kept as given).
CString MakeAbsolutePath(const char* path);
// Makes the folder and the folders above it that are missing (mode 0700 for the
// ones it makes); true when the folder exists afterwards.
bool CreateFolderTree(const char* path);
// Starts the program with these arguments in the working folder and does not
// wait for it: it runs on after this process ends and leaves no zombie. No shell
// is involved. False (with the last error set) when it could not be started.
bool StartDetachedProgram(const CString& program, const std::vector<CString>& args, const CString& workingFolder);

} // namespace Platform
