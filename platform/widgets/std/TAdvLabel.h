#pragma once

#include "platform/widgets/std/LabelAlignment.h"
#include "platform/widgets/vcl/VclGeometry.h"

#include <QtWidgets/QLabel>

// The caption label of generated entry forms; with a single border it draws a one-pixel outline.
class TAdvLabel : public QLabel, public qiv::controls::VclGeometry<TAdvLabel>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(DBGrids::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    enum TBorderStyle { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)

    Q_INVOKABLE explicit TAdvLabel(QWidget *parent = nullptr);

    // The caption labels of the generated forms stand right-aligned before their editors.
    TAlignment Alignment() const { return qiv::controls::labelAlignment(*this); }
    void SetAlignment(TAlignment value) { qiv::controls::setLabelAlignment(*this, value); }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBorderStyle m_borderStyle = bsNone;
    bool m_autoSize = false;
};
