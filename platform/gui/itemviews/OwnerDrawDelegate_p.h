// Platform-internal: item painting of owner-drawn lists (combo box, list box,
// list view) through WM_DRAWITEM to the control's parent, and the item height
// asked once with WM_MEASUREITEM.
#pragma once

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QStyledItemDelegate>

namespace Platform::Win {

class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(HWND h, UINT ctlType, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int itemHeight = 0; // 0: ask the parent with WM_MEASUREITEM
    bool wholeRow = false;

private:
    HWND m_h;
    UINT m_type;
};

// Sends WM_DRAWITEM for an item painted with painter (already active) in rect.
// origin is where the painter's device sits in the control's client area (an
// item view's viewport below its header): rect and the DC are in client coordinates.
void DrawOwnerItem(HWND h, UINT ctlType, QPainter* painter, const QRect& rect, int item, UINT state, UINT_PTR data,
                   UINT action = ODA_DRAWENTIRE, QPoint origin = QPoint());

} // namespace Platform::Win
