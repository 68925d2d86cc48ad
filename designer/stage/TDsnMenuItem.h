#pragma once

#include <QtCore/QString>
#include <QtGui/QAction>

// A property item of the design popup menu: the property it sets and the common value of the
// selection when the menu popped up. A click works from these, after the popup has returned.
class TDsnMenuItem : public QAction
{
    Q_OBJECT

public:
    explicit TDsnMenuItem(const QString &caption, QObject *parent = nullptr) : QAction(caption, parent) {}

    QString PropName;
    QString Value;
};
