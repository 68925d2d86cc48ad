/*
 * Gives scripts a drawing surface with a pen, brush and font, over either a bitmap or a control
 * that is being painted. The drawing methods pass a function to paint, which finds the painter,
 * applies the canvas's look, runs the function between OnChanging and OnChange, and puts the
 * painter's state back. FloodFill is the exception and works on the bitmap's pixels directly. A
 * control's canvas can draw only while a PaintScope lends it a painter; a bitmap's canvas opens
 * its own for each operation. Static tables find canvases by control and by number and hold them
 * weakly.
 */
#include "platform/widgets/vcl/TCanvas.h"

#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/TGraphicsObject.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/text/BuildSize.h"
#include "platform/text/ObjectHold.h"

#include <QtCore/QHash>
#include <QtCore/QtMath>
#include <QtGui/QFontMetrics>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace {

// A pen mode without a case here draws as plain source-over, so an unknown number is no error.
QPainter::CompositionMode compositionOf(int penMode)
{
    switch (penMode) {
    case TPen::pmNot: return QPainter::RasterOp_NotDestination;
    case TPen::pmNotCopy: return QPainter::RasterOp_NotSource;
    case TPen::pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case TPen::pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case TPen::pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case TPen::pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case TPen::pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case TPen::pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case TPen::pmMask: return QPainter::RasterOp_SourceAndDestination;
    case TPen::pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case TPen::pmXor: return QPainter::RasterOp_SourceXorDestination;
    case TPen::pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

QPainter::CompositionMode compositionOfCopyMode(int copyMode)
{
    // These are matched as whole codes; any other copy mode draws the picture normally over what
    // is there.
    switch (copyMode) {
    case 0x660046: return QPainter::RasterOp_SourceXorDestination; // cmSrcInvert
    case 0x8800C6: return QPainter::RasterOp_SourceAndDestination; // cmSrcAnd
    case 0xEE0086: return QPainter::RasterOp_SourceOrDestination;  // cmSrcPaint
    case 0x330008: return QPainter::RasterOp_NotSource;            // cmNotSrcCopy
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// The rectangle from (X1, Y1) up to but not including (X2, Y2), corners in any order.
// Corners are held to the largest widget size either way, so that a rectangle's width and height
// (and the sums the painter makes of them) stay within int whatever a caller passes.
QRect spanning(int x1, int y1, int x2, int y2)
{
    const auto held = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    x1 = held(x1), y1 = held(y1), x2 = held(x2), y2 = held(y2);
    // QRect's corner is inclusive, hence the 1 taken off: (10, 5) and (2, 9) give left 2, top 5,
    // right 9, bottom 8, which is 8 wide and 4 high. Equal coordinates give an empty side.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

QHash<QWidget *, QPointer<TCanvas>> &controlCanvases()
{
    static QHash<QWidget *, QPointer<TCanvas>> canvases;
    return canvases;
}

} // namespace

TCanvas::TCanvas(QObject *parent)
    : QObject(parent), m_pen(new TPen(this)), m_brush(new TBrush(this)), m_font(new TFont(static_cast<QObject *>(this)))
{
    // Pen and brush share this handler, so a change to either is reported as a change of the
    // canvas. OnChange is looked up when the change comes, so it may be set later.
    m_pen->OnChange = [this](QObject *) {
        if (OnChange)
            OnChange(this);
    };
    m_brush->OnChange = m_pen->OnChange;
}

// The bitmap is also the QObject parent and so deletes the canvas with itself; m_bitmap cannot
// outlast its target.
TCanvas::TCanvas(TBitmap *bitmap) : TCanvas(static_cast<QObject *>(bitmap)) { m_bitmap = bitmap; }

TCanvas *TCanvas::of(QWidget *control)
{
    // The lookup adds an empty entry for a control not seen before. An entry whose canvas has been
    // deleted reads as null too, and both cases get a new canvas below.
    QPointer<TCanvas> &canvas = controlCanvases()[control];
    if (!canvas) {
        canvas = new TCanvas(static_cast<QObject *>(nullptr));
        canvas->m_onControl = true;
        canvas->m_font->Assign(control->property("Font").value<TFont *>());
        // The canvas has no parent, so this connection is what ends it along with its control.
        // Removing the entry matters because a later control could get the same address. The
        // canvas is the connection's context, so if it goes first the handler is dropped and c is
        // never used stale.
        QObject::connect(control, &QObject::destroyed, canvas, [control, c = canvas.data()] {
            controlCanvases().remove(control);
            c->deleteLater();
        });
    }
    return canvas;
}

namespace {
// The windows the paints under way draw in, innermost last: Qt walks each window's controls while
// it paints them, so what a handler frees inside one waits until its paint is over.
std::vector<std::unique_ptr<qiv::text::ObjectHold>> &paintedWindows()
{
    static std::vector<std::unique_ptr<qiv::text::ObjectHold>> held;
    return held;
}
} // namespace

// While a paint runs handlers, the controls they move move once it is over (ControlParent.h), and
// the controls they free in the window it paints go once it is over.
TCanvas::PaintScope::PaintScope(TCanvas *canvas, QPainter *painter) : m_canvas(canvas), m_previous(canvas->m_painter)
{
    // The painter used before is kept in m_previous, so a paint nested inside another on the same
    // canvas gives the outer one its painter back.
    canvas->m_painter = painter;
    qiv::controls::paintBegins();
    QPaintDevice *device = painter ? painter->device() : nullptr;
    QWidget *window = device && device->devType() == QInternal::Widget ? static_cast<QWidget *>(device)->window() : nullptr;
    // A null entry is pushed when the device is no widget, so that each scope has exactly one
    // entry to pop.
    paintedWindows().push_back(window ? std::make_unique<qiv::text::ObjectHold>(window) : nullptr);
}

TCanvas::PaintScope::~PaintScope()
{
    if (m_canvas)
        m_canvas->m_painter = m_previous;
    // This drops the newest entry, whichever scope made it, so scopes must end in the reverse
    // order of their start. The window's hold is released before paintEnds is called.
    paintedWindows().pop_back();
    qiv::controls::paintEnds();
}

namespace {
QHash<qint64, QPointer<TCanvas>> &canvasHandles()
{
    static QHash<qint64, QPointer<TCanvas>> handles;
    return handles;
}
} // namespace

qint64 TCanvas::Handle()
{
    // The number is made on first request, and 0 means none yet. The first canvas asked gets
    // 0x1001, since the counter is raised before use. The destroyed handler captures the number
    // rather than the canvas, which is already going by then.
    if (m_handle == 0) {
        static qint64 next = 0x1000;
        m_handle = ++next;
        canvasHandles().insert(m_handle, this);
        connect(this, &QObject::destroyed, [h = m_handle] { canvasHandles().remove(h); });
    }
    return m_handle;
}

// A number that is unknown, or whose canvas is gone, gives null.
TCanvas *TCanvas::fromHandle(qint64 handle) { return canvasHandles().value(handle); }

void TCanvas::PaintWidget(QWidget *control, int X, int Y)
{
    if (!control)
        return;
    // The empty region means the whole widget. Without DrawWindowBackground in the flags, a
    // background the widget does not fill itself is not added.
    paint([&](QPainter &p) { control->render(&p, QPoint(X, Y), QRegion(), QWidget::DrawChildren); });
}

void TCanvas::drawWith(const std::function<void(QPainter &)> &draw) { paint(draw); }

void TCanvas::setLook(const QFont &font, const QColor &fontColor, const QColor &brushColor)
{
    m_font->SetName(font.family());
    // A font sized in pixels reports -1 points; the canvas then keeps the size it had.
    if (font.pointSize() > 0)
        m_font->SetSize(font.pointSize());
    m_font->SetStyle(TFont::stylesOf(font));
    m_font->SetColor(qiv::controls::tColorFromColor(fontColor));
    m_brush->SetStyle(TBrush::bsSolid);
    m_brush->SetColor(qiv::controls::tColorFromColor(brushColor));
}

const QImage *TCanvas::image() const { return m_bitmap ? &m_bitmap->image() : nullptr; }

// One drawing operation: OnChanging, the painter with the canvas's pen, brush and font, OnChange.
template <class PaintFn>
void TCanvas::paint(PaintFn &&draw)
{
    std::optional<QPainter> own;
    QPainter *p = m_painter;
    // No lent painter means no control paint is under way, so only a bitmap with pixels can be
    // drawn on. This is decided before OnChanging, so a refused operation raises no events.
    if (!p) {
        if (!m_bitmap || m_bitmap->image().isNull())
            throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
        own.emplace(&m_bitmap->image());
        p = &*own;
    }
    if (OnChanging)
        OnChanging(this);
    // The painter may belong to a widget's paint still under way. Saving here and restoring below
    // keeps the pen, clip and mode set by one operation from reaching the next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(m_pen->qpen());
    p->setBrush(m_brush->qbrush());
    p->setFont(qfont());
    // Raster operations need support from the paint engine, so other engines keep their current
    // mode. The mode is set before draw runs, which lets an operation that must not follow the
    // pen's mode choose another.
    if (p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster)
        p->setCompositionMode(compositionOf(m_pen->Mode()));
    draw(*p);
    p->restore();
    if (OnChange)
        OnChange(this);
}

int TCanvas::Pixels(int X, int Y) const
{
    const QImage *img = image();
    // A control's canvas has no image to read, so it gives -1 here even during a paint, as does a
    // point outside the bitmap.
    if (!img || !img->valid(X, Y))
        return -1;
    return qiv::controls::tColorFromColor(QColor(img->pixel(X, Y)));
}

void TCanvas::SetPixels(int X, int Y, int Color)
{
    paint([&](QPainter &p) {
        // The pixel takes the colour as given, whatever the pen's mode.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(Qt::NoPen);
        p.fillRect(QRect(X, Y, 1, 1), qiv::controls::colorFromTColor(Color));
    });
}

// Arcs, chords and pies run counter-clockwise from the ray through (X3, Y3) to the ray through
// (X4, Y4), on the ellipse of the bounding rectangle.
void TCanvas::arcLike(int kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    const QRect r = spanning(X1, Y1, X2, Y2);
    const QPointF c = QRectF(r).center();
    // Screen y grows downwards while angles grow counter-clockwise, hence the y difference is
    // reversed. In the rectangle (0, 0) to (100, 100) the centre is (50, 50): the point (100, 50)
    // gives 0 degrees and (50, 0) gives 90, a span of 90.
    const double start = qRadiansToDegrees(std::atan2(c.y() - Y3, X3 - c.x()));
    double span = qRadiansToDegrees(std::atan2(c.y() - Y4, X4 - c.x())) - start;
    // Keeps the sweep counter-clockwise: -90 becomes 270, and two points on the same ray become
    // 360, the whole ellipse.
    while (span <= 0)
        span += 360;
    paint([&](QPainter &p) {
        // Qt takes these angles in sixteenths of a degree, so a span of 90 is passed as 1440.
        const int a = qRound(start * 16);
        const int s = qRound(span * 16);
        if (kind == 0)
            p.drawArc(r, a, s);
        else if (kind == 1)
            p.drawChord(r, a, s);
        else
            p.drawPie(r, a, s);
    });
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) { arcLike(0, X1, Y1, X2, Y2, X3, Y3, X4, Y4); }
void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) { arcLike(1, X1, Y1, X2, Y2, X3, Y3, X4, Y4); }
void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) { arcLike(2, X1, Y1, X2, Y2, X3, Y3, X4, Y4); }

void TCanvas::Draw(int X, int Y, const TBitmap *Graphic)
{
    if (!Graphic)
        return;
    paint([&](QPainter &p) {
        // The copy mode replaces the pen's mode that paint has just set; pictures do not follow
        // the pen.
        p.setCompositionMode(compositionOfCopyMode(m_copyMode));
        p.drawImage(QPoint(X, Y), Graphic->image());
    });
}

void TCanvas::StretchDraw(const QRect &Rect, const TBitmap *Graphic)
{
    if (!Graphic)
        return;
    paint([&](QPainter &p) {
        p.setCompositionMode(compositionOfCopyMode(m_copyMode));
        p.drawImage(Rect.normalized(), Graphic->image());
    });
}

// The bitmap's part with Color drawn in the brush's colour instead.
void TCanvas::BrushCopy(const QRect &Dest, const TBitmap *Bitmap, const QRect &Source, int Color)
{
    if (!Bitmap)
        return;
    // A copy in RGB32 has one QRgb per pixel, which the scan below relies on, and leaves the
    // source bitmap unchanged. The comparison masks out the top byte, so only red, green and blue
    // decide a match.
    QImage part = Bitmap->image().copy(Source.normalized()).convertToFormat(QImage::Format_RGB32);
    const QRgb from = qiv::controls::colorFromTColor(Color).rgb();
    const QRgb to = qiv::controls::colorFromTColor(m_brush->Color()).rgb();
    for (int y = 0; y < part.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (from & 0xFFFFFF))
                line[x] = to;
    }
    paint([&](QPainter &p) { p.drawImage(Dest.normalized(), part); });
}

void TCanvas::CopyRect(const QRect &Dest, const TCanvas *Canvas, const QRect &Source)
{
    const QImage *src = Canvas ? Canvas->image() : nullptr;
    if (!src)
        throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
    // The part is copied before paint opens a painter, so a canvas can copy from itself, even
    // between overlapping rectangles.
    const QImage part = src->copy(Source.normalized());
    paint([&](QPainter &p) {
        p.setCompositionMode(compositionOfCopyMode(m_copyMode));
        p.drawImage(Dest.normalized(), part);
    });
}

void TCanvas::Ellipse(const QRect &Rect)
{
    // QRect's right and bottom are the last pixels inside, while spanning expects the edge after
    // them. QRect(0, 0, 10, 10) has right 9, passes 10, and comes back as 0 to 9.
    const QRect r = spanning(Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1);
    paint([&](QPainter &p) { p.drawEllipse(r); });
}

void TCanvas::Rectangle(const QRect &Rect)
{
    const QRect r = spanning(Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1);
    paint([&](QPainter &p) {
        // The outline is drawn inside the rectangle, the fill inside the outline.
        const int w = p.pen().style() == Qt::NoPen ? 0 : p.pen().width();
        if (p.brush().style() != Qt::NoBrush)
            p.fillRect(r, p.brush());
        if (w > 0) {
            QPen pen = p.pen();
            // The fill is already done. If drawRect filled again, a mode such as pmXor would
            // cancel the first fill.
            p.setBrush(Qt::NoBrush);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            // A stroke lies half on each side of its path, so the path moves in by half the width.
            // A 3-wide pen on a rectangle from 0 to 10 follows 1.5 to 8.5 and covers 0 to 3 and 7
            // to 10.
            const double inset = w / 2.0;
            p.drawRect(QRectF(r.left() + inset, r.top() + inset, r.width() - w, r.height() - w));
        }
    });
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3)
{
    const QRect r = spanning(X1, Y1, X2, Y2);
    // X3 and Y3 are the full width and height of the corner ellipse, but Qt takes radii: 10
    // becomes 5.
    paint([&](QPainter &p) { p.drawRoundedRect(r, X3 / 2.0, Y3 / 2.0); });
}

void TCanvas::FillRect(const QRect &Rect)
{
    const QRect r = spanning(Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1);
    paint([&](QPainter &p) {
        // Filling ignores the pen's mode, unlike the fill inside Rectangle.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.fillRect(r, p.brush());
    });
}

void TCanvas::FrameRect(const QRect &Rect)
{
    const QRect r = spanning(Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1);
    paint([&](QPainter &p) {
        // Built from the colour alone, so the one-pixel frame is solid even when the canvas's
        // brush has a pattern or is clear.
        const QBrush b(qiv::controls::colorFromTColor(m_brush->Color()));
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), b);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), b);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), b);
    });
}

// Dotted, and drawn a second time it is gone again.
void TCanvas::DrawFocusRect(const QRect &Rect)
{
    const QRect r = spanning(Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1);
    paint([&](QPainter &p) {
        // Exclusive-or with white inverts what lies below, and inverting twice restores it.
        if (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster)
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one column and row more than its rectangle's size, so the
        // size is cut by 1 to stay within r.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    });
}

void TCanvas::FloodFill(int X, int Y, int Color, int FillStyle)
{
    if (!m_bitmap || m_bitmap->image().isNull())
        throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
    QImage &img = m_bitmap->image();
    if (!img.valid(X, Y))
        return;
    const QRgb color = qiv::controls::colorFromTColor(Color).rgb() & 0xFFFFFF;
    const QRgb fill = qiv::controls::colorFromTColor(m_brush->Color()).rgb();
    // With FillStyle 1 the area is the connected pixels of Color; with any other value it is
    // everything up to a border of Color.
    const bool surface = FillStyle == 1;
    auto inside = [&](int x, int y) {
        const QRgb c = img.pixel(x, y) & 0xFFFFFF;
        return surface ? c == color : c != color;
    };
    // A start outside the area, or one already in the fill colour, changes nothing and raises no
    // events.
    if (!inside(X, Y) || (img.pixel(X, Y) & 0xFFFFFF) == (fill & 0xFFFFFF))
        return;
    if (OnChanging)
        OnChanging(this);
    // Scan lines with an explicit stack: no recursion over the picture.
    std::vector<QPoint> stack{QPoint(X, Y)};
    while (!stack.empty()) {
        const QPoint pt = stack.back();
        stack.pop_back();
        int x = pt.x();
        const int y = pt.y();
        // Another run may have filled this point since it was pushed. In border mode a filled
        // pixel still counts as inside, so only the comparison with the fill colour turns it away.
        if (!inside(x, y) || (img.pixel(x, y) & 0xFFFFFF) == (fill & 0xFFFFFF))
            continue;
        // Back up to the left end of the run, so that the loop below covers the row in one pass to
        // the right.
        while (x > 0 && inside(x - 1, y))
            --x;
        // These remember whether the previous pixel's neighbour above or below was inside, so each
        // open stretch is pushed once, at its first pixel. If the row above is open at 2 to 4 and
        // 7 to 8, a run from 0 to 9 pushes only x = 2 and x = 7.
        bool up = false;
        bool down = false;
        for (; x < img.width() && inside(x, y); ++x) {
            img.setPixel(x, y, fill);
            if (y > 0) {
                const bool in = inside(x, y - 1);
                if (in && !up)
                    stack.emplace_back(x, y - 1);
                up = in;
            }
            if (y + 1 < img.height()) {
                const bool in = inside(x, y + 1);
                if (in && !down)
                    stack.emplace_back(x, y + 1);
                down = in;
            }
        }
    }
    if (OnChange)
        OnChange(this);
}

void TCanvas::LineTo(int X, int Y)
{
    const QPoint from = m_penPos;
    // A flat cap leaves the end point itself undrawn.
    paint([&](QPainter &p) { p.drawLine(from, QPoint(X, Y)); });
    // The pen moves only after the line is drawn; if paint raises an error it stays where it was.
    m_penPos = QPoint(X, Y);
}

void TCanvas::TextOut(int X, int Y, const QString &Text)
{
    qiv::text::checkShownLine(Text);
    paint([&](QPainter &p) {
        const QFontMetrics fm(p.font());
        const QRect r(X, Y, fm.horizontalAdvance(Text), fm.height());
        if (m_brush->Style() != TBrush::bsClear)
            p.fillRect(r, qiv::controls::colorFromTColor(m_brush->Color()));
        p.setPen(qiv::controls::colorFromTColor(m_font->Color()));
        // Y is the top of the text, while drawText takes the baseline: with an ascent of 12, Y =
        // 20 draws at 32. The pen set above carries the font's colour, since Qt draws text with
        // the pen.
        p.drawText(QPoint(X, Y + fm.ascent()), Text);
    });
    // The pen ends at the right of the text, at its top, so a following LineTo starts there.
    m_penPos = QPoint(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const QRect &Rect, int X, int Y, const QString &Text)
{
    qiv::text::checkShownLine(Text);
    paint([&](QPainter &p) {
        const QFontMetrics fm(p.font());
        const QRect r = Rect.normalized();
        // The clip cuts text that runs past Rect and lasts until paint restores the painter. X and
        // Y are canvas coordinates, not offsets into Rect, and the pen position is left alone.
        p.setClipRect(r);
        if (m_brush->Style() != TBrush::bsClear)
            p.fillRect(r, qiv::controls::colorFromTColor(m_brush->Color()));
        p.setPen(qiv::controls::colorFromTColor(m_font->Color()));
        p.drawText(QPoint(X, Y + fm.ascent()), Text);
    });
}

QFont TCanvas::qfont() const
{
    QFont f;
    // An empty name keeps the application's default family.
    if (!m_font->Name().isEmpty())
        f.setFamily(m_font->Name());
    // Qt accepts only point sizes above 0, so zero and negative sizes become 1.
    f.setPointSize(std::max(1, m_font->Size()));
    f.setBold(m_font->Style().testFlag(TFont::fsBold));
    f.setItalic(m_font->Style().testFlag(TFont::fsItalic));
    f.setUnderline(m_font->Style().testFlag(TFont::fsUnderline));
    f.setStrikeOut(m_font->Style().testFlag(TFont::fsStrikeOut));
    return f;
}

// Qt lays the text out as one line: past the longest line shown its width no longer fits an int.
int TCanvas::TextWidth(const QString &Text) const
{
    qiv::text::checkShownLine(Text);
    return QFontMetrics(qfont()).horizontalAdvance(Text);
}

// The height is that of one line in the current font, whatever the text, even when it is empty.
int TCanvas::TextHeight(const QString &) const { return QFontMetrics(qfont()).height(); }

bool TCanvas::TryLock()
{
    // Never waits: a canvas already locked gives false at once, even to the caller that locked it.
    if (m_lockCount > 0)
        return false;
    Lock();
    return true;
}
