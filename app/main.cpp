// The receipt program's entry point.
#include "app/TolvaneApp.h"
#include "platform/core/File.h"
#include "platform/gui/kernel/Display.h"

#include <cstdio>
#include <vector>

// Every argument is kept in native-path form. A "/version" argument in any letter case marks a
// version-only run.
int main(int argc, char** argv)
{
    std::vector<CString> args;
    bool versionOnly = false;
    for (int i = 1; i < argc; ++i) {
        args.push_back(Platform::FromNativePath(argv[i]));
        versionOnly = versionOnly || args.back().CompareNoCase("/version") == 0;
    }
    // A normal start without a display exits with code 2. A version-only run uses an offscreen
    // display instead.
    if (!versionOnly && !Platform::HaveDisplay()) {
        std::fprintf(stderr, "The receipt program needs a graphical display, and none was found "
                             "(DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are all unset).\n"
                             "Start it from a desktop session, or set QT_QPA_PLATFORM=offscreen to run it without a screen.\n");
        return 2;
    }
    if (versionOnly && !Platform::HaveDisplay())
        Platform::UseOffscreenDisplay();
    CtolvaneApp app;
    // The arguments must be handed to the application object before AfxWinMain runs it.
    app.SetArguments(std::move(args));
    return AfxWinMain();
}
