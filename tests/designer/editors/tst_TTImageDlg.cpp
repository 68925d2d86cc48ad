/*
 * Checks where the picture editor draws a picture, which file patterns it offers, and how a
 * picture is loaded, cleared, saved and handed back. The OK/Cancel test hands its clicks to
 * onModal before calling EditPictureProperty, because they have to run while that call has the
 * dialog open. In the same way a file dialog's answer is set up before the click that opens it.
 * The picture files live in one temporary directory.
 */
#include "tests/designer/editors/FileDialog_helper.h"

#include "designer/editors/TTImageDlg.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

using qiv::test::answerFileDialog;
using qiv::test::onModal;

class tst_TTImageDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pictureIsCentredOrScaledFromTheCorner_data();
    void pictureIsCentredOrScaledFromTheCorner();
    void filterOffersWhatCanBeRead();
    void onlyOkHandsTheLoadedPictureBack_data();
    void onlyOkHandsTheLoadedPictureBack();
    void saveWaitsForALoadAndClearEmpties();

private:
    QString pictureFile();
    QTemporaryDir m_dir;
};

void tst_TTImageDlg::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// The size and colour differ from the red 8 by 8 pictures the tests start with, so a loaded
// picture can't be mistaken for the old one. The name has Chinese characters and an upper-case
// ending, and loading has to cope with both.
QString tst_TTImageDlg::pictureFile()
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = m_dir.filePath(QStringLiteral("图片.PNG"));
    picture.save(path, "PNG");
    return path;
}

void tst_TTImageDlg::pictureIsCentredOrScaledFromTheCorner_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("drawn");
    const QSize box(235, 225);
    // Centring leaves (235 - 100) / 2 = 67.5 and (225 - 50) / 2 = 87.5, which become 67 and 87.
    QTest::newRow("fits: centred, halves rounded down") << QSize(100, 50) << QRect(67, 87, 100, 50);
    QTest::newRow("exactly the box") << box << QRect(QPoint(0, 0), box);
    // Width 470 is halved to fit 235, so height 100 becomes 50. A scaled picture starts at 0, 0
    // and isn't centred.
    QTest::newRow("wider than the box only") << QSize(470, 100) << QRect(0, 0, 235, 50);
    QTest::newRow("taller than wide") << QSize(100, 450) << QRect(0, 0, 50, 225);
    // The height is 3 * 235 / 700, about 1.007, which gives 1.
    QTest::newRow("rounded to nearest") << QSize(700, 3) << QRect(0, 0, 235, 1);
}

void tst_TTImageDlg::pictureIsCentredOrScaledFromTheCorner()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, drawn);
    QCOMPARE(TImagePaintBox::pictureRect(picture, QSize(235, 225)), drawn);
}

void tst_TTImageDlg::filterOffersWhatCanBeRead()
{
    const QString filter = TTImageDlg::readFilter();
    QVERIFY(filter.startsWith(QStringLiteral("所有图像 (")));
    for (const char *pattern : {"*.png", "*.PNG", "*.bmp", "*.jpg", "*.ico"})
        QVERIFY2(filter.contains(QLatin1String(pattern)), pattern);
}

void tst_TTImageDlg::onlyOkHandsTheLoadedPictureBack_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void tst_TTImageDlg::onlyOkHandsTheLoadedPictureBack()
{
    QFETCH(bool, ok);
    const QString file = pictureFile();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QImage before = picture;
    onModal<TTImageDlg>([&](TTImageDlg *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Picture Editor"));
        answerFileDialog(dialog, file);
        QTest::mouseClick(dialog->LoadButton, Qt::LeftButton);
        QCOMPARE(dialog->picture().size(), QSize(30, 20));
        QTest::mouseClick(ok ? dialog->OKButton : dialog->CancelButton, Qt::LeftButton);
    });
    QCOMPARE(EditPictureProperty(picture), ok);
    if (ok) {
        QCOMPARE(picture.size(), QSize(30, 20));
        QCOMPARE(picture.pixelColor(3, 3), QColor(Qt::darkGreen));
    } else {
        QCOMPARE(picture, before);
    }
}

void tst_TTImageDlg::saveWaitsForALoadAndClearEmpties()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    TTImageDlg dialog;
    dialog.setPicture(picture);
    dialog.show();
    // Setting a picture isn't enough to enable saving; the button waits for a load from a file.
    QVERIFY(!dialog.SaveButton->isEnabled());
    QTest::mouseClick(dialog.ClearButton, Qt::LeftButton);
    QVERIFY(dialog.picture().isNull());
    QVERIFY(!dialog.SaveButton->isEnabled());
    QVERIFY(!dialog.ClearButton->isEnabled());
    const QString file = pictureFile();
    answerFileDialog(&dialog, file);
    QTest::mouseClick(dialog.LoadButton, Qt::LeftButton);
    QVERIFY(dialog.SaveButton->isEnabled());
    const QString out = m_dir.filePath(QStringLiteral("另存"));
    answerFileDialog(&dialog, out);
    QTest::mouseClick(dialog.SaveButton, Qt::LeftButton);
    // Saved in the kind it came in, with that kind's ending.
    QImage saved(out + QStringLiteral(".png"));
    QCOMPARE(saved.size(), QSize(30, 20));
}

QTEST_MAIN(tst_TTImageDlg)
#include "tst_TTImageDlg.moc"
