// Loaded into the real program by StartupBench (LD_PRELOAD), so that the
// program itself stays as it ships: once the receipt list (the table of six
// columns) has been painted with rows in it, the next turn of the event loop
// grabs the whole main window as the peer grabs its window, prints the grabbed
// size and ends the process at once, as the peer does.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPixmap>
#include <QTableView>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kReceiptListColumns = 6;

class ListPaintWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint)
            if (auto* viewport = qobject_cast<QWidget*>(watched))
                if (auto* view = qobject_cast<QTableView*>(viewport->parentWidget());
                    view && view->viewport() == viewport && view->model()
                    && view->model()->columnCount() == kReceiptListColumns && view->model()->rowCount() > 0) {
                    m_seen = true;
                    QWidget* window = view->window();
                    QMetaObject::invokeMethod(
                        this,
                        [window] {
                            const QPixmap drawn = window->grab();
                            std::printf("%d %d\n", drawn.width(), drawn.height());
                            std::fflush(stdout);
                            std::_Exit(drawn.isNull() ? 1 : 0);
                        },
                        Qt::QueuedConnection);
                }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

void InstallWatch()
{
    QCoreApplication::instance()->installEventFilter(new ListPaintWatch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatch)
