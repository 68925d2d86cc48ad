#pragma once

#include <QtCore/QList>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListWidget>

#include <functional>

class QLabel;
class QPushButton;
class TImageList;

namespace qiv::designer {

// The image list editor's entries: entry i stands for image i; a drop moves the dragged image to
// the target's position.
class ImageEntries : public QListWidget
{
    Q_OBJECT
public:
    explicit ImageEntries(QWidget *parent = nullptr);
    std::function<void(int from, int to)> moved;

protected:
    void dropEvent(QDropEvent *event) override;
};

} // namespace qiv::designer

// The image list editor: adds bitmaps and icons from files, deletes, clears and reorders the
// images of a working copy, which "OK" hands back.
class TImageListedit : public QDialog
{
    Q_OBJECT
public:
    explicit TImageListedit(QWidget *parent = nullptr);

    void setImages(const QList<QImage> &images, QSize size);
    QList<QImage> images() const { return m_images; }
    // Adds the picture of a ".bmp" or ".ico" file (any case); false when it adds nothing.
    bool addFile(const QString &fileName);

    qiv::designer::ImageEntries *ListView1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;

private:
    void RenumberImageItems();
    void showPreview();
    void Button1Click();
    void Button3Click();

    QList<QImage> m_images;
    QSize m_size{16, 16};
};

// Edits the image list: true, and its images replaced, only after "OK".
bool EditImageList(TImageList *ImageList, QWidget *parent = nullptr);
