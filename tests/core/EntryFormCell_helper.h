#pragma once

#include "core/TTableCell.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::test {

class EditFixture;

// A table cell over one table of the edit fixture, for the tests of its generated entry form: it
// records the events it is asked to run, and shows the result layout when told to.
class EntryFormCell : public TTableCell
{
public:
    EntryFormCell(EditFixture &fixture, const QString &table) : m_fixture(fixture), m_table(table) {}
    TDataSet *CreateDataset() override;
    void ExecuteEvent(const QString &AName) override { events << AName; }
    bool showsResultLayout() const override { return result; }

    // A property per field of the open table, with the editor class given for it (the last one
    // for the fields beyond the list) and the title as display label.
    void describeFields(const QStringList &editClasses, const QStringList &titles);

    QStringList events;
    bool result = false;

private:
    EditFixture &m_fixture;
    QString m_table;
};

} // namespace qiv::test
