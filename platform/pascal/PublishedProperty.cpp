#include "platform/pascal/PublishedProperty.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/VmHelpers.h"

#include <deque>
#include <mutex>

namespace qiv::pascal {

namespace {
struct Descriptor {
    QByteArray key;
    QByteArray name; // CLASS.PROPERTY as the import was resolved
    const Type *type;
};

PublishedProperty::Rules &rules()
{
    static PublishedProperty::Rules installed;
    return installed;
}

const Descriptor *intern(const QByteArray &key, const QByteArray &name, const Type *type)
{
    // Process-wide, append-only: the datum of a bound accessor must outlive every program.
    static std::deque<Descriptor> store;
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    for (const Descriptor &d : store)
        if (d.name == name && d.type == type)
            return &d;
    store.push_back({key, name, type});
    return &store.back();
}

QObject *selfOf(NativeCall &c) { return c.selfObject(); }

// The object a script holds need not be of the class the import was resolved for (a class with
// no native of its own is made as a plain object); the access then fails as the load would have,
// and says which object lacks what.
[[noreturn]] void notPublished(const Descriptor &d, const QObject *object)
{
    const QString plain = plainObjectText(object);
    const QString why = !plain.isEmpty()
        ? plain + QStringLiteral("，没有这个属性")
        : QStringLiteral("这个对象的类 %1 没有这个属性").arg(QString::fromLatin1(object->metaObject()->className()));
    TIFPSExec::raise(TIFError::erCannotImport, QString::fromLatin1(d.name) + QStringLiteral("：") + why);
}

void readProperty(NativeCall &c)
{
    const auto *d = static_cast<const Descriptor *>(c.data);
    QObject *object = selfOf(c);
    const std::optional<QVariant> v = rules().read(object, d->key);
    if (!v)
        notPublished(*d, object);
    c.exec->fromVariant(*v, d->type, c.result());
}

void writeProperty(NativeCall &c)
{
    const auto *d = static_cast<const Descriptor *>(c.data);
    QObject *object = selfOf(c);
    const std::optional<bool> written = rules().write(object, d->key, c.exec->toVariant(c.arg(1), d->type));
    if (!written)
        notPublished(*d, object);
    if (!*written)
        TIFPSExec::raise(TIFError::erTypeMismatch,
                         QStringLiteral("属性 %1 不接受所给的值").arg(QString::fromLatin1(d->key)));
}
} // namespace

void PublishedProperty::install(const Rules &r) { rules() = r; }

QString plainObjectText(const QObject *object)
{
    if (!object || object->metaObject() != &QObject::staticMetaObject)
        return {};
    return QStringLiteral("这个对象只是一个普通对象（本系统没有它所属类的实现）");
}

NativeFn PublishedProperty::accessor(const QMetaObject *meta, const MemberImport &imp)
{
    if (!imp.member || imp.member->kind != MemberKind::Property || !imp.member->indexTypes.empty())
        return {};
    if (!meta || !rules().publishes || !rules().publishes(meta, imp.member->key))
        return {};
    const Descriptor *d = intern(imp.member->key, imp.name(), imp.member->propType);
    return {imp.kind == ImportKind::Read ? readProperty : writeProperty, d};
}

} // namespace qiv::pascal
