#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class TQivDBGrid;
class TColumnDefValuesEh;

// The defaults a browse grid gives its column titles: a colour (until one is set the titles take
// the grid's fixed colour), ellipsis and tool tips for clipped captions, vertical captions, and
// whether the titles act as buttons (the grid's own title button style).
class TColumnTitleDefValuesEh : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool EndEllipsis READ EndEllipsis WRITE SetEndEllipsis)
    Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(bool TitleButton READ TitleButton WRITE SetTitleButton)
    Q_PROPERTY(bool ToolTips READ ToolTips WRITE SetToolTips)

public:
    enum TTextOrientationEh { tohHorizontal, tohVertical };
    // The bits of AssignedValues.
    enum { cvdpTitleColorEh = 1 << 0, cvdpTitleAlignmentEh = 1 << 1 };

    explicit TColumnTitleDefValuesEh(TColumnDefValuesEh *owner);

    int Color() const;
    void SetColor(int value);
    bool colorAssigned() const { return m_colorAssigned; }
    bool EndEllipsis() const { return m_endEllipsis; }
    void SetEndEllipsis(bool value);
    int Orientation() const { return m_orientation; }
    void SetOrientation(int value);
    bool TitleButton() const;
    void SetTitleButton(bool value);
    bool ToolTips() const { return m_toolTips; }
    void SetToolTips(bool value) { m_toolTips = value; }
    int AssignedValues() const { return m_colorAssigned ? cvdpTitleColorEh : 0; }
    void Assign(const TColumnTitleDefValuesEh *source);

private:
    TQivDBGrid *grid() const;
    void changed();

    TColumnDefValuesEh *m_owner;
    int m_color = 0;
    int m_orientation = tohHorizontal;
    bool m_colorAssigned = false;
    bool m_endEllipsis = false;
    bool m_toolTips = false;
};

// The defaults a browse grid gives its columns: each column takes these settings until it sets
// its own (its AssignedValues tells which it set).
class TColumnDefValuesEh : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool AlwaysShowEditButton READ AlwaysShowEditButton WRITE SetAlwaysShowEditButton)
    Q_PROPERTY(bool AutoDropDown READ AutoDropDown WRITE SetAutoDropDown)
    Q_PROPERTY(bool DblClickNextVal READ DblClickNextVal WRITE SetDblClickNextVal)
    Q_PROPERTY(bool DropDownShowTitles READ DropDownShowTitles WRITE SetDropDownShowTitles)
    Q_PROPERTY(bool DropDownSizing READ DropDownSizing WRITE SetDropDownSizing)
    Q_PROPERTY(bool EndEllipsis READ EndEllipsis WRITE SetEndEllipsis)
    Q_PROPERTY(TColumnTitleDefValuesEh *Title READ Title)
    Q_PROPERTY(bool ToolTips READ ToolTips WRITE SetToolTips)

public:
    // The defaults of grid (nullptr: defaults that serve no grid, a script's own).
    explicit TColumnDefValuesEh(TQivDBGrid *grid, QObject *parent = nullptr);

    TQivDBGrid *Grid() const;
    bool AlwaysShowEditButton() const { return m_alwaysShowEditButton; }
    void SetAlwaysShowEditButton(bool value);
    bool AutoDropDown() const { return m_autoDropDown; }
    void SetAutoDropDown(bool value) { m_autoDropDown = value; }
    bool DblClickNextVal() const { return m_dblClickNextVal; }
    void SetDblClickNextVal(bool value) { m_dblClickNextVal = value; }
    bool DropDownShowTitles() const { return m_dropDownShowTitles; }
    void SetDropDownShowTitles(bool value) { m_dropDownShowTitles = value; }
    bool DropDownSizing() const { return m_dropDownSizing; }
    void SetDropDownSizing(bool value) { m_dropDownSizing = value; }
    bool EndEllipsis() const { return m_endEllipsis; }
    void SetEndEllipsis(bool value);
    bool ToolTips() const { return m_toolTips; }
    void SetToolTips(bool value) { m_toolTips = value; }
    TColumnTitleDefValuesEh *Title() const { return m_title; }
    void Assign(const TColumnDefValuesEh *source);

    // The grid repaints after a change that shows.
    void changed();

private:
    QPointer<TQivDBGrid> m_grid;
    TColumnTitleDefValuesEh *m_title;
    bool m_alwaysShowEditButton = false;
    bool m_autoDropDown = false;
    bool m_dblClickNextVal = false;
    bool m_dropDownShowTitles = false;
    bool m_dropDownSizing = false;
    bool m_endEllipsis = false;
    bool m_toolTips = false;
};
