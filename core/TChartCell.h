#pragma once

#include "core/TQueryCell.h"

// The cell of chart nodes: runs its query and shows a chart of the series lists (SERIESNAME and
// the three lists beside it) over it.
class TChartCell : public TQueryCell
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TChartCell(QObject *parent = nullptr);
    ~TChartCell() override;

    bool Design(TSeSkinEngine *ASkinEngine) override;
    // The chart window, or nullptr when shown modally here (AShowForm) or when nothing opened.
    QWidget *RunForm(const QString &ACaption, TSeSkinEngine *ASkinEngine, bool AShowForm) override;
};
