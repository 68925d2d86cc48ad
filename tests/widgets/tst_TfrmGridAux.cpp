/*
 * Drives a TfrmGridAux viewer through its memo, image and OLE modes and checks which buttons it
 * offers, what reaches the field and what the user is asked. The tests work on a people table that
 * is built anew each time; showViewer binds a Viewer to one field of the current record, and the
 * test then acts on its widgets. A change travels from the widget to the field when btnConf is
 * clicked, and on to the database only when the table is posted. File names come from the Viewer
 * subclass instead of a dialog, and ScriptedAnswers replies to the messages a test expects.
 */
#include "tests/widgets/NavFixture_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include "platform/widgets/db/TfrmGridAux.h"
#include "platform/vcl/CompressStream.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>

#include <memory>
#include <tuple>

using qiv::test::NavFixture;
using Mode = TfrmGridAux::Mode;

namespace {

// A viewer whose file dialogs answer with a prepared name.
class Viewer : public TfrmGridAux
{
public:
    // Has to be set before ToolBtnOpen is clicked, because the override below hands it over during
    // that click.
    QString openAnswer;
    // Keeps the filter of the latest open request, so a test can check what the viewer asked the
    // dialog for.
    QString lastFilter;

protected:
    QString chooseOpenFile(const QString &filter, const QString &) override
    {
        lastFilter = filter;
        return openAnswer;
    }
    // Saving is not exercised: the tests look at whether ToolBtnSaveAs is enabled or shown but do
    // not click it. The override keeps a real dialog from blocking the run.
    QString chooseSaveFile(const QString &, const QString &) override { return {}; }
};

// Encodes a picture in memory, ready to be stored in the photo field. Width and height differ, so
// the later comparison with QSize(8, 6) would also notice swapped sides.
QByteArray pngBytes()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, but only once it is open for writing; without this
    // the image could not be saved and the result would be empty.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// QtTest runs init and cleanup around each data row as well as around each plain test, so a row
// that changes the people table cannot influence the next one.
class tst_TfrmGridAux : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modeShowsItsButtons_data();
    void modeShowsItsButtons();
    void memoEditConfirmWritesFieldWithoutPosting();
    void readOnlyOffersOnlyReturn();
    void returnAndCancelWriteNothing_data();
    void returnAndCancelWriteNothing();
    void oleDeleteThenConfirmLeavesFieldNull();
    void nullOleFieldDisablesSaveAsAndDelete();
    void plainOleDataIsShownAndStoredCompressed();
    void oleOpenLinksOnlyPptFiles_data();
    void oleOpenLinksOnlyPptFiles();
    void oleOpenOverExistingObjectAsks();
    void openReadsPlainFilesOnly_data();
    void openReadsPlainFilesOnly();
    void confirmWithoutDataSourceReportsError();
    void imageModeShowsPictureAndDeleteClearsIt();
    void unreadableOleDataEndsAfterThreeFailures();
    void confirmAndCancelSitRightOfPanel();

private:
    void showViewer(Viewer &viewer, Mode mode, const QString &field, bool readOnly = false);

    // Declared ahead of m_owner: members are destroyed in reverse order, so the owner goes before
    // the database even when cleanup has not run.
    std::unique_ptr<NavFixture> m_db;
    std::unique_ptr<QObject> m_owner;
    // Usable only between init and cleanup. The tests do not delete it; its lifetime is tied to
    // the owner passed to openTable.
    TTable *m_table = nullptr;
};

// The order matters: the people table has to exist in the database before openTable can open it,
// and the owner has to exist before it is passed along.
void tst_TfrmGridAux::init()
{
    m_db = std::make_unique<NavFixture>();
    m_db->createPeople();
    m_owner = std::make_unique<QObject>();
    m_table = m_db->openTable(QStringLiteral("people"), m_owner.get());
}

// Releases in the reverse order of init, so that whatever hangs on the owner is gone while the
// database it uses still exists.
void tst_TfrmGridAux::cleanup()
{
    m_owner.reset();
    m_db.reset();
}

// Binds the viewer to the current record and shows it. Field, source and read-only flag are set
// before the window appears, so they are in place when the viewer loads its content; a test that
// changes the record must therefore do so before calling this.
void tst_TfrmGridAux::showViewer(Viewer &viewer, Mode mode, const QString &field, bool readOnly)
{
    viewer.CaptionText = QStringLiteral("查看");
    viewer.Field = m_table->FieldByName(field);
    viewer.DataSource = NavFixture::sourceFor(m_table);
    viewer.ReadOnly = readOnly;
    // Each setter gets a plain comparison, so exactly one of the three modes is switched on and
    // the other two are explicitly switched off.
    viewer.SetMemoMode(mode == Mode::Memo);
    viewer.SetImageMode(mode == Mode::Image);
    viewer.SetOleMode(mode == Mode::Ole);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
}

// Each row names the full set of tool buttons for its mode. A button missing from the list is
// expected to be hidden, which is how ToolBtnExitEdit is covered: no row names it.
void tst_TfrmGridAux::modeShowsItsButtons_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("memo") << int(Mode::Memo) << QStringList{"ToolBtnOpen", "ToolBtnSaveAs", "ToolBtnDelete"};
    QTest::newRow("image") << int(Mode::Image)
                           << QStringList{"ToolBtnOpen", "ToolBtnSaveAs", "ToolBtnDelete", "ToolBtnAutoZoom"};
    QTest::newRow("ole") << int(Mode::Ole) << QStringList{"ToolBtnOpen", "ToolBtnDelete", "ToolBtnNew"};
}

void tst_TfrmGridAux::modeShowsItsButtons()
{
    QFETCH(int, mode);
    QFETCH(QStringList, shown);
    Viewer viewer;
    showViewer(viewer, Mode(mode), QStringLiteral("photo"));
    const QString all[] = {"ToolBtnNew", "ToolBtnOpen", "ToolBtnSaveAs", "ToolBtnDelete", "ToolBtnAutoZoom", "ToolBtnExitEdit"};
    for (const QString &name : all) {
        auto *button = viewer.findChild<QToolButton *>(name);
        QVERIFY2(button, qPrintable(name));
        // isVisibleTo asks whether the button would show inside the viewer. Comparing in both
        // directions catches an extra button as well as a missing one; in OLE mode, for example,
        // ToolBtnSaveAs must be hidden.
        QCOMPARE(button->isVisibleTo(&viewer), shown.contains(name));
    }
    QCOMPARE(viewer.windowTitle(), QStringLiteral("查看"));
    QVERIFY(viewer.btnVolta->isVisible());
    QVERIFY(!viewer.btnConf->isVisible());
}

// Follows one edit through its stages: typing swaps btnVolta for btnConf and btnCanc, confirming
// puts the table into dsEdit with the new text in the field, and the row in the database keeps the
// old text because nobody has posted.
void tst_TfrmGridAux::memoEditConfirmWritesFieldWithoutPosting()
{
    Viewer viewer;
    showViewer(viewer, Mode::Memo, QStringLiteral("notes"));
    QCOMPARE(viewer.Memo1->toPlainText(), QStringLiteral("备注一"));
    QVERIFY(viewer.ToolBtnDelete->isEnabled());
    viewer.Memo1->setFocus();
    QTest::keyClicks(viewer.Memo1, QStringLiteral("abc"));
    QVERIFY(viewer.btnConf->isVisible());
    QVERIFY(viewer.btnCanc->isVisible());
    QVERIFY(!viewer.btnVolta->isVisible());
    QTest::mouseClick(viewer.btnConf, Qt::LeftButton);
    QCOMPARE(viewer.result(), int(TfrmGridAux::mrYes));
    QCOMPARE(m_table->State(), dsEdit);
    // Checks for the typed part only, so the test does not depend on where the cursor stood in the
    // existing text.
    QVERIFY(m_table->FieldByName(QStringLiteral("notes"))->AsString().contains(QStringLiteral("abc")));
    // Reads past the table with a query of its own; the field already holds the edit, so only the
    // database can show that nothing was posted.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT notes FROM people WHERE id = 1")).toString(), QStringLiteral("备注一"));
}

void tst_TfrmGridAux::readOnlyOffersOnlyReturn()
{
    Viewer viewer;
    showViewer(viewer, Mode::Memo, QStringLiteral("notes"), true);
    QVERIFY(viewer.Memo1->isReadOnly());
    QVERIFY(!viewer.ToolBtnOpen->isEnabled());
    QVERIFY(!viewer.ToolBtnDelete->isEnabled());
    // A read-only text widget blocks typing but not setPlainText, so the text really changes here.
    // The viewer must still not offer btnConf.
    viewer.Memo1->setPlainText(QStringLiteral("changed by code"));
    QVERIFY(!viewer.btnConf->isVisible());
    QVERIFY(viewer.btnVolta->isVisible());
}

void tst_TfrmGridAux::returnAndCancelWriteNothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("返回") << false;
    QTest::newRow("取消") << true;
}

// Both ways out must leave the table in dsBrowse with the old text, yet they differ in their
// result: mrCancel for btnCanc, mrOk for btnVolta.
void tst_TfrmGridAux::returnAndCancelWriteNothing()
{
    QFETCH(bool, cancel);
    Viewer viewer;
    showViewer(viewer, Mode::Memo, QStringLiteral("notes"));
    // The edit brings up btnCanc and gives cancelling something to discard. The other row leaves
    // the memo alone, since btnVolta disappears once there is a change.
    if (cancel)
        viewer.Memo1->setPlainText(QStringLiteral("新的"));
    QTest::mouseClick(cancel ? viewer.btnCanc : viewer.btnVolta, Qt::LeftButton);
    QCOMPARE(viewer.result(), int(cancel ? TfrmGridAux::mrCancel : TfrmGridAux::mrOk));
    QCOMPARE(m_table->State(), dsBrowse);
    QCOMPARE(m_table->FieldByName(QStringLiteral("notes"))->AsString(), QStringLiteral("备注一"));
}

void tst_TfrmGridAux::oleDeleteThenConfirmLeavesFieldNull()
{
    m_db->exec(QStringLiteral("UPDATE people SET photo = ? WHERE id = 1"),
               {qiv::vcl::compressBytes(QByteArray("object data"))});
    // The update went to the database directly, so the table has to reload before the viewer can
    // find the new bytes in the field.
    m_table->Refresh();
    Viewer viewer;
    showViewer(viewer, Mode::Ole, QStringLiteral("photo"));
    QCOMPARE(viewer.oleContentName(), QStringLiteral("ole"));
    QCOMPARE(viewer.oleData(), QByteArray("object data"));
    QTest::mouseClick(viewer.ToolBtnDelete, Qt::LeftButton);
    QVERIFY(viewer.oleContentName().isEmpty());
    QTest::mouseClick(viewer.btnConf, Qt::LeftButton);
    // Deleting must end in a null field, not in an empty or compressed empty value; after Post the
    // same is checked in the database itself.
    QVERIFY(m_table->FieldByName(QStringLiteral("photo"))->IsNull());
    m_table->Post();
    QVERIFY(m_db->scalar(QStringLiteral("SELECT photo FROM people WHERE id = 1")).isNull());
}

// The record that init leaves current has no photo, so nothing needs preparing. The container
// stays visible although it holds nothing.
void tst_TfrmGridAux::nullOleFieldDisablesSaveAsAndDelete()
{
    Viewer viewer;
    showViewer(viewer, Mode::Ole, QStringLiteral("photo"));
    QVERIFY(!viewer.ToolBtnSaveAs->isEnabled());
    QVERIFY(!viewer.ToolBtnDelete->isEnabled());
    QVERIFY(viewer.oleContentName().isEmpty());
    QVERIFY(viewer.OleContainer1->isVisible());
}

void tst_TfrmGridAux::plainOleDataIsShownAndStoredCompressed()
{
    m_db->exec(QStringLiteral("UPDATE people SET photo = ? WHERE id = 1"), {QByteArray("plain object")});
    m_table->Refresh();
    Viewer viewer;
    showViewer(viewer, Mode::Ole, QStringLiteral("photo"));
    QCOMPARE(viewer.oleData(), QByteArray("plain object"));
    QTest::mouseClick(viewer.ToolBtnDelete, Qt::LeftButton); // any change offers 确定
    // The delete above has also emptied the container, so opening a file now does not meet an
    // existing object and needs no scripted answer.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.doc"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("plain object");
    f.close();
    viewer.openAnswer = file;
    QTest::mouseClick(viewer.ToolBtnOpen, Qt::LeftButton);
    QTest::mouseClick(viewer.btnConf, Qt::LeftButton);
    const QByteArray stored = m_table->FieldByName(QStringLiteral("photo"))->AsBytes();
    // The bytes in the database had no such prefix, so it shows that confirming compressed them.
    // Decompressing then has to give back exactly what the file held.
    QVERIFY(stored.startsWith("PM"));
    QCOMPARE(qiv::vcl::decompressBytes(stored), QByteArray("plain object"));
}

// The rows differ only in the file name while the content stays the same, so the ending decides:
// ppt in either case is linked, pptx and doc are not.
void tst_TfrmGridAux::oleOpenLinksOnlyPptFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("linked");
    QTest::newRow("PPT") << "slides.PPT" << true;
    QTest::newRow("ppt") << "slides.ppt" << true;
    QTest::newRow("pptx") << "slides.pptx" << false;
    QTest::newRow("doc") << "letter.doc" << false;
}

void tst_TfrmGridAux::oleOpenLinksOnlyPptFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, linked);
    QTemporaryDir dir;
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    Viewer viewer;
    showViewer(viewer, Mode::Ole, QStringLiteral("photo"));
    viewer.openAnswer = f.fileName();
    QTest::mouseClick(viewer.ToolBtnOpen, Qt::LeftButton);
    QVERIFY(viewer.lastFilter.isEmpty());
    QCOMPARE(viewer.oleLinked(), linked);
    QCOMPARE(viewer.oleContentName(), f.fileName());
    QVERIFY(viewer.btnConf->isVisible());
}

// Three modes times two kinds of source give six rows. The kind column doubles as the path: "fifo"
// is replaced by a pipe made in the test, anything else is opened as it stands.
void tst_TfrmGridAux::openReadsPlainFilesOnly_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");
    for (const auto &[mode, field, name] : {std::tuple{Mode::Memo, "notes", "memo"}, std::tuple{Mode::Image, "photo", "image"},
                                            std::tuple{Mode::Ole, "photo", "OLE"}}) {
        QTest::addRow("%s, FIFO", name) << int(mode) << QString::fromLatin1(field) << "fifo";
        QTest::addRow("%s, endless device", name) << int(mode) << QString::fromLatin1(field) << "/dev/zero";
    }
}

// A FIFO chosen in the open dialog would stop the program for good, a device would be read until
// the memory runs out: the viewer says why it reads neither and changes nothing.
void tst_TfrmGridAux::openReadsPlainFilesOnly()
{
    QFETCH(int, mode);
    QFETCH(QString, field);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the partner lets go of the pipe before the
    // directory holding it is removed.
    std::unique_ptr<qiv::test::FifoPartner> partner;
    QString file = kind;
    if (kind == QLatin1String("fifo")) {
        file = dir.filePath(QStringLiteral("管道"));
        partner = std::make_unique<qiv::test::FifoPartner>(file, qiv::test::FifoPartner::End::Writer);
        QVERIFY(partner->made());
    }
    Viewer viewer;
    showViewer(viewer, Mode(mode), field);
    const QString memo = viewer.Memo1->toPlainText();
    viewer.openAnswer = file;
    // Created after the viewer is shown, so the single "exception" checked below belongs to the
    // click on ToolBtnOpen.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    QTest::mouseClick(viewer.ToolBtnOpen, Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QVERIFY2(answers.asked().front().text.contains(QStringLiteral("不是普通文件")), qPrintable(answers.asked().front().text));
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
    QVERIFY(!viewer.btnConf->isVisible());
    QCOMPARE(viewer.Memo1->toPlainText(), memo);
}

// Answers the overwrite question with cancel. The path does not exist, so an attempt to open it
// anyway would have to fail; the question being the only one asked shows that the viewer stopped
// there and kept the object.
void tst_TfrmGridAux::oleOpenOverExistingObjectAsks()
{
    m_db->exec(QStringLiteral("UPDATE people SET photo = ? WHERE id = 1"), {QByteArray("kept")});
    m_table->Refresh();
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("gridaux.overwriteOle"), qiv::ui::IDCANCEL);
    Viewer viewer;
    showViewer(viewer, Mode::Ole, QStringLiteral("photo"));
    viewer.openAnswer = QStringLiteral("/nonexistent/should-not-open.doc");
    QTest::mouseClick(viewer.ToolBtnOpen, Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), QStringList{"gridaux.overwriteOle"});
    QCOMPARE(answers.asked().first().text, QStringLiteral("覆盖存在的OLE对象吗？"));
    QCOMPARE(answers.asked().first().caption, QStringLiteral("询问"));
    QCOMPARE(viewer.oleData(), QByteArray("kept"));
    QVERIFY(!viewer.btnConf->isVisible());
}

void tst_TfrmGridAux::confirmWithoutDataSourceReportsError()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    Viewer viewer;
    showViewer(viewer, Mode::Memo, QStringLiteral("notes"));
    // Removed only after showing, so the memo has loaded normally and the error comes from
    // confirming. The viewer must stay open, which leaves the typed text with the user.
    viewer.DataSource = nullptr;
    viewer.Memo1->setPlainText(QStringLiteral("x"));
    QTest::mouseClick(viewer.btnConf, Qt::LeftButton);
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("数据源没有被激活！"));
    QVERIFY(viewer.isVisible());
    QCOMPARE(m_table->State(), dsBrowse);
}

void tst_TfrmGridAux::imageModeShowsPictureAndDeleteClearsIt()
{
    m_db->exec(QStringLiteral("UPDATE people SET photo = ? WHERE id = 1"), {pngBytes()});
    m_table->Refresh();
    Viewer viewer;
    showViewer(viewer, Mode::Image, QStringLiteral("photo"));
    QVERIFY(viewer.ScrollBox1->isVisible());
    QCOMPARE(viewer.Image1->pixmap().size(), QSize(8, 6));
    QVERIFY(viewer.ToolBtnSaveAs->isEnabled());
    QTest::mouseClick(viewer.ToolBtnDelete, Qt::LeftButton);
    QVERIFY(viewer.Image1->pixmap().isNull());
    QTest::mouseClick(viewer.btnConf, Qt::LeftButton);
    QVERIFY(m_table->FieldByName(QStringLiteral("photo"))->IsNull());

    // Discards the cleared photo left by the confirm, so the move to the next record starts
    // without a pending edit.
    m_table->Cancel();
    m_table->Next(); // no picture
    Viewer empty;
    showViewer(empty, Mode::Image, QStringLiteral("photo"));
    QVERIFY(!empty.ToolBtnSaveAs->isEnabled());
    QVERIFY(!empty.ToolBtnAutoZoom->isEnabled());
    QVERIFY(!empty.ToolBtnDelete->isEnabled());
}

void tst_TfrmGridAux::unreadableOleDataEndsAfterThreeFailures()
{
    // The container's magic and size, then bytes that are no zlib stream (and no picture).
    m_db->exec(QStringLiteral("UPDATE people SET photo = ? WHERE id = 1"),
               {QByteArray("PM\x10\0\0\0garbage-garbage", 21)});
    // The explicit length of 21 above counts 2 bytes of magic, 4 of size and 15 of text; without
    // it the array would end at the first zero byte.
    m_table->Refresh();
    // Set up before the viewer is shown, because here the message already comes while the field is
    // being loaded. Three failed attempts must lead to one message, not three.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("gridaux.cannotShow"), qiv::ui::IDOK);
    Viewer viewer;
    showViewer(viewer, Mode::Ole, QStringLiteral("photo"));
    QCOMPARE(answers.askedContexts(), QStringList{"gridaux.cannotShow"});
    QCOMPARE(answers.asked().first().text, QStringLiteral("无法正常显示"));
    QCOMPARE(TfrmGridAux::oleFailures(), 3);
    QVERIFY(!viewer.ToolBtnOpen->isEnabled());
}

void tst_TfrmGridAux::confirmAndCancelSitRightOfPanel()
{
    Viewer viewer;
    showViewer(viewer, Mode::Memo, QStringLiteral("notes"));
    viewer.Memo1->setPlainText(QStringLiteral("x"));
    viewer.resize(500, 400);
    // right() is the last pixel inside the button, hence the + 1. At a width of 500 the button
    // ends at 481. The check retries because the layout follows the resize only once events are
    // processed.
    QTRY_COMPARE(viewer.btnCanc->geometry().right() + 1, viewer.width() - 19);
    QCOMPARE(viewer.btnConf->x(), viewer.btnCanc->x() - viewer.btnCanc->width());
}

QTEST_MAIN(tst_TfrmGridAux)
#include "tst_TfrmGridAux.moc"
