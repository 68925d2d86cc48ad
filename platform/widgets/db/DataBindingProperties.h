#pragma once

#include <QtCore/QObject>

class TDataSource;

// The published data source of a data-aware control, and with it the name of its field. Written
// in the class body after Q_OBJECT (moc expands them); the class provides DataSource(),
// SetDataSource(TDataSource *), DataField() and SetDataField(const QString &), and its header
// names "platform/data/TDataSource.h" in Q_MOC_INCLUDE.
#define QIV_DATA_SOURCE_PROPERTY Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
#define QIV_DATA_BINDING_PROPERTIES                                                                  \
    QIV_DATA_SOURCE_PROPERTY                                                                         \
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
