// A print to a file: Qt writes the PDF only into the spool, and the PDF is saved under the name
// chosen as a save would be: a real PDF where nothing stood, a plain file replaced only when the
// user says so, and a link, a link to nowhere, a FIFO, a device or a second name refused in words,
// without waiting and without writing anything anywhere else. The print dialog itself opens
// nothing by the name typed into it.
#include "tests/core/ModalDriver_helper.h"
#include "tests/text/FifoPartner_helper.h"
#include "tests/text/FileBytes_helper.h"

#include "platform/ui/PrintSpool.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <memory>

#include <unistd.h>

using qiv::test::FifoPartner;
using qiv::ui::PrintSpool;

class tst_PrintSpool : public QObject
{
    Q_OBJECT
private slots:
    void printToFileIsSavedThroughTheSpool_data();
    void printToFileIsSavedThroughTheSpool();
    void printDialogOpensNothingByName_data();
    void printDialogOpensNothingByName();
    void printToPaperIsLeftAlone();
};

using qiv::test::bytesOf;

namespace {

// One page with a word on it, through whatever the printer was pointed at.
bool paint(QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.drawText(QPointF(100, 100), QStringLiteral("打印到文件"));
    return painter.end();
}

} // namespace

void tst_PrintSpool::printToFileIsSavedThroughTheSpool_data()
{
    QTest::addColumn<QString>("there");   // what stands at the name (qiv::test::plantInTheWay)
    QTest::addColumn<int>("answer");      // to the replace question; 0: none asked
    QTest::addColumn<QByteArray>("start"); // how the name's file starts afterwards
    QTest::addColumn<QString>("reason");  // what the refusal says; empty: none
    QTest::newRow("nothing") << "nothing" << 0 << QByteArray("%PDF") << QString();
    QTest::newRow("plain file, replaced") << "file" << int(qiv::ui::IDYES) << QByteArray("%PDF") << QString();
    QTest::newRow("plain file, kept") << "file" << int(qiv::ui::IDNO) << QByteArray("旧的") << QString();
    QTest::newRow("link to a colleague's file") << "link" << 0 << QByteArray("私人的") << QStringLiteral("符号链接");
    QTest::newRow("link to nowhere") << "link to nowhere" << 0 << QByteArray("<none>") << QStringLiteral("符号链接");
    QTest::newRow("second name of a colleague's file") << "hard link" << 0 << QByteArray("私人的") << QStringLiteral("链接");
    QTest::newRow("FIFO") << "FIFO" << 0 << QByteArray("<none>") << QStringLiteral("不是普通文件");
    QTest::newRow("device") << "/dev/zero" << 0 << QByteArray("<none>") << QStringLiteral("不是普通文件");
    // The folder typed is a link another account made into a colleague's home, where a file of
    // the name stands: no question that names the shared path, and nothing replaced there.
    QTest::newRow("folder link to a colleague's file") << "folder link" << 0 << QByteArray("私人的")
                                                       << QStringLiteral("“%1”是其他用户建立的符号链接");
}

void tst_PrintSpool::printToFileIsSavedThroughTheSpool()
{
    QFETCH(QString, there);
    QFETCH(int, answer);
    QFETCH(QByteArray, start);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QString name = dir.filePath(QStringLiteral("报表.pdf"));
    QString other = elsewhere.filePath(QStringLiteral("precious.txt"));
    bool made = true;
    std::unique_ptr<FifoPartner> partner;
    if (there == QLatin1String("folder link")) {
        if (::geteuid() != 0)
            QSKIP("only the administrator makes a link that another account owns");
        other = elsewhere.filePath(QStringLiteral("报表.pdf"));
        made = qiv::test::writeBytes(other, "私人的") && qiv::test::symlinkTo(elsewhere.path(), dir.filePath(QStringLiteral("共享")))
               && ::lchown(QFile::encodeName(dir.filePath(QStringLiteral("共享"))).constData(), 65534, 65534) == 0;
        name = dir.filePath(QStringLiteral("共享/报表.pdf"));
    } else if (there != QLatin1String("nothing")) {
        partner = qiv::test::plantInTheWay(name, there, other, made);
    }
    QVERIFY(made);
    if (reason.contains(QLatin1String("%1")))
        reason = reason.arg(QFileInfo(name).absolutePath());
    // As a print dialog leaves the printer when a file is chosen.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    qiv::ui::ScriptedAnswers answers;
    if (answer != 0)
        answers.answer(QStringLiteral("print.replaceFile"), answer);
    QString error;
    {
        PrintSpool spool(QStringLiteral("报表"));
        QVERIFY(spool.take(printer));
        QVERIFY(spool.toFile());
        QCOMPARE(spool.target(), name);
        QVERIFY(printer.outputFileName() != name);
        QVERIFY(paint(printer));
        error = spool.save(nullptr);
    }
    QCOMPARE(answers.askedContexts(), answer != 0 ? QStringList{QStringLiteral("print.replaceFile")} : QStringList());
    if (reason.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(reason) && error.contains(QStringLiteral("报表")), qPrintable(error));
    if (name != QLatin1String("/dev/zero") && there != QLatin1String("FIFO"))
        QVERIFY2(bytesOf(name).startsWith(start), bytesOf(name).left(16).constData());
    // Nothing reached a colleague's file nor the place a link to nowhere points at.
    if (there.contains(QLatin1String("link")))
        QCOMPARE(bytesOf(other), there == QLatin1String("link to nowhere") ? QByteArray("<none>") : QByteArray("私人的"));
    if (partner)
        QCOMPARE(partner->received(), qint64(0));
    // The printer is given back the name chosen, for the next dialog.
    QCOMPARE(printer.outputFileName(), name);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).filter(QStringLiteral(".qiv-save")), QStringList());
}

void tst_PrintSpool::printDialogOpensNothingByName_data()
{
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "FIFO" << QStringLiteral("不是普通文件");
    QTest::newRow("link to nowhere") << "link to nowhere" << QStringLiteral("符号链接");
    QTest::newRow("nothing") << "nothing" << QString();
}

// The dialog's own check would open the name typed (waiting on a FIFO, making the file a link to
// nowhere points at); the print button now only closes the dialog, and the save says what stands
// there.
void tst_PrintSpool::printDialogOpensNothingByName()
{
    QFETCH(QString, there);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QString name = dir.filePath(QStringLiteral("打印.pdf"));
    const QString other = elsewhere.filePath(QStringLiteral("precious.txt"));
    bool made = true;
    std::unique_ptr<FifoPartner> partner;
    if (there != QLatin1String("nothing"))
        partner = qiv::test::plantInTheWay(name, there, other, made);
    QVERIFY(made);
    QPrinter printer;
    QPrintDialog dialog(&printer);
    bool filled = false;
    qiv::test::onModal<QPrintDialog>([&](QPrintDialog *shown) {
        auto *file = shown->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(file && file->isEnabled());
        file->setText(name);
        filled = true;
        auto *buttons = shown->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(buttons);
        // The dialog's own question (its "overwrite?") would be a box of its own: close any.
        QTimer::singleShot(500, shown, [shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                QTest::qFail("the print dialog asked about the file itself", __FILE__, __LINE__);
                box->reject();
                shown->reject();
            }
        });
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(qiv::ui::execPrintDialog(dialog), int(QDialog::Accepted));
    QVERIFY(filled);
    // The dialog opened nothing: no writer met the FIFO, nothing was made where the link points.
    if (partner)
        QCOMPARE(partner->received(), qint64(0));
    QVERIFY(!QFileInfo::exists(other));
    PrintSpool spool(QStringLiteral("打印"));
    QVERIFY(spool.take(printer));
    QCOMPARE(spool.target(), name);
    QVERIFY(paint(printer));
    const QString error = spool.save(nullptr);
    if (reason.isEmpty()) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(bytesOf(name).startsWith("%PDF"));
    } else {
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
    QVERIFY(!QFileInfo::exists(other));
    if (partner)
        QCOMPARE(partner->received(), qint64(0));
}

// A printer that prints on paper keeps its printer: the spool has no file to save.
void tst_PrintSpool::printToPaperIsLeftAlone()
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::NativeFormat);
    PrintSpool spool(QStringLiteral("纸"));
    QVERIFY(spool.take(printer));
    QVERIFY(!spool.toFile());
    QVERIFY(printer.outputFileName().isEmpty());
}

QTEST_MAIN(tst_PrintSpool)
#include "tst_PrintSpool.moc"
