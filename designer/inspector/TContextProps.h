#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

class QObject;

// The property items of one design popup: the stage's offered properties that every selected
// control publishes, with their display captions and common values. Made for one popup.
class TContextProps
{
public:
    void Setup(const QStringList &SelfProps, const QStringList &OutProps, const QList<QObject *> &Targets);
    // The display caption of the common property at the index.
    QString Caption(int Index) const;

    QStringList CommonNames;
    QStringList CommonValues;

private:
    QStringList m_allowed;
    QStringList m_captions;
};
