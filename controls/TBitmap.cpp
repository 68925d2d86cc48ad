#include "controls/TBitmap.h"

#include "controls/TCanvas.h"

namespace {
// A bound on size, so that a mistyped width cannot ask for gigabytes.
constexpr int kMaxSide = 16384;
} // namespace

TBitmap::TBitmap(QObject *parent) : QObject(parent) {}

TBitmap::TBitmap(const QImage &image, QObject *parent)
    : QObject(parent), m_image(image.convertToFormat(QImage::Format_RGB32)), m_width(image.width()), m_height(image.height())
{
}

TCanvas *TBitmap::Canvas()
{
    if (!m_canvas)
        m_canvas = new TCanvas(this);
    return m_canvas;
}

// A new area is white, as a new bitmap's is.
void TBitmap::resize(int width, int height)
{
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    QImage grown(width, height, QImage::Format_RGB32);
    grown.fill(Qt::white);
    for (int y = 0; y < std::min(height, m_image.height()); ++y)
        std::memcpy(grown.scanLine(y), m_image.constScanLine(y), size_t(std::min(width, m_image.width())) * 4);
    m_image = grown;
}
