#pragma once

#include <QtCore/QFlags>
#include <QtCore/QObject>

// The browse grid's OptionsEh as layouts and the inspector see them: a set whose members are named
// as TDBGridEh::TDBGridEhOption names them, member k being bit k (the grid keeps the bits as an
// integer). TDBGridEh.cpp checks that the two lists agree.
namespace DBGridEhOptions {
Q_NAMESPACE

enum TDBGridEhOption {
    dghFixed3D = 1 << 0,
    dghFrozen3D = 1 << 1,
    dghFooter3D = 1 << 2,
    dghData3D = 1 << 3,
    dghResizeWholeRightPart = 1 << 4,
    dghHighlightFocus = 1 << 5,
    dghClearSelection = 1 << 6,
    dghFitRowHeightToText = 1 << 7,
    dghAutoSortMarking = 1 << 8,
    dghMultiSortMarking = 1 << 9,
    dghEnterAsTab = 1 << 10,
    dghTraceColSizing = 1 << 11,
    dghIncSearch = 1 << 12,
    dghPreferIncSearch = 1 << 13,
    dghRowHighlight = 1 << 14,
    dghDblClickOptimizeColWidth = 1 << 15
};
Q_DECLARE_FLAGS(TDBGridEhOptions, TDBGridEhOption)
Q_FLAG_NS(TDBGridEhOptions)

} // namespace DBGridEhOptions

Q_DECLARE_OPERATORS_FOR_FLAGS(DBGridEhOptions::TDBGridEhOptions)
