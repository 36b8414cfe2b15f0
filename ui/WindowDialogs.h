// Puts the window layer's dialogs behind the library's dialog entry points
// (file dialogs, update settings, the message box, the language dialog). The
// program calls it once at start; tests install their own answers instead.
#pragma once

void InstallWindowDialogs();
