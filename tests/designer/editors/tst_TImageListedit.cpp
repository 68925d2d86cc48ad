/*
 * Checks the dialog that edits the pictures of an image list: adding from a file, deleting one,
 * clearing all and reordering. Solid-coloured images stand for the entries, so one pixel tells
 * which image ended up at which index. The modal test shows that the form works on images of its
 * own, which reach the list only through Button4. The other tests use the form directly, without
 * an image list. Image files are written to a temporary directory shared by the tests.
 */
#include "tests/designer/editors/FileDialog_helper.h"

#include "platform/widgets/vcl/TImageList.h"
#include "designer/editors/TImageListedit.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

using qiv::test::answerFileDialog;
using qiv::test::onModal;

namespace {

QImage filled(QColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QStringList captions(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class tst_TImageListedit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cancelChangesNothingAndOkWrites_data();
    void cancelChangesNothingAndOkWrites();
    void endingsAreComparedWithoutCase_data();
    void endingsAreComparedWithoutCase();
    void deleteAndDropRenumber();

private:
    // Removed with its files when the test object is destroyed. Tests share it, so the file names
    // used in it must differ.
    QTemporaryDir m_dir;
};

// Qt Test runs this first and skips the test functions if it fails, so they can rely on the
// directory.
void tst_TImageListedit::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_TImageListedit::cancelChangesNothingAndOkWrites_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void tst_TImageListedit::cancelChangesNothingAndOkWrites()
{
    QFETCH(bool, ok);
    const QString file = m_dir.filePath(QStringLiteral("蓝.BMP"));
    QVERIFY(filled(Qt::blue).save(file, "BMP"));
    TImageList list;
    list.Add(filled(Qt::red));
    list.Add(filled(Qt::green));
    onModal<TImageListedit>([&](TImageListedit *form) {
        QCOMPARE(captions(form->ListView1), QStringList({QStringLiteral("0"), QStringLiteral("1")}));
        // The answer has to be in place before the click, because Button1 opens the file dialog
        // and the click does not return until that is answered.
        answerFileDialog(form, file);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCOMPARE(captions(form->ListView1).size(), 3);
        form->ListView1->setCurrentRow(0);
        // Red, green and blue lose row 0, which leaves green and blue.
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        QTest::mouseClick(ok ? form->Button4 : form->Button5, Qt::LeftButton);
    });
    QCOMPARE(EditImageList(&list), ok);
    // Both endings give two images, so the count alone proves nothing; the colours below tell the
    // edited list from the untouched one.
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.image(0).pixelColor(4, 4), ok ? QColor(Qt::green) : QColor(Qt::red));
    QCOMPARE(list.image(1).pixelColor(4, 4), ok ? QColor(Qt::blue) : QColor(Qt::green));
}

void tst_TImageListedit::endingsAreComparedWithoutCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");
    QTest::newRow("bmp") << "a.bmp" << true;
    QTest::newRow("BMP") << "b.BMP" << true;
    QTest::newRow("Ico") << "c.Ico" << true;
    QTest::newRow("png") << "d.png" << false;
}

void tst_TImageListedit::endingsAreComparedWithoutCase()
{
    QFETCH(QString, name);
    QFETCH(bool, added);
    const QString file = m_dir.filePath(name);
    // The lower-cased ending names the format to write, for example "ico" for c.Ico. The png row
    // therefore holds a readable image, and its refusal can only come from the ending.
    const QString suffix = name.right(3).toLower();
    QVERIFY(filled(Qt::yellow).save(file, suffix.toLatin1()));
    TImageListedit form;
    QCOMPARE(form.addFile(file), added);
    QCOMPARE(form.images().size(), added ? 1 : 0);
}

void tst_TImageListedit::deleteAndDropRenumber()
{
    TImageListedit form;
    form.setImages({filled(Qt::red), filled(Qt::green), filled(Qt::blue)}, QSize(16, 16));
    form.show();
    form.ListView1->setCurrentRow(1);
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    // Deleting the middle image leaves red and blue. The captions close the gap to 0 and 1 instead
    // of staying 0 and 2.
    QCOMPARE(captions(form.ListView1), QStringList({QStringLiteral("0"), QStringLiteral("1")}));
    QCOMPARE(form.images().at(1).pixelColor(1, 1), QColor(Qt::blue));
    // A drop moves the image; the entries keep their numbers.
    form.ListView1->moved(1, 0);
    QCOMPARE(captions(form.ListView1), QStringList({QStringLiteral("0"), QStringLiteral("1")}));
    QCOMPARE(form.images().at(0).pixelColor(1, 1), QColor(Qt::blue));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QCOMPARE(form.ListView1->count(), 0);
    QVERIFY(form.images().isEmpty());
}

QTEST_MAIN(tst_TImageListedit)
#include "tst_TImageListedit.moc"
