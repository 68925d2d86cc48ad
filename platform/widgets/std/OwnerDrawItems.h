#pragma once

#include <QtWidgets/QStyledItemDelegate>

#include <functional>

// The item painter of the standard list and combo boxes. With an owner-draw style the control's
// OnDrawItem paints each item on the control's canvas (clipped to the item, the brush and font
// already in the selection's colours), and every item is ItemHeight high, or as high as
// OnMeasureItem says in the variable style. Without one the items paint themselves, with the
// tabs of their text at TabWidth. A handler that fails leaves the item as it is; it never
// breaks the paint.
namespace qiv::controls {

class OwnerDrawItems : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Style { Standard, Fixed, Variable };
    // TOwnerDrawState bits handed to OnDrawItem.
    enum State { odSelected = 1 << 0, odDisabled = 1 << 2, odFocused = 1 << 4 };
    using DrawHandler = std::function<void(QObject *Control, int Index, const QRect &Rect, int State)>;
    using MeasureHandler = std::function<void(QObject *Control, int Index, int &Height)>;

    // The control draws on its own canvas; the handlers are the control's members and live as
    // long as it does (the painter is its child).
    OwnerDrawItems(QWidget *control, const DrawHandler *draw, const MeasureHandler *measure);

    Style style() const { return m_style; }
    void setStyle(Style value) { m_style = value; }
    int itemHeight() const { return m_itemHeight; }
    void setItemHeight(int value) { m_itemHeight = value; }
    // In dialog units (a quarter of the average character width); 0 keeps the standard tabs.
    int tabWidth() const { return m_tabWidth; }
    void setTabWidth(int value) { m_tabWidth = value; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintTabbed(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QWidget *m_control;
    const DrawHandler *m_draw;
    const MeasureHandler *m_measure;
    Style m_style = Standard;
    int m_itemHeight = 0;
    int m_tabWidth = 0;
};

} // namespace qiv::controls
