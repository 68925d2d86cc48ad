#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

class TFilterExpression;
class TTableCell;

namespace qiv::shell {

// The one way a value enters a filter text: in single quotes, with every quote inside doubled, so
// that no value can end its literal and change what the filter tests.
QString quotedFilterValue(const QString &value);

// A field as a filter names it: the name itself, or in brackets when it holds characters a bare
// name cannot.
QString filterFieldName(const QString &fieldName);

// The condition every row passes that stands in for a comparison whose parameter value is "%".
QString allRowsCondition(const QString &field);

// Replaces each braced part of a record filter (outside quotes) by the value of its expression;
// a string value goes in bare, so a value that carries its own quotes makes a literal. The text is
// trimmed first; an expression that does not parse or evaluate raises its error.
QString ExpandFilterMacros(const QString &text, TFilterExpression &expression);

// Replaces each ":name" outside quotes by the value of that parameter, quoted. A value of "%"
// replaces the whole comparison the parameter stands in (field, operator and parameter, on
// either side) by one every row passes; a parameter that stands in no comparison becomes 1=1.
// Names run over ASCII letters, digits, "_" and characters whose GBK first byte is 143 or more.
QString ExpandFilterParams(const QString &text, const std::function<QString(const QString &name)> &valueOf);

// The filter text of a table cell as its form applies it: braced parts expanded, then the
// parameters asked through the query cells' parameter dialog and filled in. Nothing when the
// user cancelled the dialog. The throwaway query cell that asks is freed on every path.
std::optional<QString> AskFilterParams(TTableCell &cell, TFilterExpression &expression);

} // namespace qiv::shell
