/*
 * Formats script values and object properties as display text. FormatScriptValue chooses by the
 * value's type and hands a living QObject to FormatObjectPath, which follows the member path
 * through Qt properties. A name Qt does not know goes to formatScriptOnlyProperty, which calls the
 * script's read routine and passes the result back to FormatScriptValue with the rest of the path.
 * This recursion ends because every round uses up a path part. Values that can't be read become
 * fixed texts, not errors.
 */
#include "scripting/editor/ScriptValueText.h"

#include "scripting/api/FullScriptApi.h"

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/pascal/Types.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QMetaProperty>
#include <QtCore/QObject>

#include <cmath>
#include <optional>

namespace qiv::scripting {

using pascal::Slot;
using pascal::Type;
using pascal::TypeKind;

namespace {

const QString kInvalid = QStringLiteral("无效的值");

// Booleans read as the script writes them.
QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// -1.50000000000000E+0000: sign or blank, one digit, 14 decimals, a signed four-digit exponent.
QString scientific(double value)
{
    // Infinity and NaN have no mantissa to split. The padding gives them the width of a finite
    // result: 1 sign, 16 mantissa and 6 exponent characters make 23.
    if (!std::isfinite(value))
        return QString::number(value).rightJustified(23);
    // For -1.5 this is "1.50000000000000e+00"; the sign is put back below and the exponent widened
    // to four digits, giving "-1.50000000000000E+0000".
    QString text = QString::number(std::fabs(value), 'e', 14); // d.ddddddddddddddde+XX
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    const QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    // The signbit test keeps the minus of a negative zero, which is not less than 0.
    return (value < 0 || std::signbit(value) ? QStringLiteral("-") : QStringLiteral(" ")) + mantissa + QLatin1Char('E')
           + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) + QString::number(std::abs(exponent)).rightJustified(4, QLatin1Char('0'));
}

// A property that is no Qt property of the object, read as a script reads it; nothing when no
// class of the object's line declares it with a routine to read it.
std::optional<QString> formatScriptOnlyProperty(QObject *object, const QString &part, const QString &rest, TIFPSExec *exec)
{
    const FullScriptApi &full = fullScriptApi();
    const QByteArray key = part.toUpper().toLatin1();
    const pascal::ClassDecl *declared = nullptr;
    // Climbs from the object's own class to the nearest one the script API declares, so an
    // undeclared subclass is read as its ancestor.
    for (const QMetaObject *m = object->metaObject(); m && !declared; m = m->superClass())
        declared = full.api->findClass(QByteArray(m->className()).toUpper());
    // A class that is its own parent ends the walk.
    for (const pascal::ClassDecl *c = declared; c; c = c->parent == c ? nullptr : c->parent) {
        // A member owned by an ancestor is passed over until the walk reaches that owner, so
        // resolve is asked with the declaring class.
        const pascal::MemberDecl *member = c->findMember(key, true);
        if (!member || member->owner != c || member->kind != pascal::MemberKind::Property || !member->indexTypes.empty()
            || member->access == 2)
            continue;
        // The routine a script's read of the property reaches: the one bound for it, else the
        // component's published property of that name as the script rules read it (Tag).
        const pascal::NativeFn read = full.importer->resolve({pascal::ImportKind::Read, c, member});
        if (!read)
            continue;
        const Type *type = member->propType;
        // Slot 0 receives the result and slot 1 carries the object; the count of 1 leaves out the
        // result slot.
        Slot args[2] = {};
        args[1].r = pascal::newObj(object);
        pascal::NativeCall call;
        call.exec = exec;
        call.args = args;
        call.count = 1;
        call.data = read.data;
        QString text;
        try {
            read.fn(call);
            // An enum value within range shows its name; one outside falls through and shows as a
            // number.
            if (type && type->kind == TypeKind::Enum && args[0].i >= 0 && size_t(args[0].i) < type->enumNames.size())
                text = QString::fromLatin1(type->enumNames[size_t(args[0].i)]);
            else
                text = FormatScriptValue(args[0], type, rest, exec);
        } catch (const std::exception &) {
            // Catching here lets the releases below run after a failed read as well.
            text = kInvalid;
        }
        pascal::release(args[1].r);
        // Only a managed type leaves a counted reference in the result; other results are plain
        // values with nothing to release.
        if (type && type->isManaged())
            pascal::release(args[0].r);
        return text;
    }
    return std::nullopt;
}

} // namespace

QString PascalQuoteString(const QByteArray &text)
{
    // The loop opens a quote only at a printable byte, so empty text would come out without
    // quotes.
    if (text.isEmpty())
        return QStringLiteral("''");
    QByteArray out;
    bool open = false;
    for (const char ch : text) {
        // Where char is signed, bytes from 128 up would be negative and wrongly taken for control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        // Control bytes stand outside the quotes as numbers: a, CR, LF, b gives 'a'#13#10'b'.
        if (c < 32) {
            if (open)
                out += '\'';
            open = false;
            out += '#' + QByteArray::number(c);
            continue;
        }
        if (!open)
            out += '\'';
        open = true;
        out += ch;
        // A quote inside a literal is doubled: it's gives 'it''s'.
        if (ch == '\'')
            out += '\'';
    }
    if (open)
        out += '\'';
    // Decoded only once complete, because an ANSI character may span several bytes.
    return text::fromAnsi(out);
}

QString FormatObjectPath(QObject *object, const QString &memberPath, TIFPSExec *exec)
{
    QObject *current = object;
    QString rest = memberPath;
    // Each round reads one property: "Parent.Width" moves to the parent object, then returns its
    // width. A path still on objects after 32 rounds is given up as invalid.
    for (int depth = 0; depth < 32; ++depth) {
        if (!current)
            return QStringLiteral("nil");
        // A path that ends on an object shows its class name.
        if (rest.trimmed().isEmpty())
            return QString::fromLatin1(current->metaObject()->className());
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const QString part = (dot < 0 ? rest : rest.left(dot)).trimmed();
        rest = dot < 0 ? QString() : rest.mid(dot + 1);
        const QMetaObject *meta = current->metaObject();
        int index = -1;
        for (int i = 0; i < meta->propertyCount(); ++i) {
            // Pascal names ignore case while Qt's own property look-up does not, hence the search
            // by hand.
            if (QString::fromLatin1(meta->property(i).name()).compare(part, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            // A script read routine can't be called without an executor, so only Qt properties are
            // readable then.
            if (!exec)
                return kInvalid;
            return formatScriptOnlyProperty(current, part, rest, exec).value_or(kInvalid);
        }
        const QMetaProperty property = meta->property(index);
        const QVariant value = property.read(current);
        // Tested before the type switch, so that an enum shows its key and not a bare number.
        if (property.isEnumType()) {
            const QMetaEnum e = property.enumerator();
            if (e.isFlag()) {
                const QByteArray keys = e.valueToKeys(value.toInt());
                // valueToKeys joins set flags with bars; "A|B" becomes [A,B], like a Pascal set.
                return QLatin1Char('[') + QString::fromLatin1(keys).replace(QLatin1Char('|'), QLatin1Char(',')) + QLatin1Char(']');
            }
            const char *key = e.valueToKey(value.toInt());
            // A value without a key of its own is shown as its number.
            return key ? QString::fromLatin1(key) : QString::number(value.toInt());
        }
        // A plain value ends the walk, and whatever remains of the path is ignored.
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return QString::number(value.toLongLong());
        case QMetaType::Bool:
            return booleanText(value.toBool());
        case QMetaType::QChar:
            return QLatin1Char('#') + QString::number(value.toChar().unicode());
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(value.toDouble(), 'f', 12);
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
        default:
            break;
        }
        if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
            // A null pointer is caught at the top of the next round and shows as nil.
            current = value.value<QObject *>();
            continue;
        }
        return QStringLiteral("[Unknown]");
    }
    return kInvalid;
}

QString FormatScriptValue(const Slot &slot, const Type *type, const QString &memberPath, TIFPSExec *exec)
{
    if (!type)
        return QStringLiteral("[无效的值]");
    switch (type->kind) {
    case TypeKind::Pointer:
        return slot.i == 0 ? QStringLiteral("Nil") : QStringLiteral("[无效的值]");
    case TypeKind::Boolean:
        return booleanText(slot.i != 0);
    case TypeKind::Enum:
    case TypeKind::Integer:
        // The cast shows an unsigned type's upper half as positive: a slot holding -1 reads
        // 4294967295.
        if (type->ik == pascal::IntKind::U32)
            return QString::number(quint32(slot.i));
        return QString::number(qlonglong(slot.i));
    case TypeKind::Float:
        return scientific(slot.d);
    case TypeKind::String:
        return PascalQuoteString(pascal::toBytes(slot));
    case TypeKind::Char:
        return PascalQuoteString(QByteArray(1, char(slot.i)));
    case TypeKind::WideString:
        return PascalQuoteString(text::toAnsi(pascal::toWide(slot)));
    case TypeKind::WideChar:
        return PascalQuoteString(text::toAnsi(QString(QChar(char16_t(slot.i)))));
    case TypeKind::Class: {
        if (!slot.r)
            return QStringLiteral("nil");
        auto *handle = static_cast<const pascal::ObjRep *>(slot.r);
        // The slot's pointer was cast unchecked, so the kind is tested before any object field is
        // used.
        if (handle->kind != pascal::RepKind::Object)
            return kInvalid;
        // Such an object has no Qt properties to follow, so only an empty path has an answer.
        if (!handle->isQObject)
            return memberPath.trimmed().isEmpty() ? QString::fromLatin1(type->name) : kInvalid;
        // A freed object's handle reads as gone.
        if (!handle->qobj)
            return kInvalid;
        return FormatObjectPath(handle->qobj.data(), memberPath, exec);
    }
    case TypeKind::Proc:
        return QStringLiteral("Proc: ") + QString::number(quint32(slot.i));
    case TypeKind::Record:
    case TypeKind::StaticArray:
    case TypeKind::DynArray: {
        QStringList parts;
        const int count = pascal::blockCount(slot);
        const auto *block = static_cast<const pascal::BlockRep *>(slot.r);
        // At most 1000 elements are shown, the rest being dropped without a mark. A count of 0
        // never touches the block and gives [].
        for (int i = 0; i < count && i < 1000; ++i) {
            // A record has a type per field, an array one for all elements. An element without a
            // type shows as invalid and the others still appear.
            const Type *element = type->kind == TypeKind::Record ? (size_t(i) < type->fields.size() ? type->fields[size_t(i)].type : nullptr)
                                                                 : type->elem;
            // The empty path makes a QObject element show its class name.
            parts << FormatScriptValue(block->s[i], element, QString());
        }
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case TypeKind::Variant: {
        // The variant's own tag, not the declared type, decides which member of the stored value
        // is read.
        switch (pascal::varType(slot)) {
        case pascal::VarType::Integer:
            return QString::number(qlonglong(static_cast<const pascal::VarRep *>(slot.r)->v.i));
        case pascal::VarType::Boolean:
            return booleanText(static_cast<const pascal::VarRep *>(slot.r)->v.i != 0);
        case pascal::VarType::Float:
            return scientific(static_cast<const pascal::VarRep *>(slot.r)->v.d);
        case pascal::VarType::String:
            return PascalQuoteString(pascal::toBytes(static_cast<const pascal::VarRep *>(slot.r)->v));
        case pascal::VarType::WideString:
            return PascalQuoteString(
                text::toAnsi(pascal::toWide(static_cast<const pascal::VarRep *>(slot.r)->v)));
        default:
            return QStringLiteral("[无效的值]");
        }
    }
    default:
        return QStringLiteral("[无效的值]");
    }
}

} // namespace qiv::scripting
