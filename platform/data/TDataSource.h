#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

Q_MOC_INCLUDE("platform/data/TDataSet.h")

class TDataLink;
class TDataSet;

// The connector between one dataset and the controls (data links) that show it: every change of
// the dataset's records, state or layout reaches the links through here. A disabled source tells
// its links that the dataset is closed.
// Lifetime: the source does not own the dataset (a dataset that is destroyed leaves it empty) nor
// the links (a link that is destroyed leaves it; a source that is destroyed leaves its links
// without source).
class TDataSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TDataSet *DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

public:
    Q_INVOKABLE explicit TDataSource(QObject *AOwner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const;
    // Raises EDatabaseError when the dataset is linked back to this source (master/detail loop).
    void SetDataSet(TDataSet *dataSet);
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool value) { m_autoEdit = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    TDataSetState State() const { return m_state; }

    // Puts the dataset into edit state when AutoEdit allows and it is browsing.
    void Edit();
    // Whether the dataset depends on this source through its chain of master sources (so that
    // showing it here would make a loop).
    bool IsLinkedTo(TDataSet *DataSet) const;

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

    const QList<TDataLink *> &dataLinks() const { return m_links; }

private:
    friend class TDataSet;
    friend class TDataLink;

    void dataEvent(TDataEvent event, qintptr info);
    void updateState();
    void setState(TDataSetState state);
    void notifyLinks(TDataEvent event, qintptr info);
    void addLink(TDataLink *link);
    void removeLink(TDataLink *link);

    QPointer<TDataSet> m_dataSet;
    QList<TDataLink *> m_links;
    TDataSetState m_state = dsInactive;
    bool m_autoEdit = true;
    bool m_enabled = true;
};
