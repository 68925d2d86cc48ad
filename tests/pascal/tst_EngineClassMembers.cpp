/*
 * Checks that an API layered over the engine's can add a constructor to the engine's own Exception
 * class. Layered builds the script-side declarations and the matching native bindings; the tests
 * then inspect the class tree, compile and run a script against the layer, and confirm that the
 * engine's shared API has not changed. Declaration and binding meet by name, so both must use the
 * same one.
 */
#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/ScriptException.h"
#include "platform/pascal/StdLib.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/text/Codec.h"

#include <QtTest/QTest>

using namespace qiv::pascal;

namespace {

// A constructor an API adds to the engine's Exception: the message twice.
void createTwice(NativeCall &c)
{
    // Argument 0 carries the class the constructor was called on, as a pointer stored in an
    // integer. Its key names the new exception, so EMine.CreateTwice yields an EMine that a
    // handler for EMine catches.
    const auto *cls = reinterpret_cast<const ClassDecl *>(intptr_t(c.arg(0).i));
    const QString msg = ansiToQString(c.arg(1));
    // The slot's old content is released before it is overwritten, or its reference would be lost.
    release(c.result().r);
    c.result().r = newObj(new ScriptException(cls->key, msg + msg), true);
}

// An API over the engine's: a class derived from Exception, then a member added to Exception.
struct Layered {
    // StdLib::api() hands out a reference to an object this struct does not own, so the deleter
    // does nothing.
    std::shared_ptr<const ScriptApi> engine{&StdLib::api(), [](const ScriptApi *) {}};
    std::shared_ptr<ScriptApi> api = std::make_shared<ScriptApi>();
    std::shared_ptr<TIFPSRuntimeClassImporter> importer = std::make_shared<TIFPSRuntimeClassImporter>();
    const ClassDecl *mine = nullptr;
    bool added = false;
    Layered()
    {
        ApiBuilder b(engine, api);
        // EMine is declared before Exception gains its constructor, so the addition has to reach a
        // class that already exists.
        mine = b.DeclareClass(b.LookupClass("Exception"), "EMine");
        added = b.DeclareMethod(b.LookupClass("Exception"), "constructor CreateTwice(const Msg: string)");
        importer->AddRuntimeClass("Exception", &ScriptException::staticMetaObject)
            ->BindConstructor({createTwice, nullptr}, "CreateTwice");
    }
};

} // namespace

class tst_EngineClassMembers : public QObject
{
    Q_OBJECT
private slots:
    void memberAddedToEngineClassReachesItsDescendants();
    void engineMembersStayReachable();
    void engineApiItselfIsUnchanged();
};

void tst_EngineClassMembers::memberAddedToEngineClassReachesItsDescendants()
{
    const Layered l;
    QVERIFY(l.added);
    const ClassDecl *exception = l.api->findClass("EXCEPTION");
    QVERIFY(exception);
    // The layer holds an Exception of its own whose parent is the engine's, and EMine descends
    // from the layer's. Looking up CREATETWICE on EMine therefore succeeds through its parent.
    QCOMPARE(exception->parent, StdLib::api().findClass("EXCEPTION"));
    QCOMPARE(l.mine->parent, exception);
    QVERIFY(l.mine->findMember("CREATETWICE", false));
}

void tst_EngineClassMembers::engineMembersStayReachable()
{
    const Layered l;
    TIFPSPascalCompiler comp(l.api);
    comp.AllowWrite = true;
    QVERIFY(comp.Compile(QByteArray(
        "begin\n"
        "  try\n"
        "    raise EMine.CreateTwice('ab');\n"
        "  except\n"
        "    on E: EMine do WriteLn(E.Message);\n"
        "  end;\n"
        "  raise Exception.Create('plain');\n"
        "end.")));
    TIFPSExec exec;
    QString out;
    exec.OnWrite = [&out](const QByteArray &b) { out += qiv::text::fromAnsi(b); };
    QVERIFY2(exec.LoadProgram(comp.GetOutput(), l.importer), qPrintable(exec.ExceptionText()));
    // The first exception is handled in the script and writes 'ab' doubled. The second, made with
    // the engine's own Create, is not caught, so the run returns false and leaves 'plain' as the
    // error text.
    QVERIFY(!exec.RunScript());
    QCOMPARE(out, QStringLiteral("abab\n"));
    QCOMPARE(exec.ExceptionText(), QStringLiteral("plain"));
}

void tst_EngineClassMembers::engineApiItselfIsUnchanged()
{
    // Not read below, but building it performs the additions that must not show up in the engine's
    // API.
    const Layered l;
    const ClassDecl *engineException = StdLib::api().findClass("EXCEPTION");
    QVERIFY(!engineException->findMember("CREATETWICE", false));
    // A compile over the engine's API alone does not see the added member.
    TIFPSPascalCompiler comp;
    QVERIFY(!comp.Compile(QByteArray("begin raise Exception.CreateTwice('x') end.")));
    // Makes sure there is a message before Msg(0) is read.
    QVERIFY(comp.MsgCount() > 0);
    QCOMPARE(comp.Msg(0).text, QStringLiteral("Unknown identifier 'CreateTwice'"));
}

QTEST_GUILESS_MAIN(tst_EngineClassMembers)
#include "tst_EngineClassMembers.moc"
