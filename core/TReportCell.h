#pragma once

#include "core/TQueryCell.h"

// The cell of report nodes: runs its query and shows the report layout file REPORTFILE over it.
// A missing file is reported and opens nothing; designing offers to make a new report.
class TReportCell : public TQueryCell
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TReportCell(QObject *parent = nullptr);
    ~TReportCell() override;

    bool Design(TSeSkinEngine *ASkinEngine) override;
    // The report window, or nullptr when shown modally here (AShowForm) or when nothing opened.
    QWidget *RunForm(const QString &ACaption, TSeSkinEngine *ASkinEngine, bool AShowForm) override;
};
