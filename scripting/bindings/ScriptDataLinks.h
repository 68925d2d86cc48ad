#pragma once

#include "platform/widgets/db/TDBLookupControl.h"
#include "platform/widgets/db/TDBNavigator.h"

#include <QtCore/QObject>

// The lookup controls' and the navigator's data links that a script makes (TDataSourceLink.Create,
// TListSourceLink.Create, TNavDataLink.Create(Nav)): the links are no objects of the component
// model, so scripts hold them through these owners. A lookup link made on its own serves no
// control; a navigator's link serves the navigator it was made for.
class TScriptDataSourceLink : public QObject
{
    Q_OBJECT

public:
    explicit TScriptDataSourceLink(QObject *parent = nullptr) : QObject(parent) {}
    TDataSourceLink &link() { return m_link; }

private:
    TDataSourceLink m_link;
};

class TScriptListSourceLink : public QObject
{
    Q_OBJECT

public:
    explicit TScriptListSourceLink(QObject *parent = nullptr) : QObject(parent) {}
    TListSourceLink &link() { return m_link; }

private:
    TListSourceLink m_link;
};

class TScriptNavDataLink : public QObject
{
    Q_OBJECT

public:
    explicit TScriptNavDataLink(TDBNavigator *navigator, QObject *parent = nullptr)
        : QObject(parent), m_link(navigator)
    {
    }
    TNavDataLink &link() { return m_link; }

private:
    TNavDataLink m_link;
};
