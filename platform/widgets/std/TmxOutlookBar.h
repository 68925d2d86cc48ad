/*
 * Declares three separate controls: a framed bar, a framed header with a painted caption, and a
 * tool button with an image number. The bar mostly stores its published numbers, and only the
 * border width and header height are limited on the way in. Colours are kept as TColor integers
 * rather than QColor, so they need converting before Qt can paint with them.
 */
#pragma once

#include "platform/text/BuildSize.h"
#include "platform/widgets/vcl/VclControl.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QToolButton>

// The outlook bar: headers stacked in a column, each opening onto its buttons. Headers and
// buttons are designed controls of their own, added from the inspector's tree.

class TmxOutlookBar : public QFrame, public qiv::controls::VclControl<TmxOutlookBar>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int HeaderHeight READ HeaderHeight WRITE SetHeaderHeight)
    Q_PROPERTY(int LargeButtonWidth READ LargeButtonWidth WRITE SetLargeButtonWidth)
    Q_PROPERTY(int LargeButtonHeight READ LargeButtonHeight WRITE SetLargeButtonHeight)
    Q_PROPERTY(int SmallButtonHeight READ SmallButtonHeight WRITE SetSmallButtonHeight)
    Q_PROPERTY(int XPBorderColor READ XPBorderColor WRITE SetXPBorderColor)
    Q_PROPERTY(int BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)

public:
    Q_INVOKABLE explicit TmxOutlookBar(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value) { m_caption = value; }
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value)
    {
        // The check sees the value as given, before negative numbers are raised to 0.
        qiv::text::checkControlExtent(value, "边框宽度");
        m_borderWidth = qMax(0, value);
    }
    int HeaderHeight() const { return m_headerHeight; }
    // A header height is at least 1, so 0 and negative values are stored as 1.
    void SetHeaderHeight(int value) { m_headerHeight = qMax(1, value); }
    int LargeButtonWidth() const { return m_largeWidth; }
    // The button sizes are stored as given, with no lower limit, unlike the header height.
    void SetLargeButtonWidth(int value) { m_largeWidth = value; }
    int LargeButtonHeight() const { return m_largeHeight; }
    void SetLargeButtonHeight(int value) { m_largeHeight = value; }
    int SmallButtonHeight() const { return m_smallHeight; }
    void SetSmallButtonHeight(int value) { m_smallHeight = value; }
    int XPBorderColor() const { return m_xpBorderColor; }
    void SetXPBorderColor(int value) { m_xpBorderColor = value; }
    int BackgroundColor() const { return m_background; }
    void SetBackgroundColor(int value);

private:
    QString m_caption;
    int m_borderWidth = 0;
    int m_headerHeight = 20;
    int m_largeWidth = 32;
    int m_largeHeight = 32;
    int m_smallHeight = 16;
    // TColor holds blue in the high byte and red in the low one, so 0x800000 is blue 128 with no
    // green or red.
    int m_xpBorderColor = 0x800000; // clNavy
    // The top bit marks a system colour and the low part is its index, here 12. The bit makes the
    // int negative, so code must not treat negative colours as unset.
    int m_background = int(0x80000000u | 12); // clAppWorkSpace
};

class TmxOutlookBarHeader : public QFrame, public qiv::controls::VclControl<TmxOutlookBarHeader>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    Q_INVOKABLE explicit TmxOutlookBarHeader(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    // The caption is drawn by paintEvent, so a new text needs a repaint to show.
    void SetCaption(const QString &value) { m_caption = value; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};

class TOutlookButton : public QToolButton, public qiv::controls::VclControl<TOutlookButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)

public:
    Q_INVOKABLE explicit TOutlookButton(QWidget *parent = nullptr);

    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; }

private:
    // -1 stands for no image.
    int m_imageIndex = -1;
};
