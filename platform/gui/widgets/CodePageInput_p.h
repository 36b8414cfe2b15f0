// What the 8-bit controls take from the user: stored text is Windows-1252, so a
// character that 1252 lacks, typed, pasted, dropped or committed by an input
// method, turns at once into the '?' that will be stored. Text the program puts
// into a control is left as it is (a path from the system is shown by its name).
#pragma once

#include <QString>
#include <QValidator>

namespace Platform::Win {

// The text with '?' for every character (surrogate pairs as one) 1252 lacks.
QString HeldText(const QString& text);

// The filter of a line edit, which passes all its changes through it: only what
// differs from the text it accepted last is filtered; while ProgramChange is
// alive, the program's own text passes as it is.
class CodePageValidator : public QValidator {
public:
    explicit CodePageValidator(QObject* parent) : QValidator(parent) {}
    void SetDigitsOnly(bool on) { m_digitsOnly = on; }
    State validate(QString& input, int& pos) const override;

    class ProgramChange {
    public:
        explicit ProgramChange(CodePageValidator* v) : m_v(v)
        {
            if (m_v != nullptr)
                m_v->m_program = true;
        }
        ~ProgramChange()
        {
            if (m_v != nullptr)
                m_v->m_program = false;
        }
        ProgramChange(const ProgramChange&) = delete;
        ProgramChange& operator=(const ProgramChange&) = delete;

    private:
        CodePageValidator* m_v;
    };

private:
    bool m_digitsOnly = false;
    bool m_program = false;
    mutable QString m_accepted;
};

} // namespace Platform::Win
