#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

class QPushButton;

// The paint box of the picture editor: the picture at its natural size, centred, when it fits;
// scaled to fit, keeping its proportions, from the top-left corner when it does not; "没有图片"
// when there is none.
class TImagePaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TImagePaintBox(QWidget *parent = nullptr);
    void setPicture(const QImage *picture) { m_picture = picture; update(); }
    // Where the picture is drawn in a box of that size.
    static QRect pictureRect(QSize picture, QSize box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_picture = nullptr;
};

// The picture editor: loads, saves and clears a working copy; "OK" hands it back.
class TTImageDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTImageDlg(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }
    // The formats this program can read, as an open dialog's filter ("所有图像 (*.bmp *.png …)").
    static QString readFilter();

    TImagePaintBox *ImagePaintBox = nullptr;
    QPushButton *LoadButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *ClearButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void LoadClick();
    void SaveClick();
    void ClearClick();
    void updateButtons();

    QImage m_picture;
    // The format the picture came in, which a save proposes.
    QByteArray m_format = "bmp";
};

// Edits the picture: true, and the picture replaced, only after "OK".
bool EditPictureProperty(QImage &Picture, QWidget *parent = nullptr);
