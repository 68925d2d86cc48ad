/*
 * Holds the state that library functions share in one process-wide object, including a query
 * created on first use and then reused.
 */
#include "expr/StdLibraryState.h"

#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"
#include "platform/data/TQuery.h"

#include <QtCore/QCoreApplication>

namespace qiv::expr {

StdLibraryState::StdLibraryState() = default;

StdLibraryState::~StdLibraryState() = default;

void StdLibraryState::setFilterDataSet(TDataSet *dataSet)
{
    filterDataSet = dataSet;
}

QByteArray StdLibraryState::runForResult(const std::function<void()> &run)
{
    // Without this, a run that sets no result would return the previous text. A nested run clears
    // the outer one's text too.
    resultText.clear();
    run();
    return resultText;
}

TQuery &StdLibraryState::libraryQuery()
{
    if (!m_libraryQuery)
        m_libraryQuery = new TQuery(QCoreApplication::instance());
    // The platform database may be named after the library was first used (tests, a new login).
    if (m_libraryQuery->DatabaseName() != appDatabases().SysDatabaseName) {
        // Closing first keeps a result set of the old database from staying open under the new
        // name.
        m_libraryQuery->Close();
        m_libraryQuery->SetDatabaseName(appDatabases().SysDatabaseName);
    }
    return *m_libraryQuery;
}

StdLibraryState &stdLibraryState()
{
    static StdLibraryState state;
    return state;
}

} // namespace qiv::expr
