/*
 * Declares controls that pair a Qt widget base with VclControl and expose their settings as Qt
 * properties, so that they can be read and set by name. Some setters act on the widget, through
 * its indentation, edit triggers or a repaint; many others only keep the value for their getter.
 * The defaults of the stored settings stand at the fields, so a new control reports them before
 * anything has been set.
 */
#pragma once

#include "controls/VclControl.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>

// The common controls of designed forms: the animation, tree view, list view, tool bar, status
// bar and tab sheet. There is no video library here: the animation keeps its settings and draws a
// plain frame.

class TAnimate : public QFrame, public qiv::controls::VclControl<TAnimate>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(int CommonAVI READ CommonAVI WRITE SetCommonAVI)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(int Repetitions READ Repetitions WRITE SetRepetitions)
    Q_PROPERTY(int StartFrame READ StartFrame WRITE SetStartFrame)
    Q_PROPERTY(int StopFrame READ StopFrame WRITE SetStopFrame)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    // Q_INVOKABLE puts the constructor into the meta-object, so the control can be created through
    // QMetaObject::newInstance without naming its class in code. The other controls here do the
    // same.
    Q_INVOKABLE explicit TAnimate(QWidget *parent = nullptr);

    bool Active() const { return m_active; }
    // Only the flag changes: nothing starts to play and no repaint is requested.
    void SetActive(bool value) { m_active = value; }
    bool Center() const { return m_center; }
    void SetCenter(bool value) { m_center = value; }
    int CommonAVI() const { return m_commonAvi; }
    void SetCommonAVI(int value) { m_commonAvi = value; }
    QString FileName() const { return m_fileName; }
    // The name is stored as given; no file is opened or checked.
    void SetFileName(const QString &value) { m_fileName = value; }
    int Repetitions() const { return m_repetitions; }
    void SetRepetitions(int value) { m_repetitions = value; }
    int StartFrame() const { return m_startFrame; }
    // The start and stop frames are stored without being compared, so a start beyond the stop is
    // accepted, as in the defaults 1 and 0.
    void SetStartFrame(int value) { m_startFrame = value; }
    int StopFrame() const { return m_stopFrame; }
    void SetStopFrame(int value) { m_stopFrame = value; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value) { m_transparent = value; }

private:
    QString m_fileName;
    bool m_active = false;
    bool m_center = true;
    bool m_transparent = true;
    int m_commonAvi = 0;
    int m_repetitions = 0;
    int m_startFrame = 1;
    int m_stopFrame = 0;
};

// A tree whose Indent, ReadOnly and ShowRoot keep no copy of their own but read and write
// QTreeWidget's state. A change made through the Qt interface therefore shows in these properties
// too. HideSelection is held in a field.
class TTreeView : public QTreeWidget, public qiv::controls::VclControl<TTreeView>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool ShowRoot READ rootIsDecorated WRITE setRootIsDecorated)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)

public:
    Q_INVOKABLE explicit TTreeView(QWidget *parent = nullptr);

    int Indent() const { return indentation(); }
    // A negative indent is raised to 0, so reading Indent back can give another value than was
    // set.
    void SetIndent(int value) { setIndentation(qMax(0, value)); }
    // This is derived from the edit triggers and is true only when none is set.
    bool ReadOnly() const { return editTriggers() == NoEditTriggers; }
    // Leaving read-only sets exactly double click and the edit key. Other triggers chosen before
    // are replaced and do not come back after switching on and off.
    void SetReadOnly(bool value) { setEditTriggers(value ? NoEditTriggers : (DoubleClicked | EditKeyPressed)); }
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value) { m_hideSelection = value; }

private:
    bool m_hideSelection = true;
};

// A list built on the tree widget, with the rows as its top-level items. ReadOnly, RowSelect and
// GridLines are stored by their setters without touching the view.
class TListView : public QTreeWidget, public qiv::controls::VclControl<TListView>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(TViewStyle ViewStyle READ ViewStyle WRITE SetViewStyle)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool RowSelect READ RowSelect WRITE SetRowSelect)
    Q_PROPERTY(bool GridLines READ GridLines WRITE SetGridLines)

public:
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    // Registering the enum gives the meta-object its names, so ViewStyle can also be set from text
    // such as vsReport. Renaming a value changes the accepted text.
    Q_ENUM(TViewStyle)

    Q_INVOKABLE explicit TListView(QWidget *parent = nullptr);

    TViewStyle ViewStyle() const { return m_viewStyle; }
    // The report style shows its column headers; the others a plain list.
    void SetViewStyle(TViewStyle value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool value) { m_rowSelect = value; }
    bool GridLines() const { return m_gridLines; }
    void SetGridLines(bool value) { m_gridLines = value; }

private:
    TViewStyle m_viewStyle = vsIcon;
    bool m_readOnly = false;
    bool m_rowSelect = false;
    bool m_gridLines = false;
};

// The bar of tool buttons along the top of a form; buttons and other controls stand inside it.
class TToolBar : public QFrame, public qiv::controls::VclControl<TToolBar>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int ButtonHeight READ ButtonHeight WRITE SetButtonHeight)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE SetShowCaptions)

public:
    Q_INVOKABLE explicit TToolBar(QWidget *parent = nullptr);

    int ButtonHeight() const { return m_buttonHeight; }
    // The sizes and flags of the bar are only stored; setting them neither resizes nor repaints
    // the controls standing on it.
    void SetButtonHeight(int value) { m_buttonHeight = value; }
    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int value) { m_buttonWidth = value; }
    bool Flat() const { return m_flat; }
    void SetFlat(bool value) { m_flat = value; }
    bool ShowCaptions() const { return m_showCaptions; }
    void SetShowCaptions(bool value) { m_showCaptions = value; }

private:
    int m_buttonHeight = 22;
    int m_buttonWidth = 23;
    bool m_flat = false;
    bool m_showCaptions = false;
};

// The bar paints its texts itself instead of holding child labels, so a setter that changes what
// is seen has to ask for a repaint.
class TStatusBar : public QFrame, public qiv::controls::VclControl<TStatusBar>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)
    Q_PROPERTY(bool SizeGrip READ SizeGrip WRITE SetSizeGrip)

public:
    Q_INVOKABLE explicit TStatusBar(QWidget *parent = nullptr);

    bool SimplePanel() const { return m_simplePanel; }
    // update() queues the repaint instead of painting at once, so setting SimplePanel and
    // SimpleText one after the other normally costs one paint.
    void SetSimplePanel(bool value) { m_simplePanel = value; update(); }
    QString SimpleText() const { return m_simpleText; }
    void SetSimpleText(const QString &value) { m_simpleText = value; update(); }
    bool SizeGrip() const { return m_sizeGrip; }
    void SetSizeGrip(bool value) { m_sizeGrip = value; }

protected:
    // Overriding this replaces QFrame's painting, so the implementation has to call the base for
    // the border to appear.
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_simpleText;
    bool m_simplePanel = false;
    bool m_sizeGrip = true;
};

// One page of a page control; controls stand on it.
class TTabSheet : public QWidget, public qiv::controls::VclControl<TTabSheet>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)

public:
    // With a null parent the sheet stands alone, and its creator has to delete it or give it a
    // parent later.
    Q_INVOKABLE explicit TTabSheet(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value) { m_caption = value; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; }

private:
    QString m_caption;
    int m_imageIndex = -1;
};
