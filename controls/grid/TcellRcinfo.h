#pragma once

#include "platform/widgets/db/GridTypes.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QFont>

class TQivDBGrid;

// What a grid tells a script about one cell: its text, alignment, font, background and the
// columns and rows it spans.
class TcellRcinfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(DBGrids::TAlignment Align READ Align WRITE SetAlign)
    Q_PROPERTY(int StartCol READ StartCol)
    Q_PROPERTY(int StartRow READ StartRow)
    Q_PROPERTY(int EndCol READ EndCol)
    Q_PROPERTY(int EndRow READ EndRow)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(int BGColor READ BGColor WRITE SetBGColor)

public:
    Q_INVOKABLE explicit TcellRcinfo(TQivDBGrid *Grid = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &value) { m_text = value; }
    TAlignment Align() const { return m_align; }
    void SetAlign(TAlignment value) { m_align = value; }
    int StartCol() const { return m_startCol; }
    int StartRow() const { return m_startRow; }
    int EndCol() const { return m_endCol; }
    int EndRow() const { return m_endRow; }
    void setSpan(int startCol, int startRow, int endCol, int endRow);
    QFont Font() const { return m_font; }
    void SetFont(const QFont &value) { m_font = value; }
    int BGColor() const { return m_bgColor; }
    void SetBGColor(int value) { m_bgColor = value; }
    // Copies all eight values of another cell description; other sources are ignored.
    void Assign(QObject *Source);

private:
    QString m_text;
    QFont m_font;
    int m_startCol = 0;
    int m_startRow = 0;
    int m_endCol = 0;
    int m_endRow = 0;
    int m_bgColor = 0;
    TAlignment m_align = taLeftJustify;
};
