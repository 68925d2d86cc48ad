#pragma once

#include "controls/grid/TQivColumn.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QFont>

// The footer cell of a browse grid's column as scripts see it: its kind (ValueType), the field a sum,
// average, count or value is taken of, its fixed text, colour and font. It reads and writes the
// column's own footer, so the grid and its footer editor show the same. The program's grid has one
// footer row, so a column has exactly one footer.
class TColumnFooterEh : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    // The column's footer (made on first use, freed with the column).
    static TColumnFooterEh *of(TQivColumn *column);

    TQivColumn *Column() const { return m_column.data(); }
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
    explicit TColumnFooterEh(TQivColumn *column);
    void apply(int kind, const QString &fieldName);

    QPointer<TQivColumn> m_column;
    QString m_fieldName;
};

// The footers of a column: its one footer.
class TColumnFootersEh : public QObject
{
    Q_OBJECT

public:
    static TColumnFootersEh *of(TQivColumn *column);

    TQivColumn *Column() const { return m_column.data(); }
    int Count() const { return 1; }
    TColumnFooterEh *Items(int index) const;
    // A second footer row cannot be added: raises.
    TColumnFooterEh *Add();

private:
    explicit TColumnFootersEh(TQivColumn *column);

    QPointer<TQivColumn> m_column;
};
