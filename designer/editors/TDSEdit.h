#pragma once

#include <QtWidgets/QWidget>

class TDataSet;
class TDataSource;
class TDBGrid;

// The dataset editor: a window browsing and editing a live dataset in a grid; the changes made
// there are changes to the data. Not modal: several may be open; each frees itself when closed.
class TDSEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TDSEdit(QWidget *parent = nullptr);

    // A new editor over the dataset, shown at once; captioned with the dataset's name, or for
    // a nameless table its table name.
    static TDSEdit *showFor(TDataSet *dataSet);

    TDBGrid *DBGrid1 = nullptr;
    TDataSource *DataSource1 = nullptr;
};
