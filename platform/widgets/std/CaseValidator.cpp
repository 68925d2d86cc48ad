/*
 * Recases the whole text on each validation and never refuses it.
 */
#include "platform/widgets/std/CaseValidator.h"

QValidator::State CaseValidator::validate(QString &input, int &) const
{
    input = m_upper ? input.toUpper() : input.toLower();
    return Acceptable;
}
