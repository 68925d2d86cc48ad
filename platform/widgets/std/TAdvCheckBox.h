#pragma once

#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

// A check box that draws its box from the stored check-box bitmaps and tracks the mouse itself:
// a press released outside the control does not click it. A grayed state is kept as unchecked.
class TCustomAdvCheckBox : public QWidget, public qiv::controls::VclGeometry<TCustomAdvCheckBox>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(int TextYOffset READ TextYOffset WRITE SetTextYOffset)

public:
    enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
    Q_ENUM(TCheckBoxState)

    Q_INVOKABLE explicit TCustomAdvCheckBox(QWidget *parent = nullptr);

    TCheckBoxState State() const { return m_state; }
    void SetState(TCheckBoxState value);
    bool Checked() const { return m_state == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    int TextYOffset() const { return m_textYOffset; }
    void SetTextYOffset(int value);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    bool Pressed() const { return m_pressed; }
    bool Tracking() const { return m_tracking; }

    virtual void Toggle();
    // Toggles, then reports the click (OnClick and clicked()).
    virtual void Click();
    // The name of the bitmap the box is drawn with in the current state.
    QString boxBitmapName() const;
    // The size of the box bitmaps.
    static QSize boxSize();

    TNotifyEvent OnClick;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    // Draws over the box and caption (a subclass's frame).
    virtual void paintOver(QPainter &painter) { Q_UNUSED(painter); }

private:
    void paintBox(QPainter &painter);
    void adjustToContent();
    void endTracking();
    void updateShortcut();

    TCheckBoxState m_state = cbUnchecked;
    bool m_autoSize = true;
    int m_textYOffset = 0;
    QString m_caption;
    bool m_pressed = false;
    bool m_tracking = false;
    int m_shortcutId = 0;
};

// The check box of the find, query-parameter and query design dialogs.
class TAdvCheckBox : public TCustomAdvCheckBox
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TCustomAdvCheckBox::TCheckBoxState State READ State WRITE SetState)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked STORED false)

public:
    Q_INVOKABLE explicit TAdvCheckBox(QWidget *parent = nullptr);
};
