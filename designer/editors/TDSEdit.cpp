/*
 * Opens a window whose grid reads a dataset through a data source of its own, wiring dataset to
 * source and source to grid before the window is shown.
 */
#include "designer/editors/TDSEdit.h"

#include "controls/grid/TDBGrid.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"

#include <QtWidgets/QVBoxLayout>

TDSEdit::TDSEdit(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Closing deletes the window together with its source and grid, so the pointer showFor returns
    // must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 48, metrics.height() * 20);
}

TDSEdit *TDSEdit::showFor(TDataSet *dataSet)
{
    auto *editor = new TDSEdit();
    editor->DataSource1->SetDataSet(dataSet);
    editor->DataSource1->SetEnabled(true);
    editor->DBGrid1->SetDataSource(editor->DataSource1);
    QString caption = dataSet ? dataSet->objectName() : QString();
    if (caption.isEmpty()) {
        // The cast yields null for a null dataset or one that is no table, and the caption then
        // stays empty.
        if (auto *table = qobject_cast<TTable *>(dataSet))
            caption = table->TableName();
    }
    editor->setWindowTitle(caption);
    editor->show();
    return editor;
}
