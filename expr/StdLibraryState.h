#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

class TCustomDBCell;
class TDataSet;
class TQuery;

namespace qiv::expr {

// What the function library keeps for the whole process: the footer result text, the dataset of
// the current grid (for Filter), the workflow position, the detail cell and the query that the SQL,
// workflow and user functions share. The fields are the library's own; the libraries above reach
// them through the functions below. The current entry cell is core's CurrentCell.
class StdLibraryState
{
public:
    using RecordLocator = std::function<void(TDataSet *, const QString &fieldName, const QVariant &value)>;

    StdLibraryState();
    ~StdLibraryState();

    // Runs a formula and returns the text its Result call left: empty when it never called Result,
    // never what an earlier formula left.
    QByteArray runForResult(const std::function<void()> &run);
    // The grid whose data went live last names its dataset here; Filter works on it.
    void setFilterDataSet(TDataSet *dataSet);
    // The node forms' library installs its find dialog's locate here for RecordLocate.
    void setRecordLocator(RecordLocator locator) { locateRecord = std::move(locator); }

    // The shared query, on the platform database (SysDatabaseName as it is at each call). Callers
    // close it before they change its SQL; it may be left open after a call. It goes with the
    // application object, while the database objects it names still exist.
    TQuery &libraryQuery();

    QByteArray resultText;
    QPointer<TDataSet> filterDataSet;
    QByteArray currentFlowName;
    int currentLinkId = -1;
    QByteArray currentLinkName;
    int nextLinkId = -1;
    QByteArray nextLinkName;
    // The detail cell the master/detail form selected last; a freed cell leaves it empty.
    QPointer<TCustomDBCell> currentDetailCell;
    // How RecordLocate finds the record in the current cell's dataset (the find dialog's locate
    // tells the user when nothing matches). Unset, the dataset's own Locate moves silently.
    RecordLocator locateRecord;

private:
    QPointer<TQuery> m_libraryQuery;
};

StdLibraryState &stdLibraryState();

} // namespace qiv::expr
