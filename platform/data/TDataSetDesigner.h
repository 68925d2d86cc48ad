#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

Q_MOC_INCLUDE("platform/data/TDataSet.h")

class TDataSet;

// The designer of one dataset's fields: while it designs (BeginDesign ... EndDesign) the dataset
// is closed, so that fields can be added, removed and changed, and its controls hear nothing;
// EndDesign opens it again when it was open. Every change of the dataset also reaches DataEvent,
// which a designer that shows the dataset overrides.
// Lifetime: it belongs to its dataset (a child of it, destroyed with it); destroying it leaves the
// dataset without designer. A dataset has one designer at a time.
class TDataSetDesigner : public QObject
{
    Q_OBJECT

public:
    // Raises EDatabaseError when the dataset is nil or already has a designer.
    explicit TDataSetDesigner(TDataSet *DataSet);
    ~TDataSetDesigner() override;

    TDataSet *DataSet() const;
    // Posts a pending edit, closes the dataset without its open and close events and disables
    // its controls. Nested calls only count.
    void BeginDesign();
    // Enables the controls and opens the dataset again when BeginDesign closed it; an open that
    // fails leaves it closed and raises. Without a matching BeginDesign it does nothing.
    void EndDesign();
    bool designing() const { return m_depth > 0; }

    virtual void DataEvent(TDataEvent Event, qintptr Info);

private:
    QPointer<TDataSet> m_dataSet;
    int m_depth = 0;
    bool m_saveActive = false;
};
