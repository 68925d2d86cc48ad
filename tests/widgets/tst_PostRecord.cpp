// A record saved with the navigator's 保存 while another program (the sqlite3 shell) holds the
// database file: the box names the record and says it was not saved, and offers 重试, which saves
// it once the other program has let go; after 取消 the record stays in edit with what was typed,
// and the command stops without a second box.
#include "tests/data/HeldWriteLock_helper.h"
#include "tests/widgets/NavFixture_helper.h"

#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/os/ServiceReplacement.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"

#include <QtCore/QStandardPaths>
#include <QtTest/QTest>

#include <functional>

using qiv::test::NavFixture;
using Nav = TSeSkinNavigator;

namespace {

// The boxes as the user answers them: the failed post's by `failed`, any other with its close
// answer; records every question.
class Boxes : public qiv::ui::MessageService
{
public:
    int ask(QWidget *, const qiv::ui::Question &question) override
    {
        asked << question;
        if (question.context == QLatin1String("dataSet.postFailed") && failed)
            return failed();
        return qiv::ui::closeAnswer(question);
    }
    std::optional<QString> input(QWidget *, const qiv::ui::Question &) override { return std::nullopt; }

    std::function<int()> failed;
    QList<qiv::ui::Question> asked;

private:
    qiv::os::ServiceReplacement<qiv::ui::MessageService> m_installed{this};
};

} // namespace

class tst_PostRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void busyPostNamesTheRecordAndOffersRetry_data();
    void busyPostNamesTheRecordAndOffersRetry();
};

void tst_PostRecord::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the sqlite3 shell is not installed (scripts/deps.sh installs it)");
}

void tst_PostRecord::busyPostNamesTheRecordAndOffersRetry_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<QString>("notDone");
    QTest::newRow("a new record, retried") << true << true << QStringLiteral("新记录没有保存：");
    QTest::newRow("an edited record, given up") << false << false << QStringLiteral("第 2 条记录没有保存：");
}

void tst_PostRecord::busyPostNamesTheRecordAndOffersRetry()
{
    QFETCH(bool, inserting);
    QFETCH(bool, retry);
    QFETCH(QString, notDone);
    NavFixture db;
    db.createPeople();
    QObject owner;
    TTable *people = db.openTable(QStringLiteral("people"), &owner);
    Nav nav;
    nav.SetDataSource(NavFixture::sourceFor(people));
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    const QString typed = QStringLiteral("戊");
    if (inserting) {
        people->Append();
        people->FieldByName(QStringLiteral("id"))->SetAsInteger(9);
    } else {
        people->First();
        people->Next();
        people->Edit();
    }
    people->FieldByName(QStringLiteral("name"))->SetAsString(typed);

    qiv::test::HeldWriteLock other(db.file());
    QVERIFY(other.held());
    Boxes boxes;
    boxes.failed = [&] {
        if (!retry)
            return int(qiv::ui::IDCANCEL);
        other.release();
        return int(qiv::ui::IDRETRY);
    };
    QTest::mouseClick(nav.button(Nav::nbPost), Qt::LeftButton);
    QCOMPARE(boxes.asked.size(), 1);
    const qiv::ui::Question &box = boxes.asked.first();
    QCOMPARE(box.context, QStringLiteral("dataSet.postFailed"));
    QVERIFY2(box.text.startsWith(notDone), qPrintable(box.text));
    QVERIFY2(box.text.contains(db.file()), qPrintable(box.text));
    QCOMPARE(box.buttons, qiv::ui::buttonIds(qiv::ui::Buttons::RetryCancel));
    const int id = inserting ? 9 : 2;
    if (retry) {
        QCOMPARE(people->State(), dsBrowse);
        QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM people WHERE id = ?"), {id}).toString(), typed);
        return;
    }
    QCOMPARE(people->State(), inserting ? dsInsert : dsEdit);
    QCOMPARE(people->FieldByName(QStringLiteral("name"))->AsString(), typed);
    other.release();
    QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM people WHERE id = ?"), {id}).toString(), QStringLiteral("乙"));
}

QTEST_MAIN(tst_PostRecord)
#include "tst_PostRecord.moc"
