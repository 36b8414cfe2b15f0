/*
 * Moves text between the clipboard and CString through Qt, making sure the Qt application exists
 * before the clipboard is asked for.
 */
#include "platform/gui/kernel/Clipboard.h"

#include "platform/gui/kernel/QtBridge_p.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Platform {

bool SetClipboardText(const CString& text)
{
    EnsureGuiApplication();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    QString wanted = ToQString(text);
    clipboard->setText(wanted);
    // Reads the text back, so false comes back whenever the clipboard does not then hold exactly
    // the text just set.
    return clipboard->text() == wanted;
}

CString GetClipboardText()
{
    EnsureGuiApplication();
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? FromQString(clipboard->text()) : CString();
}

} // namespace Platform
