/*
 * Builds the insert-table dialog in code and turns its boxes into two HTML attribute texts, one
 * for the table tag and one for its cells. The constructor creates, names and wires the widgets;
 * OK runs accept, which calls buildAttributes before the dialog closes. The row and column counts
 * go into neither text and stay in their spin boxes. The functions in qiv::web hold the parts that
 * need no dialog state: quoting, picture URLs, the default colour item and the picture chooser.
 */
#include "mail/web/TTablePropertyForm.h"

#include "mail/web/TColorComboBox.h"

#include "platform/widgets/vcl/TDialogs.h"

#include <QtCore/QUrl>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace qiv::web {

// Only the value is escaped, so name must be a plain attribute name. The value a"b under the name
// align gives align="a&quot;b": the quote inside cannot end the attribute early.
QString htmlAttribute(const QString &name, const QString &value)
{
    return name + QStringLiteral("=\"") + value.toHtmlEscaped() + QLatin1Char('"');
}

// Text with a real scheme is kept as a URL and only percent-encoded, so a blank in it becomes %20.
// Anything else, a relative path included, is taken as a local file.
QString pictureUrl(const QString &path)
{
    const QUrl given(path);
    // A one-letter scheme is a drive letter: C:/a.gif parses as scheme "c", fails this test and is
    // treated as a file path.
    if (given.isValid() && given.scheme().size() > 1)
        return given.toString(QUrl::FullyEncoded);
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// The item has to stay at index 0. buildAttributes writes a colour only for an index above 0, so
// an item inserted before this one later would make the default count as a chosen colour.
void addDefaultColorItem(TColorComboBox *combo, int colour)
{
    combo->insertColorItem(0, QStringLiteral("默认"), colour);
    combo->setCurrentIndex(0);
}

// A cancelled dialog gives nullopt rather than an empty string, so the caller can keep what it
// had.
std::optional<QString> choosePictureFile(QWidget *parent, const QString &current)
{
    TOpenDialog dialog(parent);
    // The filter holds pairs of label and patterns, all parted by bars; the patterns within one
    // pair are parted by semicolons.
    dialog.SetFilter(QStringLiteral("Image files (*.gif;*.jpg;*.jpeg;*.bmp)|*.gif;*.jpg;*.jpeg;*.bmp|所有文件(*.*)|*.*"));
    dialog.SetFileName(current);
    if (!dialog.Execute())
        return std::nullopt;
    return dialog.FileName();
}

void enablePicture(QLineEdit *edit, QToolButton *button, bool on)
{
    // A disabled edit takes the button-face colour from the style, an enabled one the window colour.
    edit->setEnabled(on);
    button->setEnabled(on);
}

} // namespace qiv::web

namespace {

// Makes a spin box owned by parent; name becomes the object name, by which the widget can be
// looked up.
QSpinBox *spin(QWidget *parent, const char *name, int low, int high, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range comes before the value, because setValue clamps to the range in force and a new
    // spin box spans 0 to 99: a start value of 150 set first would end up as 99.
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// The combo starts on the default item, so a colour box the user never touches adds no attribute.
TColorComboBox *colorCombo(QWidget *parent, const char *name)
{
    auto *combo = new TColorComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    qiv::web::addDefaultColorItem(combo, clDefaultColor);
    return combo;
}

} // namespace

// The fields are plain pointers to child widgets, which Qt deletes with their parents. Each field
// is assigned here before the signals are connected, so the slots can use them without a null
// test.
TTablePropertyForm::TTablePropertyForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TablePropertyForm"));
    setWindowTitle(QStringLiteral("插入表格"));

    edtNumRows = spin(this, "edtNumRows", 1, 999, 3);
    edtNumCols = spin(this, "edtNumCols", 1, 999, 3);

    auto *tableGroup = new QGroupBox(QStringLiteral("表属性"), this);
    edtWidth = spin(tableGroup, "edtWidth", 1, 100, 75);
    cbWidthMode = new QComboBox(tableGroup);
    cbWidthMode->setObjectName(QStringLiteral("cbWidthMode"));
    // buildAttributes recognises the pixel unit by this caption, so a changed wording has to be
    // changed there as well.
    cbWidthMode->addItems({QStringLiteral("百分比"), QStringLiteral("象数")});
    // Index -1 leaves the box blank, and buildAttributes reads a blank unit as percent.
    cbWidthMode->setCurrentIndex(-1);
    ccbTableBG = colorCombo(tableGroup, "ccbTableBG");
    cbUseBGPicture = new QCheckBox(QStringLiteral("使用背景图象"), tableGroup);
    cbUseBGPicture->setObjectName(QStringLiteral("cbUseBGPicture"));
    edtBGPicture = new QLineEdit(tableGroup);
    edtBGPicture->setObjectName(QStringLiteral("edtBGPicture"));
    sbBGPicture = new QToolButton(tableGroup);
    sbBGPicture->setObjectName(QStringLiteral("sbBGPicture"));
    sbBGPicture->setText(QStringLiteral("..."));
    ccbTableBorder = colorCombo(tableGroup, "ccbTableBorder");
    edtBorderWidth = spin(tableGroup, "edtBorderWidth", 0, 999, 1);
    edtCellSpacing = spin(tableGroup, "edtCellSpacing", 0, 999, 1);
    edtCellPadding = spin(tableGroup, "edtCellPadding", 0, 999, 1);
    cbAlign = new QComboBox(tableGroup);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    // The second and third captions are compared as text in buildAttributes; a blank box or the
    // first caption gives left.
    cbAlign->addItems({QStringLiteral("靠左"), QStringLiteral("居中"), QStringLiteral("靠右")});
    cbAlign->setCurrentIndex(-1);

    auto *cellGroup = new QGroupBox(QStringLiteral("单元格属性"), this);
    ccbCellBG = colorCombo(cellGroup, "ccbCellBG");
    ccbCellBorder = colorCombo(cellGroup, "ccbCellBorder");
    cbCellAlign = new QComboBox(cellGroup);
    cbCellAlign->setObjectName(QStringLiteral("cbCellAlign"));
    // These captions are the attribute values themselves: the chosen one is written into align as
    // it stands, so they must not be translated.
    cbCellAlign->addItems({QStringLiteral("absbottom"), QStringLiteral("absmiddle"), QStringLiteral("baseline"),
                           QStringLiteral("bottom"), QStringLiteral("left"), QStringLiteral("middle"),
                           QStringLiteral("right"), QStringLiteral("texttop"), QStringLiteral("top")});
    cbCellAlign->setCurrentIndex(-1);
    cbCellEnter = new QCheckBox(QStringLiteral("自动换行"), cellGroup);
    cbCellEnter->setObjectName(QStringLiteral("cbCellEnter"));

    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *size = new QHBoxLayout;
    size->addWidget(new QLabel(QStringLiteral("行数："), this));
    size->addWidget(edtNumRows);
    size->addWidget(new QLabel(QStringLiteral("列数："), this));
    size->addWidget(edtNumCols);
    size->addStretch();

    auto *t = new QGridLayout(tableGroup);
    t->addWidget(new QLabel(QStringLiteral("宽度："), tableGroup), 0, 0);
    auto *width = new QHBoxLayout;
    width->addWidget(edtWidth);
    width->addWidget(cbWidthMode);
    t->addLayout(width, 0, 1);
    t->addWidget(new QLabel(QStringLiteral("对齐方式："), tableGroup), 0, 2);
    t->addWidget(cbAlign, 0, 3);
    t->addWidget(new QLabel(QStringLiteral("背景色："), tableGroup), 1, 0);
    t->addWidget(ccbTableBG, 1, 1);
    t->addWidget(new QLabel(QStringLiteral("边框颜色："), tableGroup), 1, 2);
    t->addWidget(ccbTableBorder, 1, 3);
    t->addWidget(cbUseBGPicture, 2, 0, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("背景图："), tableGroup), 3, 0);
    auto *picture = new QHBoxLayout;
    picture->addWidget(edtBGPicture);
    picture->addWidget(sbBGPicture);
    t->addLayout(picture, 3, 1, 1, 3);
    t->addWidget(new QLabel(QStringLiteral("边框宽度："), tableGroup), 4, 0);
    t->addWidget(edtBorderWidth, 4, 1);
    t->addWidget(new QLabel(QStringLiteral("单元格间距："), tableGroup), 4, 2);
    t->addWidget(edtCellSpacing, 4, 3);
    t->addWidget(new QLabel(QStringLiteral("单元格填充距："), tableGroup), 5, 0);
    t->addWidget(edtCellPadding, 5, 1);

    auto *c = new QGridLayout(cellGroup);
    c->addWidget(new QLabel(QStringLiteral("背景色："), cellGroup), 0, 0);
    c->addWidget(ccbCellBG, 0, 1);
    c->addWidget(new QLabel(QStringLiteral("边框颜色："), cellGroup), 0, 2);
    c->addWidget(ccbCellBorder, 0, 3);
    c->addWidget(new QLabel(QStringLiteral("对齐方式："), cellGroup), 1, 0);
    c->addWidget(cbCellAlign, 1, 1);
    c->addWidget(cbCellEnter, 1, 2, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *all = new QVBoxLayout(this);
    all->addLayout(size);
    all->addWidget(tableGroup);
    all->addWidget(cellGroup);
    all->addLayout(buttons);

    // toggled fires only on a change, so the state that goes with the unchecked box is set by
    // hand.
    qiv::web::enablePicture(edtBGPicture, sbBGPicture, false);
    connect(cbUseBGPicture, &QCheckBox::toggled, this, &TTablePropertyForm::pictureChecked);
    connect(sbBGPicture, &QToolButton::clicked, this, &TTablePropertyForm::choosePicture);
    // accept is virtual, so this connection reaches the override below, which builds the texts
    // first.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Unchecking only disables the edit; its path stays and is there again when the box is checked.
void TTablePropertyForm::pictureChecked()
{
    qiv::web::enablePicture(edtBGPicture, sbBGPicture, cbUseBGPicture->isChecked());
}

// A cancelled choice leaves the edit as it was. The path is stored as chosen and becomes a URL
// only in buildAttributes.
void TTablePropertyForm::choosePicture()
{
    if (const auto file = qiv::web::choosePictureFile(this, QString()))
        edtBGPicture->setText(*file);
}

// Attributes are joined with a blank after each, except the two that can only come last,
// background and bordercolor. An untouched dialog gives width="75%" align="left" border="1"
// cellspacing="1" cellpadding="1" with a trailing blank, and an empty cell text.
void TTablePropertyForm::buildAttributes()
{
    using qiv::web::htmlAttribute;
    const QLatin1Char blank(' ');
    QString table;
    QString width = QString::number(edtWidth->value());
    // A value of 75 becomes 75 in pixel mode and 75% otherwise.
    if (cbWidthMode->currentText() != QStringLiteral("象数"))
        width += QLatin1Char('%');
    table += htmlAttribute(QStringLiteral("width"), width) + blank;
    QString align = QStringLiteral("left");
    if (cbAlign->currentText() == QStringLiteral("居中"))
        align = QStringLiteral("center");
    else if (cbAlign->currentText() == QStringLiteral("靠右"))
        align = QStringLiteral("right");
    table += htmlAttribute(QStringLiteral("align"), align) + blank;
    // Testing for above 0 skips both the default item at 0 and a combo without a selection at -1.
    if (ccbTableBG->currentIndex() > 0)
        table += htmlAttribute(QStringLiteral("bgcolor"), ccbTableBG->currentText()) + blank;
    if (ccbTableBorder->currentIndex() > 0)
        table += htmlAttribute(QStringLiteral("borderColor"), ccbTableBorder->currentText()) + blank;
    table += htmlAttribute(QStringLiteral("border"), QString::number(edtBorderWidth->value())) + blank;
    table += htmlAttribute(QStringLiteral("cellspacing"), QString::number(edtCellSpacing->value())) + blank;
    table += htmlAttribute(QStringLiteral("cellpadding"), QString::number(edtCellPadding->value())) + blank;
    // The check box decides, not the text: a path left in the disabled edit is not written.
    if (cbUseBGPicture->isChecked())
        table += htmlAttribute(QStringLiteral("background"), qiv::web::pictureUrl(edtBGPicture->text()));

    // No alignment chosen writes none: an empty one on every cell means nothing and clutters the page.
    QString cell;
    if (!cbCellAlign->currentText().isEmpty())
        cell += htmlAttribute(QStringLiteral("align"), cbCellAlign->currentText()) + blank;
    if (ccbCellBG->currentIndex() > 0)
        cell += htmlAttribute(QStringLiteral("bgcolor"), ccbCellBG->currentText()) + blank;
    if (ccbCellBorder->currentIndex() > 0)
        cell += htmlAttribute(QStringLiteral("bordercolor"), ccbCellBorder->currentText());
    // The texts are built in locals and replace the old ones whole, so calling this again does not
    // append to an earlier result.
    m_tableText = table;
    m_cellText = cell;
}

// The texts are built before the base call, which closes the dialog and emits accepted, so whoever
// reacts to that finds them ready. Cancel goes through reject and leaves them unchanged.
void TTablePropertyForm::accept()
{
    buildAttributes();
    QDialog::accept();
}
