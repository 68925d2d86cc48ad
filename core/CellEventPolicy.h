#pragma once

#include "platform/data/DataSetEvents.h"

#include <QtCore/QString>

#include <exception>
#include <functional>

class TCustomDBCell;

namespace qiv::core {

// What a cell dataset does after each of its script events, and the deferred-error handling
// they share. A deferred error set by a plain event waits for the next point that tests it (an
// aborting or raising event, a data event, a post), which then ends its own operation with it.
class CellEventPolicy
{
public:
    // The engine query differs from the other three cell datasets.
    enum Variant { TableOrAdo, EngineQuery };
    enum Kind {
        None,         // no script event
        Plain,        // inherited handling, then the script
        Aborting,     // plain; a deferred error is shown and raised, and cleared
        Raising,      // plain; a deferred error is raised and left set for Post
        RefreshOwner, // no script and no inherited handling: the owner cell's dataset is refreshed
    };

    static Kind kindOf(Variant variant, qiv::data::DataSetEvent event);
    static QString fieldChangeSuffix(Variant variant);
    // Runs the cell's event of that name (none without a cell) and applies the kind to a
    // deferred error that is set afterwards.
    static void run(TCustomDBCell *cell, const QString &name, Kind kind);
    // A deferred error is cleared, shown and raised; nothing happens without one. Where nothing may
    // be raised (inside a TeardownScope, or while an exception unwinds) it is cleared and shown only.
    static void abortIfPending();
    // Post failed: the deferred error is cleared and the exception shown.
    static void postFailed(const std::exception &e);
    [[noreturn]] static void abortSilently();
    // Close, open and go back to the record that was current (else the first).
    static void refreshOwnerDataset(TCustomDBCell *cell);

    // Marks a stretch that must not raise: a destructor or a guard's end that closes datasets,
    // frees cells or lets controls catch up. A deferred error met there is shown once and cleared,
    // and the closing goes on to its end; scopes nest.
    class TeardownScope
    {
    public:
        TeardownScope() { ++s_teardownDepth; }
        ~TeardownScope() { --s_teardownDepth; }
        TeardownScope(const TeardownScope &) = delete;
        TeardownScope &operator=(const TeardownScope &) = delete;
    };
    static bool inTeardown();

private:
    static inline int s_teardownDepth = 0;
};

// Runs f inside a TeardownScope where no exception may leave (a destructor): whatever f raises
// besides a deferred script error (shown already) is shown once in the error box, and f's caller
// goes on.
void endWithoutRaising(const std::function<void()> &f);

} // namespace qiv::core
