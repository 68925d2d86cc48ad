#pragma once

#include "platform/widgets/vcl/VclGeometry.h"

#include <QtWidgets/QLabel>

// The caption label of generated entry forms; with a single border it draws a one-pixel outline.
class TAdvLabel : public QLabel, public qiv::controls::VclGeometry<TAdvLabel>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    enum TBorderStyle { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)

    Q_INVOKABLE explicit TAdvLabel(QWidget *parent = nullptr);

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
