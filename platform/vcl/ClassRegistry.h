#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace qiv::vcl {

// Maps VCL class names (any case) to a factory and the class's meta-object, so that streams can
// name the classes they hold. The process-wide instance is filled by app/ at start-up, explicitly,
// and only read afterwards; tests build their own. A class registered again changes nothing.
// Registering a class also registers its ancestors down to the first Qt class, as far as they
// declare a Q_INVOKABLE constructor taking their parent (other ancestors cannot be made from a
// stream and are left out).
class ClassRegistry
{
public:
    // Makes an object with the given QObject parent (nullptr: none). May return nullptr when the
    // parent is of a kind the class cannot live in (a widget inside a non-widget).
    using Factory = std::function<QObject *(QObject *parent)>;

    struct Entry
    {
        QString name;
        const QMetaObject *metaObject = nullptr;
        Factory factory;
    };

    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry &) = delete;
    ClassRegistry &operator=(const ClassRegistry &) = delete;

    static ClassRegistry &global();

    // T's constructor takes a ParentT * (QObject, or QWidget for controls); the name defaults to
    // the meta-object's class name, which for our classes is the VCL name.
    template <class T, class ParentT = QObject>
    void RegisterClass(const QString &name = QString())
    {
        RegisterClass(&T::staticMetaObject, factoryOf<T, ParentT>(), name);
    }
    void RegisterClass(const QMetaObject *metaObject, Factory factory, const QString &name = QString());

    // Makes a T under a ParentT, or nothing when the parent is of another kind.
    template <class T, class ParentT = QObject>
    static Factory factoryOf()
    {
        return [](QObject *parent) -> QObject * {
            auto *typed = qobject_cast<ParentT *>(parent);
            if (parent && !typed)
                return nullptr;
            return new T(typed);
        };
    }

    // nullptr when no class of that name (any case) is registered.
    const Entry *FindClass(QStringView name) const;
    // Raises EClassNotFound "Class <name> not found".
    const Entry &GetClass(QStringView name) const;
    // The entry registered for exactly this class, or nullptr.
    const Entry *findClassOf(const QMetaObject *metaObject) const;
    // The name a stream gives the object's class: its registered name, else the meta-object's.
    QString streamClassName(const QObject *object) const;

    // The published values of a fresh instance of the class (parent nullptr), keyed by property
    // path ("Font.Name"); empty for a class that cannot be made. Captured once per class on first
    // use (GUI thread), so a class must not change its defaults while the program runs. A class
    // whose streams leave out a value its constructor does not set names it in a class info
    // (applyStreamingDefaults).
    const QHash<QByteArray, QVariant> &defaultValues(const QMetaObject *metaObject) const;

private:
    const Entry *add(const QMetaObject *metaObject, Factory factory, const QString &name);

    std::vector<std::unique_ptr<Entry>> m_entries;
    QHash<QString, const Entry *> m_byName; // lower-cased name
    QHash<const QMetaObject *, const Entry *> m_byMeta;
    mutable QHash<const QMetaObject *, QHash<QByteArray, QVariant>> m_defaults;
};

// Class infos named kStreamingDefaultPrefix + a property ("StreamingDefault.EditorVisible", "true")
// give the value a stream leaves out for that property, in place of the fresh instance's: a layout
// read back starts that property at the constructor's value, whatever it held when written.
inline constexpr char kStreamingDefaultPrefix[] = "StreamingDefault.";
void applyStreamingDefaults(const QMetaObject *metaObject, QHash<QByteArray, QVariant> &values);

// A factory through the class's Q_INVOKABLE constructor that takes a pointer to a QObject class;
// an empty factory when it declares none.
ClassRegistry::Factory invokableFactory(const QMetaObject *metaObject);

} // namespace qiv::vcl
