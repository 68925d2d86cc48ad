/*
 * Copies labels and values out of a dataset into series and rebuilds the Qt Charts objects from
 * those copies. Records are read only when a series is added or rebound, so paging works on the
 * copies. Changes to series or paging end in render(), which clears the chart, builds the shown
 * page, then colours it, fits the pie's labels, applies the depth and emits PageChange. Setters
 * for the title, background and depth change the existing objects without a rebuild. Colours pass
 * to the depth layer as dynamic properties on the Qt objects.
 */
#include "charts/TDBChart.h"

#include "charts/Chart3DLayer.h"
#include "charts/ChartDefinition.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <QtGui/QLinearGradient>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QGraphicsTextItem>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>
#include <cmath>

namespace {

const QColor kGrey(0x80, 0x80, 0x80);

// Qt's category axis refuses an empty label and one it already has, while records may repeat a
// label and the last page keeps empty places: such labels are told apart by trailing zero-width
// spaces, which draw as nothing.
QStringList distinctLabels(const QStringList &labels)
{
    QStringList result;
    for (QString label : labels) {
        if (label.isEmpty())
            label = QChar(0x200B);
        // Each pass lengthens the label, so the loop ends. "A", "A", "" and "" become "A", "A"
        // with one zero-width space, one such space alone, and two. drawnCategories() strips the
        // same character again.
        while (result.contains(label))
            label += QChar(0x200B);
        result.append(label);
    }
    return result;
}

// Twelve significant digits hide binary rounding: 0.1 + 0.2 reads 0.3. From 1e12 upwards the
// number turns to exponent form. Both places are filled in one pass, so a label that itself
// contains "%2" stays as it is.
QString pointLabel(const QString &label, double value)
{
    return QStringLiteral("%1 %2").arg(label, QString::number(value, 'g', 12));
}

} // namespace

TDBChart::TDBChart(QWidget *parent) : QFrame(parent)
{
    m_view = new QChartView(this);
    m_view->setFrameStyle(QFrame::NoFrame);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRubberBand(QChartView::RectangleRubberBand);
    // Qt delivers the mouse events of a scroll area to its viewport, so a filter on the view
    // itself would miss them.
    m_view->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    QChart *c = chart();
    c->legend()->setAlignment(Qt::AlignRight);
    QFont titleFont = font();
    // The widget's own family follows as the fallback where the first font is not installed.
    titleFont.setFamilies({QStringLiteral("楷体_GB2312"), font().family()});
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    c->setTitleFont(titleFont);
    c->setTitleBrush(m_titleColor);
    // The untouched margins are the base applyDepth() adds to; adding to the current ones would
    // widen them on every call.
    m_margins = c->margins();
    // The layer has to exist before the connection below and before applyDepth(), since both paths
    // dereference it.
    m_depthLayer = new Chart3DLayer(c);
    // The room for pie labels depends on the plot area, which changes with each resize or new
    // margin, so the pie is sized again each time.
    connect(c, &QChart::plotAreaChanged, this, [this] { fitPieLabels(); });
    applyBackground();
    applyDepth();
    setCurrentMark(false);
}

TDBChart::~TDBChart() = default;

// Clears the grey flag too, so series added afterwards show their own colours. With no series
// NumPages() is 1, and render() brings the page back to 1.
void TDBChart::FreeAllSeries()
{
    m_series.clear();
    m_grey = false;
    render();
}

// One dataset serves the whole chart: the one given here replaces the last, and a later rebinding
// of an older series reads from it. Names are not checked for duplicates; find() and
// removeSeries() take the first match.
void TDBChart::addSeries(const QString &name, const QString &className, TDataSet *dataSet, const QString &xField,
                         const QString &yField, const QString &title)
{
    m_dataSet = dataSet;
    Series series{name, className, QString(), QString(), title, {}, {}};
    if (dataSet && dataSet->FindField(xField))
        series.xField = xField;
    if (dataSet && dataSet->FindField(yField))
        series.yField = yField;
    readSeries(series);
    m_series.push_back(std::move(series));
    render();
}

void TDBChart::removeSeries(const QString &name)
{
    const auto it = std::find_if(m_series.begin(), m_series.end(), [&](const Series &s) { return s.name == name; });
    if (it == m_series.end())
        return;
    m_series.erase(it);
    render();
}

// A field the dataset lacks unbinds the labels, and the points are then numbered from 1. An
// unknown series name changes nothing and emits no PageChange.
void TDBChart::setSeriesXField(const QString &name, const QString &field)
{
    Series *series = find(name);
    if (!series)
        return;
    series->xField = m_dataSet && m_dataSet->FindField(field) ? field : QString();
    readSeries(*series);
    render();
}

// A field the dataset lacks leaves the series in the list without any points, unlike a missing
// label field, which only costs the labels.
void TDBChart::setSeriesYField(const QString &name, const QString &field)
{
    Series *series = find(name);
    if (!series)
        return;
    series->yField = m_dataSet && m_dataSet->FindField(field) ? field : QString();
    readSeries(*series);
    render();
}

// The pointer leads into the vector, so it holds only until a series is added or removed.
TDBChart::Series *TDBChart::find(const QString &name)
{
    for (Series &s : m_series)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Labels and values are cleared and filled in step, so both lists have the same length; render()
// relies on this when it reads them with one index. Every early return leaves both empty.
void TDBChart::readSeries(Series &series)
{
    series.labels.clear();
    series.values.clear();
    TDataSet *data = m_dataSet.data();
    if (!data || !data->Active() || series.yField.isEmpty())
        return;
    const TField *x = series.xField.isEmpty() ? nullptr : data->FindField(series.xField);
    const TField *y = data->FindField(series.yField);
    if (!y)
        return;
    const int count = data->RecordCount();
    for (int i = 0; i < count; ++i) {
        // Without a label field the points are numbered, as their places on the axis.
        series.labels.append(x ? data->valueAt(i, x).toString() : QString::number(i + 1));
        series.values.append(data->valueAt(i, y).toDouble());
    }
}

void TDBChart::setTitleText(const QString &text)
{
    m_title = text;
    chart()->setTitle(text);
}

void TDBChart::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    chart()->setTitleBrush(color);
}

void TDBChart::setGradientEnd(const QColor &color)
{
    m_gradientEnd = color;
    applyBackground();
}

void TDBChart::setGradientVisible(bool visible)
{
    m_gradientVisible = visible;
    applyBackground();
}

void TDBChart::applyBackground()
{
    QChart *c = chart();
    if (!m_gradientVisible) {
        c->setBackgroundBrush(Qt::white);
        return;
    }
    QLinearGradient gradient(0, 0, 0, 1);
    // Coordinates from 0 to 1 refer to the filled shape, so the gradient runs from its top to its
    // bottom at any size and needs no update on a resize.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, m_gradientStart);
    gradient.setColorAt(1, m_gradientEnd);
    c->setBackgroundBrush(QBrush(gradient));
}

// The flag outlives render(), so pages turned to later are grey as well; FreeAllSeries() clears
// it.
void TDBChart::paintGrey()
{
    m_grey = true;
    applyColours();
}

// Both steps are needed: the brushes, pens and label arms of pie slices depend on the mode, and so
// do the margins.
void TDBChart::SetView3D(bool value)
{
    m_view3D = value;
    applyColours();
    applyDepth();
}

void TDBChart::SetChart3DPercent(int value)
{
    m_depth = std::clamp(value, 1, 100);
    applyDepth();
}

void TDBChart::SetElevation(int value)
{
    m_elevation = value;
    applyDepth();
}

void TDBChart::SetRotation(int value)
{
    m_rotation = value;
    applyDepth();
}

// Works out the margins afresh from m_margins, so it may be called any number of times. The view
// has to be set first, as the layer's offset is read back from it.
void TDBChart::applyDepth()
{
    m_depthLayer->setView({m_view3D, m_depth, m_rotation, m_elevation});
    // The depth leans out of the plot area; the axes give way to it, a pie needs no room.
    QMarginsF margins = m_margins;
    if (m_view3D && !drawnPie()) {
        // With margins of 10 and an offset of (12, -8), the top becomes 18 and the right 22. With
        // (-12, -8) the left becomes 22 instead and the right stays 10.
        const QPointF offset = m_depthLayer->depthOffset();
        margins.setTop(margins.top() + std::abs(offset.y()));
        if (offset.x() >= 0)
            margins.setRight(margins.right() + offset.x());
        else
            margins.setLeft(margins.left() - offset.x());
    }
    chart()->setMargins(margins.toMargins());
    // The title stands just above the plot area, where the tops of the tallest bars lean; it is
    // read over them.
    for (QGraphicsItem *item : chart()->childItems())
        if (dynamic_cast<QGraphicsTextItem *>(item))
            item->setZValue(std::max(item->zValue(), m_depthLayer->zValue() + 1));
}

void TDBChart::SetAllowZoom(bool value)
{
    m_allowZoom = value;
    m_view->setRubberBand(value ? QChartView::RectangleRubberBand : QChartView::NoRubberBand);
}

// Turns the drawn pie in place without render(), so the zoom stays and no PageChange is emitted.
// The angle is kept for the pies built later.
void TDBChart::rotatePie(int degrees)
{
    if (firstSeriesClass() != qiv::designtools::kPieSeries)
        return;
    // The remainder keeps the sign in C++, hence the second one: from 10 turned by -30, -20
    // becomes 340. The result lies between 0 and 359.
    m_pieAngle = ((m_pieAngle + degrees) % 360 + 360) % 360;
    if (QPieSeries *pie = drawnPie()) {
        pie->setPieStartAngle(m_pieAngle);
        pie->setPieEndAngle(m_pieAngle + 360);
    }
    m_depthLayer->update();
}

// Zero turns paging off, and a negative value counts as zero. render() brings the current page
// back into the new range.
void TDBChart::SetMaxPointsPerPage(int value)
{
    m_pointsPerPage = std::max(0, value);
    render();
}

// The longest series decides, and the division rounds up: 17 points at 8 a page give (17 + 7) / 8
// = 3. Without points there is still one page.
int TDBChart::NumPages() const
{
    if (m_pointsPerPage <= 0)
        return 1;
    int points = 0;
    for (const Series &s : m_series)
        points = std::max(points, int(s.values.size()));
    return std::max(1, (points + m_pointsPerPage - 1) / m_pointsPerPage);
}

// A number out of range goes to the nearest page. Staying on the same page returns early, so it
// neither drops the zoom nor emits PageChange.
void TDBChart::SetPage(int value)
{
    const int page = std::clamp(value, 1, NumPages());
    if (page == m_page)
        return;
    m_page = page;
    render();
}

void TDBChart::SetScaleLastPage(bool value)
{
    m_scaleLastPage = value;
    render();
}

// The factor applies to the present view, so two calls with 1.2 magnify by 1.44.
void TDBChart::zoomBy(double factor)
{
    chart()->zoom(factor);
    m_zoomed = true;
}

// QChart scrolls by pixels, so the step is a tenth of the plot's size: 50 for a plot 500 wide,
// whatever the zoom.
void TDBChart::scrollAxes(Qt::Orientation orientation, int direction)
{
    const QRectF area = chart()->plotArea();
    if (orientation == Qt::Horizontal)
        chart()->scroll(area.width() * 0.1 * direction, 0);
    else
        chart()->scroll(0, area.height() * 0.1 * direction);
    m_zoomed = true;
}

void TDBChart::UndoZoom()
{
    chart()->zoomReset();
    m_zoomed = false;
}

// Grabs the inner view, so the frame that setCurrentMark() draws around it stays out of the
// picture.
QImage TDBChart::picture()
{
    return m_view->grab().toImage();
}

QChart *TDBChart::chart() const
{
    return m_view->chart();
}

QWidget *TDBChart::plotWidget() const
{
    return m_view->viewport();
}

void TDBChart::setCurrentMark(bool current)
{
    m_current = current;
    setFrameStyle(current ? QFrame::Box | QFrame::Sunken : QFrame::Panel | QFrame::Raised);
    setLineWidth(current ? 2 : 1);
}

QList<QAbstractSeries *> TDBChart::drawnSeries() const
{
    return chart()->series();
}

// Bar series share one QBarSeries, so their names are read from its sets. render() puts the series
// name in the object name, apart from the title shown in the legend.
QStringList TDBChart::drawnNames() const
{
    QStringList names;
    for (QAbstractSeries *s : chart()->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(s)) {
            for (QBarSet *set : bars->barSets())
                names.append(set->objectName());
        } else {
            names.append(s->objectName());
        }
    }
    return names;
}

QStringList TDBChart::drawnCategories() const
{
    QStringList result;
    for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal)) {
        if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis)) {
            // The label is taken by value because remove() alters it. Labels made distinct for the
            // axis read alike again, and an empty place gives an empty string.
            for (QString label : categories->categories())
                result.append(label.remove(QChar(0x200B)));
        }
    }
    return result;
}

// Panning with the right button returns true and so keeps its events from the view. Left button
// events are only watched and go on, so the view can still draw its zoom rectangle.
bool TDBChart::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                            type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    // The cast is valid only for the types tested above; for other events the pointer is null,
    // which the blocks below check before using it.
    auto *mouse = mouseEvent ? static_cast<QMouseEvent *>(event) : nullptr;
    if (watched == m_view->viewport() && m_allowPanning && mouse) {
        // The right button drags the axes along; Qt's chart view would zoom out with it.
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
            m_panning = true;
            m_panFrom = mouse->position();
            return true;
        }
        if (event->type() == QEvent::MouseMove && m_panning) {
            // Measured from the previous move, not from the press, because the chart has already
            // scrolled by the earlier steps.
            const QPointF step = mouse->position() - m_panFrom;
            m_panFrom = mouse->position();
            // The signs make the content follow the mouse: dragging right shows what lies further
            // left. The vertical sign is not turned, as scroll() counts upwards while the mouse
            // position grows downwards.
            chart()->scroll(-step.x(), step.y());
            m_zoomed = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton && m_panning) {
            m_panning = false;
            return true;
        }
    }
    // The delay of zero runs the check once control is back in the event loop, after the view has
    // handled the release. The old flag is kept, so a scroll noted earlier is not forgotten.
    if (watched == m_view->viewport() && m_allowZoom && event->type() == QEvent::MouseButtonRelease) {
        // Qt's view zooms on the release it has not seen yet.
        QTimer::singleShot(0, this, [this] { m_zoomed = m_zoomed || chart()->isZoomed(); });
    }
    if (watched == m_view->viewport() && mouse) {
        // A click is a press and release in one place; a drag zooms and is no click.
        const bool left = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                           event->type() == QEvent::MouseButtonDblClick) &&
                          mouse->button() == Qt::LeftButton;
        // The distance is the sum of both axes: a shift of 6 across and 3 down counts as 9. Qt
        // sends press, release, double click and release for a double click, so clicked() can come
        // before doubleClicked() and again after it.
        if (left && event->type() == QEvent::MouseButtonPress)
            m_pressAt = mouse->position();
        else if (left && event->type() == QEvent::MouseButtonRelease &&
                 (mouse->position() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            emit clicked();
        else if (left && event->type() == QEvent::MouseButtonDblClick)
            emit doubleClicked();
    }
    return QFrame::eventFilter(watched, event);
}

QPieSeries *TDBChart::drawnPie() const
{
    for (QAbstractSeries *s : chart()->series())
        if (auto *pie = qobject_cast<QPieSeries *>(s))
            return pie;
    return nullptr;
}

// Rebuilds everything from m_series, so zoom and the Qt objects of the previous page are gone
// afterwards; pointers from drawnSeries() must not be kept across it.
void TDBChart::render()
{
    QChart *c = chart();
    c->zoomReset();
    m_zoomed = false;
    c->removeAllSeries();
    // removeAllSeries() deletes the series, but removeAxis() hands the axis over to the caller, so
    // it is deleted here. The loop runs over a returned list, not the chart's own.
    for (QAbstractAxis *axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    // Removing a series or enlarging the page can leave the old number beyond the last page.
    m_page = std::clamp(m_page, 1, NumPages());
    const int perPage = m_pointsPerPage > 0 ? m_pointsPerPage : std::numeric_limits<int>::max();
    // Index of the page's first point in every series: page 3 at 8 points starts at 16.
    const int first = m_pointsPerPage > 0 ? (m_page - 1) * m_pointsPerPage : 0;
    // Points a series has on this page. On page 3 a series of 17 gives 17 - 16 = 1, and one of 10
    // gives -6, held at 0, so the loops below stay within the lists.
    auto pageCount = [&](const Series &s) { return std::clamp(int(s.values.size()) - first, 0, perPage); };

    QBarSeries *bars = nullptr;
    QList<QAbstractSeries *> axisSeries;
    const Series *labelSource = nullptr;
    int places = 0;
    bool pieDrawn = false;
    for (const Series &s : m_series) {
        const int n = pageCount(s);
        if (s.className == qiv::designtools::kPieSeries) {
            // A chart draws one pie; a second would cover the first.
            if (pieDrawn)
                continue;
            pieDrawn = true;
            auto *pie = new QPieSeries;
            pie->setObjectName(s.name);
            pie->setName(s.title);
            pie->setPieStartAngle(m_pieAngle);
            pie->setPieEndAngle(m_pieAngle + 360);
            for (int k = 0; k < n; ++k)
                pie->append(s.labels.at(first + k), s.values.at(first + k));
            // The pie has to be in the chart before the legend has markers for it.
            c->addSeries(pie);
            // Marks as percentages on the slices; the legend names each slice with its value.
            const QList<QLegendMarker *> markers = c->legend()->markers(pie);
            // The marker is named first, because both texts start from the plain label that the
            // slice then loses. Values 30 and 10 for A and B give "A 30" in the legend and "A
            // 75.0%" on the slice. The percentage is the share of the shown page, not of the whole
            // series.
            for (int k = 0; k < int(pie->slices().size()); ++k) {
                QPieSlice *slice = pie->slices().at(k);
                if (k < markers.size())
                    markers.at(k)->setLabel(pointLabel(slice->label(), slice->value()));
                slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label(), QString::number(slice->percentage() * 100, 'f', 1)));
                slice->setLabelVisible(true);
            }
            continue;
        }
        // The first bar or line series names the places, unless it has no points on this page.
        // With 8 and 12 points at 8 a page, the second series names page 2.
        if (!labelSource || (pageCount(*labelSource) == 0 && n > 0))
            labelSource = &s;
        places = std::max(places, n);
        if (s.className == qiv::designtools::kBarSeries) {
            // All bar series become sets of one QBarSeries, which puts their bars side by side
            // within a category.
            if (!bars) {
                bars = new QBarSeries;
                bars->setLabelsVisible(true);
                bars->setLabelsFormat(QStringLiteral("@value"));
                axisSeries.append(bars);
            }
            auto *set = new QBarSet(s.title);
            set->setObjectName(s.name);
            for (int k = 0; k < n; ++k)
                set->append(s.values.at(first + k));
            bars->append(set);
        } else if (s.className == qiv::designtools::kLineSeries) {
            auto *line = new QLineSeries;
            line->setObjectName(s.name);
            line->setName(s.title);
            line->setPointsVisible(true);
            line->setPointLabelsVisible(true);
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
            // A category axis places its categories at 0, 1, 2 and so on, so x counts from 0 on
            // every page rather than from the record's index.
            for (int k = 0; k < n; ++k)
                line->append(k, s.values.at(first + k));
            axisSeries.append(line);
        }
    }
    if (!axisSeries.isEmpty()) {
        // Of 17 points at 8 a page, the last page has one. Here it still gets 8 places, 7 of them
        // empty; with m_scaleLastPage set it gets one.
        if (!m_scaleLastPage && m_pointsPerPage > 0 && NumPages() > 1)
            places = m_pointsPerPage;
        QStringList labels;
        // value() returns an empty string past the end of the list, so empty places need no check.
        for (int k = 0; k < places; ++k)
            labels.append(labelSource ? labelSource->labels.value(first + k) : QString());
        auto *x = new QBarCategoryAxis;
        x->append(distinctLabels(labels));
        x->setLabelsAngle(-90);
        auto *y = new QValueAxis;
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        // Starting at 0 keeps the zero line on the axis: 5 to 9 gives 0 to 9, and -4 to -1 gives
        // -4 to 0. Only the shown page counts, so the scale may differ between pages.
        double low = 0;
        double high = 0;
        for (const Series &s : m_series) {
            if (s.className == qiv::designtools::kPieSeries)
                continue;
            for (int k = 0; k < pageCount(s); ++k) {
                low = std::min(low, s.values.at(first + k));
                high = std::max(high, s.values.at(first + k));
            }
        }
        for (QAbstractSeries *s : axisSeries) {
            // attachAxis() works only when the series and the axis are already in the same chart.
            c->addSeries(s);
            s->attachAxis(x);
            s->attachAxis(y);
        }
        // When every value is 0 the range becomes 0 to 1, as an axis of no height could not be
        // drawn. The nice numbers then widen this range to round ticks, so they come after it.
        y->setRange(low, high > low ? high : low + 1);
        y->applyNiceNumbers();
        // Zooming and scrolling move the fronts; the depth follows them.
        connect(y, &QValueAxis::rangeChanged, m_depthLayer, [this] { m_depthLayer->update(); });
        connect(x, &QBarCategoryAxis::rangeChanged, m_depthLayer, [this] { m_depthLayer->update(); });
    }
    c->legend()->setVisible(!m_series.empty());
    // The order matters: applyColours() sets the arm length that fitPieLabels() measures. The
    // signal comes last, so its receivers find the finished page.
    applyColours();
    fitPieLabels();
    applyDepth();
    emit PageChange();
}

void TDBChart::fitPieLabels()
{
    QPieSeries *pie = drawnPie();
    const QRectF plot = chart()->plotArea();
    // Before the first layout the plot is empty and the division by its shorter side below would
    // fail; plotAreaChanged brings the call back later.
    if (!pie || plot.isEmpty())
        return;
    // The plot elides a label that would cross its sides and hides one that would cross its top or
    // bottom. Each label stands at the end of its arm, which sets out a few dots outside the rim;
    // it is measured as the plot lays it out, as rich text (Chinese in its own, taller font).
    constexpr double kArmGap = 5;
    constexpr double kSpare = 2;
    double widest = 0;
    double tallest = 0;
    double arm = 0;
    QTextDocument measure;
    measure.setDocumentMargin(0.5);
    for (const QPieSlice *slice : pie->slices()) {
        if (!slice->isLabelVisible())
            continue;
        measure.setDefaultFont(slice->labelFont());
        measure.setHtml(slice->label());
        widest = std::max(widest, measure.size().width());
        tallest = std::max(tallest, measure.size().height());
        arm = std::max(arm, slice->labelArmLengthFactor());
    }
    // Wherever a label turns as the pie rotates, the widest beside the pie and the tallest above it
    // stay inside the plot.
    const double side = std::min(plot.width(), plot.height());
    // From the centre to the end of the longest arm: the radius and the arm that grows with it.
    const double reach = std::min(plot.width() / 2 - widest, plot.height() / 2 - tallest) - kArmGap - kSpare;
    // The reach is the radius times (1 + arm), and the size is the diameter as a share of the
    // shorter side. A 400 by 300 plot with labels 80 wide and 20 high gives min(120, 130) - 7 =
    // 113; with an arm of 0.15 that is 226 / 1.15 / 300, about 0.66. A negative reach ends at 0.2.
    pie->setPieSize(std::clamp(2 * reach / (1 + arm) / side, 0.2, 0.7));
    m_depthLayer->update();
}

void TDBChart::applyColours()
{
    QChart *c = chart();
    // The colour each part is drawn in, for the depth layer to shade.
    auto ownColour = [](QObject *part, const QColor &theme) {
        // The first colour is remembered because setting the brush overwrites it; a later pass
        // would otherwise read back grey or an empty brush. The property goes with its object, so
        // render() starts again from the theme's colours.
        QColor own = part->property("qivColour").value<QColor>();
        if (!own.isValid()) {
            own = theme;
            part->setProperty("qivColour", own);
        }
        return own;
    };
    for (QAbstractSeries *s : c->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(s)) {
            for (QBarSet *set : bars->barSets()) {
                const QColor colour = m_grey ? kGrey : ownColour(set, set->color());
                set->setProperty("qivDrawn", colour);
                set->setBrush(colour);
            }
        } else if (auto *line = qobject_cast<QLineSeries *>(s)) {
            const QColor colour = m_grey ? kGrey : ownColour(line, line->color());
            line->setProperty("qivDrawn", colour);
            line->setColor(colour);
        } else if (auto *pie = qobject_cast<QPieSeries *>(s)) {
            const QList<QLegendMarker *> markers = c->legend()->markers(pie);
            for (int k = 0; k < int(pie->slices().size()); ++k) {
                QPieSlice *slice = pie->slices().at(k);
                const QColor colour = m_grey ? kGrey : ownColour(slice, slice->color());
                slice->setProperty("qivDrawn", colour);
                // In 3D the depth layer draws the tilted pie; the flat one keeps its labels only.
                slice->setBrush(m_view3D ? QBrush(Qt::NoBrush) : QBrush(colour));
                // The pen is saved before the first change, since 3D replaces it with none and the
                // flat pie and the legend still need it.
                QPen pen = slice->property("qivPen").value<QPen>();
                if (!slice->property("qivPen").isValid()) {
                    pen = slice->pen();
                    slice->setProperty("qivPen", pen);
                }
                slice->setPen(m_view3D ? QPen(Qt::NoPen) : pen);
                slice->setLabelArmLengthFactor(m_view3D ? 0.25 : 0.15);
                if (k < markers.size()) {
                    // The marker gets the colour itself, as the slice's brush is empty in 3D.
                    markers.at(k)->setBrush(colour);
                    markers.at(k)->setPen(pen);
                }
            }
        }
    }
    m_depthLayer->update();
}
