#pragma once

#include "platform/data/DbTypes.h"
#include "platform/data/SourceFilter.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace qiv::data {

// A dataset filter text, the syntax the system's forms and dialogs write:
//   condition := operand op operand | operand IS [NOT] NULL
//   op        := = | <> | != | < | > | <= | >=
//   operand   := field name (letters of any script, digits, "_"; or [any name]) | 'text' | "text"
//                | number | NULL | TRUE | FALSE
//   and/or/not (any case) and parentheses combine conditions; "and" binds tighter than "or".
// A text literal compared by = or <> with a trailing "*" matches every value that begins with the
// rest, with a leading "*" every value that ends with it, with both every value that contains it
// (unless foNoPartialCompare). "= NULL" / "<> NULL" test for an empty field. An empty field
// equals nothing but another empty value, differs (<>) from every other value, and is neither less
// nor greater than anything. Literals are converted to the type of the field they are compared with.
class FilterExpression
{
public:
    ~FilterExpression();
    FilterExpression(const FilterExpression &) = delete;
    FilterExpression &operator=(const FilterExpression &) = delete;

    // Raises EDatabaseError "过滤条件“…”有错误：…" for a text it cannot read. A blank text filters
    // nothing.
    static std::shared_ptr<FilterExpression> parse(const QString &text);

    // Resolves the field names (findField returns nullptr for an unknown name) and converts the
    // literals to their fields' types; raises EDatabaseError for an unknown field or a literal that
    // does not fit its field.
    void bind(const std::function<TField *(const QString &)> &findField);

    // Whether the record the fields present passes.
    bool evaluate(TFilterOptions options) const;

    // Where the records come from, for toSql: the driver, and for a bound field the column a
    // condition names (empty when its value is no column of the source) and that column's type.
    struct SqlTarget
    {
        SqlDriver driver = SqlDriver::SQLite;
        std::function<QString(const TField *)> column;
        std::function<TFieldType(const TField *)> columnType;
    };
    // The bound filter as a SQL condition that passes exactly the records evaluate passes, or
    // the part of it made of conditions joined by AND at the top that can be written so; none
    // when no part can. Left to evaluate: conditions without regard to case, fields that are no
    // column, blob and variant fields, patterns on non-text fields, a field compared with a field
    // of another kind, conditions between two literals.
    std::optional<SqlCondition> toSql(const SqlTarget &target, TFilterOptions options) const;

    const QString &text() const { return m_text; }

    struct Node;

private:
    FilterExpression() = default;

    QString m_text;
    std::unique_ptr<Node> m_root;
};

} // namespace qiv::data
