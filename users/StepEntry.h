#pragma once

#include <QtCore/QString>

#include <optional>

namespace qiv::users {

// The checks of the step editor's "确定", in their order. A step number is 1 to the largest
// integer: zero in any spelling ("0", "00") and a number too large to hold are refused, never
// stored as another value.
struct StepEntryFault
{
    enum Field { StepNumber, Name, Users };
    Field field;
    QString message;
};

std::optional<StepEntryFault> checkStepEntry(const QString &stepNumber, const QString &name, int userCount);
// The number of a step number that passed the checks; -1 for any other text.
int stepNumberValue(const QString &stepNumber);

} // namespace qiv::users
