#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qiv::test {

class DataFixture;

// What another user does to one record of a table: posts a new value of one field, or deletes
// the record (field left empty).
struct OtherUserEdit
{
    QString table;
    QString keyField;
    QVariant key;
    QString field;
    QVariant value;
};

// Runs this test program again as a second program on the fixture's database: it opens the table
// on a connection of its own, moves to the record with the key and posts the edit through the
// dataset, then ends. Returns an empty text when the edit was posted, else what the child wrote
// (its error, or that it did not end within a minute).
QString runOtherUser(const QString &driver, const DataFixture &db, const OtherUserEdit &edit);

// Called first in the initTestCase() of a test that uses runOtherUser: in the program that
// runOtherUser started, makes the edit and ends the program; elsewhere does nothing.
void actAsOtherUserWhenAsked();

} // namespace qiv::test
