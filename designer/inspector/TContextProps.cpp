/*
 * Prepares a popup's property items: Setup splits the offered lines first, because the common
 * names are picked and then ordered by them, and Caption relies on those stored lists.
 */
#include "designer/inspector/TContextProps.h"

#include "designer/inspector/MultiPropRules.h"

void TContextProps::Setup(const QStringList &SelfProps, const QStringList &OutProps, const QList<QObject *> &Targets)
{
    SplitPropList(SelfProps, m_allowed, m_captions);
    CommonPropsOfList(Targets, m_allowed, OutProps, CommonValues, CommonNames);
    OrderByNames(m_allowed, CommonNames, CommonValues);
}

QString TContextProps::Caption(int Index) const
{
    // An index out of range gives an empty name, which CaptionOf looks up like any other.
    return CaptionOf(CommonNames.value(Index), m_allowed, m_captions);
}
