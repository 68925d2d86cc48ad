#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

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

    const QString &text() const { return m_text; }

    struct Node;

private:
    FilterExpression() = default;

    QString m_text;
    std::unique_ptr<Node> m_root;
};

} // namespace qiv::data
