#pragma once

#include "platform/data/TDataSet.h"
#include "platform/report/PreparedReport.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

class QWidget;


// The spreadsheet-report module: the list of datasets that templates find by component name,
// the values templates read by name (its published properties), the one-sheet-per-record
// setting, and the template report that fills a stored template and shows, prints or opens it.
// One instance lives from start-up to the end of the program (excDataModule()).
class TexcDataModule : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime Current_Date READ Current_Date)
    Q_PROPERTY(QVariant VarArrayDemo READ VarArrayDemo)
    Q_PROPERTY(QString Availability READ Availability)
    Q_PROPERTY(QString DsName READ DsName)
    Q_PROPERTY(double CurrentDate READ CurrentDate)
    Q_PROPERTY(QString CurrentSQL READ CurrentSQL)
    Q_PROPERTY(QByteArray MyImage READ MyImage)

public:
    explicit TexcDataModule(QObject *AOwner = nullptr);

    QDateTime Current_Date() const { return QDateTime::currentDateTime(); }
    QVariant VarArrayDemo() const { return {}; }
    QString Availability() const { return {}; }
    QString DsName() const { return QStringLiteral("DBDEMOS"); }
    // Days since 30 December 1899, the day's time as the fraction.
    double CurrentDate() const;
    QString CurrentSQL() const { return {}; }
    // The picture file's bytes as JPEG; empty while no picture file is set.
    QByteArray MyImage() const;
    QString PictureFile;

    void ClearDataSets();
    void AddDataSet(TDataSet *ADataSet);
    QList<TDataSet *> DataSets() const;
    // The first dataset of the list with exactly that component name; nil when none has it.
    TDataSet *FindDataSet(const QString &name) const;
    // A template value by name; nothing for a name that is not one.
    std::optional<QVariant> TemplateValue(const QString &name) const;

    // The next template report makes one copy of its first sheet per record of the dataset.
    void SetPage(TDataSet *ADataSet, const QString &ADataField);
    void ClearPage();
    TDataSet *PageDataSet() const { return m_pageDataSet; }
    QString PageField() const { return m_pageField; }

    // Fills the template of the template table's row NodeID = ATemplateID into the report file
    // and shows it (AShow), or prints it (APrint), or else hands it to the desktop to open. Errors
    // (no such template, a template that cannot be filled, no printing program) are raised.
    void RunExcelTemplateReport(int ATemplateID, bool AShow, bool APrint, bool, bool);
    // What the last report had to pass over (datasets not in the list); the run shows no box, so
    // that an unattended script goes on.
    QStringList LastNotes() const { return m_notes; }

    // Prints the container's direct child controls (those with a Tag of 0 or more; of a scroll
    // area, those of the page it scrolls) onto A4 pages in hundredths of an inch, 40 in from the
    // corner: one page per record of the dataset, the record it was on kept, or the current
    // record only; then shows the preview modally.
    void PrintForm(QWidget *AContainer, TDataSet *ADataSet, bool AAllRecords);
    // The pages PrintForm shows.
    qiv::report::PreparedReport PreparePrintForm(QWidget *AContainer, TDataSet *ADataSet, bool AAllRecords);
    // Draws one control on the current page at the offset plus its own position.
    void DrawControl(QWidget *AControl, int AX, int AY);

private:
    // The filled workbook as it will print, in the report preview; the bare cells' grid, saying
    // why, when LibreOffice is missing or fails.
    void ShowReport(const QString &ACaption, const QString &AFileName);

    QList<QPointer<TDataSet>> m_dataSets;
    qiv::report::PreparedReport m_preview;
    int m_page = -1;
    QPointer<TDataSet> m_pageDataSet;
    QString m_pageField;
    QStringList m_notes;
};

// The module of this process; nil until installSheetTools() has made it.
TexcDataModule *excDataModule();

namespace qiv::designtools {
void setExcDataModule(TexcDataModule *module);
}
