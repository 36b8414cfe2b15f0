/*
 * Puts Windows edit controls on Qt. A single-line edit is a QLineEdit with a CodePageValidator,
 * and an ES_MULTILINE edit is a TextEditWidget (a QPlainTextEdit) that runs typed, composed,
 * pasted and dropped text through HeldText. EditWindow keeps the text limit and applies the style
 * bits in Apply. After every change it calls Changed, which enforces the limit or case style and
 * sends EN_UPDATE, then EN_CHANGE. Multi-line text is stored with "\n" but read and written with
 * "\r\n". The CEdit methods only send EM_ messages.
 */
#include "platform/gui/widgets/CEdit.h"

#include "platform/gui/kernel/WindowImpl_p.h"
#include "platform/gui/widgets/CodePageInput_p.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <cstring>

namespace {

using namespace Platform::Win;

// EM_LIMITTEXT with 0 restores this value.
constexpr int kDefaultLimit = 30000;

// The multi-line edit takes from the user only what 1252 holds, as the line
// edit's validator does for it: keys, input methods, paste and drop.
class TextEditWidget : public WndWidget<QPlainTextEdit> {
public:
    using WndWidget<QPlainTextEdit>::WndWidget;

protected:
    // The dialog manager selects the whole text of an edit it tabs into, a
    // multi-line one too; the line edit does so by itself.
    void focusInEvent(QFocusEvent* e) override
    {
        WndWidget<QPlainTextEdit>::focusInEvent(e);
        // The base handler runs first so the cursor is placed before the whole text is selected.
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
            selectAll();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // When HeldText leaves the typed text unchanged, the event passes as it is. Otherwise a
        // copy carrying HeldText's result goes to the base, and its acceptance is copied back.
        const QString held = HeldText(e->text());
        if (held == e->text()) {
            WndWidget<QPlainTextEdit>::keyPressEvent(e);
            return;
        }
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                       e->nativeModifiers(), held, e->isAutoRepeat(), static_cast<quint16>(e->count()));
        WndWidget<QPlainTextEdit>::keyPressEvent(&copy);
        e->setAccepted(copy.isAccepted());
    }
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        const QString held = HeldText(e->commitString());
        if (held == e->commitString()) {
            WndWidget<QPlainTextEdit>::inputMethodEvent(e);
            return;
        }
        // The copy keeps the preedit and its attributes and replaces only the committed string.
        QInputMethodEvent copy(e->preeditString(), e->attributes());
        copy.setCommitString(held, e->replacementStart(), e->replacementLength());
        WndWidget<QPlainTextEdit>::inputMethodEvent(&copy);
        e->setAccepted(copy.isAccepted());
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        // Non-text data, and a null source, pass to the base unchanged.
        if (source == nullptr || !source->hasText()) {
            WndWidget<QPlainTextEdit>::insertFromMimeData(source);
            return;
        }
        QMimeData held;
        held.setText(HeldText(source->text()));
        WndWidget<QPlainTextEdit>::insertFromMimeData(&held);
    }
};

struct EditWindow : HWND__ {
    int limit = kDefaultLimit;
    bool settingText = false;

    bool Multi() const { return (style & ES_MULTILINE) != 0; }
    bool QtPaints() const override { return true; }
    CWnd* MakeWrapper() override { return new CEdit; }
    QLineEdit* Line() const { return qobject_cast<QLineEdit*>(widget); }
    QPlainTextEdit* Text() const { return qobject_cast<QPlainTextEdit*>(widget); }
    // Only the line edit has a validator; a multi-line edit gives null.
    CodePageValidator* Filter() const
    {
        QLineEdit* l = Line();
        return l != nullptr ? dynamic_cast<CodePageValidator*>(const_cast<QValidator*>(l->validator())) : nullptr;
    }

    QString Get() const
    {
        if (QLineEdit* l = Line())
            return l->text();
        // Newlines become "\r\n" so lengths and offsets match the Windows text. Example: "a\nb" is
        // read as "a\r\nb", length 4.
        QString t = Text()->toPlainText();
        t.replace("\n", "\r\n");
        return t;
    }

    void Set(const CString& value)
    {
        QString t = Platform::ToQString(value);
        if (QLineEdit* l = Line()) {
            CodePageValidator::ProgramChange program(Filter());
            l->setText(t);
        } else {
            t.replace("\r\n", "\n");
            Text()->setPlainText(t);
        }
    }

    void Apply()
    {
        if (QLineEdit* l = Line()) {
            // A frame is drawn for WS_BORDER or either edge style.
            l->setFrame((style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
            l->setReadOnly(style & ES_READONLY);
            l->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
            Qt::Alignment a = (style & ES_CENTER) ? Qt::AlignHCenter : (style & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
            l->setAlignment(a | Qt::AlignVCenter);
            l->setMaxLength(limit);
            if (CodePageValidator* filter = Filter())
                filter->SetDigitsOnly((style & ES_NUMBER) != 0);
        } else if (QPlainTextEdit* t = Text()) {
            t->setReadOnly(style & ES_READONLY);
            t->setFrameStyle((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
            t->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            t->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            // Lines wrap at the widget width unless horizontal scrolling is asked for.
            t->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            // Tab moves the focus instead of inserting a tab character.
            t->setTabChangesFocus(true);
        }
    }

    void Changed()
    {
        if (QPlainTextEdit* t = Text()) {
            // The multi-line editor has no length limit of its own.
            if (t->toPlainText().size() > limit) {
                QString s = t->toPlainText().left(limit);
                QSignalBlocker block(t);
                t->setPlainText(s);
                t->moveCursor(QTextCursor::End);
            }
        } else if ((style & (ES_UPPERCASE | ES_LOWERCASE)) && Line()) {
            QLineEdit* l = Line();
            QString s = (style & ES_UPPERCASE) ? l->text().toUpper() : l->text().toLower();
            // The text is set again only when the case actually changes it, and the cursor goes
            // back to where it was.
            if (s != l->text()) {
                int pos = l->cursorPosition();
                QSignalBlocker block(l);
                // What the case makes of a typed character is the user's text.
                l->setText(s);
                l->setCursorPosition(pos);
            }
        }
        // EN_UPDATE's handler may destroy the edit, so EN_CHANGE is sent only if it is still live.
        NotifyParent(this, EN_UPDATE);
        if (IsLive(this))
            NotifyParent(this, EN_CHANGE);
    }

    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        HWND self = this;
        QWidget* w = nullptr;
        QString initial = Platform::ToQString(text);
        if (Multi()) {
            auto* t = new TextEditWidget(this, parentWidget);
            initial.replace("\r\n", "\n");
            t->setPlainText(initial);
            QObject::connect(t, &QPlainTextEdit::textChanged, t, [self] {
                if (IsLive(self))
                    static_cast<EditWindow*>(self)->Changed();
            });
            w = t;
        } else {
            auto* l = new WndWidget<QLineEdit>(this, initial, parentWidget);
            auto* filter = new CodePageValidator(l);
            {
                CodePageValidator::ProgramChange program(filter);
                QString accepted = initial;
                int pos = 0;
                filter->validate(accepted, pos);
            }
            l->setValidator(filter);
            QObject::connect(l, &QLineEdit::textChanged, l, [self] {
                if (IsLive(self))
                    static_cast<EditWindow*>(self)->Changed();
            });
            w = l;
        }
        // widget must be set before Apply, which reaches the Qt widget through Line() and Text().
        widget = w;
        Apply();
        return w;
    }

    void StyleChanged() override
    {
        if (widget)
            Apply();
    }

    void Selection(int& start, int& end) const
    {
        if (QLineEdit* l = Line()) {
            if (l->hasSelectedText()) {
                start = l->selectionStart();
                // The end is the start plus the selected length, so it is correct whichever way
                // the user dragged.
                end = start + static_cast<int>(l->selectedText().size());
            } else {
                // Without a selection both ends are at the cursor.
                start = end = l->cursorPosition();
            }
        } else {
            QTextCursor c = Text()->textCursor();
            start = c.selectionStart();
            end = c.selectionEnd();
        }
    }

    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        handled = true;
        switch (message) {
        case WM_SETTEXT:
            text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
            Set(text);
            return TRUE;
        // What the user put in holds only 1252; the rest is the program's own text.
        case WM_GETTEXT: return Platform::Win::CopyTextOut(Platform::FromShownQString(Get()), wParam, lParam);
        case WM_GETTEXTLENGTH: return Platform::FromShownQString(Get()).GetLength();
        case EM_GETSEL: {
            int s = 0, e = 0;
            Selection(s, e);
            // The pointer forms return full values. The packed return keeps only 16 bits of each
            // end.
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e);
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s), static_cast<WORD>(e)));
        }
        case EM_SETSEL: {
            // wParam goes through intptr_t so that a start of -1 is seen as negative and removes
            // the selection.
            int s = static_cast<int>(static_cast<std::intptr_t>(wParam));
            int e = static_cast<int>(lParam);
            int len = static_cast<int>(Get().size());
            if (QLineEdit* l = Line()) {
                len = static_cast<int>(l->text().size());
                if (s < 0) {
                    l->deselect();
                    return 0;
                }
                // An end below 0 or past the text means the end of the text. Example: "hello" with
                // SetSel(1, -1) selects from 1 to 5.
                if (e < 0 || e > len)
                    e = len;
                s = std::min(s, len);
                l->setSelection(s, e - s);
            } else {
                QTextCursor c = Text()->textCursor();
                len = static_cast<int>(Text()->toPlainText().size());
                if (s < 0) {
                    c.clearSelection();
                } else {
                    if (e < 0 || e > len)
                        e = len;
                    c.setPosition(std::min(s, len));
                    c.setPosition(e, QTextCursor::KeepAnchor);
                }
                Text()->setTextCursor(c);
            }
            return 0;
        }
        case EM_REPLACESEL: {
            QString t = Platform::ToQString(lParam ? reinterpret_cast<LPCTSTR>(lParam) : "");
            if (QLineEdit* l = Line()) {
                // Replacement text from the program is inserted as a program change for the
                // validator.
                CodePageValidator::ProgramChange program(Filter());
                l->insert(t);
            } else {
                // Inserted "\r\n" pairs become the widget's "\n".
                Text()->insertPlainText(t.replace("\r\n", "\n"));
            }
            return 0;
        }
        case EM_LIMITTEXT:
            // 0 restores the default and other values are capped. The multi-line limit takes
            // effect at the next change, through Changed.
            limit = wParam == 0 ? kDefaultLimit : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
            if (QLineEdit* l = Line())
                l->setMaxLength(limit);
            return 0;
        case EM_GETLIMITTEXT: return limit;
        case EM_SETREADONLY:
            if (wParam)
                style |= ES_READONLY;
            else
                style &= ~ES_READONLY;
            // Apply makes the new read-only bit reach the Qt widget.
            Apply();
            return TRUE;
        case WM_SETFOCUS:
            NotifyParent(this, EN_SETFOCUS);
            // After the notification, handled is false so the default focus processing still runs.
            handled = false;
            return 0;
        case WM_KILLFOCUS:
            NotifyParent(this, EN_KILLFOCUS);
            handled = false;
            return 0;
        default: handled = false; return 0;
        }
    }
};

} // namespace

HWND__* Platform::Win::NewEditWindow() { return new EditWindow; }

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_EDIT, "", style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL)
{
    // start goes through intptr_t so -1 reaches EM_SETSEL as a negative value.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(start)), end);
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    // Passing both pointers gets the full ends rather than the 16-bit packed ones.
    const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

DWORD CEdit::GetSel() const { return static_cast<DWORD>(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL)); }

void CEdit::ReplaceSel(LPCTSTR text, BOOL) { SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)); }
void CEdit::SetLimitText(UINT maxChars) { SendMessage(EM_LIMITTEXT, maxChars); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(const_cast<CEdit*>(this)->SendMessage(EM_GETLIMITTEXT)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); }
