/*
 * Implements the list box window class on a QListWidget. ListBoxWindow builds the widget from the
 * style bits and answers the LB_ messages in ClassProc, while the CListBox methods only send those
 * messages and convert the results. Each row is a QListWidgetItem whose item data is kept as an
 * unsigned 64-bit value under Qt::UserRole. Qt's current-row and double-click signals become
 * LBN_SELCHANGE and LBN_DBLCLK for the parent when LBS_NOTIFY is set. With LBS_OWNERDRAWFIXED an
 * OwnerDrawDelegate draws the rows, and its itemHeight backs the item-height messages.
 */
#include "platform/gui/widgets/CListBox.h"

#include "platform/gui/itemviews/OwnerDrawDelegate_p.h"

#include <QListWidget>

#include <cstring>

namespace {

using namespace Platform::Win;

struct ListBoxWindow : HWND__ {
    // Set while the program itself changes the selection or clears the list, so LBN_SELCHANGE
    // reports only changes made by the user.
    bool quiet = false;
    // Stays null unless the style asks for owner drawing.
    OwnerDrawDelegate* delegate = nullptr;
    bool QtPaints() const override { return true; }
    CWnd* MakeWrapper() override { return new CListBox; }
    QListWidget* List() const { return static_cast<QListWidget*>(widget); }

    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        auto* list = new WndWidget<QListWidget>(this, parentWidget);
        // Multiple and extended selection styles both map to Qt's extended selection; any other
        // style gets single selection.
        list->setSelectionMode((style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? QAbstractItemView::ExtendedSelection
                                                                               : QAbstractItemView::SingleSelection);
        list->setFrameStyle((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
        HWND self = this;
        // The handlers capture the handle, not the list, and check IsLive first, so a signal that
        // arrives after the window is gone does nothing.
        QObject::connect(list, &QListWidget::currentRowChanged, list, [self](int) {
            auto* lb = static_cast<ListBoxWindow*>(self);
            if (IsLive(self) && !lb->quiet && (lb->style & LBS_NOTIFY))
                NotifyParent(self, LBN_SELCHANGE);
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list, [self](QListWidgetItem*) {
            if (IsLive(self) && (self->style & LBS_NOTIFY))
                NotifyParent(self, LBN_DBLCLK);
        });
        if (style & LBS_OWNERDRAWFIXED) {
            delegate = new OwnerDrawDelegate(this, ODT_LISTBOX, list);
            list->setItemDelegate(delegate);
        }
        return list;
    }

    // An index that is out of range, such as -1, appends; under LBS_SORT the index is ignored.
    // Example: items "a", "c", inserting "b": "a" compares <= 0, so index becomes 1; "c" compares
    // > 0, so "b" goes at 1. Equal strings land after the existing ones. A null string is inserted
    // as empty text, and the returned index is where the item really went.
    int Insert(int index, const char* s)
    {
        QListWidget* l = List();
        QString t = Platform::ToQString(s ? s : "");
        if (index < 0 || index > l->count())
            index = l->count();
        if (style & LBS_SORT) {
            index = 0;
            while (index < l->count() && CompareForSort(l->item(index)->text(), t) <= 0)
                ++index;
        }
        auto* item = new QListWidgetItem(t);
        // New items start with item data 0.
        item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0));
        l->insertItem(index, item);
        return index;
    }

    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        handled = true;
        QListWidget* l = List();
        // wParam is read as signed, so -1 arrives as a negative index and counts as invalid.
        int i = static_cast<int>(static_cast<std::intptr_t>(wParam));
        bool valid = i >= 0 && i < l->count();
        switch (message) {
        case LB_ADDSTRING: return Insert(-1, reinterpret_cast<const char*>(lParam));
        case LB_INSERTSTRING: return Insert(i, reinterpret_cast<const char*>(lParam));
        case LB_DELETESTRING:
            if (!valid)
                return LB_ERR;
            delete l->takeItem(i);
            // On success the message returns the number of items left.
            return l->count();
        case LB_RESETCONTENT: {
            // Clearing moves the current row, so quiet keeps that change from reaching the parent.
            quiet = true;
            l->clear();
            quiet = false;
            return 0;
        }
        case LB_GETCOUNT: return l->count();
        case LB_GETCURSEL: return l->currentRow();
        case LB_SETCURSEL: {
            quiet = true;
            // An invalid index clears the selection yet still returns LB_ERR, so SetCurSel(-1)
            // deselects and reports LB_ERR.
            l->setCurrentRow(valid ? i : -1);
            quiet = false;
            return valid ? i : LB_ERR;
        }
        // The length is measured after conversion, the same text LB_GETTEXT copies, so GetText can
        // size its buffer from it.
        case LB_GETTEXTLEN: return valid ? Platform::FromShownQString(l->item(i)->text()).GetLength() : LB_ERR;
        case LB_GETTEXT: {
            if (!valid)
                return LB_ERR;
            CString t = Platform::FromShownQString(l->item(i)->text());
            // The buffer must hold the length plus the terminator; a null lParam only returns the
            // length.
            if (lParam)
                std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), static_cast<size_t>(t.GetLength()) + 1);
            return t.GetLength();
        }
        case LB_GETITEMDATA: return valid ? static_cast<LRESULT>(l->item(i)->data(Qt::UserRole).toULongLong()) : LB_ERR;
        case LB_SETITEMDATA:
            if (!valid)
                return LB_ERR;
            l->item(i)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
            return 0;
        case LB_SETITEMHEIGHT:
            // Lists that are not owner-drawn ignore the height and still return 0; doItemsLayout
            // reflows the rows at the new height.
            if (delegate) {
                delegate->itemHeight = static_cast<int>(lParam);
                l->doItemsLayout();
            }
            return 0;
        // Without a delegate or with height 0, the height is the font height plus 2 pixels.
        case LB_GETITEMHEIGHT: return delegate && delegate->itemHeight ? delegate->itemHeight : l->fontMetrics().height() + 2;
        // handled is set false so other messages get the default handling.
        default: handled = false; return 0;
        }
    }
};

} // namespace

HWND__* Platform::Win::NewListBoxWindow() { return new ListBoxWindow; }

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTBOX, "", style, rect, parent, id);
}

int CListBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CListBox::InsertString(int index, LPCTSTR text)
{
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }

int CListBox::GetTextLen(int index) const
{
    return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
}

int CListBox::GetText(int index, CString& text) const
{
    // The length is asked for first; a negative length, that is LB_ERR for a bad index, empties
    // the text.
    int n = GetTextLen(index);
    if (n < 0) {
        text.Empty();
        return LB_ERR;
    }
    // The buffer has one more byte for the terminator that LB_GETTEXT writes.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    const_cast<CListBox*>(this)->SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
    text = CString(buf.data(), n);
    return n;
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    return static_cast<DWORD_PTR>(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

int CListBox::SetItemHeight(int index, UINT height)
{
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), static_cast<LPARAM>(height)));
}

int CListBox::GetItemHeight(int index) const
{
    return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}
