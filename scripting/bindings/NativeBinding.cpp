/*
 * Moves values between script slots and C++ and runs script procedures as native event handlers.
 * The to- and put- functions are the ends that the header's take and put templates choose by type,
 * so a binding seldom calls them itself. Values for the kept settings live as dynamic properties
 * on the bound object, under a key made from the table row's datum. An event goes through
 * ScriptHandler::run, which guards the owner and turns what runHandler reports into an exception.
 */
#include "scripting/bindings/NativeBinding.h"

#include "scripting/bindings/TList.h"

#include "platform/pascal/ObjectLife.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/Types.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "scripting/rtl/ScriptAbort.h"
#include "platform/vcl/TDateTime.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qiv::scripting::binding {

QObject *selfOf(pascal::NativeCall &c) { return c.selfObject(); }

void badTypecast() { TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Invalid class typecast")); }

void badTypecast(const QObject *object)
{
    // Empty text means the object is not a plain one, and the short message is raised; that
    // overload does not return, so the longer one below is only built with a text to show.
    const QString plain = pascal::plainObjectText(object);
    if (plain.isEmpty())
        badTypecast();
    TIFPSExec::raise(TIFError::erTypeMismatch, QStringLiteral("Invalid class typecast：") + plain + QStringLiteral("，没有这个成员"));
}

// WideString arguments (the ADO members take them) arrive as UTF-16, every other string as bytes.
QString toQString(const pascal::Slot &s)
{
    if (s.r && s.r->kind == pascal::RepKind::WideString)
        return pascal::toWide(s);
    return text::fromAnsi(pascal::toBytes(s));
}

void putString(pascal::Slot &dst, const QString &value)
{
    // The slot holds a counted reference, so the old one is given up before it is overwritten.
    pascal::release(dst.r);
    dst.r = pascal::newStr(text::toAnsi(value));
}

QVariant toQVariant(pascal::NativeCall &c, const pascal::Slot &s)
{
    const QVariant v = c.exec->toVariant(s, pascal::Builtins::get().variant);
    // The script's Null is the data layer's null.
    return v.typeId() == QMetaType::Nullptr ? QVariant() : v;
}

void putVariant(pascal::NativeCall &c, pascal::Slot &dst, const QVariant &value)
{
    QVariant v = value;
    // Null is tested before the types, so a typed variant without a value also goes over as Null;
    // toQVariant turns it back into an invalid QVariant. A time alone is put on 1899-12-30, day
    // zero of TDateTime, so 06:00 becomes 0.25.
    if (!value.isValid() || value.isNull())
        v = QVariant::fromValue(nullptr);
    else if (value.typeId() == QMetaType::QDateTime)
        v = vcl::toTDateTime(value.toDateTime());
    else if (value.typeId() == QMetaType::QDate)
        v = vcl::toTDateTime(value.toDate().startOfDay());
    else if (value.typeId() == QMetaType::QTime)
        v = vcl::toTDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()));
    c.exec->fromVariant(v, pascal::Builtins::get().variant, dst);
}

QObject *toQObject(const pascal::Slot &s)
{
    // A Pointer argument may hold an address instead of an object.
    if (!pascal::isObjectRep(s))
        return nullptr;
    auto *o = static_cast<pascal::ObjRep *>(s.r);
    return o->isQObject ? pascal::liveObject(o) : nullptr;
}

void putObject(pascal::Slot &dst, QObject *object, bool owned)
{
    pascal::release(dst.r);
    dst.r = object ? pascal::newObj(object, owned) : nullptr;
}

void appendObject(TList *list, QObject *object)
{
    pascal::Slot s{};
    putObject(s, object);
    list->Add(s);
    // Gives up the local reference only; the handle lives on through the list's own hold.
    pascal::release(s.r);
}

QDateTime toDateTime(const pascal::Slot &s) { return vcl::fromTDateTime(s.d); }
double fromDateTime(const QDateTime &value) { return vcl::toTDateTime(value); }

std::uint32_t toSetBits(const pascal::Slot &s)
{
    // A slot without a set is the empty set. Only the low 32 bits of the first word are read, so
    // elements from 32 up are dropped.
    return s.r ? std::uint32_t(static_cast<const pascal::SetRep *>(s.r)->bits[0]) : 0;
}

// The clamp is done in 64 bits before narrowing: 20000000 becomes 16777215 instead of reaching
// Qt's int sums.
int toPixels(qint64 value) { return int(std::clamp<qint64>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); }

QPoint toPoint(qint64 x, qint64 y) { return QPoint(toPixels(x), toPixels(y)); }

int controlPosition(qint64 value, const char *what)
{
    text::checkControlPosition(value, what);
    return int(value);
}

int controlExtent(qint64 value, const char *what)
{
    text::checkControlExtent(value, what);
    // The check has to see the value as given, before narrowing could change it. A negative size
    // then becomes 0.
    return int(std::max<qint64>(value, 0));
}

QRect controlGeometry(qint64 left, qint64 top, qint64 width, qint64 height)
{
    text::checkControlGeometry(left, top, width, height);
    return QRect(int(left), int(top), int(std::max<qint64>(width, 0)), int(std::max<qint64>(height, 0)));
}

QRect controlRect(const pascal::Slot &s)
{
    const auto *b = static_cast<const pascal::BlockRep *>(s.r);
    if (!b || b->count < 4)
        return QRect(0, 0, 0, 0);
    // The record holds edges, so the size is their difference: Left 10 and Right 110 give a width
    // of 100. An inverted record, 110 and 10, gives -100, which controlGeometry makes 0.
    const qint64 left = b->s[0].i;
    const qint64 top = b->s[1].i;
    return controlGeometry(left, top, b->s[2].i - left, b->s[3].i - top);
}

QRect toRect(const pascal::Slot &s)
{
    const auto *b = static_cast<const pascal::BlockRep *>(s.r);
    if (!b || b->count < 4)
        return QRect(0, 0, 0, 0);
    // QRect's corner constructor counts the second corner as inside, hence the minus 1: (0, 0, 10,
    // 20) becomes the corners (0, 0) and (9, 19), which is 10 wide and 20 high.
    return QRect(QPoint(toPixels(b->s[0].i), toPixels(b->s[1].i)), QPoint(toPixels(b->s[2].i) - 1, toPixels(b->s[3].i) - 1));
}

void putRect(pascal::NativeCall &c, pascal::Slot &dst, const QRect &rect)
{
    const pascal::Type *type = c.exec->program()->api->findType("TRECT");
    pascal::BlockRep *b = pascal::uniqueBlock(dst, type, 4);
    b->s[0].i = rect.left();
    b->s[1].i = rect.top();
    // QRect::right is the last column inside, so 1 is added to give the outside edge back: 9
    // becomes 10, the reverse of toRect.
    b->s[2].i = rect.right() + 1;
    b->s[3].i = rect.bottom() + 1;
}

void putSetBits(pascal::Slot &dst, std::uint32_t bits)
{
    pascal::SetRep *set = pascal::uniqueSet(dst);
    set->bits[0] = bits;
    // The other words are cleared so that no element of an earlier value stays in the set.
    set->bits[1] = set->bits[2] = set->bits[3] = 0;
}

namespace {
// The datum must be the property's name, as the QIV_KEPT rows pass it. The prefix keeps the key
// apart from the object's declared Qt properties.
QByteArray keptKey(const pascal::NativeCall &c) { return QByteArray("qivKept_") + static_cast<const char *>(c.data); }
} // namespace

// A property never written reads as an invalid QVariant, which converts to 0.
void readKept(pascal::NativeCall &c) { c.result().i = selfOf(c)->property(keptKey(c).constData()).toLongLong(); }
void writeKept(pascal::NativeCall &c) { selfOf(c)->setProperty(keptKey(c).constData(), qint64(c.arg(1).i)); }
void readKeptObject(pascal::NativeCall &c)
{
    putObject(c.result(), selfOf(c)->property(keptKey(c).constData()).value<QPointer<QObject>>().data());
}
void writeKeptObject(pascal::NativeCall &c)
{
    // Kept as a QPointer, so the setting does not keep the object alive and reads as nil once the
    // object is destroyed.
    selfOf(c)->setProperty(keptKey(c).constData(), QVariant::fromValue(QPointer<QObject>(toQObject(c.arg(1)))));
}
void readKeptEvent(pascal::NativeCall &c)
{
    c.setMethodResult(selfOf(c)->property(keptKey(c).constData()).value<pascal::ScriptMethod>());
}
void writeKeptEvent(pascal::NativeCall &c)
{
    selfOf(c)->setProperty(keptKey(c).constData(), QVariant::fromValue(c.methodArg(1)));
}

void doNothing(pascal::NativeCall &c)
{
    selfOf(c);
    c.result().i = 0;
}

void refuse(pascal::NativeCall &c)
{
    selfOf(c);
    throw Exception(QString::fromUtf8(static_cast<const char *>(c.data)));
}
// Does not ask for self as refuse does, since a constructor call has no object yet.
void refuseConstruction(pascal::NativeCall &c) { throw Exception(QString::fromUtf8(static_cast<const char *>(c.data))); }

void ScriptHandler::run(QVariantList &values) const
{
    // A handler without an owner skips this test. An owner may count as freed while its C++ object
    // still exists, so a non-null pointer alone is not enough.
    if (owner && pascal::ObjectLife::isFreed(owner.data()))
        return;
    // Held to the end of the function, also when one of the exceptions below leaves it.
    const pascal::ObjectLife::InUse held(owner.data(), true);
    // A handler whose script is gone does nothing; one that failed stops what fired it, in words
    // when no script runs to meet its error (the application's error box shows them).
    if (!method.isAlive())
        return;
    QString failure;
    if (runHandler(method, values, failure))
        return;
    if (!failure.isEmpty())
        throw Exception(failure);
    // No words means that the script meets the error itself or that it called Abort; the native
    // operation still has to stop, but without a message of its own.
    throw EAbort(QString());
}

bool runHandler(const pascal::ScriptMethod &method, QVariantList &args, QString &failure)
{
    TIFPSExec *exec = method.liveExec();
    // Both are read before the call: afterwards Running no longer tells whether another script
    // call was already under way.
    const bool outermost = exec && !exec->Running();
    if (method.call(args))
        return true;
    // The handler may have ended its own script. The saved exec is then not touched again, and the
    // failure stays without words.
    if (!exec || method.liveExec() != exec)
        return false;
    TIFError code = TIFError::erNoError;
    QString param;
    int proc = -1;
    int pos = -1;
    // In an outermost call the error is still in the exec. In a nested one it is taken only if
    // nobody will meet it; otherwise it is left for the running script. The place is added as
    // procedure and position, so procedure 12 at position 340 ends in 12.340.
    if (outermost) {
        code = exec->ExceptionCode();
        param = exec->ExceptionParam();
        proc = exec->ExceptionProcNo();
        pos = exec->ExceptionPos();
    } else if (!exec->TakeUnmetError(code, param, proc, pos)) {
        return false;
    }
    // A script's own Abort is silent, as the application passes an abort over.
    if (code != TIFError::erNoError && !(code == TIFError::erException && param == QLatin1String(kScriptAbortText)))
        failure = TIFPSExec::errorMessage(code, param) + QStringLiteral(" 在 ") + QString::number(proc) + QLatin1Char('.')
            + QString::number(pos);
    return false;
}

} // namespace qiv::scripting::binding
