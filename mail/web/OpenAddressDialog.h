#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;

namespace qiv::web {

// The browser's "打开": a web address or a local file, typed or chosen with "浏览...". OK is
// offered only while there is something to open.
class OpenAddressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OpenAddressDialog(QWidget *parent = nullptr);

    QString address() const;

    QLineEdit *edtAddress;
    QPushButton *btnBrowse;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void browse();
};

} // namespace qiv::web
