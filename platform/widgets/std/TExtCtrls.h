#pragma once

#include "platform/text/BuildSize.h"
#include "platform/widgets/vcl/TGraphicsObject.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/widgets/vcl/VclControl.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

#include <functional>

class QButtonGroup;
class QHeaderView;
class QStackedLayout;
class TCanvas;

// The panel, shape, image, paint box, bevel, notebook with its pages, header, control bar, radio
// group and check list box that designed forms place, each over the Qt widget of its kind with the
// VCL's published names.

class TPanel : public QFrame, public qiv::controls::VclControl<TPanel>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)

public:
    enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
    Q_ENUM(TBevelCut)

    Q_INVOKABLE explicit TPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    TBevelCut BevelInner() const { return m_inner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return m_outer; }
    void SetBevelOuter(TBevelCut value);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value)
    {
        qiv::text::checkControlExtent(value, "边框宽度");
        m_borderWidth = qMax(0, value);
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyBevel();

    QString m_caption;
    TBevelCut m_inner = bvNone;
    TBevelCut m_outer = bvRaised;
    int m_borderWidth = 0;
};

// Its pen and brush are the canvas objects of the VCL; BrushColor, PenColor and PenWidth are
// the stream's names for their values.
class TShape : public QWidget, public qiv::controls::VclControl<TShape>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(TShapeType Shape READ Shape WRITE SetShape)
    Q_PROPERTY(int BrushColor READ BrushColor WRITE SetBrushColor)
    Q_PROPERTY(int PenColor READ PenColor WRITE SetPenColor)
    Q_PROPERTY(int PenWidth READ PenWidth WRITE SetPenWidth)

public:
    enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    Q_ENUM(TShapeType)

    Q_INVOKABLE explicit TShape(QWidget *parent = nullptr);

    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType value) { m_shape = value; update(); }
    TBrush *Brush() const { return m_brush; }
    void SetBrush(const TBrush *value);
    TPen *Pen() const { return m_pen; }
    void SetPen(const TPen *value);
    int BrushColor() const { return m_brush->Color(); }
    void SetBrushColor(int value) { m_brush->SetColor(value); }
    int PenColor() const { return m_pen->Color(); }
    void SetPenColor(int value) { m_pen->SetColor(value); }
    int PenWidth() const { return m_pen->Width(); }
    void SetPenWidth(int value) { m_pen->SetWidth(qMax(0, value)); }
    // Repaints after a change of the pen or the brush.
    void StyleChanged(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TShapeType m_shape = stRectangle;
    TPen *m_pen;
    TBrush *m_brush;
};

// A picture, drawn scaled, centred or at the top left. Picture is the one picture that layouts
// keep (as its Data), the inspector's picture editor edits and scripts change; its canvas draws on
// its bitmap.
class TImage : public QWidget, public qiv::controls::VclControl<TImage>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool IncrementalDisplay READ IncrementalDisplay WRITE SetIncrementalDisplay)
    Q_PROPERTY(TPicture *Picture READ Picture)

public:
    Q_INVOKABLE explicit TImage(QWidget *parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return m_center; }
    void SetCenter(bool value) { m_center = value; update(); }
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value) { m_stretch = value; update(); }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value) { m_transparent = value; update(); }
    // Drawn at once here: kept for the stream.
    bool IncrementalDisplay() const { return m_incremental; }
    void SetIncrementalDisplay(bool value) { m_incremental = value; }
    TPicture *Picture() const { return m_picture; }
    // From a picture or a graphic; nil empties it.
    void SetPicture(const QObject *value);
    // The canvas of the picture's bitmap; an empty picture gets a white bitmap of the image's
    // size first, as the VCL does. What it draws shows at the next repaint.
    TCanvas *Canvas();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pictureChanged();

    TPicture *m_picture;
    bool m_autoSize = false;
    bool m_center = false;
    bool m_stretch = false;
    bool m_transparent = false;
    bool m_incremental = false;
};

// A surface that scripts paint on; it paints nothing itself.
class TPaintBox : public QWidget, public qiv::controls::VclControl<TPaintBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES

public:
    Q_INVOKABLE explicit TPaintBox(QWidget *parent = nullptr);
};

class TRadioGroup : public QGroupBox, public qiv::controls::VclControl<TRadioGroup>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)

public:
    Q_INVOKABLE explicit TRadioGroup(QWidget *parent = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList &value);
    // -1 while no button is chosen.
    int ItemIndex() const;
    void SetItemIndex(int value);
    int Columns() const { return m_columns; }
    void SetColumns(int value);

private:
    void rebuild();

    QStringList m_items;
    QButtonGroup *m_group = nullptr;
    int m_columns = 1;
};

class TCheckListBox : public QListWidget, public qiv::controls::VclControl<TCheckListBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ currentRow WRITE setCurrentRow)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    // The states of a line's check box, as TCheckBoxState numbers them.
    enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

    Q_INVOKABLE explicit TCheckListBox(QWidget *parent = nullptr);

    QStringList Items() const;
    // Lines that stay keep their check marks and enabled flags, wherever they move to.
    void SetItems(const QStringList &value);
    // The line accessors raise EListError for a line that does not exist.
    bool Checked(int Index) const;
    void SetChecked(int Index, bool Value);
    TCheckBoxState State(int Index) const;
    void SetState(int Index, TCheckBoxState Value);
    // A disabled line cannot be selected or checked by the user.
    bool ItemEnabled(int Index) const;
    void SetItemEnabled(int Index, bool Value);
    // A click on a line's box then also passes through the grayed state.
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value) { m_flat = value; }

    // Runs when the user changes a line's check box (not when a program does).
    std::function<void(QObject *Sender)> OnClickCheck;

private:
    QListWidgetItem *line(int Index) const;

    bool m_allowGrayed = false;
    bool m_flat = true;
    bool m_programmatic = false;
};

// A line or box drawn as a lowered or raised edge.
class TBevel : public QWidget, public qiv::controls::VclControl<TBevel>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(TBevelShape Shape READ Shape WRITE SetShape)
    Q_PROPERTY(TBevelStyle Style READ Style WRITE SetStyle)

public:
    enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };
    Q_ENUM(TBevelShape)
    enum TBevelStyle { bsLowered, bsRaised };
    Q_ENUM(TBevelStyle)

    Q_INVOKABLE explicit TBevel(QWidget *parent = nullptr);

    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape value) { m_shape = value; update(); }
    TBevelStyle Style() const { return m_style; }
    void SetStyle(TBevelStyle value) { m_style = value; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBevelShape m_shape = bsBox;
    TBevelStyle m_style = bsLowered;
};

// One page of a notebook; its caption names it in the notebook's Pages.
class TPage : public QWidget, public qiv::controls::VclControl<TPage>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    Q_INVOKABLE explicit TPage(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value) { m_caption = value; }

private:
    QString m_caption;
};

// Pages stacked on one another, one shown at a time, without tabs. Pages are the page captions:
// changing the lines adds, renames or removes pages (a removed page takes its controls along).
// A notebook starts with one page, "Default".
class TNotebook : public QWidget, public qiv::controls::VclControl<TNotebook>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Pages READ Pages WRITE SetPages)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex)
    Q_PROPERTY(QString ActivePage READ ActivePage WRITE SetActivePage STORED false)

public:
    Q_INVOKABLE explicit TNotebook(QWidget *parent = nullptr);

    QStringList Pages() const;
    void SetPages(const QStringList &value);
    int PageIndex() const;
    // An index outside the pages changes nothing.
    void SetPageIndex(int value);
    QString ActivePage() const;
    // A caption no page has raises EListError, as the VCL's "Notebook page not found".
    void SetActivePage(const QString &value);
    TPage *page(int index) const;

    TNotifyEvent OnPageChanged;

private:
    QList<TPage *> pages() const;

    QStackedLayout *m_stack;
    QPointer<QWidget> m_shown;
};

// A row of resizable section titles. Sections are the titles, SectionWidth the width of one;
// dragging a divider fires OnSizing while it moves and OnSized at the end, unless AllowResize is off.
class THeader : public QWidget, public qiv::controls::VclControl<THeader>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Sections READ Sections WRITE SetSections)
    Q_PROPERTY(bool AllowResize READ AllowResize WRITE SetAllowResize)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)

public:
    using TSectionEvent = std::function<void(QObject *Sender, int ASection, int AWidth)>;

    Q_INVOKABLE explicit THeader(QWidget *parent = nullptr);

    QStringList Sections() const { return m_sections; }
    void SetSections(const QStringList &value);
    // 0 for a section that does not exist; setting one changes nothing.
    int SectionWidth(int Index) const;
    void SetSectionWidth(int Index, int Value);
    bool AllowResize() const { return m_allowResize; }
    void SetAllowResize(bool value);
    // bsNone (0) or bsSingle (1).
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int value);
    QHeaderView *view() const { return m_view; }

    TSectionEvent OnSizing;
    TSectionEvent OnSized;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    QHeaderView *m_view;
    QStringList m_sections;
    bool m_allowResize = true;
    int m_borderStyle = 1;
    int m_sizing = -1; // the section being dragged
    bool m_rebuilding = false;
};

// A band that holds tool bars; it places its controls as they are.
class TControlBar : public QWidget, public qiv::controls::VclControl<TControlBar>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES

public:
    Q_INVOKABLE explicit TControlBar(QWidget *parent = nullptr);
};
