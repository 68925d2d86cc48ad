#pragma once

#include "platform/data/TDataSet.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <optional>


namespace qiv::sheet {

class Workbook;
class Worksheet;
struct CellAddress;

// Fills a workbook template from datasets and named values. A cell's text may hold:
//   #{Dataset.Field}   the field of the dataset's current record (in a repeated range, of the
//                      range's record);
//   #{=Name}           a named value;
//   #{each Dataset}    (or #{each Dataset 3}) the cell's row (and the rows below it, three in
//                      all) repeat once per record of the dataset; no records remove them.
// A cell that holds one placeholder and nothing else takes the value's type (a number stays a
// number); otherwise the values are put into the text. Datasets are found by their component
// name through the lookup; a name it does not know fills nothing and leaves a note. Datasets are
// opened when closed, left open, and put back on the record they were on.
class TemplateFiller
{
public:
    struct Sources
    {
        std::function<TDataSet *(const QString &name)> dataSet;
        // A named value, or nothing when no value has the name.
        std::function<std::optional<QVariant>(const QString &name)> value;
    };

    explicit TemplateFiller(Sources sources);

    // One copy of the first sheet per record of the dataset, each filled with its record and
    // named after the field's value.
    void setPages(TDataSet *dataSet, const QString &fieldName);

    // ESheetError for a template that cannot be filled (an unknown field, a marker that does not
    // read, ranges that overlap), naming the cell.
    void fill(Workbook &book);
    // What the fill had to pass over (datasets the lookup did not know), one line each.
    QStringList notes() const { return m_notes; }

private:
    void fillSheet(Worksheet &sheet);
    void fillRows(Worksheet &sheet, int first, int last);
    QVariant valueOf(const QString &placeholder, const CellAddress &at);
    TDataSet *findDataSet(const QString &name);
    // The number of records, walking them; the dataset goes back to where it was.
    int recordCount(TDataSet &dataSet);

    Sources m_sources;
    QPointer<TDataSet> m_pageDataSet;
    QString m_pageField;
    QStringList m_notes;
};

} // namespace qiv::sheet
