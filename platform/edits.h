#pragma once

#include <QValidator>

// Makes an edit upper-case what is typed or pasted, with the cursor left where
// it was, before its change handler sees the text.
class TUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        Q_UNUSED(pos);
        input = input.toUpper();
        return Acceptable;
    }
};
