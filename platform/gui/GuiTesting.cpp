/*
 * Drives windows of the Qt layer the way a user would, for tests. Keys and clicks are posted to
 * the window's widget as Qt events, so they pass through the application's event filter and the
 * widget's handlers like real input. They arrive only once the event loop runs, through
 * ProcessEvents or RunEventsUntil. Pictures and pixels come from rendering the widget with grab(),
 * and client points are moved by ClientOrigin into widget coordinates.
 */
#include "platform/gui/GuiTesting.h"

#include "platform/gui/WindowImpl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QThread>

namespace Platform {

void PostKey(CWnd* wnd, UINT vk)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return;
    QWidget* w = wnd->m_hWnd->widget;
    int key = Win::QtKeyFromVirtual(vk);
    QString text;
    // Only Return, Escape, Space, digits and letters carry text. Letters go lower-case, as
    // unshifted typing gives them, and every other key is sent with empty text.
    if (vk == VK_RETURN)
        text = "\r";
    else if (vk == VK_ESCAPE)
        text = QString(QChar(27));
    else if (vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        text = QString(QChar(static_cast<char16_t>(vk))).toLower();
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void PostClick(CWnd* wnd, int x, int y)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return;
    QWidget* w = wnd->m_hWnd->widget;
    // Any negative x means the widget's centre. Otherwise the client point is moved by
    // ClientOrigin, so (5, 5) with an origin of (2, 20) lands on (7, 25).
    QPointF p = x < 0 ? QPointF(w->width() / 2.0, w->height() / 2.0) : QPointF(x, y) + wnd->m_hWnd->ClientOrigin();
    QPointF g = w->mapToGlobal(p);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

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

void ProcessEvents()
{
    EnsureGuiApplication();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool GrabWindowToPng(CWnd* wnd, const char* path)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd) || path == nullptr)
        return false;
    return wnd->m_hWnd->widget->grab().save(QString::fromLocal8Bit(path), "PNG");
}

COLORREF GrabPixel(CWnd* wnd, int x, int y)
{
    if (wnd == nullptr || !Win::IsLive(wnd->m_hWnd))
        return CLR_INVALID;
    QImage img = wnd->m_hWnd->widget->grab().toImage();
    QPoint p = QPoint(x, y) + wnd->m_hWnd->ClientOrigin();
    // Points outside the grabbed picture, including those in the non-client part beyond the
    // widget, give CLR_INVALID rather than a colour.
    if (!img.rect().contains(p))
        return CLR_INVALID;
    return FromQColor(img.pixelColor(p));
}

} // namespace Platform
