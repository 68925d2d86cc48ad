#pragma once

#include "platform/data/TFieldDataLink.h"

#include <QtCore/QObject>

// A field data link that a script makes (TFieldDataLink.Create): the link itself is no object of
// the component model, so scripts hold it through this owner. The link serves the control given
// as its Control, follows the dataset of its data source and fires the script's handlers.
class TScriptFieldDataLink : public QObject
{
    Q_OBJECT

public:
    explicit TScriptFieldDataLink(QObject *parent = nullptr) : QObject(parent) {}

    TFieldDataLink &link() { return m_link; }

private:
    TFieldDataLink m_link;
};
