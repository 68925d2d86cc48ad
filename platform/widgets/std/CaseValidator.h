#pragma once

#include <QtGui/QValidator>

// Turns letters into one case as they arrive in an edit, typed or pasted (an edit's or a combo
// box's CharCase of upper or lower case).
class CaseValidator : public QValidator
{
public:
    CaseValidator(bool upper, QObject *parent) : QValidator(parent), m_upper(upper) {}
    State validate(QString &input, int &) const override;

private:
    bool m_upper;
};
