#include "platform/gui/dialogs/CColorDialog.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QColorDialog>

namespace {
CColorDialog::Presenter g_presenter;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD, CWnd* parent) : m_color(initial), m_parent(parent) {}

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
        QColor chosen = QColorDialog::getColor(Platform::ToQColor(c), parent);
        ok = chosen.isValid();
        if (ok)
            c = Platform::FromQColor(chosen);
    }
    if (!ok)
        return IDCANCEL;
    m_color = c;
    return IDOK;
}
