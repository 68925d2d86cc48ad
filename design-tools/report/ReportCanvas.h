#pragma once

#include "platform/report/PreparedReport.h"

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QPainter;

namespace qiv::designtools {

class ReportDesigner;

// The designer's page: the page of the layout being edited at 96 dots per inch, bands as tinted strips
// with their names, objects drawn as they print (their texts as written). A press selects, a drag
// moves, a drag at an object's bottom-right corner sizes it; fields dropped from the field list
// become memos. A picture shows the picture of its file. Every change goes to the designer as one undoable step.
class ReportCanvas : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kGrip = 6;
    // A cross-tab shows as a table of this many rows and columns of cells of its size.
    static constexpr int kCrossTabCells = qiv::report::ReportObject::kCrossTabDrawnCells;

    explicit ReportCanvas(ReportDesigner *designer);
    // The mime type of a field dragged from the designer's field list (its name, UTF-8).
    static QString fieldMimeType();
    // Where the object shows on the page: its rectangle, a cross-tab's whole table.
    static QRectF shownRect(const qiv::report::ReportObject &object);
    void layoutChanged();
    QSize sizeHint() const override;
    // The object or band under a point of the page, -1 for none.
    int objectAt(const QPointF &point) const;
    int bandAt(const QPointF &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void paintCrossTab(QPainter &painter, const qiv::report::ReportObject &object, const qiv::report::PreparedItem &cell) const;
    // The picture of a picture object's file, read once a change of the layout.
    QImage pictureOf(const qiv::report::ReportObject &object);

    enum class Drag { None, Move, Size, Band };

    ReportDesigner *m_designer;
    Drag m_drag = Drag::None;
    QPointF m_pressAt;
    QRectF m_startRect;
    double m_startTop = 0;
    QRectF m_liveRect; // the rectangle while dragging
    double m_liveTop = 0;
    QHash<QString, QImage> m_pictures;
};

} // namespace qiv::designtools
