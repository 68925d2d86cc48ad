/*
 * Checks the table property dialog, which turns its widgets into two attribute strings, one for
 * the table and one for the cells. buildAttributes() composes them, tableAttributes() and
 * cellAttributes() return them, and a click on OK fills them too. The data-driven test compares
 * whole strings, so attribute order, letter case and trailing spaces are part of what is tested.
 * The other tests cover the picture row with its file dialog, the escaping of values and the room
 * the colour combos leave for their text.
 */
#include "mail/web/TColorComboBox.h"
#include "mail/web/TTablePropertyForm.h"

#include "tests/core/ModalDriver_helper.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QToolButton>

using qiv::test::onModal;

class tst_TTablePropertyForm : public QObject
{
    Q_OBJECT
private slots:
    void acceptedUnchangedGivesTheDefaults();
    void attributeTexts_data();
    void attributeTexts();
    void thePictureCheckRulesItsEditAndButton();
    void thePictureButtonFillsThePath();
    void valuesCannotBreakOutOfTheirAttribute();
    void theColourCombosShowTheirDefaultWhole();
};

void tst_TTablePropertyForm::acceptedUnchangedGivesTheDefaults()
{
    TTablePropertyForm form;
    form.show();
    QCOMPARE(form.edtNumRows->value(), 3);
    QCOMPARE(form.edtNumCols->value(), 3);
    for (TColorComboBox *combo : {form.ccbTableBG, form.ccbTableBorder, form.ccbCellBG, form.ccbCellBorder}) {
        QCOMPARE(combo->itemText(0), QStringLiteral("默认"));
        QCOMPARE(combo->currentIndex(), 0);
    }
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Colours left on the default entry add no attribute, whereas width, align and the three sizes
    // are written even when untouched.
    QCOMPARE(form.tableAttributes(),
             QStringLiteral("width=\"75%\" align=\"left\" border=\"1\" cellspacing=\"1\" cellpadding=\"1\" "));
    QCOMPARE(form.cellAttributes(), QString());
}

void tst_TTablePropertyForm::attributeTexts_data()
{
    // The int columns are combo indexes, with -1 for no selection. For widthMode, -1 and 0 both
    // give "75%" and 1 gives "75"; for align, -1 gives left, 1 center and 2 right. A colour index
    // of 0 leaves its attribute out.
    QTest::addColumn<int>("widthMode");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("tableBG");
    QTest::addColumn<int>("tableBorder");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("cellAlign");
    QTest::addColumn<int>("cellBG");
    QTest::addColumn<int>("cellBorder");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("cell");
    // The trailing space belongs to the expected text: each of these attributes ends in one, so
    // the next can follow directly. The table's background and the cell's bordercolor, which come
    // last, have none.
    const QString sizes = QStringLiteral("border=\"1\" cellspacing=\"1\" cellpadding=\"1\" ");
    QTest::newRow("percent chosen") << 0 << -1 << 0 << 0 << false << -1 << 0 << 0
                                    << "width=\"75%\" align=\"left\" " + sizes << "";
    QTest::newRow("pixels drop the percent") << 1 << 1 << 0 << 0 << false << -1 << 0 << 0
                                             << "width=\"75\" align=\"center\" " + sizes << "";
    QTest::newRow("cell colour without an alignment") << 0 << -1 << 0 << 0 << false << -1 << 1 << 0
                                                      << "width=\"75%\" align=\"left\" " + sizes << "bgcolor=\"Black\" ";
    // Colour indexes count from the default entry at 0, so 1 is Black, 10 Red, 13 Blue and 16
    // White. The table writes borderColor and the cell bordercolor, and the comparison is
    // case-sensitive.
    QTest::newRow("right and colours") << -1 << 2 << 10 << 13 << false << 5 << 1 << 16
                                       << "width=\"75%\" align=\"right\" bgcolor=\"Red\" borderColor=\"Blue\" " + sizes
                                       << "align=\"middle\" bgcolor=\"Black\" bordercolor=\"White\"";
    // The file name holds a space and non-ASCII characters, so the expected URL is
    // percent-encoded, with the space as %20.
    QTest::newRow("picture ticked")
        << -1 << -1 << 0 << 0 << true << 8 << 0 << 0
        << "width=\"75%\" align=\"left\" " + sizes + "background=\"" + QUrl::fromLocalFile(QStringLiteral("/图片/底 纹.gif")).toString(QUrl::FullyEncoded) + "\""
        << "align=\"top\" ";
}

void tst_TTablePropertyForm::attributeTexts()
{
    QFETCH(int, widthMode);
    QFETCH(int, align);
    QFETCH(int, tableBG);
    QFETCH(int, tableBorder);
    QFETCH(bool, picture);
    QFETCH(int, cellAlign);
    QFETCH(int, cellBG);
    QFETCH(int, cellBorder);
    TTablePropertyForm form;
    form.cbWidthMode->setCurrentIndex(widthMode);
    form.cbAlign->setCurrentIndex(align);
    form.ccbTableBG->setCurrentIndex(tableBG);
    form.ccbTableBorder->setCurrentIndex(tableBorder);
    // The path is there either way; only the tick writes it.
    form.cbUseBGPicture->setChecked(true);
    form.edtBGPicture->setText(QStringLiteral("/图片/底 纹.gif"));
    form.cbUseBGPicture->setChecked(picture);
    form.cbCellAlign->setCurrentIndex(cellAlign);
    form.ccbCellBG->setCurrentIndex(cellBG);
    form.ccbCellBorder->setCurrentIndex(cellBorder);
    // Called directly because no button is clicked here; the two strings are read only after it.
    form.buildAttributes();
    QTEST(form.tableAttributes(), "table");
    QTEST(form.cellAttributes(), "cell");
}

void tst_TTablePropertyForm::thePictureCheckRulesItsEditAndButton()
{
    TTablePropertyForm form;
    form.show();
    QVERIFY(!form.edtBGPicture->isEnabled());
    QVERIFY(!form.sbBGPicture->isEnabled());
    // A click goes to the widget's centre by default, which can miss the box and its label when
    // the check box is wider than both. An x of 5 aims at the indicator on the left.
    QTest::mouseClick(form.cbUseBGPicture, Qt::LeftButton, {}, QPoint(5, form.cbUseBGPicture->height() / 2));
    QVERIFY(form.edtBGPicture->isEnabled());
    QVERIFY(form.sbBGPicture->isEnabled());
    QTest::mouseClick(form.cbUseBGPicture, Qt::LeftButton, {}, QPoint(5, form.cbUseBGPicture->height() / 2));
    QVERIFY(!form.edtBGPicture->isEnabled());
}

void tst_TTablePropertyForm::thePictureButtonFillsThePath()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("背景.jpg"));
    {
        // The inner block ends the life of f, which closes the empty file before the dialog is
        // asked to pick it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TTablePropertyForm form;
    form.show();
    // The button is disabled until the box is ticked, and a click on a disabled button has no
    // effect.
    form.cbUseBGPicture->setChecked(true);
    onModal<QFileDialog>([&](QFileDialog *dialog) {
        QVERIFY(dialog->nameFilters().first().startsWith(QStringLiteral("Image files")));
        dialog->setDirectory(dir.path());
        // fileNameEdit is the object name used inside Qt's own file dialog; a native dialog offers
        // no such child. The bare name typed there is resolved against the directory set just
        // before.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("背景.jpg"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(form.sbBGPicture, Qt::LeftButton);
    QCOMPARE(form.edtBGPicture->text(), file);
}

void tst_TTablePropertyForm::valuesCannotBreakOutOfTheirAttribute()
{
    TTablePropertyForm form;
    form.cbUseBGPicture->setChecked(true);
    // Written as it stands, the quote would close the background value after x and turn the rest
    // into an attribute of its own.
    form.edtBGPicture->setText(QStringLiteral("x\" onload=\"alert(1)"));
    form.buildAttributes();
    QVERIFY2(!form.tableAttributes().contains(QStringLiteral("\" onload")), qPrintable(form.tableAttributes()));
    // The ampersand has to be replaced before the other characters, or in the same pass: done
    // last, it would also escape the ampersands of the entities just written.
    QCOMPARE(qiv::web::htmlAttribute(QStringLiteral("bgcolor"), QStringLiteral("a\"<b>&")),
             QStringLiteral("bgcolor=\"a&quot;&lt;b&gt;&amp;\""));
}

void tst_TTablePropertyForm::theColourCombosShowTheirDefaultWhole()
{
    TTablePropertyForm form;
    form.show();
    // The field width follows from the laid-out size of the combo, so it is measured once the
    // window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (TColorComboBox *combo : {form.ccbTableBG, form.ccbTableBorder, form.ccbCellBG, form.ccbCellBorder}) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // initFrom() fills only the general fields, such as the rectangle and font metrics;
        // whether the combo is editable is a combo field and is set by hand.
        option.editable = false;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // The name is drawn 28 pixels into the field, right of the swatch.
        const int needed = 28 + combo->fontMetrics().horizontalAdvance(QStringLiteral("默认"));
        // With a label 26 pixels wide, for example, the field has to offer at least 54.
        QVERIFY2(field.width() >= needed, qPrintable(QStringLiteral("%1: field %2 wide, \"默认\" needs %3")
                                                        .arg(combo->objectName()).arg(field.width()).arg(needed)));
    }
}

QTEST_MAIN(tst_TTablePropertyForm)
#include "tst_TTablePropertyForm.moc"
