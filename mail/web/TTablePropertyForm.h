#pragma once

#include <QtWidgets/QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TColorComboBox;

// The insert-table dialog "插入表格": the size of a new table, and its table and cell settings as
// two HTML attribute texts, built when the dialog is accepted. Every value is quoted and escaped,
// so whatever a box holds stays an attribute value.
class TTablePropertyForm : public QDialog
{
    Q_OBJECT

public:
    explicit TTablePropertyForm(QWidget *parent = nullptr);

    QSpinBox *edtNumRows;
    QSpinBox *edtNumCols;
    QSpinBox *edtWidth;
    QComboBox *cbWidthMode;
    TColorComboBox *ccbTableBG;
    QCheckBox *cbUseBGPicture;
    QLineEdit *edtBGPicture;
    QToolButton *sbBGPicture;
    TColorComboBox *ccbTableBorder;
    QSpinBox *edtBorderWidth;
    QSpinBox *edtCellSpacing;
    QSpinBox *edtCellPadding;
    QComboBox *cbAlign;
    TColorComboBox *ccbCellBG;
    TColorComboBox *ccbCellBorder;
    QComboBox *cbCellAlign;
    QCheckBox *cbCellEnter;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // Set when the dialog is accepted.
    QString tableAttributes() const { return m_tableText; }
    QString cellAttributes() const { return m_cellText; }

    // Builds the two texts from the boxes (what OK does before closing).
    void buildAttributes();

    void accept() override;

private:
    void pictureChecked();
    void choosePicture();

    QString m_tableText;
    QString m_cellText;
};

namespace qiv::web {

// name="value" with the value escaped for an HTML attribute.
QString htmlAttribute(const QString &name, const QString &value);
// The URL a picture path becomes in a page: a file URL, or the text itself when it is one already.
QString pictureUrl(const QString &path);
// "默认" as the first item of a colour combo, carrying colour, and selected.
void addDefaultColorItem(TColorComboBox *combo, int colour);
// The open-picture dialog of both property dialogs; the chosen file, or nothing.
std::optional<QString> choosePictureFile(QWidget *parent, const QString &current);
// The checked state of "使用背景图象" rules the path edit and its button.
void enablePicture(QLineEdit *edit, QToolButton *button, bool on);

} // namespace qiv::web
