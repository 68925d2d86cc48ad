#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QFrame>

#include <vector>

class Chart3DLayer;
class QAbstractSeries;
class QChart;
class QChartView;
class QPieSeries;
class TDataSet;

// A chart of a dataset's records: bar, pie and line series, each reading its labels from one
// field and its values from another when it is added or rebound, drawn with Qt Charts a page of
// at most MaxPointsPerPage points at a time. In 3D the bars and lines go back by the depth, turned
// by the rotation, and a pie tilts by the elevation. Qt Charts stays inside (its headers would
// reach every includer of this one).
class TDBChart : public QFrame
{
    Q_OBJECT

public:
    struct Series
    {
        QString name;
        QString className; // "TBarSeries", "TPieSeries" or "TLineSeries"
        QString xField;    // bound only when the dataset has the field
        QString yField;
        QString title;
        QStringList labels;
        QList<double> values;
    };

    explicit TDBChart(QWidget *parent = nullptr);
    ~TDBChart() override;

    // Every series goes; the chart shows nothing until series are added.
    void FreeAllSeries();
    // Reads the dataset's records into a new series (from the current records; the dataset's
    // position is not moved). A field the dataset lacks is not bound.
    void addSeries(const QString &name, const QString &className, TDataSet *dataSet, const QString &xField,
                   const QString &yField, const QString &title);
    void removeSeries(const QString &name);
    void setSeriesXField(const QString &name, const QString &field);
    void setSeriesYField(const QString &name, const QString &field);
    int SeriesCount() const { return int(m_series.size()); }
    const Series &seriesAt(int index) const { return m_series.at(size_t(index)); }
    QString firstSeriesClass() const { return m_series.empty() ? QString() : m_series.front().className; }

    QString titleText() const { return m_title; }
    void setTitleText(const QString &text);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    QColor gradientStart() const { return m_gradientStart; }
    QColor gradientEnd() const { return m_gradientEnd; }
    void setGradientEnd(const QColor &color);
    bool gradientVisible() const { return m_gradientVisible; }
    void setGradientVisible(bool visible);
    // Every series grey instead of its own colour, until the series are built again.
    void paintGrey();
    bool greyed() const { return m_grey; }

    bool View3D() const { return m_view3D; }
    void SetView3D(bool value);
    int Chart3DPercent() const { return m_depth; }
    void SetChart3DPercent(int value);
    int Elevation() const { return m_elevation; }
    void SetElevation(int value);
    int Rotation() const { return m_rotation; }
    void SetRotation(int value);
    bool Orthogonal() const { return m_orthogonal; }
    void SetOrthogonal(bool value) { m_orthogonal = value; }
    // Turns a first series that is a pie by the degrees (the angle stays below 360).
    void rotatePie(int degrees);
    int pieAngle() const { return m_pieAngle; }

    int MaxPointsPerPage() const { return m_pointsPerPage; }
    void SetMaxPointsPerPage(int value);
    int Page() const { return m_page; }
    void SetPage(int value);
    int NumPages() const;
    // The last page keeps the width of a full page rather than spreading its few points.
    bool ScaleLastPage() const { return m_scaleLastPage; }
    void SetScaleLastPage(bool value);

    // Zoom to a factor (1.2 is 120 %), shift the horizontal or vertical axes by a tenth of their
    // range (direction +1 or -1), and undo both.
    void zoomBy(double factor);
    void scrollAxes(Qt::Orientation orientation, int direction);
    void UndoZoom();
    bool zoomed() const { return m_zoomed; }
    // Whether a drag of the left button zooms into its rectangle (and the right button zooms
    // out), and whether a drag of the right button moves the axes.
    bool AllowZoom() const { return m_allowZoom; }
    void SetAllowZoom(bool value);
    bool AllowPanning() const { return m_allowPanning; }
    void SetAllowPanning(bool value) { m_allowPanning = value; }

    // The chart as a picture of its size on screen.
    QImage picture();
    // The frame of the current chart of several: lowered and bordered, else raised and plain.
    void setCurrentMark(bool current);
    bool currentMark() const { return m_current; }
    QChart *chart() const;
    // Where the chart is drawn and clicked.
    QWidget *plotWidget() const;
    // The Qt Charts series of the page shown, in the order drawn (for the windows and the tests),
    // their names (a bar series by its bar sets) and the X axis labels as the user reads them.
    QList<QAbstractSeries *> drawnSeries() const;
    QStringList drawnNames() const;
    QStringList drawnCategories() const;

signals:
    // After every new page, and after the series changed (the number of pages may have).
    void PageChange();
    void clicked();
    void doubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Series *find(const QString &name);
    void readSeries(Series &series);
    // Builds the Qt Charts objects of the page shown.
    void render();
    void applyBackground();
    void applyColours();
    // Hands the 3D settings to the depth layer and makes room for the depth beside the axes.
    void applyDepth();
    QPieSeries *drawnPie() const;
    // Sizes the pie so that its labels fit the plot.
    void fitPieLabels();

    QChartView *m_view = nullptr;
    Chart3DLayer *m_depthLayer = nullptr;
    QMarginsF m_margins;
    std::vector<Series> m_series;
    QPointer<TDataSet> m_dataSet;
    QString m_title;
    QColor m_titleColor{Qt::blue};
    QColor m_gradientStart{0, 128, 128};
    QColor m_gradientEnd{Qt::white};
    bool m_gradientVisible = true;
    bool m_grey = false;
    bool m_view3D = true;
    int m_depth = 15;
    int m_elevation = 315;
    int m_rotation = 360;
    bool m_orthogonal = false;
    int m_pieAngle = 0;
    int m_pointsPerPage = 8;
    int m_page = 1;
    bool m_scaleLastPage = false;
    bool m_zoomed = false;
    bool m_current = false;
    bool m_allowZoom = true;
    bool m_allowPanning = true;
    bool m_panning = false;
    QPointF m_panFrom;
    QPointF m_pressAt;
};
