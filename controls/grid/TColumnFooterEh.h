#pragma once

#include "controls/grid/TQivColumn.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QFont>

class TColumnFootersEh;

// The footer cell of a browse grid's column in one footer row, as scripts see it: its kind
// (ValueType), the field a sum, average, count or value is taken of, its fixed text, colour and font.
// It reads and writes the column's own footer cell of that row (the first row's is the column's own
// footer), so the grid and its footer editor show the same. A row the column has no cell for reads
// as no footer; writing it gives the column the cells up to that row.
class TColumnFooterEh : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    // The column's footer of that row (made on first use, freed with the column).
    static TColumnFooterEh *of(TQivColumn *column, int row = 0);

    TQivColumn *Column() const { return m_column.data(); }
    // The column's footers, which hold this one.
    TColumnFootersEh *Collection() const;
    int row() const { return m_row; }
    int Color() const;
    void SetColor(int value);
    QFont Font() const;
    void SetFont(const QFont &value);
    // The fixed text of a static footer.
    QString Value() const;
    void SetValue(const QString &value);
    // The footer kind (qiv::controls::FooterKind, the scripts' TFooterValueType); a formula of the
    // column's own, which no kind describes, reads as a computed value (fkFieldValue).
    int ValueType() const;
    void SetValueType(int value);
    // The field a computed kind is taken of: the column's field unless another was named.
    QString FieldName() const;
    void SetFieldName(const QString &value);
    int DefaultColor() const;
    // The grid's footer font, which a footer without one of its own takes.
    QFont DefaultFont() const;
    bool EndEllipsis() const;
    void SetEndEllipsis(bool value);
    bool WordWrap() const;
    void SetWordWrap(bool value);
    // The bits of AssignedValues: the footer's own alignment, font and colour.
    enum { cvFooterAlignment = 1 << 0, cvFooterFont = 1 << 1, cvFooterColor = 1 << 2 };
    int AssignedValues() const;
    void Assign(const TColumnFooterEh *source);
    // Computes the footer's text now.
    void EnsureSumValue();
    // No footer, the grid's colour and font.
    void RestoreDefaults();

private:
    friend class TColumnFootersEh;
    TColumnFooterEh(TQivColumn *column, int row);
    // The cell of the row (a blank one, looking like the column's first, when it has none).
    TQivColumn::FooterCell cell() const;
    // Changes the row's cell, making the cells up to it.
    template <class F>
    void change(F &&f);
    void apply(int kind, const QString &fieldName);

    QPointer<TQivColumn> m_column;
    int m_row = 0;
    QString m_fieldName;
};

// The footers of a column, one per footer row it has a cell for, its own footer first. Cleared, the
// column keeps its own footer empty and the collection counts none until the next Add gives it back.
class TColumnFootersEh : public QObject
{
    Q_OBJECT

public:
    static TColumnFootersEh *of(TQivColumn *column);

    TQivColumn *Column() const { return m_column.data(); }
    int Count() const;
    // Raises EListError outside 0 .. Count() - 1.
    TColumnFooterEh *Items(int index) const;
    // A footer for the next row, showing nothing yet.
    TColumnFooterEh *Add();
    // The footers of the rows below move up; a footer object held for the row taken out is freed.
    void Delete(int index);
    void Clear();
    // The footer the grid shows in that row: Items, or for a footer row the column has no cell for
    // yet, that row's footer to set; raises EListError outside both.
    TColumnFooterEh *usedFooter(int row) const;
    // Makes the footers copies of the source's, as many as it has.
    void Assign(const TColumnFootersEh *source);

private:
    explicit TColumnFootersEh(TQivColumn *column);
    void forgetRow(int row);

    QPointer<TQivColumn> m_column;
    bool m_cleared = false;
};
