#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QObject;
class TCustomDBCell;
class TDBManQuery;
class TDataSet;
class TParam;
class TParameter;
class TQuery;

// The lookup queries of generated entry forms and the small query helpers of the cells.

// A lookup query on the database, owned by AOwner (the form) and used by the cell's form: named
// "ADataSet" and a number that no other component of AOwner has, Tag 1, listed until the cell's
// FreeFields or its owner frees it. It is refreshed at once (see RefreshLookupQuery), so it is
// open unless the parameter dialog was cancelled. Raises EDatabaseError for a text that is not one
// query that only reads, and for errors of the database.
TDBManQuery *CreateLookupQuery(TCustomDBCell *ACell, const QString &ADatabaseName, const QString &ASQL,
                               QObject *AOwner);
// The distinct pairs of result field and search field of a table, result field first. The names
// are trimmed and quoted as the database writes them, so a blank, a quote, a keyword or Chinese
// text in a name is still that name.
TDBManQuery *CreateKeyValueLookupQuery(TCustomDBCell *ACell, const QString &ADatabaseName, const QString &ATableName,
                                       QObject *AOwner, const QString &ASearchField, const QString &AResultField);
// Reads the lookup query again. When its SQL has parameters they are asked through the query
// cells' parameter dialog, where expressions may refer to the current record of ADataSet (may be
// nullptr); a cancelled dialog leaves the query as it was. The query opens read-only; a text that
// is not one query that only reads is refused before anything is asked.
void RefreshLookupQuery(TDataSet *ADataSet, TQuery *ALookupQuery);

// The field names joined by ";" when the dataset has two fields or more; empty otherwise.
QString LookupDisplayFields(TDataSet *ADataSet);
// The data type, and the text as value; an empty text is a null unless the type is a string.
void SetParamValue(TParam *AParam, TFieldType ADataType, const QString &AText);
void SetParamValue(TParameter *AParam, TFieldType ADataType, const QString &AText);
// Whether the table is in the database of that name. Raises EDatabaseError when there is no such
// database or it cannot be opened; a database that was closed is closed again.
bool BdeTableExists(const QString &ADatabaseName, const QString &ATableName);

namespace qiv::core {

// Every lookup query made and not yet freed, oldest first.
QList<QPointer<TDBManQuery>> &lookupQueries();
// Frees the lookup queries of the cell, last first.
void freeLookupQueriesOf(TCustomDBCell *cell);

} // namespace qiv::core
