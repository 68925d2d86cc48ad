#pragma once

#include "platform/widgets/vcl/VclGeometry.h"

#include <QtWidgets/QWidget>

// A divider between quick buttons: a vertical groove in the middle of its box. Transparent lets
// the bar show through around the groove; opaque fills it with the button face. The bar's edit
// mode shows dividers opaque and leaves them transparent. TMyDivider is the kind the bar makes;
// both are read, written and edited alike.
class TKsSpeedDivider : public QWidget, public qiv::controls::VclGeometry<TKsSpeedDivider>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    Q_INVOKABLE explicit TKsSpeedDivider(QWidget *parent = nullptr);

    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_transparent = true;
};

class TMyDivider : public TKsSpeedDivider
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TMyDivider(QWidget *parent = nullptr);
};
