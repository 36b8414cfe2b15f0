/*
 * Shows a message box in Qt and installs it as the handler behind the core message-box hook.
 * ShowQtMessageBox turns the MB_ icon, button and default bits into a QMessageBox and maps the
 * clicked button back to an ID. InstallGuiMessageBox wraps a presenter so that a call from a
 * thread other than the application's runs on that thread and blocks until it answers. A presenter
 * registered with SetGuiMessageBoxPresenter replaces the plain box wherever
 * GetGuiMessageBoxPresenter is asked.
 */
#include "platform/gui/dialogs/GuiMessageBox.h"

#include "platform/core/MessageBoxHook.h"
#include "platform/gui/kernel/QtBridge_p.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace Platform {

int ShowQtMessageBox(const CString& text, UINT flags, int countdown)
{
    EnsureGuiApplication();
    // The box has no parent widget; the title is the application's display name.
    QMessageBox box;
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(ToQString(text));
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    // Each entry pairs a Qt button with the ID returned for it, in the order the default-button
    // bits count them.
    std::vector<Choice> choices;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    for (const Choice& c : choices)
        box.addButton(c.button);
    // The MB_DEFMASK bits shifted right by 8 index the choices, so 0x100 gives 1, the second
    // button; an index past the last button falls back to the first.
    size_t def = ((flags & MB_DEFMASK) >> 8) < choices.size() ? (flags & MB_DEFMASK) >> 8 : 0;
    box.setDefaultButton(choices[def].button);
    if (countdown > 0) {
        // When the time runs out the default button answers.
        QAbstractButton* b = box.button(choices[def].button);
        // The timer is parented to the box, so it goes when the box does; its click ends exec as a
        // user's would.
        QTimer::singleShot(countdown * 1000, &box, [b] { b->click(); });
    }
    box.exec();
    // A box closed without one of its buttons returns IDOK for a plain OK box and IDCANCEL for any
    // other.
    for (const Choice& c : choices)
        if (box.clickedButton() == box.button(c.button))
            return c.result;
    return (flags & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

namespace {

MessageBoxPresenter& RegisteredPresenter()
{
    // A function-local static, so the registration exists on first use; empty until
    // SetGuiMessageBoxPresenter is called.
    static MessageBoxPresenter presenter;
    return presenter;
}

} // namespace

void SetGuiMessageBoxPresenter(MessageBoxPresenter presenter) { RegisteredPresenter() = std::move(presenter); }

MessageBoxPresenter GetGuiMessageBoxPresenter()
{
    // The fallback is built on each call, so a registration made later changes what later calls
    // get.
    return RegisteredPresenter() ? RegisteredPresenter() : MessageBoxPresenter(&ShowQtMessageBox);
}

void InstallGuiMessageBox(MessageBoxPresenter presenter)
{
    EnsureGuiApplication();
    // The presenter is fixed here; registering another one afterwards does not change an installed
    // handler.
    if (!presenter)
        presenter = GetGuiMessageBoxPresenter();
    SetMessageBoxHandler([presenter](const CString& text, UINT flags, int countdown) {
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application, or already on its thread, the presenter runs directly.
        if (app == nullptr || QThread::currentThread() == app->thread())
            return presenter(text, flags, countdown);
        int answer = IDCANCEL;
        // BlockingQueuedConnection waits until the user-interface thread has run the lambda, which
        // is why capturing answer and the arguments by reference is sound; answer stays IDCANCEL
        // if the call is not made.
        QMetaObject::invokeMethod(
            app, [&] { answer = presenter(text, flags, countdown); }, Qt::BlockingQueuedConnection);
        return answer;
    });
}

} // namespace Platform
