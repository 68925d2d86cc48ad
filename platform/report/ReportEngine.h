#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportLayout.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

class TDataSet;

namespace qiv::report {

// Evaluates an expression of the system's expression language over a dataset's current record
// (nullptr: none) and gives its value as text; raises Exception with the reason.
using ExpressionEvaluator = std::function<QString(const QString &expression, TDataSet *dataSet)>;

// The picture that a picture object names by its file (a plain file only), null when it names a
// field of the records, no file or no readable picture.
QImage filePictureOf(const ReportObject &object);

// Prepares a layout over its datasets into pages. Memo texts hold [parts]: ["Field"] is a field of
// the band's dataset, [Name] a report variable, [Page#] and [TotalPages#] the page number and
// count, [SUM(x)] the sum of x over the data rows printed within the footer's scope (page, group,
// detail list or whole report), anything else an expression for the evaluator.
// Each dataset's cursor is where it was when prepare() returns, however it returns.
class ReportEngine
{
public:
    // A name layouts give their bands; a null dataset delivers no rows.
    void addDataSource(const QString &name, TDataSet *dataSet, bool currentRecordOnly = false);
    // Report variables by name (any case), as text.
    void setVariables(const QList<QPair<QString, QString>> &variables) { m_variables = variables; }
    void setEvaluator(ExpressionEvaluator evaluator) { m_evaluator = std::move(evaluator); }

    // Raises EReportError when a band names a dataset or a memo a field that does not exist, or
    // an expression fails.
    PreparedReport prepare(const ReportLayout &layout) const;

    struct Source
    {
        QString name;
        QPointer<TDataSet> dataSet;
        bool currentRecordOnly = false;
    };
    // The source of that name (any case), or nullptr.
    const Source *findSource(const QString &name) const;
    const QList<QPair<QString, QString>> &variables() const { return m_variables; }
    const ExpressionEvaluator &evaluator() const { return m_evaluator; }

private:
    QList<Source> m_sources;
    QList<QPair<QString, QString>> m_variables;
    ExpressionEvaluator m_evaluator;
};

// Splits memo text into its literal runs and [parts]; a part's brackets may nest and hold
// quoted texts with brackets. An unclosed "[" is literal text.
struct MemoPart
{
    bool expression = false;
    QString text;
};
QList<MemoPart> splitMemoText(const QString &text);

} // namespace qiv::report
