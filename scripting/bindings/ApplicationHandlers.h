#pragma once

#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/pascal/ScriptException.h"
#include "platform/text/Exception.h"
#include "platform/text/HeldPart.h"

// Script procedures held as the handlers of the application's events (the application object
// and the application-events components alike).
namespace qiv::scripting::binding {

struct IdleHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, bool &Done) const
    {
        QVariantList values{QVariant::fromValue(Sender), Done};
        handler.run(values);
        Done = values.value(1).toBool();
    }
};
struct HelpHandler {
    ScriptHandler handler;
    bool operator()(int Command, qint64 Data, bool &CallHelp) const
    {
        QVariantList values{Command, Data, CallHelp};
        QVariant result;
        if (handler.method.isAlive() && !handler.method.call(values, &result))
            throw EAbort(QString());
        CallHelp = values.value(2).toBool();
        return result.toBool();
    }
};
// The handler gets an exception object with the message, alive for the call and the program's
// own: a script's Free of it is refused.
struct ExceptionHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, const QString &Message) const
    {
        pascal::ScriptException e(QByteArrayLiteral("EXCEPTION"), Message);
        text::markHeldPart(&e);
        QVariantList values{QVariant::fromValue(Sender), QVariant::fromValue<QObject *>(&e)};
        handler.run(values);
    }
};
struct ActionHandler {
    ScriptHandler handler;
    void operator()(TBasicAction *Action, bool &Handled) const
    {
        QVariantList values{QVariant::fromValue<QObject *>(Action), Handled};
        handler.run(values);
        Handled = values.value(1).toBool();
    }
};

} // namespace qiv::scripting::binding
