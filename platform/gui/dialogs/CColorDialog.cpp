#include "platform/gui/dialogs/CColorDialog.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QColorDialog>

namespace {
CColorDialog::Presenter g_presenter;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : m_color(initial), m_flags(flags), m_parent(parent)
{
}

CColorDialog::Presenter CColorDialog::SetPresenter(Presenter presenter)
{
    Presenter old = std::move(g_presenter);
    g_presenter = std::move(presenter);
    return old;
}

INT_PTR CColorDialog::DoModal()
{
    COLORREF c = m_color;
    bool ok = false;
    if (g_presenter) {
        ok = g_presenter(c);
    } else {
        Platform::EnsureGuiApplication();
        QWidget* parent = m_parent && Platform::Win::IsLive(m_parent->m_hWnd) ? m_parent->m_hWnd->widget : nullptr;
        // Qt's own dialog shows the custom colour part always, as a fully opened
        // one does; a desktop's dialog might not, nor start at the colour.
        QColorDialog dialog(Platform::ToQColor(c), parent);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dialog.setWindowModality(Qt::ApplicationModal);
        ok = dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid();
        if (ok)
            c = Platform::FromQColor(dialog.selectedColor());
    }
    if (!ok)
        return IDCANCEL;
    m_color = c;
    return IDOK;
}
