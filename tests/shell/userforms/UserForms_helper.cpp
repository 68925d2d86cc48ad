/*
 * Sets up what the node forms' scripts need in a test: registered classes and dialogs, a script
 * host with four native functions, and small tables in the platform database.
 * initUserFormsTestCase goes once before the first fixture; each fixture then installs the host,
 * fills the tables and takes the host away again when it dies. Scripts report back through one
 * shared trace list, which a new fixture empties.
 */
#include "tests/shell/userforms/UserForms_helper.h"
#include "tests/shell/FormGlobals_helper.h"

#include "shell/entryform/NodeForms.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/dialogs/QueryDialogs.h"

#include "scripting/api/FullScriptApi.h"

#include "controls/ControlClasses.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/QueryDialogHost.h"
#include "core/ScriptHost.h"
#include "core/TEvent.h"

#include "platform/data/SqlConnection.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/PublishedProperties.h"

#include <QtCore/QCoreApplication>

namespace qiv::test {

namespace {

const QString kSys = QStringLiteral("aq");

void traceNative(pascal::NativeCall &c)
{
    UserFormsFixture::trace() << text::fromAnsi(pascal::toBytes(c.arg(0)));
}

void keyNative(pascal::NativeCall &c)
{
    // The script gets a single-byte character, so codes from 256 up come back as '?': 'A' gives
    // 65, '苹' gives 63.
    c.result().i = scriptShared().KeyChar.unicode() < 256 ? scriptShared().KeyChar.unicode() : '?';
}

void setKeyNative(pascal::NativeCall &c)
{
    // Keeps the low eight bits: 321 (0x141) becomes 0x41, 'A'.
    scriptShared().KeyChar = QChar(char16_t(c.arg(0).i & 0xFF));
}

void setPyTextNative(pascal::NativeCall &c)
{
    scriptShared().PyText = text::fromAnsi(pascal::toBytes(c.arg(0)));
}

void registerAppFunctions(TCustomDBCell &, TIFPSPascalCompiler &c)
{
    c.DeclareFunction({traceNative, nullptr}, "procedure Trace(S: string);");
    c.DeclareFunction({keyNative, nullptr}, "function Key: Char;");
    c.DeclareFunction({setKeyNative, nullptr}, "procedure SetKey(Value: Char);");
    c.DeclareFunction({setPyTextNative, nullptr}, "procedure setPyText(Value: string);");
}

} // namespace

void initUserFormsTestCase()
{
    core::registerCoreClasses(vcl::ClassRegistry::global());
    controls::registerControlClasses(vcl::ClassRegistry::global());
    pascal::PublishedProperty::install<vcl::ScriptPublishedProperties>();
    shell::registerNodeForms();
    core::QueryDialogHost host;
    shell::installQueryDialogs(host);
    core::setQueryDialogHost(std::move(host));
}

// The node table fixture has to be made before the body runs, because the body already uses the
// connection to the platform database.
UserFormsFixture::UserFormsFixture() : m_nodes(std::make_unique<NodeTableFixture>())
{
    core::ScriptHost host;
    // Handed over as functions, so fullScriptApi is called when the host is asked and not here.
    host.api = [] { return scripting::fullScriptApi().api; };
    host.importer = [] { return scripting::fullScriptApi().importer; };
    host.registerAppFunctions = registerAppFunctions;
    core::setScriptHost(host);
    appDatabases().UseADO = true;
    appUser().IsAdmin = true;
    appDatabases().DictTableName = kSys + QStringLiteral("_Columns");
    core::withConnectionOf(kSys, [](data::SqlConnection &c) {
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)"));
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果', 10), (2, '香蕉', 20), (3, '梨', 30)"));
        c.execCommand(QStringLiteral("CREATE TABLE people (name VARCHAR(20), city VARCHAR(20))"));
        c.execCommand(QStringLiteral("INSERT INTO people VALUES ('张三', '北京'), ('李四', '上海'), ('张三丰', '武当'), "
                                     "('王五', '广州')"));
        c.execCommand(QStringLiteral("CREATE TABLE cards (code VARCHAR(20), name VARCHAR(40), city VARCHAR(20), "
                                     "phone VARCHAR(20), note VARCHAR(40))"));
        c.execCommand(QStringLiteral("INSERT INTO cards VALUES ('A1', '张三', '北京', '010-1', ''), "
                                     "('A2', '李四', '上海', '021-2', '')"));
    });
    // Lines of an earlier test would otherwise still be in the static list.
    trace().clear();
}

UserFormsFixture::~UserFormsFixture()
{
    // Objects waiting in deleteLater go first, while the script host, the designer and the node
    // tables still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::setScriptHost({});
    shell::setNodeFormDesigner(nullptr);
    m_nodes.reset();
    clearFormGlobals();
    appDatabases().DictTableName = QStringLiteral("aq_Columns");
}

QStringList &UserFormsFixture::trace()
{
    // Static because the native Trace is a plain function with no fixture to write to.
    static QStringList lines;
    return lines;
}

void UserFormsFixture::addEvent(TCustomDBCell &cell, const QString &name, const QString &body)
{
    TEvent e(name);
    // The body becomes a whole Pascal program: Trace('x'); is stored as three lines, begin, the
    // call and the closing end with its full stop.
    e.SetText(QStringLiteral("begin\n") + body + QStringLiteral("\nend."));
    cell.UpdateEvent(e, QString());
}

QString UserFormsFixture::scalar(const QString &sql) const
{
    // Asks the connection and not a form's data set, so a test sees what was really written.
    return core::connectionOf(kSys)->scalar(sql).toString();
}

} // namespace qiv::test
