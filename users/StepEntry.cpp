/*
 * Checks what was typed for a workflow step in a fixed order, number, name, then users, and
 * returns the first fault with its message, or nothing when all is in order.
 */
#include "users/StepEntry.h"

#include <climits>

namespace qiv::users {

int stepNumberValue(const QString &stepNumber)
{
    bool ok = false;
    const qlonglong value = stepNumber.toLongLong(&ok);
    // toLongLong() also accepts signs and surrounding spaces; this loop refuses "+5" and " 5".
    for (const QChar c : stepNumber)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    // 2147483648 fits the 64-bit value but exceeds INT_MAX, so it gives -1.
    return ok && value >= 1 && value <= INT_MAX ? int(value) : -1;
}

std::optional<StepEntryFault> checkStepEntry(const QString &stepNumber, const QString &name, int userCount)
{
    if (stepNumber.isEmpty())
        return StepEntryFault{StepEntryFault::StepNumber, QStringLiteral("请给所编辑的环节指定一个步骤编号。")};
    if (stepNumberValue(stepNumber) == -1) {
        // "00" gets the message about zero, "12a" the one about the range; empty text was answered
        // above.
        bool allZero = true;
        for (const QChar c : stepNumber)
            allZero = allZero && c == QLatin1Char('0');
        return StepEntryFault{StepEntryFault::StepNumber,
                              allZero ? QStringLiteral("0不是一个有效的步骤编号。")
                                      : QStringLiteral("“%1”不是一个有效的步骤编号：步骤编号应在1到%2之间。")
                                            .arg(stepNumber)
                                            .arg(INT_MAX)};
    }
    if (name.isEmpty())
        return StepEntryFault{StepEntryFault::Name, QStringLiteral("请给所编辑的环节指定一个名称。")};
    if (userCount == 0)
        return StepEntryFault{StepEntryFault::Users, QStringLiteral("请给所编辑的环节指定用户。")};
    return std::nullopt;
}

} // namespace qiv::users
