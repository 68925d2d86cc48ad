/*
 * Drives the field dictionary editor as a modal dialog while a second connection changes the same
 * rows, then checks what was asked, shown and stored. init() fills the dictionary for one driver
 * and opens m_dict, the query each test hands to EditDictionary(). A test queues its answers,
 * registers a lambda with onModal() and calls EditDictionary() last, because that call does not
 * return until the dialog is closed. Where a change has to collide with the editor, other() makes
 * it inside the lambda, after the rows were read. stored() and rows() read back through the second
 * connection, not the editor's copy.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/TwoPrograms_helper.h"
#include "tests/data/DataFixture_helper.h"
#include "tests/designer/editors/Typing_helper.h"

#include "design-tools/TDictDesignDlg.h"

#include "core/DatabaseObjects.h"
#include "core/DesignStore.h"
#include "core/FieldDictionary.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TField.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBNavToolBtn.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <memory>

using qiv::core::DesignStore;
using qiv::ui::ScriptedAnswers;

namespace {

const QString kSys = qiv::test::TwoPrograms::mine();
const QString kChanged = QStringLiteral("design.changedElsewhere");
const QString kGoods = QStringLiteral("goods");
const QString kPrice = QStringLiteral("price");

// The navigator's buttons as the editor lays them out.
enum Nav { Delete = 5, Post = 7, Cancel = 8 };

// Selects the old title first, so that the typed text replaces it instead of joining it. Nothing
// is posted here: the row stays in edit until the caller clicks Post, Cancel or Close.
void retitle(TDictDesignDlg *dialog, const QString &title)
{
    dialog->NameEdit->setFocus();
    dialog->NameEdit->selectAll();
    qiv::test::imeType(dialog->NameEdit, title);
}

} // namespace

// Two programs on one database (one SQLite file, one PostgreSQL schema) editing the same field
// dictionary: the editor reads the rows when it opens, writes a row only over what it read, asks
// about another program's change of what it writes, and says so when the row has gone.
class tst_DictRowsElsewhere : public QObject
{
    Q_OBJECT
private slots:
    // The drivers are global data, so each test, with each of its own rows, runs once per driver,
    // and init() fetches the current one.
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void init();
    void cleanup();

    void editorOpensOnWhatAnotherProgramStoredAndAloneAsksNothing();
    void postOverAnotherProgramsChangeIsAskedAbout_data();
    void postOverAnotherProgramsChangeIsAskedAbout();
    void anotherProgramsChangeOfOtherColumnsIsKeptUnasked();
    void deleteOfARowAnotherProgramChangedIsAskedAbout_data();
    void deleteOfARowAnotherProgramChangedIsAskedAbout();
    void aRowAnotherProgramDeletedIsSaidNotMadeAgain_data();
    void aRowAnotherProgramDeletedIsSaidNotMadeAgain();

private:
    int other(const QString &sql, const QVariantList &values = {});
    QVariant stored(const QString &column);
    int rows();

    qiv::test::TwoPrograms m_programs{QStringLiteral("qiv_dictrows")};
    std::unique_ptr<TQuery> m_dict;
};

// The dictionary of the table goods: price (价格) first, then name (名称).
void tst_DictRowsElsewhere::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    if (!m_programs.setUp(driver, {QStringLiteral("aq_Columns")}, &why))
        QFAIL(qPrintable(why));
    // A process-wide flag, which cleanup() has to set back.
    appUser().IsAdmin = true;
    // Two rows are the starting point for rows(): 2 means that nothing was deleted, 1 that one row
    // has gone.
    const auto add = [](int colid, const QString &code, const QString &title) {
        qiv::core::connectionOf(kSys)->execCommand(
            QStringLiteral("INSERT INTO aq_Columns (tablecode, colid, Code, Name, Type, DataSize, Required, CANQUERY, autorec) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {kGoods, colid, code, title, int(ftFloat), 0, QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("F")});
    };
    add(1, kPrice, QStringLiteral("价格"));
    add(2, QStringLiteral("name"), QStringLiteral("名称"));
    // The caller has the rows open before the editor is asked for, as the cell dialogs have.
    m_dict = std::make_unique<TQuery>();
    m_dict->SetDatabaseName(kSys);
    m_dict->SetRequestLive(true);
    m_dict->SetSQL({qiv::core::dictionaryRowsStatement(appDatabases().DictTableName)});
    m_dict->ParamByName(QStringLiteral("p"))->SetAsString(kGoods);
    m_dict->Open();
}

void tst_DictRowsElsewhere::cleanup()
{
    // The query goes before the databases it reads from are torn down.
    m_dict.reset();
    m_programs.tearDown();
    appUser().IsAdmin = false;
}

int tst_DictRowsElsewhere::other(const QString &sql, const QVariantList &values)
{
    // The tests compare the returned count with 1, so a statement that hits no row fails there
    // instead of leaving the test without its rival change.
    return m_programs.other()->execCommand(sql, values);
}

QVariant tst_DictRowsElsewhere::stored(const QString &column)
{
    // A column name cannot be a bound parameter, so it goes into the text. The row read is the
    // price row; once it is deleted the result is a null QVariant.
    return m_programs.other()->scalar(
        QStringLiteral("SELECT %1 FROM aq_Columns WHERE tablecode = ? AND Code = ?").arg(column), {kGoods, kPrice});
}

int tst_DictRowsElsewhere::rows()
{
    return m_programs.other()->scalar(QStringLiteral("SELECT COUNT(*) FROM aq_Columns")).toInt();
}

void tst_DictRowsElsewhere::editorOpensOnWhatAnotherProgramStoredAndAloneAsksNothing()
{
    // Made after init() opened m_dict, so the query still holds 价格. Seeing 单价 in the dialog proves
    // that the editor reads the rows again when it opens.
    QCOMPARE(other(QStringLiteral("UPDATE aq_Columns SET Name = ? WHERE Code = ?"), {QStringLiteral("单价"), kPrice}), 1);
    ScriptedAnswers answers;
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        QCOMPARE(dialog->NameEdit->text(), QStringLiteral("单价"));
        // Alone, the editor writes the row again and again without a question.
        retitle(dialog, QStringLiteral("售价"));
        QTest::mouseClick(dialog->NavButtons[Post], Qt::LeftButton);
        // This title is not posted by hand: Close has to write it, as the stored 零售价 shows. The
        // second write follows the editor's own first one, which must not count as a change made
        // elsewhere.
        retitle(dialog, QStringLiteral("零售价"));
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    QCOMPARE(int(editor.EditDictionary(m_dict.get(), nullptr)), int(QDialog::Accepted));
    QCOMPARE(stored(QStringLiteral("Name")).toString(), QStringLiteral("零售价"));
    QVERIFY(answers.asked().isEmpty());
}

void tst_DictRowsElsewhere::postOverAnotherProgramsChangeIsAskedAbout_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The database ends with stored, and the edit box holds shown after the answer. They differ in
    // the last row alone: going back leaves 他的价格 in the database and the unsaved 我的价格 in the box.
    QTest::newRow("重新载入 shows theirs") << int(DesignStore::Reload) << "他的价格" << "他的价格";
    QTest::newRow("覆盖 stores mine") << int(DesignStore::Overwrite) << "我的价格" << "我的价格";
    QTest::newRow("取消 goes back to the edit") << int(DesignStore::BackToEdit) << "他的价格" << "我的价格";
}

void tst_DictRowsElsewhere::postOverAnotherProgramsChangeIsAskedAbout()
{
    QFETCH(int, answer);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    ScriptedAnswers answers;
    answers.answer(kChanged, answer);
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        retitle(dialog, QStringLiteral("我的价格"));
        // The rival change touches Name, the column being edited, after the editor has read it;
        // that makes the post a conflict.
        QCOMPARE(other(QStringLiteral("UPDATE aq_Columns SET Name = ? WHERE Code = ?"), {QStringLiteral("他的价格"), kPrice}), 1);
        QTest::mouseClick(dialog->NavButtons[Post], Qt::LeftButton);
        QCOMPARE(answers.askedContexts(), QStringList{kChanged});
        QVERIFY2(answers.asked().first().text.contains(QStringLiteral("字段“price”")), qPrintable(answers.asked().first().text));
        QCOMPARE(dialog->NameEdit->text(), shown);
        QCOMPARE(m_dict->State(), answer == DesignStore::BackToEdit ? dsEdit : dsBrowse);
        // Close writes a pending edit, so without Cancel it would meet the same conflict again and
        // the test would count more than one question.
        if (answer == DesignStore::BackToEdit)
            QTest::mouseClick(dialog->NavButtons[Cancel], Qt::LeftButton);
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    editor.EditDictionary(m_dict.get(), nullptr);
    // The local QString stored hides the method, hence this->.
    QCOMPARE(this->stored(QStringLiteral("Name")).toString(), stored);
    QCOMPARE(answers.asked().size(), 1);
}

void tst_DictRowsElsewhere::anotherProgramsChangeOfOtherColumnsIsKeptUnasked()
{
    ScriptedAnswers answers;
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        retitle(dialog, QStringLiteral("我的价格"));
        // Same row, but a column that the editor did not change: the post writes Name, must leave
        // descript alone and has to bring the new descript into m_dict, which was read before this
        // change.
        QCOMPARE(other(QStringLiteral("UPDATE aq_Columns SET descript = ? WHERE Code = ?"), {QStringLiteral("他的说明"), kPrice}), 1);
        QTest::mouseClick(dialog->NavButtons[Post], Qt::LeftButton);
        // The row shows both.
        QCOMPARE(m_dict->FieldByName(QStringLiteral("descript"))->AsString(), QStringLiteral("他的说明"));
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    editor.EditDictionary(m_dict.get(), nullptr);
    QCOMPARE(stored(QStringLiteral("Name")).toString(), QStringLiteral("我的价格"));
    QCOMPARE(stored(QStringLiteral("descript")).toString(), QStringLiteral("他的说明"));
    QVERIFY(answers.asked().isEmpty());
}

void tst_DictRowsElsewhere::deleteOfARowAnotherProgramChangedIsAskedAbout_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("重新载入 shows theirs") << int(DesignStore::Reload);
    QTest::newRow("覆盖 deletes") << int(DesignStore::Overwrite);
    QTest::newRow("取消 deletes nothing") << int(DesignStore::BackToEdit);
}

void tst_DictRowsElsewhere::deleteOfARowAnotherProgramChangedIsAskedAbout()
{
    QFETCH(int, answer);
    ScriptedAnswers answers;
    // Delete asks two questions in a fixed order, first whether to delete at all and then about
    // the change; both answers have to be queued beforehand.
    answers.answer(QStringLiteral("navtoolbtn.confirmDelete"), qiv::ui::IDOK);
    answers.answer(kChanged, answer);
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        QCOMPARE(other(QStringLiteral("UPDATE aq_Columns SET Name = ? WHERE Code = ?"), {QStringLiteral("他的价格"), kPrice}), 1);
        QTest::mouseClick(dialog->NavButtons[Delete], Qt::LeftButton);
        QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("navtoolbtn.confirmDelete"), kChanged}));
        QVERIFY(answers.asked().last().text.contains(QStringLiteral("字段“price”")));
        if (answer == DesignStore::Reload)
            QCOMPARE(dialog->NameEdit->text(), QStringLiteral("他的价格"));
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    editor.EditDictionary(m_dict.get(), nullptr);
    // Of the two rows from init(), overwriting deletes the price row and leaves 1; the other two
    // answers leave both.
    QCOMPARE(rows(), answer == DesignStore::Overwrite ? 1 : 2);
    QCOMPARE(answers.pending(), 0);
}

void tst_DictRowsElsewhere::aRowAnotherProgramDeletedIsSaidNotMadeAgain_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("an edit posted") << false;
    QTest::newRow("a delete") << true;
}

void tst_DictRowsElsewhere::aRowAnotherProgramDeletedIsSaidNotMadeAgain()
{
    QFETCH(bool, deleting);
    ScriptedAnswers answers;
    if (deleting)
        answers.answer(QStringLiteral("navtoolbtn.confirmDelete"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    TDictDesignDlg editor;
    qiv::test::onModal<TDictDesignDlg>([&](TDictDesignDlg *dialog) {
        if (!deleting)
            retitle(dialog, QStringLiteral("我的价格"));
        QCOMPARE(other(QStringLiteral("DELETE FROM aq_Columns WHERE Code = ?"), {kPrice}), 1);
        QTest::mouseClick(dialog->NavButtons[deleting ? Delete : Post], Qt::LeftButton);
        QCOMPARE(answers.askedContexts().last(), QStringLiteral("exception"));
        QVERIFY2(answers.asked().last().text.contains(QStringLiteral("字段“price”的字典条目已被其他程序删除")),
                 qPrintable(answers.asked().last().text));
        // The list drops the row; what is left is the other field, shown as stored.
        QTRY_COMPARE(m_dict->RecordCount(), 1);
        QCOMPARE(m_dict->State(), dsBrowse);
        QCOMPARE(dialog->NameEdit->text(), QStringLiteral("名称"));
        QTest::mouseClick(dialog->Close, Qt::LeftButton);
    });
    editor.EditDictionary(m_dict.get(), nullptr);
    // The post was not turned into an insert: 2 rows less the one deleted elsewhere makes 1, in
    // the delete case as well.
    QCOMPARE(rows(), 1);
    QVERIFY(stored(QStringLiteral("Name")).isNull());
    QCOMPARE(answers.pending(), 0);
}

QTEST_MAIN(tst_DictRowsElsewhere)
#include "tst_DictRowsElsewhere.moc"
