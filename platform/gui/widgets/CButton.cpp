/*
 * Puts Windows buttons on Qt. ButtonWindow keeps the Windows state (check value, pushed flag,
 * bitmap) and picks a Qt widget from the button type: a group box, a check box, a radio button or
 * a push button. A Qt click flows back through a signal lambda. It first restores Qt's
 * self-toggled state to the stored check, then Clicked advances the auto types and sends
 * BN_CLICKED to the parent. BM_ messages are answered in ClassProc, and owner-drawn buttons ask
 * their parent to paint through WM_DRAWITEM. The CButton methods only send those messages to this
 * window.
 */
#include "platform/gui/widgets/CButton.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace Platform::Win;

// A button of Windows is hit over its whole window rectangle; Qt's check and
// radio boxes only over their mark and label.
template <class QtButton>
class WholeButton : public WndWidget<QtButton> {
public:
    using WndWidget<QtButton>::WndWidget;

protected:
    // Any point inside the widget rectangle counts as a hit, so a click beside the label still
    // toggles the box.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// check holds a BST_ value and is the state that counts; the Qt widget only mirrors it. pushed is
// set by BM_SETSTATE, and bitmap is the last BM_SETIMAGE handle, returned as the old one on the
// next call.
struct ButtonWindow : HWND__ {
    int check = BST_UNCHECKED;
    bool pushed = false;
    HBITMAP bitmap = nullptr;

    DWORD Type() const { return style & BS_TYPEMASK; }
    // All four check-box types, manual and automatic, two-state and three-state, get a QCheckBox.
    bool IsCheck() const
    {
        DWORD t = Type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    }
    bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
    bool QtPaints() const override { return true; }
    bool OwnerDraws() const override { return Type() == BS_OWNERDRAW; }
    CWnd* MakeWrapper() override { return new CButton; }
    COLORREF Background() const override { return RGB(240, 240, 240); }

    QAbstractButton* Button() const { return qobject_cast<QAbstractButton*>(widget); }

    // Only the auto types change state here; manual ones leave it to the parent. A three-state box
    // cycles through (check + 1) % 3: unchecked 0 → checked 1 → indeterminate 2 → 0.
    void Clicked()
    {
        HWND self = this;
        DWORD t = Type();
        if (t == BS_AUTOCHECKBOX)
            SetCheckState(check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        else if (t == BS_AUTO3STATE)
            SetCheckState((check + 1) % 3);
        else if (t == BS_AUTORADIOBUTTON)
            CheckInGroup();
        // The state is updated before the notification, so a parent calling GetCheck in its
        // BN_CLICKED handler sees the new value.
        NotifyParent(self, BN_CLICKED);
    }

    // Example with siblings A(WS_GROUP) B C D(WS_GROUP) E: clicking C walks back to A, then
    // forward until D stops the loop. A and B are unchecked and E is untouched. Only auto radio
    // buttons of the same window class are cleared. If no earlier sibling has WS_GROUP, the group
    // starts at the first child.
    void CheckInGroup()
    {
        SetCheckState(BST_CHECKED);
        // Without a live parent there are no siblings to clear, so only this button is checked.
        if (!IsLive(parent))
            return;
        // The group runs from the WS_GROUP button before this one to the next WS_GROUP.
        auto& sib = parent->children;
        auto me = std::find(sib.begin(), sib.end(), static_cast<HWND>(this));
        if (me == sib.end())
            return;
        auto first = me;
        while (first != sib.begin() && !((*first)->style & WS_GROUP))
            --first;
        for (auto it = first; it != sib.end(); ++it) {
            if (it != first && ((*it)->style & WS_GROUP))
                break;
            if (*it != this && (*it)->className == className && ((*it)->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                static_cast<ButtonWindow*>(*it)->SetCheckState(BST_UNCHECKED);
        }
    }

    // Signals are blocked so that updating Qt's mark cannot emit clicked or toggled and re-enter
    // Clicked.
    void SetCheckState(int c)
    {
        check = c;
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QSignalBlocker block(box);
            box->setCheckState(c == BST_CHECKED ? Qt::Checked : c == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            QSignalBlocker block(radio);
            // Auto-exclusivity is switched off each time, so Qt never unchecks siblings by itself;
            // grouping is done only by CheckInGroup.
            radio->setAutoExclusive(false);
            radio->setChecked(c == BST_CHECKED);
        }
    }

    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        QString label = Platform::ToQString(text);
        HWND self = this;
        if (Type() == BS_GROUPBOX) {
            auto* g = new WndWidget<QGroupBox>(this, label, parentWidget);
            // A group box only frames other controls and must not take part in tabbing.
            g->setFocusPolicy(Qt::NoFocus);
            return g;
        }
        QAbstractButton* b = nullptr;
        if (IsCheck()) {
            auto* box = new WholeButton<QCheckBox>(this, label, parentWidget);
            box->setTristate(Type() == BS_3STATE || Type() == BS_AUTO3STATE);
            b = box;
        } else if (IsRadio()) {
            auto* radio = new WholeButton<QRadioButton>(this, label, parentWidget);
            radio->setAutoExclusive(false);
            b = radio;
        } else {
            auto* push = new WholeButton<QPushButton>(this, label, parentWidget);
            // With autoDefault off, a focused push button does not become the default one; only
            // BS_DEFPUSHBUTTON sets the default.
            push->setAutoDefault(false);
            b = push;
        }
        // Mnemonics are the dialog's (Alt+letter, a plain letter off the edits), not Qt's shortcuts.
        b->setShortcut(QKeySequence());
        if (auto* push = qobject_cast<QPushButton*>(b))
            push->setDefault(Type() == BS_DEFPUSHBUTTON);
        // Qt toggles its own state; ours is the one that counts, so put it back and decide.
        QObject::connect(b, &QAbstractButton::clicked, b, [self] {
            // The lambda holds the handle, not the object, and checks it is still live before
            // touching it.
            if (!IsLive(self))
                return;
            auto* bw = static_cast<ButtonWindow*>(self);
            // Writing the stored check back undoes the toggle Qt has already made, so the Windows
            // rules in Clicked decide the new state.
            bw->SetCheckState(bw->check);
            bw->Clicked();
        });
        return b;
    }

    void OwnerDraw(HDC dc) override
    {
        if (!IsLive(parent))
            return;
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(id);
        dis.itemAction = ODA_DRAWENTIRE;
        QAbstractButton* b = Button();
        // A button counts as selected while Qt holds it down or while BM_SETSTATE has marked it
        // pushed.
        dis.itemState = ((b && b->isDown()) || pushed ? ODS_SELECTED : 0) | (widget->hasFocus() ? ODS_FOCUS : 0) |
                        (!widget->isEnabled() ? ODS_DISABLED : 0);
        dis.hwndItem = this;
        dis.hDC = dc;
        dis.rcItem = ClientRect(); // inside the borders and scroll bars
        // The parent paints the button; per the header, it reflects this to the button's DrawItem.
        Send(parent, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&dis));
    }

    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        handled = true;
        switch (message) {
        case BM_GETCHECK: return check;
        case BM_SETCHECK: SetCheckState(static_cast<int>(wParam)); return 0;
        // The low bits carry the check value, 0x4 the pushed flag and 0x8 keyboard focus.
        case BM_GETSTATE: return check | (pushed ? 0x4 : 0) | (widget->hasFocus() ? 0x8 : 0);
        case BM_SETSTATE:
            pushed = wParam != 0;
            widget->update();
            return 0;
        case BM_SETSTYLE:
            // The high 16 bits, the window styles, are kept; only the low word, the button style,
            // is replaced by wParam.
            style = (style & ~0xFFFFu) | static_cast<DWORD>(wParam & 0xFFFF);
            if (auto* push = qobject_cast<QPushButton*>(widget))
                push->setDefault(Type() == BS_DEFPUSHBUTTON);
            // lParam is the redraw flag passed by SetButtonStyle.
            if (lParam)
                widget->update();
            return 0;
        case BM_CLICK:
            // A disabled button ignores a programmatic click, as it would a real one.
            if (widget->isEnabled())
                Clicked();
            return 0;
        case BM_SETIMAGE: {
            HBITMAP old = bitmap;
            bitmap = reinterpret_cast<HBITMAP>(lParam);
            // The icon changes only when the handle has an image and the widget is a button; a
            // group box just records the handle.
            if (QImage* img = Platform::GetBitmapImage(bitmap))
                if (QAbstractButton* b = Button())
                    b->setIcon(QPixmap::fromImage(*img)), b->setIconSize(img->size());
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_SETTEXT:
            text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
            if (QAbstractButton* b = Button()) {
                b->setText(Platform::ToQString(text));
                // setText with an ampersand would install a Qt mnemonic shortcut, so it is cleared
                // again after every text change.
                b->setShortcut(QKeySequence());
            } else if (auto* g = qobject_cast<QGroupBox*>(widget))
                g->setTitle(Platform::ToQString(text));
            return TRUE;
        default: handled = false; return 0;
        }
    }
};

} // namespace

HWND__* Platform::Win::NewButtonWindow() { return new ButtonWindow; }

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_BUTTON, caption, style, rect, parent, id);
}

// SendMessage is not const, hence the const_cast in the const getters.
int CButton::GetCheck() const { return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
// Reads the low word of the window style directly, without a message.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }

HBITMAP CButton::SetBitmap(HBITMAP bitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, 0, reinterpret_cast<LPARAM>(bitmap)));
}
