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
// the current grid (for Filter), the workflow position, the cells the run forms published and the
// query that the SQL, workflow and user functions share.
class StdLibraryState
{
public:
    StdLibraryState();
    ~StdLibraryState();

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
    // The cell the data-entry form showed last and the detail cell the master/detail form selected
    // last: the forms set them when they show, nothing clears them, a freed cell leaves them empty.
    QPointer<TCustomDBCell> currentEntryCell;
    QPointer<TCustomDBCell> currentDetailCell;
    // How RecordLocate finds the record in the entry cell's dataset; the node forms' library sets
    // its find dialog's locate here (which tells the user when nothing matches). Unset, the
    // dataset's own Locate moves silently.
    std::function<void(TDataSet *, const QString &fieldName, const QVariant &value)> locateRecord;

private:
    QPointer<TQuery> m_libraryQuery;
};

StdLibraryState &stdLibraryState();

} // namespace qiv::expr
