/*
 * Drives the dictionary editor dialog with simulated clicks and typing, then checks its result
 * code and the rows left in aq_Columns. init() builds a new database table and a live query on its
 * dictionary rows for each run. A test may first plant values with setDictValue(), then hands the
 * query to EditDictionary(). The onModal() callback must be registered before that call, because
 * it works on the dialog while the call is still running. Results are read back with dictValue(),
 * mostly after the dialog has closed.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/shell/FormGlobals_helper.h"

#include "design-tools/DictTypeCombo.h"
#include "design-tools/DictTypeNames.h"
#include "design-tools/TDictDesignDlg.h"

#include "controls/grid/TColumn.h"
#include "controls/grid/TDBGrid.h"

#include "core/DatabaseObjects.h"
#include "core/FieldDictionary.h"
#include "core/GlobalState.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TField.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBNavToolBtn.h"

#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QPushButton>

#include <memory>

using qiv::ui::ScriptedAnswers;

namespace {

// Serves both as the table's name in SQL and as the tablecode value that picks its rows in
// aq_Columns.
const QString kGoods = QStringLiteral("goods");

// Picks the item of the text from the open list, as the user does.
void chooseItem(QComboBox *combo, const QString &text)
{
    // findText() gives -1 for a text that is not in the list. An empty text looks for the empty
    // item.
    const int index = combo->findText(text);
    QVERIFY(index >= 0);
    // The list has to be open before the item's rectangle is asked for, since the click goes to a
    // position in the laid-out view.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    const QRect itemRect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, itemRect.center());
    // A failed check here leaves chooseItem() only; the calling callback runs on and still closes
    // the dialog.
    QCOMPARE(combo->currentText(), text);
}

} // namespace

// Qt Test calls init() and cleanup() around every row of a data-driven test, so no row sees the
// edits of another.
class tst_TDictDesignDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typeNames_data();
    void typeNames();
    void typeTextsGoThroughTheNamesWhileShown();
    void chosenForcedTypeIsStored_data();
    void chosenForcedTypeIsStored();
    void flagsReadByTheirFirstLetter_data();
    void flagsReadByTheirFirstLetter();
    void closeReportsWhetherRowsWereWritten_data();
    void closeReportsWhetherRowsWereWritten();
    void fieldNamesThatShowAsOthersAreNotStored_data();
    void fieldNamesThatShowAsOthersAreNotStored();
    void emptyDictionaryShowsBlankEditors();
    void opensFixedInTheMiddleOfTheScreen();

private:
    QVariant dictValue(const QString &code, const QString &column);
    void setDictValue(const QString &code, const QString &column, const QVariant &value);

    // Declared before m_dict so that the query is destroyed first, the order cleanup() also keeps.
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    std::unique_ptr<TQuery> m_dict;
};

void tst_TDictDesignDlg::init()
{
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    appUser().IsAdmin = true;
    // The three columns give three dictionary rows, which is where the row counts of 3 and 2 in
    // closeReportsWhetherRowsWereWritten_data() come from.
    qiv::core::withConnectionOf(QStringLiteral("aq"), [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), price REAL)"));
    });
    // Fills aq_Columns from the new table. The tests rely on the row of id coming first and on its
    // Name starting out as "id".
    SyncTableFieldDefs(kGoods, nullptr);
    m_dict = std::make_unique<TQuery>();
    m_dict->SetDatabaseName(QStringLiteral("aq"));
    // A live query lets the dialog's edits go through to aq_Columns.
    m_dict->SetRequestLive(true);
    m_dict->SetSQL({qiv::core::dictionaryRowsStatement(appDatabases().DictTableName)});
    // The parameter belongs to the statement, so it is bound after SetSQL().
    // emptyDictionaryShowsBlankEditors() binds it again to a table without rows.
    m_dict->ParamByName(QStringLiteral("p"))->SetAsString(kGoods);
}

void tst_TDictDesignDlg::cleanup()
{
    // The query goes before the fixture it was set up on.
    m_dict.reset();
    m_fixture.reset();
    clearFormGlobals();
}

QVariant tst_TDictDesignDlg::dictValue(const QString &code, const QString &column)
{
    // Asks the connection and not m_dict, so the answer is what was stored, not what the query
    // holds. The column name is pasted into the text because SQL cannot bind a name; the values
    // are bound. A deleted row reads as an empty string after toString().
    return qiv::core::connectionOf(QStringLiteral("aq"))
        ->scalar(QStringLiteral("SELECT %1 FROM aq_Columns WHERE tablecode = ? AND Code = ?").arg(column), {kGoods, code});
}

void tst_TDictDesignDlg::setDictValue(const QString &code, const QString &column, const QVariant &value)
{
    // Must run before EditDictionary() for the dialog to show the value. An empty QVariant stands
    // for null.
    qiv::core::connectionOf(QStringLiteral("aq"))
        ->execCommand(QStringLiteral("UPDATE aq_Columns SET %1 = ? WHERE tablecode = ? AND Code = ?").arg(column),
                      {value, kGoods, code});
}

void tst_TDictDesignDlg::typeNames_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("string") << QVariant(1) << "字符";
    // 129 is 128 + 1, so without the top bit it names the same type as 1.
    QTest::newRow("top bit is no part of the name") << QVariant(129) << "字符";
    QTest::newRow("forced memo") << QVariant(128 + 16) << "备注";
    QTest::newRow("auto-increment has none") << QVariant(14) << "";
    QTest::newRow("wide string") << QVariant(24) << "字符";
    QTest::newRow("large integer") << QVariant(25) << "长整数";
    // The code may arrive as a floating-point number; 11.0 has to be read as 11.
    QTest::newRow("stored as a float") << QVariant(11.0) << "日期时间";
    QTest::newRow("beyond the table") << QVariant(38) << "";
    QTest::newRow("null") << QVariant() << "";
}

void tst_TDictDesignDlg::typeNames()
{
    QFETCH(QVariant, code);
    QFETCH(QString, name);
    QCOMPARE(qiv::designtools::dictTypeName(code), name);
}

void tst_TDictDesignDlg::typeTextsGoThroughTheNamesWhileShown()
{
    // 129 carries the top bit, so the combo must show the name of code 1 while the row keeps 129.
    setDictValue(QStringLiteral("id"), QStringLiteral("IType"), 129);
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        QCOMPARE(dialog->NameEdit->text(), QStringLiteral("id"));
        QCOMPARE(dialog->ITypeCombo->currentText(), QStringLiteral("字符"));
        // Button 2 steps to the next row, from id to name.
        QTest::mouseClick(dialog->NavButtons[2], Qt::LeftButton);
        QCOMPARE(dialog->NameEdit->text(), QStringLiteral("name"));
        // This is the type of the column itself, VARCHAR(20), as opposed to the forced type in the
        // combo.
        QCOMPARE(dialog->DBText1->text(), QStringLiteral("字符"));
        // No forced type: the empty item.
        QCOMPARE(dialog->ITypeCombo->currentText(), QString());
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    // Moving between rows writes nothing, so the result stays Rejected.
    QCOMPARE(editor.EditDictionary(m_dict.get(), nullptr), QDialog::Rejected);
    // The editor's names are gone with it.
    QVERIFY(m_dict->Locate(QStringLiteral("Code"), QStringLiteral("id"), {}));
    // Reading 129 and not 1 also shows that displaying the name did not strip the top bit from the
    // row.
    QCOMPARE(m_dict->FieldByName(QStringLiteral("IType"))->Text(), QStringLiteral("129"));
}

void tst_TDictDesignDlg::chosenForcedTypeIsStored_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QVariant>("stored");
    // The code is stored without the top bit: 144 is shown as 备注 too, but choosing that name
    // writes 16.
    QTest::newRow("a name stores its code") << "备注" << QVariant(16);
    QTest::newRow("the empty item stores null") << "" << QVariant();
}

void tst_TDictDesignDlg::chosenForcedTypeIsStored()
{
    QFETCH(QString, choice);
    QFETCH(QVariant, stored);
    // Starts from a type that neither choice names, so both rows make a real change and end in
    // Accepted.
    setDictValue(QStringLiteral("id"), QStringLiteral("IType"), 3);
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        QCOMPARE(dialog->ITypeCombo->currentText(), QStringLiteral("长整数"));
        chooseItem(dialog->ITypeCombo, choice);
        // The choice is not posted by a navigator button; the Close button saves the pending edit.
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    QCOMPARE(editor.EditDictionary(m_dict.get(), nullptr), QDialog::Accepted);
    const QVariant value = dictValue(QStringLiteral("id"), QStringLiteral("IType"));
    // Nullness is compared on its own because toInt() turns null into 0, which would hide the
    // difference between the two.
    QCOMPARE(value.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(value.toInt(), stored.toInt());
}

void tst_TDictDesignDlg::flagsReadByTheirFirstLetter_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("checked");
    QTest::newRow("T") << QVariant("T") << true;
    QTest::newRow("t") << QVariant("t") << true;
    QTest::newRow("Y") << QVariant("Y") << true;
    QTest::newRow("y") << QVariant("y") << true;
    QTest::newRow("only the first letter counts") << QVariant("Tab") << true;
    QTest::newRow("F") << QVariant("F") << false;
    QTest::newRow("N") << QVariant("N") << false;
    QTest::newRow("null") << QVariant() << false;
}

void tst_TDictDesignDlg::flagsReadByTheirFirstLetter()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, checked);
    // The click below flips whatever is stored here. "Tab" shows as checked and is written back as
    // "F"; null shows as unchecked and is written back as "T".
    setDictValue(QStringLiteral("id"), QStringLiteral("Required"), stored);
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        QCOMPARE(dialog->RequiredCheck->Checked(), checked);
        // Toggling in every row guarantees an edit, so Accepted is expected whatever the starting
        // value.
        QTest::mouseClick(dialog->RequiredCheck, Qt::LeftButton);
        QCOMPARE(dialog->RequiredCheck->Checked(), !checked);
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    QCOMPARE(editor.EditDictionary(m_dict.get(), nullptr), QDialog::Accepted);
    // Written as one letter.
    QCOMPARE(dictValue(QStringLiteral("id"), QStringLiteral("Required")).toString(),
             checked ? QStringLiteral("F") : QStringLiteral("T"));
}

void tst_TDictDesignDlg::closeReportsWhetherRowsWereWritten_data()
{
    // The actions "post", "pending" and "window" all type a new title; they differ in how the edit
    // ends. "pending" has no branch of its own: it types, skips the post button and clicks Close.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing done") << "none" << int(QDialog::Rejected) << "id" << 3;
    QTest::newRow("a row saved") << "post" << int(QDialog::Accepted) << "编号" << 3;
    QTest::newRow("an edit left pending is saved by 关闭") << "pending" << int(QDialog::Accepted) << "编号" << 3;
    // The row of id is the one deleted, so its title reads back empty and two rows remain.
    QTest::newRow("a row deleted") << "delete" << int(QDialog::Accepted) << QString() << 2;
    QTest::newRow("closing the window drops a pending edit") << "window" << int(QDialog::Rejected) << "id" << 3;
}

void tst_TDictDesignDlg::closeReportsWhetherRowsWereWritten()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(QString, title);
    QFETCH(int, rows);
    ScriptedAnswers answers;
    // The answer is queued beforehand because the question comes up inside the click on the delete
    // button. Only this action queues one.
    if (action == QLatin1String("delete"))
        answers.answer(QStringLiteral("navtoolbtn.confirmDelete"), qiv::ui::IDOK);
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        if (action == QLatin1String("delete")) {
            QTest::mouseClick(dialog->NavButtons[5], Qt::LeftButton);
        } else if (action != QLatin1String("none")) {
            dialog->NameEdit->setFocus();
            // With the old title selected, the typed text replaces it instead of being added to
            // it.
            dialog->NameEdit->selectAll();
            qiv::test::imeType(dialog->NameEdit, QStringLiteral("编号"));
            if (action == QLatin1String("post"))
                QTest::mouseClick(dialog->NavButtons[7], Qt::LeftButton);
        }
        // Closing the window and clicking the Close button are different paths: the first drops
        // the pending edit, the second saves it.
        if (action == QLatin1String("window"))
            dialog->close();
        else
            QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    QCOMPARE(int(editor.EditDictionary(m_dict.get(), nullptr)), result);
    QCOMPARE(dictValue(QStringLiteral("id"), QStringLiteral("Name")).toString(), title);
    // Counts without a tablecode filter, so rows written for another table would show up as well.
    QCOMPARE(qiv::core::connectionOf(QStringLiteral("aq"))->scalar(QStringLiteral("SELECT count(*) FROM aq_Columns")).toInt(), rows);
    // Fails if the delete went through without asking for confirmation.
    QCOMPARE(answers.pending(), 0);
}

void tst_TDictDesignDlg::fieldNamesThatShowAsOthersAreNotStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");
    QTest::newRow("direction override") << QStringLiteral("编号\u202E价单") << QStringLiteral("U+202E");
    QTest::newRow("zero-width space") << QStringLiteral("编\u200B号") << QStringLiteral("U+200B");
}

// The name a field shows under in the forms and lists is refused with its character's code point,
// and the stored name stays.
void tst_TDictDesignDlg::fieldNamesThatShowAsOthersAreNotStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, told);
    // Taken from the database before the dialog opens, so the last check compares with the name as
    // really stored.
    const QString before = dictValue(QStringLiteral("id"), QStringLiteral("Name")).toString();
    ScriptedAnswers answers;
    // One answer for one message; the refusal is shown while the post button's click is being
    // handled.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        dialog->NameEdit->setFocus();
        dialog->NameEdit->selectAll();
        qiv::test::imeType(dialog->NameEdit, typed);
        QTest::mouseClick(dialog->NavButtons[7], Qt::LeftButton);
        // Button 8 cancels the refused edit. Left pending, it would be saved again by the Close
        // button and bring up a second message, and the check for exactly one would fail.
        QTest::mouseClick(dialog->NavButtons[8], Qt::LeftButton);
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    editor.EditDictionary(m_dict.get(), nullptr);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QVERIFY2(answers.asked().front().text.contains(told), qPrintable(answers.asked().front().text));
    QCOMPARE(dictValue(QStringLiteral("id"), QStringLiteral("Name")).toString(), before);
}

void tst_TDictDesignDlg::emptyDictionaryShowsBlankEditors()
{
    // No table has this name in the dictionary, so the query returns no rows.
    m_dict->ParamByName(QStringLiteral("p"))->SetAsString(QStringLiteral("nothing"));
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        QCOMPARE(dialog->NameEdit->text(), QString());
        QCOMPARE(dialog->DBText1->text(), QString());
        // currentText() is empty both for no selection and for the empty item, so the index is
        // checked: -1 means nothing is selected.
        QCOMPARE(dialog->ITypeCombo->currentIndex(), -1);
        QVERIFY(!dialog->RequiredCheck->Checked());
        // With no row there is nothing to delete, so button 5 has to be disabled.
        QVERIFY(!dialog->NavButtons[5]->isEnabled());
        // The list of fields is titled in Chinese, not with its column's name.
        QCOMPARE(dialog->DBGrid1->Columns()->Items(0)->Title()->Caption(), QStringLiteral("字段"));
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    QCOMPARE(editor.EditDictionary(m_dict.get(), nullptr), QDialog::Rejected);
}

void tst_TDictDesignDlg::opensFixedInTheMiddleOfTheScreen()
{
    // The caller sits in a corner of the screen; the editor does not open over it.
    QWidget caller;
    // The caller's centre lies near 80,60, far from the middle of a normal screen, so a dialog
    // centred on its parent would fail the position check.
    caller.setGeometry(0, 0, 160, 120);
    caller.show();
    QVERIFY(QTest::qWaitForWindowExposed(&caller));
    TDictDesignDlg editor(&caller);
    QRect shownAt;
    QSize minimum, maximum, size;
    Qt::WindowFlags flags;
    // Geometry and flags are copied while the dialog is up and compared after it has closed. Its
    // window handle exists only once the native window has been created.
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        shownAt = dialog->frameGeometry();
        minimum = dialog->minimumSize();
        maximum = dialog->maximumSize();
        size = dialog->size();
        flags = dialog->windowHandle()->flags();
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    QCOMPARE(editor.EditDictionary(m_dict.get(), nullptr), QDialog::Rejected);
    const QPoint screenCentre = caller.screen()->availableGeometry().center();
    // Allows two pixels in total over both axes, since halving odd sizes rounds.
    QVERIFY2((shownAt.center() - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("shown at %1,%2 %3x%4").arg(shownAt.x()).arg(shownAt.y()).arg(shownAt.width()).arg(shownAt.height())));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(minimum, maximum);
    QCOMPARE(minimum, size);
    for (Qt::WindowType icon : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        QVERIFY(!flags.testFlag(icon));
}

// Creates the QApplication the widgets need. The moc file is included below it because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_TDictDesignDlg)
#include "tst_TDictDesignDlg.moc"
