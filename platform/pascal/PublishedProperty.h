#pragma once

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/Program.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

class QObject;
struct QMetaObject;

namespace qiv::pascal {

// The fallback for a declared property that its run-time class does not bind: the object's
// published property of the same name, in any case. Which properties an object publishes is the
// component model's rule, which lives in a library above the engine; the program installs it at
// start-up (tools and tests that need it do the same). Until then no object publishes anything,
// and the engine's own classes bind what they offer.
class PublishedProperty
{
public:
    struct Rules {
        bool (*publishes)(const QMetaObject *metaObject, QByteArrayView name) = nullptr;
        std::optional<QVariant> (*read)(const QObject *object, QByteArrayView name) = nullptr;
        // None when the object publishes no such property; false when the property refuses the
        // value (a script error: the script must not go on as if it had been set).
        std::optional<bool> (*write)(QObject *object, QByteArrayView name, const QVariant &value) = nullptr;
    };
    // Once at start-up, before any script loads.
    static void install(const Rules &rules);
    // Model: a class with the three static functions of Rules.
    template <class Model>
    static void install()
    {
        install({&Model::publishes, &Model::read, &Model::write});
    }

    // None when the class publishes no such property (the import then fails to load).
    static NativeFn accessor(const QMetaObject *meta, const MemberImport &imp);
};

// A class that has no native here is made as a plain QObject; what a script error says when a
// member is used on one. Empty for any other object.
QString plainObjectText(const QObject *object);

} // namespace qiv::pascal
