#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <optional>

class QListWidget;
class QPushButton;
class TBasicAction;
class TDataSource;
class TSeSkinEngine;

// A list of names to choose one from: the data source, data field and action pickers. "确定" is
// enabled only while a row is selected, so an accepted dialog always names a row.
class TSetDataSourceForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSetDataSourceForm(QWidget *parent = nullptr);

    void setNames(const QStringList &names);
    // The selected row, -1 when none.
    int selectedRow() const;

    QListWidget *ListBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

private:
    void selectionChanged();
};

// The data sources among the node form's components, by name; the chosen one, or nothing after
// "取消" or without a form.
TDataSource *SelectDataSource(TSeSkinEngine *SkinEngine, QObject *NodeForm);
// The fields of the dataset of the form's data source of that name (all of them, hidden ones too,
// in field order); the chosen name, or nothing after "取消" or with an empty name.
std::optional<QString> SelectDataField(const QString &DataSourceName, TSeSkinEngine *SkinEngine, QObject *NodeForm);
// The chosen action of the list, or nothing.
TBasicAction *SelectAction(const QList<TBasicAction *> &Actions, const QString &SkinFile = QString());
