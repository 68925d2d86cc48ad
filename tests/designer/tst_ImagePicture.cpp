/*
 * Takes a picture into a designed TImage by each route the designer has, then saves the form and
 * loads it again to compare pixels, the graphic's class or the layout bytes. One route clicks the
 * inspector's Picture row and operates the TTImageDlg editor, the other runs
 * InspectorButtonActions with a replaced file chooser. Two further tests change the saved bytes by
 * hand to check how the loader copes with another or a damaged form of the data. Picture files are
 * written into a temporary directory shared by the tests, and cleanup() resets the shared editors
 * and choosers.
 */
#include "designer/inspector/InspectorButtonActions.h"
#include "designer/inspector/InspectorChoosers.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEditors.h"
#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/inspector/PropertyEditorTable.h"
#include "designer/stage/TDsnStage.h"
#include "designer/editors/TTImageDlg.h"

#include "tests/designer/DesignedForm_helper.h"
#include "tests/designer/editors/FileDialog_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TGraphic.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using qiv::test::answerFileDialog;
using qiv::test::onModal;

namespace {

// A designed form with one image on its stage.
struct ImageForm : qiv::test::DesignedForm
{
    explicit ImageForm(qiv::vcl::ClassRegistry &registry) : DesignedForm(registry) { resize(QSize(300, 200)); }
    TImage *addImage()
    {
        image = add<TImage>(QStringLiteral("Image1"));
        image->setGeometry(10, 10, 120, 90);
        return image;
    }
    // Hides the base class's load() so that image points at the control just loaded. It becomes
    // null when the layout has no Image1, which is why callers check it before use.
    void load(const QByteArray &layout)
    {
        DesignedForm::load(layout);
        image = find<TImage>(QStringLiteral("Image1"));
    }
    // Not owned: the control lives in the designed form, and the pointer is valid only as long as
    // that form is.
    TImage *image = nullptr;
};

// A picture with a mark at (3, 2), so that a picture turned or shifted shows.
QImage marked(QSize size, QColor colour)
{
    // RGB32 has no transparency, so pixels compare equal to opaque colours. The picture must be at
    // least 4 by 3 for the mark to lie inside it; the smallest used here is 8 by 8 or 12 by 6.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(3, 2, Qt::red);
    return image;
}

} // namespace

// A designed image's picture: chosen in the inspector's picture editor or by the "..." of the
// common properties, kept with the layout and shown again when the layout is opened.
class tst_ImagePicture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void pictureLoadedInTheEditorIsStoredAndReopens();
    void cancelAndClearInTheEditor();
    void buttonActionKeepsTheKindOfTheFile_data();
    void buttonActionKeepsTheKindOfTheFile();
    void unreadableFileIsRefusedAndThePictureKept();
    void layoutOfAnEarlierVersionStillShowsItsPicture();
    void damagedPictureDataLoadsEmptyAndTheRestFollows();

private:
    void openEditorOnPictureRow(InspectorPropertyView &view);
    qiv::vcl::ClassRegistry m_registry;
    // Removed with its contents when the test object goes. It serves all tests, so each one uses
    // file names of its own.
    QTemporaryDir m_dir;
};

void tst_ImagePicture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qiv::controls::registerControlClasses(m_registry);
    if (qiv::designer::propertyEditorTable().count() == 0)
        qiv::designer::registerStandardPropertyEditors(qiv::designer::propertyEditorTable());
}

void tst_ImagePicture::cleanup()
{
    // Without editors the Picture row has no dialog to open, so tests that use the editor install
    // them first.
    qiv::designer::inspectorEditors() = qiv::designer::missingEditors();
    qiv::designer::inspectorChoosers() = qiv::designer::standardChoosers();
}

// Opens the picture editor as a user would: select the row, then press its "..." button. The last
// click returns only when the modal dialog has closed, so onModal() must be armed before this is
// called. A failed check here leaves only this helper, and the calling test goes on.
void tst_ImagePicture::openEditorOnPictureRow(InspectorPropertyView &view)
{
    const QModelIndex picture = view.rowModel()->indexOfProperty(QStringLiteral("Picture"));
    QVERIFY(picture.isValid());
    // The row must be in view before visualRect() can give a point to click.
    view.scrollTo(picture);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(picture).center());
    auto *button = view.findChild<QToolButton *>(QStringLiteral("inspectorEllipsis"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

void tst_ImagePicture::pictureLoadedInTheEditorIsStoredAndReopens()
{
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    const QString file = m_dir.filePath(QStringLiteral("商标.png"));
    QVERIFY(marked(QSize(40, 30), Qt::darkCyan).save(file));
    ImageForm designed(m_registry);
    TImage *image = designed.addImage();
    designed.form->show();
    InspectorPropertyView view;
    qiv::test::inspect(view, designed, image);
    // An image without a picture writes no entry for it, so the single entry counted later comes
    // from the load.
    QVERIFY(!designed.save().contains("Picture"));

    onModal<TTImageDlg>([&](TTImageDlg *dialog) {
        // The answer to the file dialog is prepared before the Load button is pressed, since that
        // click opens the dialog.
        answerFileDialog(dialog, file);
        QTest::mouseClick(dialog->LoadButton, Qt::LeftButton);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    openEditorOnPictureRow(view);
    QCOMPARE(image->Picture()->Width(), 40);
    // The designed control shows it at once, from its top-left corner.
    QCOMPARE(image->grab().toImage().pixelColor(3, 2), QColor(Qt::red));
    // A point away from the mark but inside the 40 by 30 picture must have the plain colour.
    QCOMPARE(image->grab().toImage().pixelColor(20, 20), QColor(Qt::darkCyan));

    const QByteArray layout = designed.save();
    QCOMPARE(layout.count("Picture.Data"), 1);
    ImageForm reopened(m_registry);
    reopened.load(layout);
    QVERIFY(reopened.image);
    const QImage shown = reopened.image->Picture()->Bitmap()->image();
    QCOMPARE(shown.size(), QSize(40, 30));
    QCOMPARE(shown.pixelColor(3, 2), QColor(Qt::red));
    // (39, 29) is the last pixel of a 40 by 30 picture, so the picture came back whole.
    QCOMPARE(shown.pixelColor(39, 29), QColor(Qt::darkCyan));
    QCOMPARE(reopened.save(), layout);
}

void tst_ImagePicture::cancelAndClearInTheEditor()
{
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    const QString other = m_dir.filePath(QStringLiteral("另一张.png"));
    QVERIFY(marked(QSize(8, 8), Qt::yellow).save(other));
    ImageForm designed(m_registry);
    TImage *image = designed.addImage();
    // A starting picture of 20 by 10, unlike the 8 by 8 file, lets the dialog check below tell the
    // two apart by size.
    TBitmap start(marked(QSize(20, 10), Qt::blue));
    image->SetPicture(&start);
    designed.form->show();
    InspectorPropertyView view;
    qiv::test::inspect(view, designed, image);
    // Taken after the picture was set, so the comparison after Cancel includes it.
    const QByteArray before = designed.save();

    // Cancel after a load leaves the picture as it was.
    onModal<TTImageDlg>([&](TTImageDlg *dialog) {
        // The editor opens with the control's present picture, not empty.
        QCOMPARE(dialog->picture().size(), QSize(20, 10));
        answerFileDialog(dialog, other);
        QTest::mouseClick(dialog->LoadButton, Qt::LeftButton);
        QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
    });
    openEditorOnPictureRow(view);
    QCOMPARE(designed.save(), before);

    // "&Clear" and OK empty it: the layout keeps no picture.
    onModal<TTImageDlg>([&](TTImageDlg *dialog) {
        QTest::mouseClick(dialog->ClearButton, Qt::LeftButton);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    openEditorOnPictureRow(view);
    // A cleared picture has width 0 and, like one never set, leaves no entry in the layout.
    QCOMPARE(image->Picture()->Width(), 0);
    QVERIFY(!designed.save().contains("Picture"));
}

void tst_ImagePicture::buttonActionKeepsTheKindOfTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("kind");
    // The kind is the class of graphic that ends up in the picture: PNG and BMP files both become
    // a TBitmap, and only the ICO file becomes a TIcon.
    QTest::newRow("png") << QStringLiteral("图.png") << QByteArray("png") << QStringLiteral("TBitmap");
    QTest::newRow("bmp") << QStringLiteral("图.bmp") << QByteArray("bmp") << QStringLiteral("TBitmap");
    QTest::newRow("ico") << QStringLiteral("图.ico") << QByteArray("ico") << QStringLiteral("TIcon");
}

void tst_ImagePicture::buttonActionKeepsTheKindOfTheFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(QString, kind);
    const QString path = m_dir.filePath(file);
    QVERIFY(marked(QSize(16, 16), Qt::green).save(path, format.constData()));
    // The path is captured by value, so the chooser does not depend on this function's locals
    // while it remains in the shared table.
    qiv::designer::inspectorChoosers().choosePictureFile = [path](QWidget *) { return std::optional<QString>(path); };
    ImageForm designed(m_registry);
    TImage *image = designed.addImage();
    QString value = QStringLiteral("(TPicture)");
    qiv::designer::InspectorButtonActions::Call call;
    call.parent = designed.form.get();
    call.form = designed.form.get();
    call.targets = {image};
    call.propName = QStringLiteral("Picture");
    call.value = &value;
    qiv::ui::ScriptedAnswers answers; // any message would be a failure to set it
    qiv::designer::InspectorButtonActions().run(call);
    QVERIFY(answers.askedContexts().isEmpty());
    // The meta-object gives the class of the actual object, although Graphic() returns the base
    // type.
    QCOMPARE(QString::fromLatin1(image->Picture()->Graphic()->metaObject()->className()), kind);

    ImageForm reopened(m_registry);
    reopened.load(designed.save());
    const TGraphic *graphic = reopened.image->Picture()->Graphic();
    QVERIFY(graphic);
    // The kind has to survive the layout as well; an icon that came back as a bitmap would still
    // show the right pixels.
    QCOMPARE(QString::fromLatin1(graphic->metaObject()->className()), kind);
    const QImage shown = graphic->toImage();
    QCOMPARE(shown.size(), QSize(16, 16));
    QCOMPARE(shown.pixelColor(3, 2), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(10, 10), QColor(Qt::green));
}

void tst_ImagePicture::unreadableFileIsRefusedAndThePictureKept()
{
    const QString bad = m_dir.filePath(QStringLiteral("坏图.png"));
    {
        // The inner block closes the file, so its contents are on disk before the action reads it.
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The name ends in .png but the contents are plain text, so the refusal has to come from
        // reading the file, not from its extension.
        file.write("这不是图片");
    }
    qiv::designer::inspectorChoosers().choosePictureFile = [bad](QWidget *) { return std::optional<QString>(bad); };
    ImageForm designed(m_registry);
    TImage *image = designed.addImage();
    TBitmap start(marked(QSize(20, 10), Qt::blue));
    image->SetPicture(&start);
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    call.targets = {image};
    call.propName = QStringLiteral("Picture");
    call.value = &value;
    qiv::ui::ScriptedAnswers answers;
    // The expected message is answered in advance; its context name is then used to check that it
    // was the only one shown.
    answers.answer(QStringLiteral("inspector.pictureFailed"), qiv::ui::IDOK);
    qiv::designer::InspectorButtonActions().run(call);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.pictureFailed")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("文件不是可以读取的图片")));
    // The whole image is compared, so the refused file has neither replaced nor cleared the old
    // picture.
    QCOMPARE(image->Picture()->Bitmap()->image(), start.image());
}

void tst_ImagePicture::layoutOfAnEarlierVersionStillShowsItsPicture()
{
    // Earlier layouts kept the picture's file in the property's own place ("Picture", a binary value).
    ImageForm designed(m_registry);
    TImage *image = designed.addImage();
    TBitmap start(marked(QSize(12, 6), Qt::magenta));
    image->SetPicture(&start);
    // A second property besides the picture, to show after loading that the rest of the layout is
    // still read.
    image->SetCenter(true);
    const QByteArray current = designed.save();
    const QByteArray name = "Picture.Data";
    const qsizetype at = current.indexOf(name);
    QVERIFY(at > 0);
    // Just behind the name stands one byte for the value's type, then four bytes of little-endian
    // size, then the data itself.
    const qsizetype valueAt = at + name.size();
    QCOMPARE(int(current.at(valueAt)), 10); // a binary value: its size, then its bytes
    const qint32 size = qFromLittleEndian<qint32>(current.constData() + valueAt + 1);
    // The earlier form held the bare image file, so the picture is encoded as PNG here without
    // anything in front of it.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(start.image().save(&buffer, "PNG"));
    }
    // A property name is preceded by its length in one byte. Cutting at - 1 drops that byte along
    // with "Picture.Data"; the new name gets its own, 7 for the seven letters of "Picture".
    QByteArray earlier = current.left(at - 1);
    earlier.append(char(7)).append("Picture").append(char(10));
    QByteArray length(4, '\0');
    // The size is written explicitly as little-endian, so the spliced bytes do not depend on the
    // machine running the test.
    qToLittleEndian<qint32>(qint32(png.size()), length.data());
    // The remainder starts after the old value: 1 type byte, 4 size bytes and size bytes of data
    // beyond valueAt. One byte off here would put the reader out of step for everything that
    // follows.
    earlier.append(length).append(png).append(current.mid(valueAt + 1 + 4 + size));

    ImageForm reopened(m_registry);
    reopened.load(earlier);
    QVERIFY(reopened.image);
    QCOMPARE(reopened.image->Picture()->Bitmap()->image().pixelColor(3, 2), QColor(Qt::red));
    QCOMPARE(reopened.image->Picture()->Width(), 12);
    QVERIFY(reopened.image->Center());
    // Stored again, it is stored the current way.
    QCOMPARE(reopened.save(), current);
}

void tst_ImagePicture::damagedPictureDataLoadsEmptyAndTheRestFollows()
{
    ImageForm designed(m_registry);
    TImage *image = designed.addImage();
    TBitmap start(marked(QSize(12, 6), Qt::magenta));
    image->SetPicture(&start);
    // Despite its name, label is a second image. Its Stretch setting serves as the sign that
    // loading went on after the damaged picture.
    auto *label = new TImage(designed.stage);
    label->setObjectName(QStringLiteral("Image2"));
    label->SetStretch(true);
    QByteArray layout = designed.save();
    // Spoil the PNG's signature behind the kind's name.
    const qsizetype at = layout.indexOf("\x89PNG");
    QVERIFY(at > 0);
    // Only one byte is replaced, the P after 0x89. The length stays the same, so the stored sizes
    // still hold and just the picture data itself is unreadable.
    layout[at + 1] = 'X';
    ImageForm reopened(m_registry);
    reopened.load(layout);
    QVERIFY(reopened.image);
    // The control itself is still created; only its picture is empty.
    QCOMPARE(reopened.image->Picture()->Width(), 0);
    QVERIFY(reopened.form->findChild<TImage *>(QStringLiteral("Image2"))->Stretch());
}

QTEST_MAIN(tst_ImagePicture)
#include "tst_ImagePicture.moc"
