/*
 * Shows a boolean as one of two configurable texts and reads such texts back. SetDisplayValues
 * splits the pair once, and both directions then use the two halves. Written text is tried against
 * these halves first and goes to the general conversion only when neither fits.
 */
#include "platform/data/TBooleanField.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/Values.h"

using namespace qiv::data;

TBooleanField::TBooleanField(QObject *AOwner) : TField(AOwner)
{
    SetDataTypeInternal(ftBoolean);
    SetDisplayValues(QStringLiteral("True;False"));
}

void TBooleanField::SetDisplayValues(const QString &values)
{
    m_displayValues = values;
    // Only the first separator counts: "Yes;No;Maybe" gives "Yes" and "No;Maybe". Without one, the
    // whole string stands for true and false shows as empty.
    const qsizetype sep = values.indexOf(QLatin1Char(';'));
    m_textTrue = sep < 0 ? values : values.left(sep);
    m_textFalse = sep < 0 ? QString() : values.mid(sep + 1);
}

QString TBooleanField::GetAsString() const
{
    const QVariant v = GetAsVariant();
    // Null must be caught here, or it would show as one of the two texts.
    if (isNull(v))
        return QString();
    return GetAsBoolean() ? m_textTrue : m_textFalse;
}

QString TBooleanField::FormatText(bool display) const
{
    Q_UNUSED(display);
    return GetAsString();
}

void TBooleanField::SetAsStringValue(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        Clear();
        return;
    }
    // The written text must be the beginning of the candidate, not the reverse: "t" fits "True",
    // "Truest" does not.
    const auto startsOf = [&](const QString &candidate) {
        return !candidate.isEmpty() && candidate.startsWith(text, Qt::CaseInsensitive);
    };
    // True is tried first and wins a tie: with "Yes;Yep", writing "ye" stores true.
    if (startsOf(m_textTrue)) {
        SetVarValue(true);
        return;
    }
    if (startsOf(m_textFalse)) {
        SetVarValue(false);
        return;
    }
    bool ok = false;
    const QVariant b = convertTo(text, ftBoolean, &ok);
    if (!ok)
        throw EDatabaseError(msg::invalidValue(text, DisplayName(), QStringLiteral("逻辑值")));
    SetVarValue(b);
}
