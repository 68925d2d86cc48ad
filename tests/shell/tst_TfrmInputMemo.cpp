/*
 * Tests the dialog that asks for a text or a path, partly through InputMemoQuery() as callers use
 * it and partly on the form itself. The query blocks while the dialog is open, so each such test
 * first registers a handler with onModal() that types and clicks in the dialog, and afterwards
 * checks the returned answer and the caller's string. The layout tests show the form without
 * running it modally and measure its widgets.
 */
#include "tests/core/ModalDriver_helper.h"

#include "shell/dialogs/TfrmInputMemo.h"

#include "platform/widgets/vcl/CaptionBar.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using qiv::test::onModal;

class tst_TfrmInputMemo : public QObject
{
    Q_OBJECT
private slots:
    void answerDependsOnButtonAndChange_data();
    void answerDependsOnButtonAndChange();
    void withoutBrowsingTheMemoTakesTheButtonsRoom();
    void designedSizeHoldsWhileTheContentFits();
    void browseStartsInTheTypedFolder();
};

// The answer is true only when OK is pressed and the memo differs from the string passed in;
// otherwise that string stays as it was. The column typed is what is added to the memo, not its
// final content.
void tst_TfrmInputMemo::answerDependsOnButtonAndChange_data()
{
    QTest::addColumn<bool>("preset");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("value");
    const QString old = QStringLiteral("旧的路径");
    QTest::newRow("preset, unchanged OK") << true << QString() << true << false << old;
    QTest::newRow("preset, edited OK") << true << QStringLiteral("/new") << true << true << old + QStringLiteral("/new");
    QTest::newRow("preset, cancel") << true << QStringLiteral("x") << false << false << old;
    // Without a preset the memo opens empty, but the comparison is still with the caller's old
    // path. Empty text therefore counts as a change and replaces it.
    QTest::newRow("no preset, empty OK") << false << QString() << true << true << QString();
    QTest::newRow("no preset, typed OK") << false << QStringLiteral("line 1\nline 2") << true << true
                                         << QStringLiteral("line 1\nline 2");
    // The caption bar's close button is the frame's: it cancels.
    QTest::newRow("no preset, typed, closed") << false << QStringLiteral("typed") << false << false << QStringLiteral("旧的路径");
}

void tst_TfrmInputMemo::answerDependsOnButtonAndChange()
{
    QFETCH(bool, preset);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(bool, result);
    QFETCH(QString, value);
    // Must equal the old text in the data rows, which expect it back whenever the answer is false.
    QString text = QStringLiteral("旧的路径");
    onModal<TfrmInputMemo>([&](TfrmInputMemo *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("标题"));
        QCOMPARE(form->Label1->text(), QStringLiteral("提示："));
        QCOMPARE(form->Memo1->toPlainText(), preset ? text : QString());
        QVERIFY(form->Memo1->hasFocus());
        // Typed text has to land behind the preset, which gives the old path followed by "/new" in
        // the edited row.
        form->Memo1->moveCursor(QTextCursor::End);
        for (const QString &line : typed.split(QLatin1Char('\n'))) {
            // Return is pressed before each line but the first, which is recognised by its text
            // and not its position; a row's later lines must differ from its first. An empty
            // string splits into one empty line and so presses nothing.
            if (line != typed.split(QLatin1Char('\n')).constFirst())
                QTest::keyClick(form->Memo1, Qt::Key_Return);
            QTest::keyClicks(form->Memo1, line);
        }
        // The tag is a plain char pointer; comparing it with a QByteArray compares the characters,
        // not the addresses.
        if (QTest::currentDataTag() == QByteArray("no preset, typed, closed")) {
            auto *close = form->findChild<QToolButton *>(QStringLiteral("closeButton"));
            QVERIFY(close && close->isVisible());
            QVERIFY(qiv::controls::CaptionBar::of(form)->rect().contains(close->geometry()));
            QTest::mouseClick(close, Qt::LeftButton);
            return;
        }
        QTest::mouseClick(ok ? form->BitBtn1 : form->BitBtn2, Qt::LeftButton);
    });
    // The query runs inside this comparison and returns once the handler has closed the dialog, so
    // the string can be checked only after it.
    QCOMPARE(InputMemoQuery(QStringLiteral("标题"), QStringLiteral("提示："), text, nullptr, true, preset), result);
    QCOMPARE(text, value);
}

void tst_TfrmInputMemo::withoutBrowsingTheMemoTakesTheButtonsRoom()
{
    TfrmInputMemo with;
    with.show();
    TfrmInputMemo without;
    // Two dialogs are compared with each other, so the test depends on no fixed width. As the left
    // edges agree, the extra width lies on the right.
    without.setBrowseAllowed(false);
    without.show();
    QVERIFY(with.SpeedButton1->isVisible());
    QVERIFY(!without.SpeedButton1->isVisible());
    QVERIFY(without.Memo1->width() > with.Memo1->width());
    QCOMPARE(without.Memo1->x(), with.Memo1->x());
}

void tst_TfrmInputMemo::designedSizeHoldsWhileTheContentFits()
{
    TfrmInputMemo form;
    form.show();
    // Geometry is read only after the window is exposed, when its layout has been applied.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The window draws its own caption (no frame of the window manager's comes without buttons);
    // the designed size is its client area's.
    const QRect client = qiv::controls::CaptionBar::clientRect(&form);
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(client.size(), QSize(304, 186));
    // Nothing is cut: the prompt has its width, each button's caption fits it.
    QVERIFY(client.contains(form.Label1->geometry()));
    QVERIFY(form.Label1->width() >= form.Label1->sizeHint().width());
    for (QPushButton *b : {form.SpeedButton1, form.BitBtn1, form.BitBtn2}) {
        QVERIFY2(client.contains(b->geometry()), qPrintable(b->objectName()));
        // Strictly wider than the text, so some room is left beside the caption.
        QVERIFY2(b->width() > b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->objectName()));
        QVERIFY2(b->height() >= b->fontMetrics().height(), qPrintable(b->objectName()));
    }
    // A prompt longer than the designed width widens the dialog rather than being cut.
    TfrmInputMemo wide;
    // Set before the dialog is shown, so that its first size already has to allow for the long
    // prompt.
    wide.Label1->setText(QStringLiteral("请输入保存报表文件的完整路径，包括文件夹和文件的名称以及扩展名："));
    wide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wide));
    QVERIFY(qiv::controls::CaptionBar::clientRect(&wide).width() > 304);
    QVERIFY(wide.Label1->width() >= wide.Label1->sizeHint().width());
}

void tst_TfrmInputMemo::browseStartsInTheTypedFolder()
{
    QTemporaryDir dir;
    // The name has no extension, so it is listed only if the filter lets such files through.
    const QString file = dir.filePath(QStringLiteral("选中的"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The folder is handed over as the preset text, and browsing has to start from there.
    QString value = dir.path();
    onModal<TfrmInputMemo>([&](TfrmInputMemo *form) {
        // The inner handler must be registered before the browse button is clicked, because that
        // click returns only when the file dialog is closed.
        onModal<QFileDialog>(
            [&](QFileDialog *dialog) {
                // Canonical paths are compared because the temporary folder may be reached through
                // a symbolic link.
                QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
                // "所有文件 (*.*)" lists the files without an extension too.
                QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentText(),
                         QStringLiteral("所有文件 (*.*)"));
                // This child, like the combo box above and the name field below, carries an object
                // name internal to Qt's own file dialog; a native dialog has none of them.
                auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
                QVERIFY(view);
                // The file model fills in the background, so the root and the rows are read afresh
                // at each call, and QTRY_VERIFY repeats the call until the file turns up or time
                // runs out.
                const auto listed = [view] {
                    const QModelIndex root = view->rootIndex();
                    for (int row = 0; row < view->model()->rowCount(root); ++row)
                        if (view->model()->index(row, 0, root).data().toString() == QStringLiteral("选中的"))
                            return true;
                    return false;
                };
                QTRY_VERIFY(listed());
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(QStringLiteral("选中的"));
                QTest::keyClick(name, Qt::Key_Return);
            },
            form);
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        // The chosen file replaces the folder in the memo. That is a change, so OK then makes the
        // query return true and hand the file's path to the caller.
        QCOMPARE(QFileInfo(form->Memo1->toPlainText()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
    QVERIFY(InputMemoQuery(QStringLiteral("选择"), QStringLiteral("文件："), value, nullptr, true, true));
    QCOMPARE(QFileInfo(value).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
}

QTEST_MAIN(tst_TfrmInputMemo)
#include "tst_TfrmInputMemo.moc"
