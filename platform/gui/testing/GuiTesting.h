// Seams for tests of windows under Qt's offscreen platform: input as the user
// would give it, running the event loop, and pictures of windows.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/WinTypes.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CWnd;

namespace Platform {

// Queues a key press and release (a virtual key) for the window, as typing would.
void PostKey(CWnd* wnd, UINT vk);
// Queues a left click at a client point (the centre for (-1, -1)).
void PostClick(CWnd* wnd, int x = -1, int y = -1);
// Runs the event loop until done() or about timeoutMs have passed; true when done.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Handles what is queued.
void ProcessEvents();
// Saves a picture of the window (and its children) as PNG; false on failure.
bool GrabWindowToPng(CWnd* wnd, const char* path);
// The colour of a pixel of the window's picture at a client point.
COLORREF GrabPixel(CWnd* wnd, int x, int y);
// The window's client area as one picture, row by row (width × height colours);
// empty for a window that is gone.
std::vector<COLORREF> GrabClientPixels(CWnd* wnd, int& width, int& height);

// Counts the paints of a window and of its children while it lives, so that a
// test or a benchmark knows that a window was drawn without drawing it itself.
class PaintCounter {
public:
    explicit PaintCounter(CWnd* wnd);
    // Only the paints of the part of the window that shows this client point
    // (the rows of a list, say), not of its frame or scroll bars.
    PaintCounter(CWnd* wnd, POINT clientPoint);
    ~PaintCounter();
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    int Count() const;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

// Ends a repeated step when it goes out of scope, so that a step never runs
// after what it refers to is gone (a test's locals, the next test).
class [[nodiscard]] RepeatingStep {
public:
    explicit RepeatingStep(std::shared_ptr<bool> running) : m_running(std::move(running)) {}
    ~RepeatingStep()
    {
        if (m_running)
            *m_running = false;
    }
    RepeatingStep(RepeatingStep&&) = default;
    RepeatingStep& operator=(RepeatingStep&&) = delete;
    RepeatingStep(const RepeatingStep&) = delete;
    RepeatingStep& operator=(const RepeatingStep&) = delete;

private:
    std::shared_ptr<bool> m_running;
};

// Calls step on the user-interface thread every few milliseconds, also inside
// nested loops (a modal dialog, a question box it asks), until it returns true
// or the returned object goes out of scope. After timeoutMs the open modal
// dialogs are rejected, so a test fails instead of hanging. A step must not
// block: the actions below only queue their presses.
RepeatingStep RepeatOnUiThread(std::function<bool()> step, int timeoutMs = 10000);
// Qt's own colour dialog as the user meets it: true while one is shown; the
// colour it shows (CLR_INVALID without a dialog).
bool IsColorDialogOpen();
COLORREF ColorDialogColor();
// Types the colour ("#RRGGBB") into the open colour dialog's HTML field key by
// key, then presses OK (queued); false when no colour dialog is open.
bool TypeIntoColorDialogAndAccept(const char* html);
// Presses the open colour dialog's Cancel (queued).
bool CancelColorDialog();
// Qt's own file dialog as the user meets it: true while one is shown.
bool IsFileDialogOpen();
// Types the name into the open file dialog's name field key by key, then presses
// its accept button (queued); false when no file dialog is open.
bool TypeIntoFileDialogAndAccept(const char* name);
// Presses the open file dialog's cancel button (queued); false when none is open.
bool CancelFileDialog();
// What the open file dialog shows: its title, the accept button, the label of the
// folder choice and the file types offered.
struct FileDialogView {
    CString title;
    CString acceptButton;
    CString lookInLabel;
    std::vector<CString> fileTypes;
};
// Reads the open file dialog; false when none is open.
bool ReadFileDialog(FileDialogView& view);
// Saves a picture of the open file dialog as PNG; false when none is open.
bool GrabFileDialogToPng(const char* path);
// Shows Qt's print dialog as the print dialog of the layer builds it, saves its picture
// as PNG and closes it again; its title comes back (empty on failure).
CString GrabPrintDialogToPng(const char* path);
// CPrintDialog::DoModal shows Qt's print dialog under the offscreen platform too
// (without a hook), for a test that answers it through the driver; returns the
// previous setting.
bool ShowPrintDialogOffscreen(bool on = true);
// True while Qt's print dialog is shown.
bool IsPrintDialogOpen();
// The text of the question box a dialog asks (Qt's own), empty when none is shown.
CString GetOpenQuestionText();
// Presses Yes or No of that box (queued); false when none is shown.
bool AnswerOpenQuestion(bool yes);

} // namespace Platform
