/*
 * Maps the Chinese type names a user picks to the words used in schema statements, from two
 * constant tables, one for each editor. Two small templates serve both tables, one listing the
 * names and one finding a word. A separate switch goes the other way, from a column's field type
 * to the name it is shown with.
 */
#include "design-tools/schema/SchemaVocabulary.h"

namespace qiv::designtools {

namespace {

struct TypeWord
{
    const char16_t *name;
    const char *word;
};

// Positions matter: the boxes list the names in this order.
constexpr TypeWord kFieldTypes[] = {
    {u"短整型", "smallint"}, {u"长整型", "int"},      {u"是/否", "bit"}, {u"浮点数", "float"}, {u"货币", "Currency"},
    {u"日期时间", "DateTime"}, {u"图片", "image"}, {u"备注", "memo"}, {u"文本", "char"},
};
// 浮点 here is 浮点数 in the field list, so a name from one table may find no word in the other.
constexpr TypeWord kNewTableTypes[] = {
    {u"是/否", "bit"},    {u"长整型", "int"}, {u"短整型", "smallint"}, {u"浮点", "float"}, {u"货币", "currency"},
    {u"日期时间", "datetime"}, {u"备注", "memo"}, {u"文本", "char"},     {u"图片", "image"},
};

template <std::size_t N>
QStringList vocabularyNames(const TypeWord (&table)[N])
{
    QStringList names;
    for (const TypeWord &t : table)
        names << QString::fromUtf16(t.name);
    return names;
}

// The match is exact; 文本 gives char, and an unlisted name gives a null string.
template <std::size_t N>
QString vocabularyWord(const TypeWord (&table)[N], const QString &name)
{
    for (const TypeWord &t : table)
        if (name == QStringView(t.name))
            return QString::fromLatin1(t.word);
    return QString();
}

} // namespace

QStringList fieldTypeNames() { return vocabularyNames(kFieldTypes); }
QString fieldTypeWord(const QString &name) { return vocabularyWord(kFieldTypes, name); }
QStringList newTableTypeNames() { return vocabularyNames(kNewTableTypes); }
QString newTableTypeWord(const QString &name) { return vocabularyWord(kNewTableTypes, name); }

// These names must stay spelled as in kFieldTypes, since the form looks them up in boxes filled
// from it.
QString fieldTypeNameOf(TFieldType type)
{
    switch (type) {
    case ftString: case ftWideString: case ftFixedChar:
        return QStringLiteral("文本");
    case ftSmallint:
        return QStringLiteral("短整型");
    case ftInteger:
        return QStringLiteral("长整型");
    case ftBoolean:
        return QStringLiteral("是/否");
    case ftFloat:
        return QStringLiteral("浮点数");
    // The money column: a decimal on PostgreSQL, the currency type on SQLite.
    case ftBCD: case ftCurrency:
        return QStringLiteral("货币");
    case ftDateTime:
        return QStringLiteral("日期时间");
    case ftBlob: case ftGraphic:
        return QStringLiteral("图片");
    case ftMemo:
        return QStringLiteral("备注");
    default:
        return QString();
    }
}

} // namespace qiv::designtools
