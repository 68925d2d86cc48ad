#include "controls/grid/TColumnFooterEh.h"

#include "controls/grid/ColumnFooterKind.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/vcl/EListError.h"

using namespace qiv::controls;

// ---------------------------------------------------------------- TColumnFooterEh

TColumnFooterEh::TColumnFooterEh(TQivColumn *column) : QObject(column), m_column(column) {}

TColumnFooterEh *TColumnFooterEh::of(TQivColumn *column)
{
    if (!column)
        return nullptr;
    if (auto *footer = column->findChild<TColumnFooterEh *>(QString(), Qt::FindDirectChildrenOnly))
        return footer;
    return new TColumnFooterEh(column);
}

int TColumnFooterEh::Color() const { return m_column ? m_column->FooterColor() : DefaultColor(); }

void TColumnFooterEh::SetColor(int value)
{
    if (m_column)
        m_column->SetFooterColor(value);
}

QFont TColumnFooterEh::Font() const { return m_column ? m_column->FooterFont() : QFont(); }

void TColumnFooterEh::SetFont(const QFont &value)
{
    if (m_column)
        m_column->SetFooterFont(value);
}

QString TColumnFooterEh::Value() const { return m_column ? m_column->storedFooterString() : QString(); }

void TColumnFooterEh::SetValue(const QString &value)
{
    if (m_column)
        m_column->SetFooterString(value);
}

int TColumnFooterEh::ValueType() const
{
    if (!m_column)
        return fkNone;
    int kind = fkNone;
    QString text;
    footerOf(m_column, kind, text);
    return kind < 0 ? fkFieldValue : kind;
}

void TColumnFooterEh::SetValueType(int value)
{
    if (value < fkNone || value > fkStaticText)
        throw EListError(QStringLiteral("表尾类型 %1 无效").arg(value));
    apply(value, FieldName());
}

QString TColumnFooterEh::FieldName() const
{
    if (!m_column)
        return QString();
    int kind = fkNone;
    QString text;
    footerOf(m_column, kind, text);
    if (kind > fkNone && kind < fkStaticText && !text.isEmpty())
        return text;
    return m_fieldName.isEmpty() ? m_column->FieldName() : m_fieldName;
}

void TColumnFooterEh::SetFieldName(const QString &value)
{
    m_fieldName = value;
    const int kind = ValueType();
    if (kind > fkNone && kind < fkStaticText && m_column)
        apply(kind, value.isEmpty() ? m_column->FieldName() : value);
}

void TColumnFooterEh::apply(int kind, const QString &fieldName)
{
    if (!m_column)
        return;
    // A static footer keeps its text; the computed kinds take the field's name as theirs.
    setFooter(m_column, kind, kind == fkStaticText || kind == fkNone ? m_column->storedFooterString() : fieldName);
}

int TColumnFooterEh::DefaultColor() const
{
    const TQivDBGrid *grid = m_column ? m_column->qivGrid() : nullptr;
    return grid ? grid->FooterColor() : clBtnFace;
}

QFont TColumnFooterEh::DefaultFont() const
{
    const TQivDBGrid *grid = m_column ? m_column->qivGrid() : nullptr;
    return grid ? grid->FooterFont() : QFont();
}

bool TColumnFooterEh::EndEllipsis() const { return m_column && m_column->footerEndEllipsis(); }

void TColumnFooterEh::SetEndEllipsis(bool value)
{
    if (m_column)
        m_column->setFooterEndEllipsis(value);
}

bool TColumnFooterEh::WordWrap() const { return m_column && m_column->footerWordWrap(); }

void TColumnFooterEh::SetWordWrap(bool value)
{
    if (m_column)
        m_column->setFooterWordWrap(value);
}

// What differs from what the grid gives a footer counts as the footer's own.
int TColumnFooterEh::AssignedValues() const
{
    if (!m_column)
        return 0;
    int bits = 0;
    if (m_column->FooterAlig() != taLeftJustify)
        bits |= cvFooterAlignment;
    if (m_column->FooterFont() != DefaultFont())
        bits |= cvFooterFont;
    if (m_column->FooterColor() != DefaultColor())
        bits |= cvFooterColor;
    return bits;
}

void TColumnFooterEh::Assign(const TColumnFooterEh *source)
{
    if (!source || !source->m_column || !m_column || source == this)
        return;
    m_fieldName = source->m_fieldName;
    m_column->SetFooterColor(source->Color());
    m_column->SetFooterFont(source->Font());
    m_column->setStoredFooterString(source->Value());
    m_column->setFooterEndEllipsis(source->EndEllipsis());
    m_column->setFooterWordWrap(source->WordWrap());
    const int kind = source->ValueType();
    if (kind > fkNone && kind < fkStaticText)
        apply(kind, source->FieldName());
    else {
        m_column->SetFooterFormula(source->m_column->FooterFormula());
        m_column->SetFooterType(source->m_column->FooterType());
    }
}

void TColumnFooterEh::EnsureSumValue()
{
    if (TQivDBGrid *grid = m_column ? m_column->qivGrid() : nullptr; grid && m_column->FooterType() != cfoNone)
        grid->footerText(m_column);
}

void TColumnFooterEh::RestoreDefaults()
{
    if (!m_column)
        return;
    m_fieldName.clear();
    setFooter(m_column, fkNone, QString());
    m_column->SetFooterColor(DefaultColor());
    if (const TQivDBGrid *grid = m_column->qivGrid())
        m_column->SetFooterFont(grid->FooterFont());
}

// ---------------------------------------------------------------- TColumnFootersEh

TColumnFootersEh::TColumnFootersEh(TQivColumn *column) : QObject(column), m_column(column) {}

TColumnFootersEh *TColumnFootersEh::of(TQivColumn *column)
{
    if (!column)
        return nullptr;
    if (auto *footers = column->findChild<TColumnFootersEh *>(QString(), Qt::FindDirectChildrenOnly))
        return footers;
    return new TColumnFootersEh(column);
}

TColumnFooterEh *TColumnFootersEh::Items(int index) const
{
    if (index != 0)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return TColumnFooterEh::of(m_column);
}

TColumnFooterEh *TColumnFootersEh::Add()
{
    throw EListError(QStringLiteral("表格只有一行表尾，不能再添加"));
}
