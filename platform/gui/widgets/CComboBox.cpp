/*
 * Puts Windows combo boxes on QComboBox. ComboWindow turns CB_ messages into QComboBox calls and
 * stores each item's data as a qulonglong in its item data. User actions come back as
 * notifications: ComboWidget reports CBN_DROPDOWN and CBN_CLOSEUP, a user choice gives
 * CBN_SELCHANGE followed by CBN_SELENDOK, and typing gives CBN_EDITCHANGE. Owner-drawn boxes paint
 * their list items through an OwnerDrawDelegate and their closed face in OwnerDraw. The CComboBox
 * methods only send the matching messages.
 */
#include "platform/gui/widgets/CComboBox.h"

#include "platform/gui/itemviews/OwnerDrawDelegate_p.h"
#include "platform/gui/kernel/WindowImpl_p.h"
#include "platform/gui/widgets/CodePageInput_p.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include <cstring>

namespace {

using namespace Platform::Win;

class ComboWidget : public WndWidget<QComboBox> {
public:
    using WndWidget<QComboBox>::WndWidget;
    void showPopup() override
    {
        // The handle is copied because the parent's CBN_DROPDOWN handler may destroy the box. The
        // popup opens only if the box is still live, so a parent can also fill the list just
        // before it shows.
        HWND h = m_h;
        NotifyParent(h, CBN_DROPDOWN);
        if (IsLive(h))
            WndWidget<QComboBox>::showPopup();
    }
    void hidePopup() override
    {
        WndWidget<QComboBox>::hidePopup();
        NotifyParent(m_h, CBN_CLOSEUP);
    }
};

struct ComboWindow : HWND__ {
    // Set only for owner-drawn styles; it is created with the view as its Qt parent, which then
    // owns it.
    OwnerDrawDelegate* delegate = nullptr;

    bool QtPaints() const override { return true; }
    bool OwnerDraws() const override { return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
    CWnd* MakeWrapper() override { return new CComboBox; }
    QComboBox* Box() const { return static_cast<QComboBox*>(widget); }

    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        auto* box = new ComboWidget(this, parentWidget);
        // The low two style bits pick the kind. CBS_SIMPLE and CBS_DROPDOWN get an edit field, and
        // any other kind is a pure drop-down list.
        DWORD kind = style & 0x3;
        box->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
        // NoInsert keeps Enter in the edit field from adding the typed text as a new item.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(12);
        HWND self = this;
        // activated is emitted only for a choice made by the user, so CB_SETCURSEL from code sends
        // no notifications.
        QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [self](int) {
            NotifyParent(self, CBN_SELCHANGE);
            NotifyParent(self, CBN_SELENDOK);
        });
        // The validator limits what the user types into the edit field to what the code page
        // holds.
        if (box->isEditable())
            box->lineEdit()->setValidator(new CodePageValidator(box->lineEdit()));
        if (box->isEditable())
            QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, [self] { NotifyParent(self, CBN_EDITCHANGE); });
        if (OwnerDraws()) {
            delegate = new OwnerDrawDelegate(this, ODT_COMBOBOX, box->view());
            box->view()->setItemDelegate(delegate);
        }
        return box;
    }

    // A template's height is that of the opened list; the closed box keeps its own.
    void StyleChanged() override
    {
        if (widget)
            widget->resize(widget->width(), widget->sizeHint().height());
    }

    void OwnerDraw(HDC) override
    {
        // The closed box shows the selected item drawn by the owner, with the arrow beside it.
        QPainter p(widget);
        // Example for a 100×24 box: arrow is 24. face runs from x 2 to 75, which is 74 pixels wide
        // and 20 high. The triangle is centred at x 87.
        QRect r = widget->rect();
        p.fillRect(r, widget->isEnabled() ? Qt::white : QColor(240, 240, 240));
        p.setPen(QColor(122, 122, 122));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        int arrow = r.height();
        QRect face = r.adjusted(2, 2, -arrow, -2);
        int sel = Box()->currentIndex();
        // A focused box draws its face as both focused and selected. ODS_COMBOBOXEDIT tells the
        // owner this is the closed face, not a list row.
        const UINT state = ODS_COMBOBOXEDIT | (widget->hasFocus() ? ODS_FOCUS | ODS_SELECTED : 0) |
                           (widget->isEnabled() ? 0 : ODS_DISABLED);
        // With no selection (-1) only the frame and the arrow are drawn.
        if (sel >= 0)
            DrawOwnerItem(this, ODT_COMBOBOX, &p, face, sel, state, static_cast<UINT_PTR>(Box()->itemData(sel).toULongLong()));
        p.setPen(Qt::black);
        QPoint c(r.right() - arrow / 2, r.center().y());
        QPolygon tri;
        tri << QPoint(c.x() - 4, c.y() - 2) << QPoint(c.x() + 4, c.y() - 2) << QPoint(c.x(), c.y() + 2);
        p.setBrush(Qt::black);
        p.drawPolygon(tri);
    }

    int Insert(int index, const char* s)
    {
        QString t = Platform::ToQString(s ? s : "");
        QComboBox* b = Box();
        // An out-of-range index, such as -1 from CB_ADDSTRING, appends at the end.
        if (index < 0 || index > b->count())
            index = b->count();
        // A sorted box ignores the requested index. It inserts after every item that compares less
        // or equal, so equal strings keep their insertion order. Example: with "a" and "c",
        // inserting "b" goes to index 1.
        if (style & CBS_SORT) {
            index = 0;
            while (index < b->count() && CompareForSort(b->itemText(index), t) <= 0)
                ++index;
        }
        // Every new item starts with item data 0.
        b->insertItem(index, t, QVariant::fromValue<qulonglong>(0));
        return index;
    }

    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        handled = true;
        QComboBox* b = Box();
        // wParam goes through intptr_t so that -1 stays -1 rather than becoming a huge index.
        int i = static_cast<int>(static_cast<std::intptr_t>(wParam));
        bool valid = i >= 0 && i < b->count();
        switch (message) {
        case CB_ADDSTRING: return Insert(-1, reinterpret_cast<const char*>(lParam));
        case CB_INSERTSTRING: return Insert(i, reinterpret_cast<const char*>(lParam));
        case CB_DELETESTRING:
            if (!valid)
                return CB_ERR;
            b->removeItem(i);
            // On success CB_DELETESTRING returns the number of items left.
            return b->count();
        case CB_RESETCONTENT: b->clear(); return 0;
        case CB_GETCOUNT: return b->count();
        case CB_GETCURSEL: return b->currentIndex();
        case CB_SETCURSEL:
            // An invalid index clears the selection and returns CB_ERR. Owner-drawn boxes repaint
            // because their closed face is painted here, not by Qt.
            b->setCurrentIndex(valid ? i : -1);
            if (OwnerDraws())
                widget->update();
            return valid ? i : CB_ERR;
        case CB_GETLBTEXTLEN: return valid ? Platform::FromShownQString(b->itemText(i)).GetLength() : CB_ERR;
        case CB_GETLBTEXT: {
            if (!valid)
                return CB_ERR;
            CString t = Platform::FromShownQString(b->itemText(i));
            if (lParam)
                std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), static_cast<size_t>(t.GetLength()) + 1);
            return t.GetLength();
        }
        case CB_FINDSTRINGEXACT: {
            QString t = Platform::ToQString(lParam ? reinterpret_cast<const char*>(lParam) : "");
            for (int k = 0; k < b->count(); ++k) {
                // The search starts just after wParam and wraps around, and the match is
                // case-insensitive on the whole text. Example with 5 items and wParam 3: indices
                // 4, 0, 1, 2, 3. With -1 it starts at 0. An empty list skips the loop and gives
                // CB_ERR.
                int idx = (i + 1 + k + b->count()) % b->count();
                if (b->itemText(idx).compare(t, Qt::CaseInsensitive) == 0)
                    return idx;
            }
            return CB_ERR;
        }
        case CB_GETITEMDATA: return valid ? static_cast<LRESULT>(b->itemData(i).toULongLong()) : CB_ERR;
        case CB_SETITEMDATA:
            if (!valid)
                return CB_ERR;
            b->setItemData(i, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
            return 0;
        case CB_SETITEMHEIGHT:
            // The height is only stored for owner-drawn boxes; otherwise the message is accepted
            // and ignored.
            if (delegate)
                delegate->itemHeight = static_cast<int>(lParam);
            return 0;
        // Falls back to the font height + 2 when no height was set.
        case CB_GETITEMHEIGHT: return delegate && delegate->itemHeight ? delegate->itemHeight : b->fontMetrics().height() + 2;
        case CB_SHOWDROPDOWN:
            if (wParam)
                b->showPopup();
            else
                b->hidePopup();
            return TRUE;
        case CB_GETDROPPEDSTATE: return b->view()->isVisible();
        case WM_SETTEXT:
            text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
            if (b->isEditable()) {
                // ProgramChange marks, for its scope, the text set here as the program's own for
                // the validator.
                CodePageValidator::ProgramChange program(
                    dynamic_cast<CodePageValidator*>(const_cast<QValidator*>(b->lineEdit()->validator())));
                b->setEditText(Platform::ToQString(text));
            }
            return TRUE;
        // The text read back goes through FromShownQString, the counterpart of what ToQString
        // showed.
        case WM_GETTEXT: return Platform::Win::CopyTextOut(Platform::FromShownQString(b->currentText()), wParam, lParam);
        case WM_GETTEXTLENGTH: return Platform::FromShownQString(b->currentText()).GetLength();
        default: handled = false; return 0;
        }
    }
};

} // namespace

HWND__* Platform::Win::NewComboBoxWindow() { return new ComboWindow; }

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_COMBOBOX, "", style, rect, parent, id);
}

int CComboBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CComboBox::InsertString(int index, LPCTSTR text)
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }

int CComboBox::GetLBText(int index, CString& text) const
{
    // A negative length means an invalid index: the text is emptied and CB_ERR is returned without
    // a second message.
    int n = GetLBTextLen(index);
    if (n < 0) {
        text.Empty();
        return CB_ERR;
    }
    // One extra byte for the terminator that CB_GETLBTEXT writes.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    const_cast<CComboBox*>(this)->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
    text = CString(buf.data(), n);
    return n;
}

int CComboBox::GetLBTextLen(int index) const
{
    return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}

int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const
{
    return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter),
                                                                      reinterpret_cast<LPARAM>(text)));
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    return static_cast<DWORD_PTR>(const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

int CComboBox::SetItemHeight(int index, UINT height)
{
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), static_cast<LPARAM>(height)));
}

int CComboBox::GetItemHeight(int index) const
{
    return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}

void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(const_cast<CComboBox*>(this)->SendMessage(CB_GETDROPPEDSTATE)); }
