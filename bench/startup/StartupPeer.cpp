// The peer of the program's start in StartupBench: a minimal Qt program of its
// own that opens one window as large as the program's main window (maximised,
// as the program opens it) with one text label, waits until it is drawn, grabs
// the whole window as the program's side does, prints the grabbed size and ends
// at once, as the program's side does.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Tolvane4");
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("Tolvaneen   Dezember 2026", &window);
    layout->addWidget(label);
    PaintWatch watch;
    label->installEventFilter(&watch);
    window.showMaximized();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QPixmap drawn = window.grab();
    std::printf("%d %d\n", drawn.width(), drawn.height());
    std::fflush(stdout);
    std::_Exit(drawn.isNull() ? 1 : 0);
}
