/*
 * Test helpers that drive the Qt-backed windows and Qt's stock dialogs: posting and sending keys
 * and clicks, running the event loop until a condition holds, grabbing pictures and pixels,
 * counting paints, and reading, filling and closing the file, colour, print and question dialogs.
 * A CWnd is reached through its m_hWnd, whose widget and ClientOrigin turn client coordinates into
 * widget coordinates; the window helpers check Win::IsLive first and return nothing, false or
 * CLR_INVALID for a gone window. Dialog helpers find the visible dialog among the top-level
 * widgets and queue button presses on a zero timer, so the dialog closes from the event loop and
 * not inside the caller.
 */
#include "platform/gui/testing/GuiTesting.h"

#include "platform/gui/kernel/WindowImpl_p.h"
#include "platform/gui/printing/PrintingBridge_p.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QDialogButtonBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <memory>

namespace Platform {

// Posts a press and a release with no modifiers, to be handled when the event loop next runs. Only
// Return, Escape, space, digits and letters carry text; letters are lowered, so 'A' gives "a". Any
// other key carries none.
void PostKey(CWnd* wnd, UINT vk)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return;
    QWidget* w = wnd->m_hWnd->widget;
    int key = Win::QtKeyFromVirtual(vk);
    QString text;
    if (vk == VK_RETURN)
        text = "\r";
    else if (vk == VK_ESCAPE)
        text = QString(QChar(27));
    else if (vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        text = QString(QChar(static_cast<char16_t>(vk))).toLower();
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// A negative x picks the centre of the whole widget and ignores y, so a 200×100 widget gets (100,
// 50). Otherwise the client point is shifted by ClientOrigin. The press carries LeftButton as
// held, the release carries no held button.
void PostClick(CWnd* wnd, int x, int y)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return;
    QWidget* w = wnd->m_hWnd->widget;
    QPointF p = x < 0 ? QPointF(w->width() / 2.0, w->height() / 2.0) : QPointF(x, y) + wnd->m_hWnd->ClientOrigin();
    QPointF g = w->mapToGlobal(p);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// done is checked before each round, so a condition that is already true returns true without
// running any events. A round processes events for up to 10 ms and then sleeps 1 ms. The time-out
// is checked only after a failed check, so a condition met just at the limit still counts.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    EnsureGuiApplication();
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Delivers posted events, such as those from PostKey and PostClick, before one round of
// processing.
void ProcessEvents()
{
    EnsureGuiApplication();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Saves the whole widget, not only its client area.
bool GrabWindowToPng(CWnd* wnd, const char* path)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd) || path == nullptr)
        return false;
    return wnd->m_hWnd->widget->grab().save(QString::fromLocal8Bit(path), "PNG");
}

// The client point is shifted by ClientOrigin into the grabbed widget; a point outside the grab
// gives CLR_INVALID. Each call grabs the widget again.
COLORREF GrabPixel(CWnd* wnd, int x, int y)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return CLR_INVALID;
    QImage img = wnd->m_hWnd->widget->grab().toImage();
    QPoint p = QPoint(x, y) + wnd->m_hWnd->ClientOrigin();
    if (!img.rect().contains(p))
        return CLR_INVALID;
    return FromQColor(img.pixelColor(p));
}

// An application-wide filter that counts Paint events of the watched widget, and of its
// descendants when withChildren is set. It returns false, so every event still reaches its
// receiver.
class PaintCounter::Filter : public QObject {
public:
    Filter(QWidget* watched, bool withChildren) : m_watched(watched), m_withChildren(withChildren) {}
    int count = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_watched != nullptr && receiver->isWidgetType()) {
            auto* w = static_cast<QWidget*>(receiver);
            if (w == m_watched || (m_withChildren && m_watched->isAncestorOf(w)))
                ++count;
        }
        return false;
    }

private:
    // QPointer turns null when the widget is destroyed, so counting then stops instead of touching
    // it.
    QPointer<QWidget> m_watched;
    bool m_withChildren;
};

// Counts the window's widget and all its children. A gone window leaves nothing watched, so Count
// stays 0.
PaintCounter::PaintCounter(CWnd* wnd)
    : m_filter(std::make_unique<Filter>(wnd != nullptr && Win::IsLive(wnd->m_hWnd) ? wnd->m_hWnd->widget : nullptr, true))
{
    QCoreApplication::instance()->installEventFilter(m_filter.get());
}

namespace {

// The child widget at the client point, else the window's own widget when no child is there; null
// for a gone window.
QWidget* WidgetShowing(CWnd* wnd, POINT clientPoint)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return nullptr;
    QWidget* w = wnd->m_hWnd->widget;
    QWidget* child = w->childAt(QPoint(clientPoint.x, clientPoint.y) + wnd->m_hWnd->ClientOrigin());
    return child != nullptr ? child : w;
}

} // namespace

// Counts only the one widget at the point, so repaints of its neighbours or children are not
// counted.
PaintCounter::PaintCounter(CWnd* wnd, POINT clientPoint)
    : m_filter(std::make_unique<Filter>(WidgetShowing(wnd, clientPoint), false))
{
    QCoreApplication::instance()->installEventFilter(m_filter.get());
}

// Destroying the filter object takes it out of the application's filters.
PaintCounter::~PaintCounter() = default;

int PaintCounter::Count() const { return m_filter->count; }

// width and height are zeroed first, so a gone window reports 0×0 with an empty vector. The pixels
// go row by row: in a 4×3 client, (1, 2) is at index 2*4+1 = 9. Client pixels that fall outside
// the grabbed image stay CLR_INVALID. std::max keeps a negative size from producing a huge
// allocation, and the loops then do nothing.
std::vector<COLORREF> GrabClientPixels(CWnd* wnd, int& width, int& height)
{
    width = height = 0;
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return {};
    const QImage img = wnd->m_hWnd->widget->grab().toImage();
    const QPoint origin = wnd->m_hWnd->ClientOrigin();
    CRect client;
    wnd->GetClientRect(&client);
    width = client.Width();
    height = client.Height();
    std::vector<COLORREF> pixels(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)),
                                 CLR_INVALID);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QPoint p = QPoint(x, y) + origin;
            if (img.rect().contains(p))
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    FromQColor(img.pixelColor(p));
        }
    return pixels;
}

namespace {

// The first visible file dialog found among the top-level widgets, or null.
QFileDialog* OpenFileDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

QColorDialog* OpenColorDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

QMessageBox* OpenQuestion()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
            return box;
    return nullptr;
}

// A press from a step would run the dialog's next nested loop inside the step.
void QueueClick(QAbstractButton* button)
{
    // The button is the timer's context, so a button destroyed before the timer fires gets no
    // click; a null button is ignored.
    if (button != nullptr)
        QTimer::singleShot(0, button, [button] { button->click(); });
}

// Unlike PostKey, the events are handled before this returns.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

// Runs step on the UI thread every 20 ms, with the first run at the first tick, until it returns
// true. clock and running are shared with the returned RepeatingStep, whose cleared flag stops the
// timer at the next tick. The timer is parented to the application and deletes itself when it
// stops.
RepeatingStep RepeatOnUiThread(std::function<bool()> step, int timeoutMs)
{
    EnsureGuiApplication();
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    auto running = std::make_shared<bool>(true);
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, running, step = std::move(step), timeoutMs] {
        if (!*running || step()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        // step runs before the time check, so a step that succeeds at the limit still counts as
        // done.
        if (clock->elapsed() <= timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        // On time-out only a QDialog that is the active modal widget is rejected, on a queued
        // call, so a test waiting in its loop does not hang.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
    timer->start(20);
    return RepeatingStep(running);
}

bool IsColorDialogOpen() { return OpenColorDialog() != nullptr; }

COLORREF ColorDialogColor()
{
    QColorDialog* dialog = OpenColorDialog();
    return dialog != nullptr ? FromQColor(dialog->currentColor()) : CLR_INVALID;
}

// Ctrl+A and Delete clear the field, and then each character is sent with its upper-case key code
// and its own text: "#ff8000" sends '#', 'F', 'F', ... with the typed text. Of several matching
// edits the last one found is used. Tab leaves the field so it takes the colour, and then OK is
// queued. A null html types nothing.
bool TypeIntoColorDialogAndAccept(const char* html)
{
    QColorDialog* dialog = OpenColorDialog();
    if (dialog == nullptr)
        return false;
    // The HTML field is the line edit that shows "#rrggbb" (the spin boxes have their own).
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
        if (e->isVisible() && e->text().startsWith('#'))
            edit = e;
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (edit == nullptr || buttons == nullptr || buttons->button(QDialogButtonBox::Ok) == nullptr)
        return false;
    edit->setFocus();
    SendKey(edit, Qt::Key_A, Qt::ControlModifier, QString());
    SendKey(edit, Qt::Key_Delete, Qt::NoModifier, QString());
    const QString typed = QString::fromLatin1(html ? html : "");
    for (QChar c : typed)
        SendKey(edit, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    // The field takes a colour when it is left or Enter is pressed, as a user leaves it.
    SendKey(edit, Qt::Key_Tab, Qt::NoModifier, QString());
    QueueClick(buttons->button(QDialogButtonBox::Ok));
    return true;
}

// False when no colour dialog is open or it has no Cancel button.
bool CancelColorDialog()
{
    QColorDialog* dialog = OpenColorDialog();
    auto* buttons = dialog != nullptr ? dialog->findChild<QDialogButtonBox*>() : nullptr;
    if (buttons == nullptr || buttons->button(QDialogButtonBox::Cancel) == nullptr)
        return false;
    QueueClick(buttons->button(QDialogButtonBox::Cancel));
    return true;
}

bool IsFileDialogOpen() { return OpenFileDialog() != nullptr; }

// The edit and the button box are found by their object names; without them it returns false
// before typing anything. The name is decoded from the local 8-bit encoding. The accept button is
// Save or Open by the dialog's accept mode; when that button is missing it returns false after the
// name has already been typed.
bool TypeIntoFileDialogAndAccept(const char* name)
{
    QFileDialog* dialog = OpenFileDialog();
    auto* edit = dialog != nullptr ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    auto* buttons = dialog != nullptr ? dialog->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
    if (edit == nullptr || buttons == nullptr)
        return false;
    SendKey(edit, Qt::Key_A, Qt::ControlModifier, QString());
    SendKey(edit, Qt::Key_Delete, Qt::NoModifier, QString());
    // A character beyond U+FFFF is one key's text, as a keyboard or input method gives it.
    const QString typed = QString::fromLocal8Bit(name ? name : "");
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (typed.at(i).isHighSurrogate() && i + 1 < typed.size()) {
            SendKey(edit, Qt::Key_unknown, Qt::NoModifier, typed.mid(i, 2));
            ++i;
        } else {
            SendKey(edit, typed.at(i).toUpper().unicode(), Qt::NoModifier, QString(typed.at(i)));
        }
    }
    QAbstractButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                               : QDialogButtonBox::Open);
    if (accept == nullptr)
        return false;
    QueueClick(accept);
    return true;
}

// Returns true once the button box is found, even if it lacks a Cancel button, because QueueClick
// skips a null button.
bool CancelFileDialog()
{
    QFileDialog* dialog = OpenFileDialog();
    auto* buttons = dialog != nullptr ? dialog->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
    if (buttons == nullptr)
        return false;
    QueueClick(buttons->button(QDialogButtonBox::Cancel));
    return true;
}

// view is reset first, so anything not found keeps its default value. The file types keep the
// combo's order.
bool ReadFileDialog(FileDialogView& view)
{
    QFileDialog* dialog = OpenFileDialog();
    if (dialog == nullptr)
        return false;
    view = FileDialogView();
    view.title = FromQString(dialog->windowTitle());
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox")) {
        QAbstractButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave
                                                      ? QDialogButtonBox::Save
                                                      : QDialogButtonBox::Open);
        if (accept != nullptr)
            view.acceptButton = FromQString(accept->text());
    }
    if (auto* label = dialog->findChild<QLabel*>("lookInLabel"))
        view.lookInLabel = FromQString(label->text());
    if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
        for (int i = 0; i < types->count(); ++i)
            view.fileTypes.push_back(FromQString(types->itemText(i)));
    return true;
}

bool GrabFileDialogToPng(const char* path)
{
    QFileDialog* dialog = OpenFileDialog();
    return dialog != nullptr && path != nullptr && dialog->grab().save(QString::fromLocal8Bit(path), "PNG");
}

// Builds, shows and grabs its own print dialog, with a page range of 1 to 2, instead of looking
// for an open one. Events are processed after show so the dialog is painted before the grab and
// after reject so it has closed. It returns the title only when the picture was saved, and an
// empty string otherwise.
CString GrabPrintDialogToPng(const char* path)
{
    EnsureGuiApplication();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, 2);
    dialog.show();
    ProcessEvents();
    const bool saved = path != nullptr && dialog.grab().save(QString::fromLocal8Bit(path), "PNG");
    const QString title = dialog.windowTitle();
    dialog.reject();
    ProcessEvents();
    return saved ? FromQString(title) : CString();
}

bool ShowPrintDialogOffscreen(bool on) { return SetPrintDialogShownOffscreen(on); }

// True when any visible top-level widget is a print dialog.
bool IsPrintDialogOpen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QPrintDialog*>(w) != nullptr && w->isVisible())
            return true;
    return false;
}

CString GetOpenQuestionText()
{
    QMessageBox* box = OpenQuestion();
    return box != nullptr ? FromQString(box->text()) : CString();
}

// False when no question box is open or it has no button for the answer asked; an OK-only box, for
// example, gives false.
bool AnswerOpenQuestion(bool yes)
{
    QMessageBox* box = OpenQuestion();
    QAbstractButton* button = box != nullptr ? box->button(yes ? QMessageBox::Yes : QMessageBox::No) : nullptr;
    if (button == nullptr)
        return false;
    QueueClick(button);
    return true;
}

} // namespace Platform
