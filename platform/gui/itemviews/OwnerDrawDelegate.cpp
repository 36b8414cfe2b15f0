/*
 * Paints the items of owner-drawn lists by sending each one to the control's parent as
 * WM_DRAWITEM, drawing through a device context wrapped around the Qt painter the view is already
 * using. The delegate turns Qt's style option into ODS_ state bits and the item's Qt::UserRole
 * value into item data, then calls DrawOwnerItem. Its size hint asks the parent once with
 * WM_MEASUREITEM and caches the answer in itemHeight.
 */
#include "platform/gui/itemviews/OwnerDrawDelegate_p.h"

#include "platform/core/System.h"

#include <QAbstractItemView>
#include <QPainter>

namespace Platform::Win {
namespace {

// A DC over a painter that is already painting (an item view's viewport).
class PainterSurface : public DcSurface {
public:
    explicit PainterSurface(QPainter* p) : m_painter(p) {}
    QPaintDevice* PaintDevice() override { return m_painter->device(); }
    QPainter* ActivePainter() override { return m_painter; }
    // Both axes report the screen's DPI, not the painter device's.
    int DpiX() const override { return Platform::GetScreenDpi(); }
    int DpiY() const override { return Platform::GetScreenDpi(); }
    QSize SizeInPixels() const override
    {
        QPaintDevice* d = m_painter->device();
        // A painter with no device gives an empty size.
        return d ? QSize(d->width(), d->height()) : QSize();
    }

private:
    QPainter* m_painter;
};

} // namespace

void DrawOwnerItem(HWND h, UINT ctlType, QPainter* painter, const QRect& rect, int item, UINT state, UINT_PTR data,
                   UINT action, QPoint origin)
{
    // Nothing is drawn or sent once the control or its parent is gone.
    if (!IsLive(h) || !IsLive(h->parent))
        return;
    // Painter state saved here is restored after the DC is deleted, so font, origin and other
    // changes made while the parent draws do not carry into the view's later painting.
    painter->save();
    HDC dc = CreateDC(std::make_unique<PainterSurface>(painter));
    if (h->font != nullptr)
        if (CFont* f = CFont::FromHandle(h->font))
            CDC::FromHandle(dc)->SelectObject(f);
    // rcItem is in client coordinates, so the DC is shifted back by the viewport's offset. With a
    // 20-pixel header, origin (0,20) gives a viewport origin of (0,-20), and client y 20 lands on
    // device y 0.
    if (!origin.isNull())
        CDC::FromHandle(dc)->SetViewportOrg(-origin.x(), -origin.y());
    DRAWITEMSTRUCT dis;
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(h->id);
    dis.itemID = static_cast<UINT>(item);
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = h;
    dis.hDC = dc;
    // A QRect's right and bottom are inclusive, while a RECT's are exclusive. A QRect at x 0 that
    // is 100 wide has right() 99 and becomes right 100.
    dis.rcItem = RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    dis.itemData = data;
    // dis lives on this function's stack, so the parent may use it only while handling the
    // message.
    Send(h->parent, WM_DRAWITEM, static_cast<WPARAM>(h->id), reinterpret_cast<LPARAM>(&dis));
    DeleteDC(dc);
    painter->restore();
}

OwnerDrawDelegate::OwnerDrawDelegate(HWND h, UINT ctlType, QObject* parent)
    : QStyledItemDelegate(parent), m_h(h), m_type(ctlType)
{
}

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // In whole-row mode column 0 paints the entire row, and the other columns paint nothing.
    if (wholeRow && index.column() != 0)
        return;
    QRect r = option.rect;
    if (wholeRow)
        if (auto* view = qobject_cast<const QAbstractItemView*>(parent()))
            r.setRight(view->viewport()->width() - 1);
    UINT state = 0;
    if (option.state & QStyle::State_Selected)
        state |= ODS_SELECTED;
    if (option.state & QStyle::State_HasFocus)
        state |= ODS_FOCUS;
    if (!(option.state & QStyle::State_Enabled))
        state |= ODS_DISABLED;
    // The item data is whatever the model stores under Qt::UserRole; a missing value converts to
    // 0.
    auto data = static_cast<UINT_PTR>(index.data(Qt::UserRole).toULongLong());
    DrawOwnerItem(m_h, m_type, painter, r, index.row(), state, data);
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // The parent is asked only while itemHeight is 0. Its answer is cached, so every row gets the
    // first row's height.
    if (itemHeight == 0 && IsLive(m_h) && IsLive(m_h->parent)) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = m_type;
        mis.CtlID = static_cast<UINT>(m_h->id);
        mis.itemID = static_cast<UINT>(index.row());
        // The parent starts from Qt's own height and may leave it unchanged.
        mis.itemHeight = static_cast<UINT>(s.height());
        mis.itemData = static_cast<UINT_PTR>(index.data(Qt::UserRole).toULongLong());
        Send(m_h->parent, WM_MEASUREITEM, static_cast<WPARAM>(m_h->id), reinterpret_cast<LPARAM>(&mis));
        // Caching from a const method needs the cast. A reply of 0 leaves itemHeight at 0, so the
        // parent is asked again on the next call.
        const_cast<OwnerDrawDelegate*>(this)->itemHeight = static_cast<int>(mis.itemHeight);
    }
    if (itemHeight > 0)
        s.setHeight(itemHeight);
    return s;
}

} // namespace Platform::Win
