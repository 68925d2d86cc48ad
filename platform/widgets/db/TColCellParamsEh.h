#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QFont>

// What a browse-grid column hands to its cell events before a cell is drawn: the colours, font,
// text, picture and check state the cell is about to get, which the events may change, and where
// the cell is (column, row, drawing state), which they only read.
class TColCellParamsEh : public QObject
{
    Q_OBJECT

public:
    explicit TColCellParamsEh(QObject *parent = nullptr) : QObject(parent) {}

    int Background() const { return m_background; }
    void SetBackground(int value) { m_background = value; }
    // 0 unchecked, 1 checked, 2 grayed (the check box state of a check box column).
    int CheckboxState() const { return m_checkboxState; }
    void SetCheckboxState(int value) { m_checkboxState = value; }
    // The picture of the column's image list (-1: none).
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    QString Text() const { return m_text; }
    void SetText(const QString &value) { m_text = value; }
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    // The drawing state as the grid's set (bit 0 selected, 1 focused, 2 fixed).
    int State() const { return m_state; }
    QFont Font() const { return m_font; }
    void SetFont(const QFont &value) { m_font = value; }
    // The text colour that goes with the font (a TColor).
    int FontColor() const { return m_fontColor; }
    void SetFontColor(int value) { m_fontColor = value; }

    // Where the cell is; the grid sets it before the events run.
    void setCell(int col, int row, int state)
    {
        m_col = col;
        m_row = row;
        m_state = state;
    }

private:
    QFont m_font;
    QString m_text;
    int m_background = 0;
    int m_fontColor = 0;
    int m_checkboxState = 0;
    int m_imageIndex = -1;
    int m_col = 0;
    int m_row = 0;
    int m_state = 0;
    bool m_readOnly = false;
};
