#pragma once

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/Program.h"

struct QMetaObject;

namespace qiv::pascal {

// The fallback for a declared property that its run-time class does not bind: the object's
// published property (Q_PROPERTY) of the same name, found without regard to case.
class PublishedProperty
{
public:
    // None when the class publishes no such property (the import then fails to load).
    static NativeFn accessor(const QMetaObject *meta, const MemberImport &imp);
    static int find(const QMetaObject *meta, const QByteArray &upperName);
};

} // namespace qiv::pascal
