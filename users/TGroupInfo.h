#pragma once

#include <QtCore/QString>

// The payload of one node of a user tree: a row of the user table as the dialogs carry it.
struct TGroupInfo
{
    int GID = 0;
    int GType = 0;
    QString GroupName;
    int ParentGID = -1;
};

// One step of a workflow as the designer keeps it until it writes the flow table; a new one is
// all empty, zero and false. The marks say which statement the step needs at the next save.
struct TLinkObject
{
    QString LinkName;
    QString LinkDescript;
    int LinkID = 0;
    int LinkCellID = 0;
    QString PrevLinkStr;
    QString NextLinkStr;
    QString LinkUser;
    QString LinkAdditUser;
    bool IsNew = false;
    bool IsModified = false;
    bool IsDeleted = false;
};
