/*
 * Backs static controls with a QLabel, except SS_OWNERDRAW ones, which the parent paints through
 * WM_DRAWITEM. Apply turns the style's type bits into the label's frame, fill, alignment, wrapping
 * and content; it runs at creation, on style changes and on WM_SETTEXT. A bitmap comes either from
 * a numeric resource id given as the window text, loaded into the handle's own CBitmap, or from
 * STM_SETIMAGE, and ShowBitmap displays whichever handle is current. With SS_NOTIFY, clicks and
 * double clicks reach the parent as STN_CLICKED and STN_DBLCLK.
 */
#include "platform/gui/widgets/CStatic.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QLabel>
#include <QMouseEvent>

#include <cstdlib>

namespace {

using namespace Platform::Win;

// Drops the single '&' mnemonic markers and keeps "&&" as one literal '&'. QChar(1) holds the
// doubled ones while the singles are removed: "Save && E&xit" becomes "Save \1 E&xit", then "Save
// \1 Exit", then "Save & Exit".
QString WithoutPrefix(const CString& text, bool noPrefix)
{
    QString t = Platform::ToQString(text);
    if (noPrefix)
        return t;
    t.replace("&&", QString(QChar(1)));
    t.remove('&');
    t.replace(QChar(1), '&');
    return t;
}

struct StaticWindow : HWND__ {
    // The handle on show; it may point into own, which holds a bitmap loaded at creation.
    HBITMAP bitmap = nullptr;
    CBitmap own; // a bitmap loaded from the template's resource id

    DWORD Type() const { return style & SS_TYPEMASK; }
    bool QtPaints() const override { return Type() != SS_OWNERDRAW; }
    bool OwnerDraws() const override { return Type() == SS_OWNERDRAW; }
    CWnd* MakeWrapper() override { return new CStatic; }
    COLORREF Background() const override { return RGB(240, 240, 240); }
    QLabel* Label() const { return static_cast<QLabel*>(widget); }

    // A handle with no image clears the picture; without SS_CENTERIMAGE the label takes the
    // image's size.
    void ShowBitmap()
    {
        QImage* img = Platform::GetBitmapImage(bitmap);
        if (img == nullptr) {
            Label()->setPixmap(QPixmap());
            return;
        }
        Label()->setPixmap(QPixmap::fromImage(*img));
        if (!(style & SS_CENTERIMAGE))
            widget->resize(img->size());
    }

    void Apply()
    {
        QLabel* l = Label();
        DWORD t = Type();
        // The frame and fill are reset first, so changing to a type without them drops the old
        // look.
        l->setFrameStyle(QFrame::NoFrame);
        l->setAutoFillBackground(false);
        switch (t) {
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME: l->setFrameStyle(QFrame::Box | QFrame::Plain); break;
        case SS_ETCHEDFRAME: l->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
        case SS_ETCHEDHORZ: l->setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
        case SS_ETCHEDVERT: l->setFrameStyle(QFrame::VLine | QFrame::Sunken); break;
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT: {
            QPalette p = l->palette();
            p.setColor(QPalette::Window, t == SS_BLACKRECT ? Qt::black : t == SS_GRAYRECT ? Qt::gray : Qt::white);
            l->setPalette(p);
            l->setAutoFillBackground(true);
            break;
        }
        default: break;
        }
        // SS_SUNKEN overrides any frame chosen by type above.
        if (style & SS_SUNKEN)
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Qt::Alignment a = Qt::AlignTop | Qt::AlignLeft;
        if (t == SS_CENTER)
            a = Qt::AlignTop | Qt::AlignHCenter;
        else if (t == SS_RIGHT)
            a = Qt::AlignTop | Qt::AlignRight;
        // Keeps the horizontal part and centres vertically, e.g. SS_RIGHT with SS_CENTERIMAGE
        // gives AlignRight | AlignVCenter.
        if (style & SS_CENTERIMAGE)
            a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        // Bitmaps ignore the text alignment: centred both ways with SS_CENTERIMAGE, top-left
        // otherwise.
        if (t == SS_BITMAP)
            a = (style & SS_CENTERIMAGE) ? Qt::AlignCenter : Qt::AlignTop | Qt::AlignLeft;
        l->setAlignment(a);
        l->setWordWrap(t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT);
        if (t == SS_BITMAP)
            ShowBitmap();
        else if (t <= SS_RIGHT || t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP)
            l->setText(WithoutPrefix(text, style & SS_NOPREFIX));
        else
            l->setText(QString());
    }

    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        auto* l = new WndWidget<QLabel>(this, parentWidget);
        l->setTextFormat(Qt::PlainText);
        l->setFocusPolicy(Qt::NoFocus);
        // Assigned here because Apply, called below, reaches the label through widget.
        widget = l;
        if (Type() == SS_BITMAP) {
            // The template names the bitmap by its resource id.
            char* end = nullptr;
            // The whole text must parse as a base-10 number such as "130"; an empty text, text
            // like "130a" or a failed load leaves bitmap null, and no picture is shown.
            long idValue = std::strtol(text.GetString(), &end, 10);
            if (!text.IsEmpty() && end && *end == '\0' && own.LoadBitmap(static_cast<UINT>(idValue)))
                bitmap = static_cast<HBITMAP>(own.m_hObject);
        }
        Apply();
        return l;
    }

    void StyleChanged() override
    {
        // A style change before the widget exists is skipped; MakeWidget applies the style when it
        // builds the label.
        if (widget)
            Apply();
    }

    // Asks the parent to paint, with the whole client area and a disabled state read from the
    // widget; nothing happens once the parent is gone.
    void OwnerDraw(HDC dc) override
    {
        if (!IsLive(parent))
            return;
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(id);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = widget->isEnabled() ? 0 : ODS_DISABLED;
        dis.hwndItem = this;
        dis.hDC = dc;
        dis.rcItem = ClientRect(); // inside the borders and scroll bars
        Send(parent, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&dis));
    }

    LRESULT ClassProc(UINT message, WPARAM, LPARAM lParam, bool& handled) override
    {
        handled = true;
        switch (message) {
        case WM_SETTEXT:
            // A null text empties the control; Apply then re-renders it under the same prefix and
            // type rules.
            text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
            Apply();
            return TRUE;
        case STM_SETIMAGE: {
            // The previous handle is handed back to the caller and is not freed here.
            HBITMAP old = bitmap;
            bitmap = reinterpret_cast<HBITMAP>(lParam);
            ShowBitmap();
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETIMAGE: return reinterpret_cast<LRESULT>(bitmap);
        case WM_LBUTTONUP:
            if (style & SS_NOTIFY)
                NotifyParent(this, STN_CLICKED);
            // After the notification, handled is cleared so the click still gets its ordinary
            // processing.
            handled = false;
            return 0;
        case WM_LBUTTONDBLCLK:
            if (style & SS_NOTIFY)
                NotifyParent(this, STN_DBLCLK);
            handled = false;
            return 0;
        default: handled = false; return 0;
        }
    }
};

} // namespace

HWND__* Platform::Win::NewStaticWindow() { return new StaticWindow; }

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_STATIC, text, style, rect, parent, id);
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(bitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(const_cast<CStatic*>(this)->SendMessage(STM_GETIMAGE));
}
