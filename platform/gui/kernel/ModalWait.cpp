#include "platform/gui/kernel/ModalWait.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace Platform {
bool WaitProcessingEvents(const std::function<bool()>& finished, DWORD limitMs, DWORD pollMs)
{
    if (finished())
        return true;
    if (pollMs == 0)
        pollMs = 1;
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = static_cast<qint64>(limitMs);
    if (!OnGuiThread()) {
        while (clock.elapsed() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
            if (finished())
                return true;
        }
        return false;
    }

    // Every top-level window, as a modal call refuses its owner's input.
    Win::InputOffScope block;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        HWND h = Win::FromWidget(w);
        if (h != nullptr && h->widget == w)
            block.Add(h);
    }
    bool done = false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(static_cast<int>(pollMs));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished())
            done = true;
        if (done || clock.elapsed() >= limit)
            loop.quit();
    });
    poll.start();
    // Input events are refused by the disabled windows, not held back: held-back
    // input would arrive all at once when the wait ends.
    loop.exec();
    return done;
}

} // namespace Platform
