/*
 * Generates the dataset event enum and its count from one table, so that adding a row updates
 * both. QIV_DATASET_EVENTS takes the name of a two-parameter macro and applies it to each row; the
 * user defines that macro just before, picks the parameters it needs, and undefines it afterwards.
 * dataSetEventName relies on the same expansion order to turn an enum value back into text.
 */
#pragma once

#include <QtCore/QString>

// The dataset events, one row each: name and handler kind (Notify: TDataSetNotifyEvent, Error:
// TDataSetErrorEvent, Filter: TFilterRecordEvent). TDataSet's handler members, its Do... hooks
// and the names the cells route to scripts all derive from this table, in this order.
#define QIV_DATASET_EVENTS(X)                                                                     \
    X(BeforeOpen, Notify)                                                                         \
    X(AfterOpen, Notify)                                                                          \
    X(BeforeClose, Notify)                                                                        \
    X(AfterClose, Notify)                                                                         \
    X(BeforeInsert, Notify)                                                                       \
    X(AfterInsert, Notify)                                                                        \
    X(BeforeEdit, Notify)                                                                         \
    X(AfterEdit, Notify)                                                                          \
    X(BeforePost, Notify)                                                                         \
    X(AfterPost, Notify)                                                                          \
    X(BeforeCancel, Notify)                                                                       \
    X(AfterCancel, Notify)                                                                        \
    X(BeforeDelete, Notify)                                                                       \
    X(AfterDelete, Notify)                                                                        \
    X(BeforeScroll, Notify)                                                                       \
    X(AfterScroll, Notify)                                                                        \
    X(BeforeRefresh, Notify)                                                                      \
    X(AfterRefresh, Notify)                                                                       \
    X(OnCalcFields, Notify)                                                                       \
    X(OnDeleteError, Error)                                                                       \
    X(OnEditError, Error)                                                                         \
    X(OnPostError, Error)                                                                         \
    X(OnFilterRecord, Filter)                                                                     \
    X(OnNewRecord, Notify)

namespace qiv::data {

// Values follow the row order from 0: BeforeOpen is 0, AfterOpen 1 and OnNewRecord, the last row,
// 23. Moving a row therefore changes the ordinals of the rows between its old and new place.
enum class DataSetEvent {
// The kind is ignored here; it is in the table for expansions that need the handler's type.
#define QIV_DATASET_EVENT_ENUM(name, kind) name,
    QIV_DATASET_EVENTS(QIV_DATASET_EVENT_ENUM)
#undef QIV_DATASET_EVENT_ENUM
};

// Expands to 0 +1 +1 and so on, one +1 for each row, which makes 24 at compile time. Being a
// constant expression, it can size arrays and serve in a static_assert, as it does beside the
// event names.
inline constexpr int dataSetEventCount = 0
#define QIV_DATASET_EVENT_COUNT(name, kind) +1
    QIV_DATASET_EVENTS(QIV_DATASET_EVENT_COUNT)
#undef QIV_DATASET_EVENT_COUNT
    ;

// The event's name as scripts and cells write it ("BeforePost").
QString dataSetEventName(DataSetEvent event);

} // namespace qiv::data
