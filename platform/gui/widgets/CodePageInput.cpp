/*
 * Keeps line-edit text storable as Windows-1252. HeldText swaps each character outside that code
 * page for '?'. CodePageValidator applies it only to the stretch that differs from the text it
 * last accepted, so unchanged text is not rewritten. While m_program is set, input passes as it
 * is. m_accepted is mutable because validate is const.
 */
#include "platform/gui/widgets/CodePageInput_p.h"

#include "platform/core/CodePage.h"

namespace Platform::Win {

QString HeldText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid surrogate pair becomes a single '?'; a lone surrogate also becomes '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += QLatin1Char('?');
            ++i;
        } else if (c.isSurrogate() || !CodePage::IsAnsiCharacter(c.unicode())) {
            out += QLatin1Char('?');
        } else {
            out += c;
        }
    }
    return out;
}

QValidator::State CodePageValidator::validate(QString& input, int& pos) const
{
    if (m_program) {
        m_accepted = input;
    } else {
        // The changed middle between what stays in front and behind, never
        // cutting a surrogate pair.
        const QString& before = m_accepted;
        // Example: accepted "ab", input "aXb": front stops at 1, back stops at 1, so only "X" is
        // filtered. The bounds keep front and back from overlapping, and each steps back one unit
        // rather than split a surrogate pair.
        qsizetype front = 0;
        while (front < before.size() && front < input.size() && before.at(front) == input.at(front))
            ++front;
        if (front > 0 && input.at(front - 1).isHighSurrogate())
            --front;
        qsizetype back = 0;
        while (back < before.size() - front && back < input.size() - front &&
               before.at(before.size() - 1 - back) == input.at(input.size() - 1 - back))
            ++back;
        if (back > 0 && input.at(input.size() - back).isLowSurrogate())
            --back;
        const QString changed = input.mid(front, input.size() - front - back);
        const QString held = HeldText(changed);
        if (held != changed) {
            // The cursor follows the replacement. With accepted "a", input "a" plus an emoji (3
            // units) and pos 3, the pair becomes "?", so pos drops to 2; a cursor inside the
            // changed stretch moves to its end.
            if (pos >= front + changed.size())
                pos += static_cast<int>(held.size() - changed.size());
            else if (pos > front)
                pos = static_cast<int>(front + held.size());
            input = input.left(front) + held + input.right(back);
        }
    }
    // Checked after the replacement, so a '?' standing for a foreign character makes digits-only
    // input Invalid. Outside m_program, m_accepted then keeps the text accepted before.
    if (m_digitsOnly)
        for (QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
    m_accepted = input;
    return Acceptable;
}

} // namespace Platform::Win
