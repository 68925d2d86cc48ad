#pragma once

#include "platform/data/DataSetEvents.h"

#include <QtCore/QString>

#include <exception>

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
    // A deferred error is cleared, shown and raised; nothing happens without one.
    static void abortIfPending();
    // Post failed: the deferred error is cleared and the exception shown.
    static void postFailed(const std::exception &e);
    [[noreturn]] static void abortSilently();
    // Close, open and go back to the record that was current (else the first).
    static void refreshOwnerDataset(TCustomDBCell *cell);
};

} // namespace qiv::core
