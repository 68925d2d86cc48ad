/*
 * Drives the whole program from a test, from an empty folder to a stored entry form. A test
 * prepares the folder, adds a table if it needs one, arms the login and only then starts the
 * program; the node helpers then work on its main window through clicks and keys. endProgramState
 * clears what outlives the window, so that the same process can start the program again. A failed
 * QVERIFY in a void helper leaves only that helper, not the calling test.
 */
#include "tests/app/ProgramRun_helper.h"
#include "tests/TestPaths.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/design-tools/FieldGrid_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/shell/MainWindow_helper.h"

#include "core/TCustomAdvDBListView.h"
#include "core/TCustomAdvDBTreeView.h"
#include "design-tools/TCellDesignDlg.h"
#include "designer/stage/TDsnStage.h"
#include "shell/entryform/TCellDataForm.h"
#include "shell/mainwin/TfmMain.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/os/TRegistry.h"
#include "platform/widgets/db/TDBEdit.h"
#include "users/TUserLoginDialog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace qiv::test {

void prepareTable(const QTemporaryDir &dir, const QString &statement)
{
    {
        // A connection name of its own keeps this apart from the default connection. The inner
        // block destroys the database handle and the query before removeDatabase, which must not
        // run while either is in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepare"));
        db.setDatabaseName(dir.filePath(QStringLiteral("aq.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
}

TDBEdit *fieldEditor(TCellDataForm *form, const QString &field)
{
    // The search goes through nested containers too, and the first match wins when several edits
    // show the field.
    for (auto *edit : form->DsnStage1->findChildren<TDBEdit *>())
        if (edit->DataField().compare(field, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

void prepareProgramFolder(const QTemporaryDir &dir)
{
    QFile program(dir.filePath(QStringLiteral("qiv")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    // QFile::copy does not create folders, so this one must exist first.
    QDir().mkpath(dir.filePath(QStringLiteral("bde")));
    QFile::copy(sourcePath(QStringLiteral("resources/bde/borland.rdf")), dir.filePath(QStringLiteral("bde/borland.rdf")));
    QFile::copy(sourcePath(QStringLiteral("resources/qiv.InI")), dir.filePath(QStringLiteral("qiv.InI")));
    // Every start writes the database path into the INI.
    QFile::setPermissions(dir.filePath(QStringLiteral("qiv.InI")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The store folder is process-wide and outlasts the temporary folder; a test sets it back when
    // it cleans up.
    TRegistry::setStoreFolder(dir.filePath(QStringLiteral("registry")));
}

// Returns at once. Call it before the program starts, because the modal login dialog blocks its
// caller and only this timer, running in the dialog's event loop, can answer it.
void logInAsAdministrator(bool firstStart)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, firstStart] {
        // With no modal window yet, or a different one, the next tick tries again.
        auto *dialog = qobject_cast<TUserLoginDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the clicks, which may run events and would let the timer fire again.
        // deleteLater is needed because this lambda belongs to the timer that is calling it.
        timer->stop();
        timer->deleteLater();
        dialog->UserName->setCurrentText(QString());
        if (!firstStart)
            dialog->UserPswd->setText(kAdminPassword);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        if (!firstStart)
            return;
        // On a first start the first OK does not end the login but turns to the page where the
        // password is set and repeated.
        QCOMPARE(dialog->currentPage(), int(TUserLoginDialog::NewPasswordPage));
        dialog->Pswd1->setText(kAdminPassword);
        dialog->Pswd2->setText(kAdminPassword);
        QTest::mouseClick(dialog->btnOK2, Qt::LeftButton);
    });
    timer->start();
}

int makeOpenFolder(TfmMain &w, const QString &caption)
{
    QTest::mouseClick(toolButton(w.SeSkinToolBar1, QStringLiteral("新建节点")), Qt::LeftButton);
    // Read while the new node is the active one; this id is the result.
    const int folder = w.AdvDBTreeView1->ActiveID();
    QLineEdit *editor = visibleEditor(w.AdvDBTreeView1);
    if (!editor) {
        // QTest::qFail is called directly because the QFAIL macro returns without a value, which a
        // function returning int cannot do.
        QTest::qFail("the new folder's caption is not open for editing", __FILE__, __LINE__);
        return -1;
    }
    editor->selectAll();
    imeType(editor, caption);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor may close only once events have run, so its end is waited for.
    if (!QTest::qWaitFor([&] { return !visibleEditor(w.AdvDBTreeView1); })) {
        QTest::qFail("the folder's caption stays open", __FILE__, __LINE__);
        return -1;
    }
    return folder;
}

int makeEntryNode(TfmMain &w, const QString &folder, const QString &table)
{
    if (makeOpenFolder(w, folder) <= 0)
        return -1;
    w.NewMenu->actions().first()->trigger();
    const int entry = w.AdvDBListView1->ActiveID();
    // Escape ends the caption editing that a new node starts with, so the entry is not given a
    // name here.
    QTest::keyClick(visibleEditor(w.AdvDBListView1), Qt::Key_Escape);
    // Registered before the trigger below, which does not come back until the modal design dialog
    // is closed.
    onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) {
        browseForTable(dialog, table);
        QTest::mouseClick(dialog->OK, Qt::LeftButton);
    });
    w.CustomItem23->trigger();
    return entry;
}

void endProgramState()
{
    FinalizeGlobalState();
    FreeApplicationDatabases();
    expr::functionLibrary().clear();
    // Objects given to deleteLater would otherwise wait for an event loop, perhaps into the next
    // start; a null receiver covers all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace qiv::test
