/*
 * Edits the pictures of an image list in a modal dialog, where they can be added from bmp and ico
 * files, deleted, cleared and reordered by dragging. The dialog works on its own list, m_images,
 * and the list widget is a view rebuilt from it after each change. A drop in the widget is
 * therefore passed on as a pair of rows instead of moving entries directly. EditImageList copies
 * the pictures in, runs the dialog and refills the image list after OK.
 */
#include "designer/editors/TImageListedit.h"

#include "designer/editors/EditorButtons.h"
#include "platform/widgets/vcl/TImageList.h"
#include "designer/editors/EditorFiles.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QDropEvent>
#include <QtGui/QImageReader>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qiv::designer {

ImageEntries::ImageEntries(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setMovement(QListView::Snap);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The base handler is not called, so the widget never rearranges its own entries; the moved
// callback changes the images and rebuilds the view.
void ImageEntries::dropEvent(QDropEvent *event)
{
    QListWidgetItem *target = itemAt(event->position().toPoint());
    QListWidgetItem *source = currentItem();
    // With a move action the view would remove the dragged entry once the drag ends; ignoring the
    // action leaves it in place.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!target || !source || target == source || !moved)
        return;
    // The callback set by the dialog rebuilds the list and destroys both items, so source and
    // target must not be used after this call.
    moved(row(source), row(target));
}

} // namespace qiv::designer

TImageListedit::TImageListedit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ImageListedit"));
    setWindowTitle(QStringLiteral("ImageList Editor"));
    auto *images = new QGroupBox(QStringLiteral(" &Images "), this);
    ListView1 = new qiv::designer::ImageEntries(images);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    const auto button = qiv::designer::editorButton;
    Button1 = button(images, QStringLiteral("&Add..."), "Button1");
    Button2 = button(images, QStringLiteral("&Clear"), "Button2");
    Button3 = button(images, QStringLiteral("&Delete"), "Button3");
    auto *side = new QVBoxLayout;
    side->addWidget(Button1);
    side->addWidget(Button2);
    side->addWidget(Button3);
    side->addStretch();
    auto *imagesLayout = new QHBoxLayout(images);
    imagesLayout->addWidget(ListView1, 1);
    imagesLayout->addLayout(side);
    auto *selected = new QGroupBox(QStringLiteral(" &Selected Image "), this);
    Image1 = new QLabel(selected);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(64, 64);
    (new QVBoxLayout(selected))->addWidget(Image1);
    Button4 = button(this, QStringLiteral("OK"), "Button4");
    Button5 = button(this, QStringLiteral("Cancel"), "Button5");
    QHBoxLayout *bottom = qiv::designer::buttonRow({}, {Button4, Button5});
    auto *top = new QHBoxLayout;
    top->addWidget(images, 3);
    top->addWidget(selected, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    resize(QFontMetrics(font()).averageCharWidth() * 70, QFontMetrics(font()).lineSpacing() * 16);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Empties the working copy alone; Cancel still leaves the caller's image list as it was.
    connect(Button2, &QPushButton::clicked, this, [this] {
        m_images.clear();
        RenumberImageItems();
    });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListView1, &QListWidget::currentRowChanged, this, [this] { showPreview(); });
    ListView1->moved = [this](int from, int to) {
        // The image ends up at index to: moving 0 to 2 in A B C D gives B C A D. The rebuild loses
        // the current row, so it is set again afterwards.
        m_images.move(from, to);
        RenumberImageItems();
        ListView1->setCurrentRow(to);
    };
}

void TImageListedit::setImages(const QList<QImage> &images, QSize size)
{
    m_images = images;
    // A size with a zero or negative side, such as 0 by 16, falls back to 16 by 16. It sets the
    // icon size in the view; the images keep their own dimensions.
    m_size = size.isValid() && !size.isEmpty() ? size : QSize(16, 16);
    ListView1->setIconSize(m_size);
    RenumberImageItems();
}

// Must run after every change to m_images, or rows and image indexes drift apart. It leaves no
// current row, so a caller that wants one sets it afterwards.
void TImageListedit::RenumberImageItems()
{
    // Entry i is captioned with its position and shows image i.
    ListView1->clear();
    for (int i = 0; i < m_images.size(); ++i) {
        // Passing the widget as parent appends the entry and hands over its ownership.
        auto *entry = new QListWidgetItem(QString::number(i), ListView1);
        entry->setIcon(QIcon(QPixmap::fromImage(m_images.at(i))));
        entry->setData(Qt::UserRole, i);
    }
    showPreview();
}

void TImageListedit::showPreview()
{
    int row = ListView1->currentRow();
    // Without a current row the first image is shown; with no images the row stays -1 and an empty
    // pixmap clears the label.
    if (row < 0 && !m_images.isEmpty())
        row = 0;
    Image1->setPixmap(row >= 0 && row < m_images.size() ? QPixmap::fromImage(m_images.at(row)) : QPixmap());
}

bool TImageListedit::addFile(const QString &fileName)
{
    // The lowercased ending also names the format for the reader below, so "A.BMP" is read as
    // "bmp". Other endings are turned down without a message.
    const QString suffix = fileName.right(3).toLower();
    if (suffix != QLatin1String("bmp") && suffix != QLatin1String("ico"))
        return false;
    // A plain file only: a FIFO would stop the program for good, a device fill its memory.
    QString reason;
    std::optional<QByteArray> bytes = qiv::text::readRegularFile(fileName, qiv::text::kChosenFileLimit, &reason);
    QBuffer buffer(bytes ? &*bytes : nullptr);
    QImageReader reader(&buffer, suffix.toLatin1());
    // The buffer is opened only if the file was read, so an unreadable file and an undecodable one
    // both end as a null picture and share the message below, each with its own reason.
    const QImage picture = bytes && buffer.open(QIODevice::ReadOnly) ? reader.read() : QImage();
    if (picture.isNull()) {
        qiv::ui::showException(this, QStringLiteral("无法读取图像文件“%1”：%2").arg(fileName, bytes ? reader.errorString() : reason));
        return false;
    }
    m_images.append(picture);
    RenumberImageItems();
    // Selecting the new last row also updates the preview through currentRowChanged.
    ListView1->setCurrentRow(int(m_images.size()) - 1);
    return true;
}

void TImageListedit::Button1Click()
{
    const auto file = qiv::designer::chooseFileToOpen(
        this, QString(),
        QStringLiteral("All (*.bmp *.ico *.BMP *.ICO);;BitMaps (*.bmp *.BMP);;Icons (*.ico *.ICO)"));
    // The result can be dropped, as addFile reports read failures itself.
    if (file)
        addFile(*file);
}

void TImageListedit::Button3Click()
{
    const int row = ListView1->currentRow();
    // The row is -1 when no entry is current, as it is after a rebuild.
    if (row < 0 || row >= m_images.size())
        return;
    m_images.removeAt(row);
    RenumberImageItems();
}

bool EditImageList(TImageList *ImageList, QWidget *parent)
{
    if (!ImageList)
        return false;
    QList<QImage> images;
    for (int i = 0; i < ImageList->Count(); ++i)
        images.append(ImageList->image(i));
    TImageListedit form(parent);
    form.setImages(images, QSize(ImageList->Width(), ImageList->Height()));
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted)
        return false;
    // The list is emptied and refilled in the dialog's order, so image indexes kept elsewhere may
    // point to other pictures after a reorder or deletion.
    ImageList->Clear();
    for (const QImage &image : form.images())
        ImageList->Add(image);
    return true;
}
