// The administrator's work in the running program while another program (the sqlite3 shell) writes
// the database file: node names typed one after another and a form's layout are stored where they
// belong, and are there after the program has ended and started again.

#include "app/Startup.h"
#include "tests/app/ProgramRun_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/data/HeldWriteLock_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/shell/MainWindow_helper.h"

#include "shell/entryform/TCellDataForm.h"
#include "shell/mainwin/TfmMain.h"

#include "core/TAdvDBNode.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomAdvDBTreeView.h"
#include "designer/stage/TDsnStage.h"
#include "platform/os/ServiceReplacement.h"
#include "platform/os/TRegistry.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/std/TStdCtrls.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <functional>
#include <memory>

using qiv::app::Startup;
using qiv::test::HeldWriteLock;
using qiv::test::imeType;
using qiv::test::itemCentre;
using qiv::test::logInAsAdministrator;
using qiv::test::shownListView;
using qiv::test::toolButton;
using qiv::test::visibleEditor;

namespace {

// The program's boxes, answered as the user answers them: a design that was not saved is answered
// by `notSaved`, every other question with its first button. Records every question.
class Boxes : public qiv::ui::MessageService
{
public:
    int ask(QWidget *, const qiv::ui::Question &question) override
    {
        contexts << question.context;
        texts << question.text;
        if (question.context == QLatin1String("design.notSaved") && notSaved)
            return notSaved();
        return qiv::ui::offeredButtons(question).first();
    }
    std::optional<QString> input(QWidget *, const qiv::ui::Question &) override { return std::nullopt; }

    std::function<int()> notSaved;
    QStringList contexts;
    QStringList texts;

private:
    qiv::os::ServiceReplacement<qiv::ui::MessageService> m_installed{this};
};

} // namespace

class tst_BusyFileDesign : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nodesNamedOneAfterAnotherKeepTheirNames();
    void layoutMetWithABusyFileIsStoredOnceTheFileIsFree_data();
    void layoutMetWithABusyFileIsStoredOnceTheFileIsFree();

private:
    QString exe() const { return m_dir->filePath(QStringLiteral("qiv")); }
    QString database() const { return m_dir->filePath(QStringLiteral("aq.db")); }
    // The program started on the folder and its main window shown; false when it did not come up.
    static bool start(Startup &program, bool firstStart);
    // Ends the program as 退出 does.
    static void end(Startup &program);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_BusyFileDesign::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the sqlite3 shell is not installed (scripts/deps.sh installs it)");
    qiv::app::installProgramServices();
}

void tst_BusyFileDesign::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qiv::test::prepareProgramFolder(*m_dir);
    qiv::test::prepareTable(*m_dir, QStringLiteral("CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(40))"));
}

void tst_BusyFileDesign::cleanup()
{
    qiv::test::endProgramState();
    TRegistry::setStoreFolder(QString());
}

bool tst_BusyFileDesign::start(Startup &program, bool firstStart)
{
    logInAsAdministrator(firstStart);
    if (!program.start())
        return false;
    TfmMain &w = *program.mainWindow();
    w.resize(1100, 700);
    return QTest::qWaitForWindowExposed(&w);
}

void tst_BusyFileDesign::end(Startup &program)
{
    program.mainWindow()->close();
    qiv::test::endProgramState();
}

// Three nodes made with 新建节点, each named as it comes up, while another program takes and lets
// go of the file's write lock: every name is its own node's, in the tree and after a restart.
void tst_BusyFileDesign::nodesNamedOneAfterAnotherKeepTheirNames()
{
    const QStringList names{QStringLiteral("甲库"), QStringLiteral("乙库"), QStringLiteral("丙库")};
    QList<int> ids;
    {
        Startup program(exe());
        QVERIFY(start(program, true));
        TfmMain &w = *program.mainWindow();
        // A node of another kind beside the new ones: the tree puts folders before it.
        const int entry = qiv::test::makeEntryNode(w, QStringLiteral("客户"), QStringLiteral("customer"));
        QVERIFY(entry > 0);
        w.AdvDBTreeView1->SelectNode(entry);
        Boxes boxes;
        {
            HeldWriteLock other(database(), 8, 1200);
            QVERIFY(other.held());
            QToolButton *make = toolButton(w.SeSkinToolBar1, QStringLiteral("新建节点"));
            QVERIFY(make);
            for (const QString &name : names) {
                QTest::mouseClick(make, Qt::LeftButton);
                ids << w.AdvDBTreeView1->ActiveID();
                QLineEdit *editor = visibleEditor(w.AdvDBTreeView1);
                QVERIFY2(editor, qPrintable(name));
                editor->selectAll();
                imeType(editor, name);
            }
            QTest::keyClick(visibleEditor(w.AdvDBTreeView1), Qt::Key_Return);
            QTRY_VERIFY(!visibleEditor(w.AdvDBTreeView1));
        }
        QCOMPARE(boxes.contexts, QStringList());
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            TAdvDBNode *node = w.AdvDBTreeView1->FindNode(ids.at(i));
            QVERIFY(node);
            QCOMPARE(node->Text(), names.at(i));
        }
        end(program);
    }
    Startup again(exe());
    QVERIFY(start(again, false));
    for (int i = 0; i < names.size(); ++i) {
        TAdvDBNode *node = again.mainWindow()->AdvDBTreeView1->FindNode(ids.at(i));
        QVERIFY(node);
        QCOMPARE(node->Text(), names.at(i));
    }
    end(again);
}

void tst_BusyFileDesign::layoutMetWithABusyFileIsStoredOnceTheFileIsFree_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("重试 once the other program is done") << true;
    QTest::newRow("取消, the form stays open and closes later") << false;
}

// A form laid out in design mode is closed while another program holds the file's write lock
// longer than the program waits: the box says plainly that the design was not saved and offers
// 重试; the layout is stored once the file is free (at 重试, or when the form that stayed open is
// closed again), and the form opens with it after a restart.
void tst_BusyFileDesign::layoutMetWithABusyFileIsStoredOnceTheFileIsFree()
{
    QFETCH(bool, retry);
    int entry = -1;
    {
        Startup program(exe());
        QVERIFY(start(program, true));
        TfmMain &w = *program.mainWindow();
        entry = qiv::test::makeEntryNode(w, QStringLiteral("客户"), QStringLiteral("customer"));
        QVERIFY(entry > 0);
        auto other = std::make_unique<HeldWriteLock>(database());
        QVERIFY(other->held());
        Boxes boxes;
        boxes.notSaved = [&] {
            if (!retry)
                return int(qiv::ui::IDCANCEL);
            other->release();
            return int(qiv::ui::IDRETRY);
        };
        QPointer<TCellDataForm> shown;
        bool stayedOpen = false;
        qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
            shown = form;
            QToolButton *design = form->captionButton(TNodeForm::DesignButton);
            QTest::mouseClick(design, Qt::LeftButton);
            QVERIFY(form->designMode());
            auto *made = new TButton(form->DsnStage1);
            made->setObjectName(QStringLiteral("Button1"));
            made->setGeometry(300, 200, 97, 33);
            made->show();
            QTest::mouseClick(design, Qt::LeftButton);
            QVERIFY(!form->designMode());
            form->close();
            if (retry)
                return;
            stayedOpen = form->isVisible() && form->DsnStage1->findChild<TButton *>(QStringLiteral("Button1"));
            other->release();
            form->close();
        });
        QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
        QTRY_VERIFY(shown.isNull() || !shown->isVisible());
        QCOMPARE(boxes.contexts, QStringList{QStringLiteral("design.notSaved")});
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("没有保存")), qPrintable(boxes.texts.first()));
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("正被其他程序使用")), qPrintable(boxes.texts.first()));
        QCOMPARE(stayedOpen, !retry);
        end(program);
    }
    Startup again(exe());
    QVERIFY(start(again, false));
    TfmMain &w = *again.mainWindow();
    TAdvDBNode *stored = w.AdvDBTreeView1->FindNode(entry);
    QVERIFY(stored && stored->Parent());
    w.AdvDBListView1->SetRootID(stored->Parent()->NodeID());
    bool there = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        there = form->DsnStage1->findChild<TButton *>(QStringLiteral("Button1")) != nullptr;
        form->close();
    });
    QTest::mouseDClick(shownListView(w)->viewport(), Qt::LeftButton, Qt::NoModifier, itemCentre(w, entry));
    QTRY_VERIFY(there);
    end(again);
}

QTEST_MAIN(tst_BusyFileDesign)
#include "tst_BusyFileDesign.moc"
