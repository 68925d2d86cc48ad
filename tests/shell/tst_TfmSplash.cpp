/*
 * Tests the splash form against its layout file: with none, a good one, a damaged one, and while
 * the layout is being designed. A form reads the file while it is constructed, so the tests first
 * put the file in place, by saving from another form or by writing raw bytes, and then build the
 * form they check. The global program path, the user's copy of the layout and the administrator
 * flag are shared by all tests; init() and cleanup() reset them around each one.
 */
#include "tests/core/ModalDriver_helper.h"

#include "shell/mainwin/SplashFile.h"
#include "shell/mainwin/TfmSplash.h"

#include "designer/palette/DesignClasses.h"
#include "designer/stage/FormDesignMode.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnStage.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/vcl/CompressStream.h"
#include "core/GlobalState.h"
#include "platform/text/Exception.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>

using qiv::shell::SplashFile;

namespace {

// The check macros return from this helper only. After a failure the calling test carries on,
// already marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Builds a layout file by hand: the tag "PM", the size as four little-endian bytes, then the data.
// The size is written as given and not compared with the data, so a row can claim 1000 (E8 03 00
// 00) or -5 (FB FF FF FF) over a few bytes.
QByteArray container(qint32 storedSize, const QByteArray &data)
{
    QByteArray bytes("PM");
    char size[4];
    qToLittleEndian(storedSize, size);
    return bytes + QByteArray(size, 4) + data;
}

// Puts a label with the caption on a splash form's stage in place of its content and saves it.
QString saveLabelLayout(const QString &caption)
{
    TfmSplash form;
    // Direct children only: deleting a widget deletes its descendants, so a recursive list would
    // have them deleted twice.
    qDeleteAll(form.DsnStage1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *label = new TAdvLabel(form.DsnStage1);
    // stageLabel() finds the label in the reloaded form by this name; keep the two in step.
    label->setObjectName(QStringLiteral("AdvLabel1"));
    label->setText(caption);
    label->setGeometry(10, 20, 120, 30);
    return form.SaveSplashLayout();
}

TAdvLabel *stageLabel(TfmSplash &form)
{
    return form.DsnStage1->findChild<TAdvLabel *>(QStringLiteral("AdvLabel1"));
}

} // namespace

class tst_TfmSplash : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutAFileTheFormShowsItsOwnContent();
    void savedLayoutIsShownNextTime();
    void readOnlyProgramFolderKeepsTheLayoutInTheUserFolder();
    void damagedFilesLeaveTheOwnContent_data();
    void damagedFilesLeaveTheOwnContent();
    void noProgramFolderCannotSave();
    void clickOnThePictureClosesTheAboutBox();
    void onlyTheAdministratorSeesTheDesignMenu();
    void designingWritesTheFileAtOnceAndStoresAtTheEnd();
    void cancelledDesignRestoresTheFile();

private:
    // Made anew for every test and every data row; resetting it deletes the folder with any layout
    // saved there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_TfmSplash::initTestCase()
{
    // Makes QStandardPaths hand out test locations, so paths taken from it stay clear of the real
    // user's files.
    QStandardPaths::setTestModeEnabled(true);
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::designer::RegisterDesignClasses(qiv::vcl::ClassRegistry::global());
}

void tst_TfmSplash::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The trailing slash matters: file names are appended to ExePath directly.
    appPaths().ExePath = m_dir->path() + QLatin1Char('/');
    // The user's copy is read in preference to the program folder's, so one left by an aborted run
    // would decide what the next form shows.
    QFile::remove(SplashFile::userPath());
}

void tst_TfmSplash::cleanup()
{
    appUser().IsAdmin = false;
    QFile::remove(SplashFile::userPath());
    appPaths().ExePath.clear();
    m_dir.reset();
}

void tst_TfmSplash::withoutAFileTheFormShowsItsOwnContent()
{
    TfmSplash form;
    QVERIFY(form.ImgSplash);
    QCOMPARE(form.ImgSplash->text(), QStringLiteral("Qiv信息平台"));
    QCOMPARE(form.Panel2->height(), 40);
    // A missing file is no problem to report: loading just returns false, unlike the damaged files
    // below.
    QVERIFY(form.loadProblem().isEmpty());
    QVERIFY(!form.LoadSplashLayout());
}

void tst_TfmSplash::savedLayoutIsShownNextTime()
{
    QCOMPARE(saveLabelLayout(QStringLiteral("欢迎使用")), appPaths().ExePath + QStringLiteral("Splash.dat"));
    QFile file(appPaths().ExePath + QStringLiteral("Splash.dat"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("PM"));

    TfmSplash form;
    // The saved layout holds only the label. Loading replaces the form's own content, and the
    // picture's pointer must then read as null.
    QVERIFY(!form.ImgSplash);
    TAdvLabel *label = stageLabel(form);
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("欢迎使用"));
    QCOMPARE(label->geometry(), QRect(10, 20, 120, 30));
}

void tst_TfmSplash::readOnlyProgramFolderKeepsTheLayoutInTheUserFolder()
{
    // A folder nobody may write into, the superuser included.
    appPaths().ExePath = QStringLiteral("/proc/");
    QCOMPARE(saveLabelLayout(QStringLiteral("用户的")), SplashFile::userPath());
    QVERIFY(QFile::exists(SplashFile::userPath()));
    {
        TfmSplash form;
        QVERIFY(stageLabel(form));
        QCOMPARE(stageLabel(form)->text(), QStringLiteral("用户的"));
    }
    // Once the program folder can be written, the layout goes there and the user's copy, which
    // would otherwise be read instead, goes away.
    appPaths().ExePath = m_dir->path() + QLatin1Char('/');
    QCOMPARE(saveLabelLayout(QStringLiteral("程序的")), appPaths().ExePath + QStringLiteral("Splash.dat"));
    QVERIFY(!QFile::exists(SplashFile::userPath()));
    TfmSplash form;
    QCOMPARE(stageLabel(form)->text(), QStringLiteral("程序的"));
}

void tst_TfmSplash::damagedFilesLeaveTheOwnContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("sparseSize");
    // Claims 2147483647 bytes, the largest qint32, over two bytes of data.
    QTest::newRow("size beyond any layout") << container(0x7FFFFFFF, QByteArray("x\x9c", 2)) << qint64(0);
    QTest::newRow("negative size") << container(-5, QByteArray("x\x9c", 2)) << qint64(0);
    // mid(6) drops as many leading bytes as the header has (2 + 4), and container() puts its own
    // there. Genuine compressed data for 4 bytes then stands behind a claimed 1000.
    QTest::newRow("size the data does not back") << container(1000, qiv::vcl::compressBytes("TPF0").mid(6)) << qint64(0);
    QTest::newRow("not zlib data") << container(10, QByteArray("garbage!!!")) << qint64(0);
    // The length is given because the bytes contain zeros, at which a plain C string would end. It
    // adds up as 4 for TPF0, 1 for the length byte 0x0b, 11 for the class name, 2 for the name X
    // and 3 zeros: 21.
    QTest::newRow("layout of an unknown class") << qiv::vcl::compressBytes(QByteArray("TPF0\x0bTUnknownCls\x01X\x00\x00\x00", 21))
                                                << qint64(0);
    QTest::newRow("file too large") << QByteArray() << SplashFile::MaxFileSize + 1;
}

void tst_TfmSplash::damagedFilesLeaveTheOwnContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, sparseSize);
    const QString path = appPaths().ExePath + QStringLiteral("Splash.dat");
    writeFile(path, bytes);
    // A nonzero size stretches the empty file to one byte over the limit without the row having to
    // carry that much data.
    if (sparseSize) {
        QFile f(path);
        QVERIFY(f.resize(sparseSize));
    }
    TfmSplash form;
    QVERIFY(form.ImgSplash);
    QCOMPARE(form.ImgSplash->text(), QStringLiteral("Qiv信息平台"));
    // The message has to name the file, so the path is looked for rather than the exact wording.
    QVERIFY2(form.loadProblem().contains(path), qPrintable(form.loadProblem()));
}

void tst_TfmSplash::noProgramFolderCannotSave()
{
    appPaths().ExePath.clear();
    TfmSplash form;
    // An empty program path is an error of its own: saving throws and does not fall back to the
    // user folder as it does for a folder that cannot be written.
    try {
        form.SaveSplashLayout();
        QFAIL("saved without a program folder");
    } catch (const Exception &e) {
        QCOMPARE(e.Message, QStringLiteral("未知错误，闪屏存储路径不存在！"));
    }
}

void tst_TfmSplash::clickOnThePictureClosesTheAboutBox()
{
    // The checks in the handler prove nothing if it never runs, hence the flag.
    bool shown = false;
    qiv::test::onModal<TfmSplash>([&](TfmSplash *box) {
        shown = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("关于"));
        QTest::mouseClick(box->ImgSplash, Qt::LeftButton);
    });
    ShowAboutBox();
    QVERIFY(shown);
}

void tst_TfmSplash::onlyTheAdministratorSeesTheDesignMenu()
{
    for (const bool admin : {false, true}) {
        appUser().IsAdmin = admin;
        TfmSplash form(nullptr, Qt::Dialog);
        // A child widget counts as visible only once its window is shown, so the menu bar can't be
        // checked before this.
        form.show();
        QCOMPARE(form.DesignMenuBar->isVisible(), admin);
        QCOMPARE(form.Start->text(), QStringLiteral("开始设计"));
        QVERIFY(!form.Cancel->isEnabled());
        // The handler refuses an ordinary user itself.
        form.StartClick();
        QCOMPARE(form.designMode(), admin);
        // The second call ends the design mode that the first one started, before the form is
        // destroyed.
        if (admin)
            form.StartClick();
    }
}

void tst_TfmSplash::designingWritesTheFileAtOnceAndStoresAtTheEnd()
{
    appUser().IsAdmin = true;
    const QString path = appPaths().ExePath + QStringLiteral("Splash.dat");
    TfmSplash form(nullptr, Qt::Dialog);
    form.show();
    // Shows that the file found below comes from starting the design, not from building or showing
    // the form.
    QVERIFY(!QFile::exists(path));
    form.Start->trigger();
    QVERIFY(form.designMode());
    QVERIFY(QFile::exists(path));
    QCOMPARE(form.Start->text(), QStringLiteral("结束设计"));
    QVERIFY(form.Cancel->isEnabled());
    QCOMPARE(qiv::designer::formController(&form)->undoCaptions(), QStringList{QStringLiteral("开始设计状态")});
    QVERIFY(form.DsnStage1->Designing());
    form.Panel1->move(30, 40);
    // The same action starts and ends the design; this second trigger stores the moved panel.
    form.Start->trigger();
    QVERIFY(!form.designMode());
    QVERIFY(!form.DsnStage1->Designing());
    TfmSplash again(nullptr, Qt::Dialog);
    auto *panel = again.DsnStage1->findChild<QFrame *>(QStringLiteral("Panel1"));
    QVERIFY(panel);
    QCOMPARE(panel->pos(), QPoint(30, 40));
    // The picture was not touched, yet it must come back as well: the whole stage is stored, not
    // just what moved.
    QVERIFY(again.DsnStage1->findChild<QLabel *>(QStringLiteral("ImgSplash")));
}

void tst_TfmSplash::cancelledDesignRestoresTheFile()
{
    appUser().IsAdmin = true;
    saveLabelLayout(QStringLiteral("欢迎"));
    TfmSplash form(nullptr, Qt::Dialog);
    form.show();
    QVERIFY(stageLabel(form));
    form.Start->trigger();
    // The label goes from its saved place (10, 20) to (200, 200), and cancelling must bring it
    // back. It is looked up again after the cancel, so the check holds even if the widget was
    // replaced.
    stageLabel(form)->move(200, 200);
    form.Cancel->trigger();
    QVERIFY(!form.designMode());
    QCOMPARE(form.Start->text(), QStringLiteral("开始设计"));
    QVERIFY(stageLabel(form));
    QCOMPARE(stageLabel(form)->pos(), QPoint(10, 20));
}

QTEST_MAIN(tst_TfmSplash)
#include "tst_TfmSplash.moc"
