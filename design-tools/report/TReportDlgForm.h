#pragma once

#include "core/DesignVersion.h"

#include "platform/data/TDataSet.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportLayout.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QPageLayout;


namespace qiv::designtools {
class ReportPreview;
}

// The report form "报表设计打印": one report layout over one dataset (the layouts' "AfrDBDataset";
// "frDBDataSet1".."frDBDataSet3" deliver no rows), with its preview. Each design or show call
// makes its own form; the report variables are copied in when it is set up and the process-wide
// list is emptied when it is destroyed, so parameters serve exactly the next report.
class TReportDlgForm : public QDialog
{
    Q_OBJECT

public:
    explicit TReportDlgForm(QWidget *parent = nullptr);
    ~TReportDlgForm() override;

    // Replaces the report's pages by a list of the dataset's fields, the columns sharing the width
    // by the fields' display widths; false (and the report untouched) when the dataset has no fields.
    static bool BuildDefaultReport(qiv::report::ReportLayout &report, const QString &title, bool framed, TDataSet *dataset);

    // The dataset the layouts call "AfrDBDataset", all its records or the current one only.
    void setDataSet(TDataSet *dataSet, bool currentRecordOnly);
    TDataSet *dataSet() const { return m_dataSet; }
    bool currentRecordOnly() const { return m_currentRecordOnly; }
    // Copies the process-wide report variables into the report.
    void CopyReportVariables();
    const QList<QPair<QString, QString>> &variables() const { return m_variables; }

    qiv::report::ReportLayout &AfrReport() { return m_layout; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    // The version of the layout file as it was loaded or last saved here (its FileStamp's bytes;
    // empty: no file stood at the name), which a save of the designer writes over only.
    qiv::core::DesignVersion &FileVersion() { return m_fileVersion; }
    // Loads the layout file; false when it cannot be read, and why is then what the user is told.
    bool LoadFromFile(const QString &fileName, QString *why = nullptr);

    // Prepares the layout over the dataset; raises EReportError.
    qiv::report::PreparedReport PrepareReport() const;
    // Prepares and shows the pages in the form's preview; false after telling why.
    bool ShowPreparedReport();
    qiv::designtools::ReportPreview *frPreview1() const { return m_preview; }

private:
    void pageSetupChanged(const QPageLayout &layout);

    qiv::report::ReportLayout m_layout;
    QString m_fileName;
    qiv::core::DesignVersion m_fileVersion;
    QPointer<TDataSet> m_dataSet;
    bool m_currentRecordOnly = false;
    QList<QPair<QString, QString>> m_variables;
    qiv::designtools::ReportPreview *m_preview = nullptr;
};

// Opens the report designer over the dataset and returns true with the file name the report had
// when the designer closed; false (savedFileName unchanged) when the layout file could not be read.
// A dataset that cannot be opened raises.
bool DesignReport(const QString &title, TDataSet *dataSet, const QString &fileName, bool buildDefault, bool framed,
                  bool currentRecordOnly, QString &savedFileName);
// Loads the layout and previews it (the caller shows and frees the form) or prints it; nullptr
// when cancelled after telling the user why.
TReportDlgForm *ShowReport(const QString &title, TDataSet *dataSet, const QString &fileName, bool preview, bool printDialog,
                           bool currentRecordOnly);

namespace qiv::designtools {
// The box of a layout that could not be loaded (a FIFO or a device in its place, a link, a damaged
// file), saying why.
QString layoutLoadFailure(const QString &why);
// Fills the report host the cells and forms call, and the report engine's chart painter.
void installReportWindows();
} // namespace qiv::designtools
