#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>

class TCanvas;

// A picture in memory with a canvas that draws on it; a form's image and a canvas's source.
class TBitmap : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    Q_INVOKABLE explicit TBitmap(QObject *parent = nullptr);
    explicit TBitmap(const QImage &image, QObject *parent = nullptr);

    int Width() const { return m_width; }
    void SetWidth(int value) { resize(value, m_height); }
    int Height() const { return m_height; }
    void SetHeight(int value) { resize(m_width, value); }
    TCanvas *Canvas();

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

private:
    void resize(int width, int height);

    QImage m_image; // null while either side is 0
    int m_width = 0;
    int m_height = 0;
    QPointer<TCanvas> m_canvas;
};
