#pragma once

#include "tests/core/NodeTable_helper.h"

#include "core/TTableCell.h"
#include "core/TUserDefinedCell.h"

#include <QtCore/QStringList>

#include <memory>

class TCustomDBCell;

namespace qiv::test {

// The node forms' surroundings for their tests: the platform database of the node table fixture
// with a table of goods and one of people, the whole script API, and the script functions the
// forms' scripts use (Trace, Key, SetKey, setPyText, getPyText). Made in init, gone in cleanup.
class UserFormsFixture
{
public:
    UserFormsFixture();
    ~UserFormsFixture();

    // What the scripts traced, in order.
    static QStringList &trace();
    // Gives the cell an event with the body between begin and end.
    static void addEvent(TCustomDBCell &cell, const QString &name, const QString &body);
    QString scalar(const QString &sql) const;

private:
    std::unique_ptr<NodeTableFixture> m_nodes;
};

// Registers what every program of these tests needs once: classes, layouts, the node forms.
void initUserFormsTestCase();

} // namespace qiv::test

// A user-defined cell that records every event it is asked to run, then runs it.
class TRecordingUserCell : public TUserDefinedCell
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TRecordingUserCell(QObject *parent = nullptr) : TUserDefinedCell(parent) {}
    void ExecuteEvent(const QString &AName) override
    {
        events << AName;
        TUserDefinedCell::ExecuteEvent(AName);
    }
    QStringList events;
};
