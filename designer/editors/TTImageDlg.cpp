/*
 * Lets the user replace, save or clear a picture while working on a copy held by the dialog. The
 * paint box does not own a picture; it points at the dialog's m_picture, so code that changes that
 * member must follow with update() on the box. Loading also records the format name the reader
 * reports, and saving later uses it to choose the file type. EditPictureProperty wraps the whole
 * exchange: it copies the caller's image in, runs the dialog modally and copies the result out
 * only on acceptance.
 */
#include "designer/editors/TTImageDlg.h"

#include "designer/editors/EditorButtons.h"
#include "designer/editors/EditorFiles.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Each format gives a lower-case and an upper-case pattern, so that case-sensitive name matching
// finds both: "png" and "JPG" become "*.png *.PNG *.jpg *.JPG". Removing duplicates covers a
// suffix listed twice or one whose two cases are the same.
QString patterns(const QList<QByteArray> &formats)
{
    QStringList list;
    for (const QByteArray &f : formats) {
        const QString suffix = QString::fromLatin1(f).toLower();
        list << QStringLiteral("*.") + suffix << QStringLiteral("*.") + suffix.toUpper();
    }
    list.removeDuplicates();
    return list.join(QLatin1Char(' '));
}

} // namespace

TImagePaintBox::TImagePaintBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImagePaintBox"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// The picture's longer side picks the box side it is stretched to, and a square picture takes the
// last branch. In a 225 by 225 box, 300 by 200 becomes 225 by 150 (200 * 225 / 300), and 200 by
// 300 becomes 150 by 225. A 100 by 50 picture fits, so it keeps its size and starts at (62, 87),
// since the integer division drops the halves.
QRect TImagePaintBox::pictureRect(QSize picture, QSize box)
{
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return QRect(QPoint((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2), picture);
    // Scaled to the box, proportions kept, from the top-left corner; products rounded to nearest.
    if (picture.height() < picture.width())
        return QRect(0, 0, box.width(), int(qRound64(double(picture.height()) * box.width() / picture.width())));
    return QRect(0, 0, int(qRound64(double(picture.width()) * box.height() / picture.height())), box.height());
}

void TImagePaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // A null QImage has width 0, so this one test covers both a box without a picture pointer and
    // a picture that was cleared.
    if (!m_picture || m_picture->width() <= 0) {
        const QString text = QStringLiteral("没有图片");
        const QFontMetrics fm(font());
        const int x = (width() - fm.horizontalAdvance(text)) / 2;
        const int y = (height() - fm.height()) / 2;
        // drawText takes the baseline of the text, not its top, so the ascent is added to the
        // centred top edge.
        painter.drawText(QPoint(x, y + fm.ascent()), text);
        return;
    }
    const QRect target = pictureRect(m_picture->size(), size());
    // With equal sizes the image is drawn at a point, which avoids any scaling; otherwise the
    // painter stretches it into the target.
    if (target.size() == m_picture->size())
        painter.drawImage(target.topLeft(), *m_picture);
    else
        painter.drawImage(target, *m_picture);
}

TTImageDlg::TTImageDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TImageDlg"));
    setWindowTitle(QStringLiteral("Picture Editor"));
    auto *group = new QGroupBox(this);
    auto *frame = new QFrame(group);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    ImagePaintBox = new TImagePaintBox(frame);
    // The box keeps this address for the dialog's lifetime. Later loads and clears assign to the
    // same member, so the pointer need not be set again.
    ImagePaintBox->setPicture(&m_picture);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(5, 5, 5, 5);
    frameLayout->addWidget(ImagePaintBox);
    ImagePaintBox->setMinimumSize(225, 225);
    using qiv::designer::editorButton;
    const auto button = editorButton;
    LoadButton = button(group, QStringLiteral("&Load..."), "Load");
    SaveButton = button(group, QStringLiteral("&Save..."), "Save");
    ClearButton = button(group, QStringLiteral("&Clear"), "Clear");
    auto *side = new QVBoxLayout;
    side->addWidget(LoadButton);
    side->addWidget(SaveButton);
    side->addWidget(ClearButton);
    side->addStretch();
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(frame, 1);
    groupLayout->addLayout(side);
    OKButton = button(this, QStringLiteral("OK"), "OKButton");
    OKButton->setDefault(true);
    CancelButton = button(this, QStringLiteral("Cancel"), "CancelButton");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(qiv::designer::buttonRow({}, {OKButton, CancelButton}));
    SaveButton->setEnabled(false);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(LoadButton, &QPushButton::clicked, this, [this] { LoadClick(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearClick(); });
}

// The first entry joins the patterns of every readable format, and one entry per format follows,
// such as "PNG (*.png *.PNG)". Qt's file dialogs expect ";;" between entries.
QString TTImageDlg::readFilter()
{
    QStringList filters;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    filters << QStringLiteral("所有图像 (%1)").arg(patterns(formats));
    for (const QByteArray &f : formats)
        filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(f).toUpper(), patterns({f}));
    return filters.join(QStringLiteral(";;"));
}

void TTImageDlg::setPicture(const QImage &picture)
{
    m_picture = picture;
    ImagePaintBox->update();
}

void TTImageDlg::updateButtons()
{
    const bool has = !m_picture.isNull();
    SaveButton->setEnabled(has);
    ClearButton->setEnabled(has);
}

void TTImageDlg::LoadClick()
{
    const auto file = qiv::designer::chooseFileToOpen(this, QStringLiteral("选择要加载的图像"), readFilter());
    if (!file)
        return;
    // A plain file only: a FIFO would stop the program for good, a device fill its memory.
    QString reason;
    std::optional<QByteArray> bytes = qiv::text::readRegularFile(*file, qiv::text::kChosenFileLimit, &reason);
    // The buffer reads straight from the array inside bytes, so bytes must outlive both buffer and
    // reader. When the file could not be read the buffer gets a null array and is not opened,
    // because bytes is tested first below.
    QBuffer buffer(bytes ? &*bytes : nullptr);
    QImageReader reader(&buffer);
    const QImage loaded = bytes && buffer.open(QIODevice::ReadOnly) ? reader.read() : QImage();
    if (loaded.isNull()) {
        // The picture keeps what it had.
        qiv::ui::showException(this, QStringLiteral("无法读取图像文件“%1”：%2").arg(*file, bytes ? reader.errorString() : reason));
        return;
    }
    // The working copy changes only here, after a complete decode, so a cancelled choice or a bad
    // file leaves picture and format alone.
    m_picture = loaded;
    // An empty format name would leave SaveClick without a kind to look up, so it becomes "png".
    m_format = reader.format().isEmpty() ? QByteArray("png") : reader.format();
    ImagePaintBox->update();
    updateButtons();
}

void TTImageDlg::SaveClick()
{
    if (m_picture.isNull())
        return;
    // Saved in its own kind when this program can write it, else as PNG.
    QByteArray format = m_format.toLower();
    // The names are compared in lower case, as Qt lists them. A format that can be read but is
    // missing from the writer's list ends up here, and the filter, the default suffix and the
    // writer then all use "png".
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    const QString filter = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(format).toUpper(), patterns({format}));
    const auto file = qiv::designer::chooseFileToSave(this, QStringLiteral("选择保存图像的文件夹"), filter,
                                                      QString::fromLatin1(format));
    if (!file)
        return;
    // Made in memory and saved whole, never through a link (in place of the folder chosen too) nor
    // into a file with a second name.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    QString reason;
    // Two failures lead to the message below: encoding, with the writer's reason, and storing the
    // file, with the reason filled in by saveChosenFile. Any result other than Failed leaves the
    // method without a message.
    if (!writer.write(m_picture))
        reason = writer.errorString();
    else if (qiv::text::saveChosenFile(*file, buffer.data(), &reason) != qiv::text::NewFile::Failed)
        return;
    qiv::ui::showException(this, QStringLiteral("无法保存图像文件“%1”：%2").arg(*file, reason));
}

// Leaves a null image as the working copy, so accepting the dialog afterwards hands the caller a
// null picture.
void TTImageDlg::ClearClick()
{
    m_picture = QImage();
    ImagePaintBox->update();
    updateButtons();
}

// QImage shares its pixels until one side is changed, so handing the picture in and out is cheap
// and the caller's image stays untouched when the dialog is rejected.
bool EditPictureProperty(QImage &Picture, QWidget *parent)
{
    TTImageDlg dialog(parent);
    dialog.setPicture(Picture);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Picture = dialog.picture();
    return true;
}
