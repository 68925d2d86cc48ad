/*
 * Tests how SetupBDE() and ImportBdeRegistryFile() fill the registry from a borland.rdf file. Each
 * test runs against a registry store and a program folder inside a temporary directory, both set
 * in init(). The tests write an import file or prepare keys, call the code, and read the result
 * back through value(). SetupBDE() is tried with nothing configured, with and without a file to
 * import, and with keys already present.
 */
#include "core/BdeSetup.h"
#include "core/GlobalState.h"
#include "platform/os/TRegistry.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/TestPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class tst_BdeSetup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingEngineImportsTheShippedFile();
    void importFollowsKeysAndPatterns();
    void firstLineIsNeverRead();
    void nonStringValuesAreSkippedWithAMessage();
    // Qt Test calls this by its _data suffix to fill the rows for the function of the same name;
    // init() and cleanup() run around each row.
    void configuredEngineGetsTheAccessLibrary_data();
    void configuredEngineGetsTheAccessLibrary();
    void missingImportFileRaises();
    void valuesBeforeAnyKeyGoToTheRoot();

private:
    void writeRdf(const QString &folder, const QString &text);
    QString value(const QString &key, const QString &name);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_BdeSetup::init()
{
    // Assigning a new directory deletes the one of the test before, so no registry value carries
    // over.
    m_dir = std::make_unique<QTemporaryDir>();
    TRegistry::setStoreFolder(m_dir->filePath(QStringLiteral("registry")));
    // The slash is part of the path: the tests append "bde/" to it directly.
    appPaths().ExePath = m_dir->path() + QLatin1Char('/');
}

// Both settings are shared by the whole process, so they must not go on pointing into this test's
// directory.
void tst_BdeSetup::cleanup()
{
    TRegistry::setStoreFolder(QString());
    appPaths().ExePath.clear();
}

// The folder is made first because QFile does not create one. A failing QVERIFY leaves only this
// helper: the failure is recorded, but the calling test goes on.
void tst_BdeSetup::writeRdf(const QString &folder, const QString &text)
{
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/borland.rdf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(qiv::text::toAnsi(text));
}

QString tst_BdeSetup::value(const QString &key, const QString &name)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name))
        return QStringLiteral("<none>");
    return reg.ReadString(name);
}

// With an empty registry SetupBDE() has to import, and it looks in the bde folder below ExePath.
// The paths expected are therefore built from ExePath.
void tst_BdeSetup::missingEngineImportsTheShippedFile()
{
    QDir().mkpath(m_dir->filePath("bde"));
    QVERIFY(QFile::copy(qiv::test::sourcePath(QStringLiteral("resources/bde/borland.rdf")), m_dir->filePath("bde/borland.rdf")));
    SetupBDE();
    QCOMPARE(value("\\Software\\Borland\\Database Engine", "DLLPATH"), appPaths().ExePath + "bde/");
    QCOMPARE(value("\\Software\\Borland\\Database Engine", "CONFIGFILE01"), appPaths().ExePath + "bde/IDAPI32.CFG");
    QCOMPARE(value("\\Software\\Borland\\Database Engine\\Settings\\DRIVERS\\MSACCESS\\INIT", "DLL32"),
             QStringLiteral("IDDA3532.DLL"));
    // A second start finds the engine configured and writes nothing more.
    SetupBDE();
}

// Blanks around the name and value are dropped. In the file, plain is C:\\x\\y and keeps its
// doubled backslashes, while in pattern %s becomes the folder with a slash and the doubled
// backslash after it becomes one. The line without an equals sign is passed over, and
// [NoBackslash] does not change the current key, so "stays" is stored in B.
void tst_BdeSetup::importFollowsKeysAndPatterns()
{
    const QString folder = m_dir->filePath("imp");
    writeRdf(folder, "REGEDIT4\r\n"
                     "\r\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
                     "  \"plain\" = \"C:\\\\x\\\\y\"  \r\n"
                     "\"empty\"=\"\"\r\n"
                     "\"pattern\"=\"%s\\\\lib.dll\"\r\n"
                     "no equals sign here\r\n"
                     "[HKEY_CURRENT_USER\\Software\\B]\r\n"
                     "\"user\"=\"u\"\r\n"
                     "[NoBackslash]\r\n"
                     "\"stays\"=\"in B\"\r\n");
    ImportBdeRegistryFile(folder);
    QCOMPARE(value("\\Software\\A", "plain"), QStringLiteral("C:\\\\x\\\\y"));
    QCOMPARE(value("\\Software\\A", "empty"), QString());
    QCOMPARE(value("\\Software\\A", "pattern"), folder + QStringLiteral("/\\lib.dll"));
    QCOMPARE(value("\\Software\\B", "user"), QStringLiteral("u")); // another root lands below HKLM too
    QCOMPARE(value("\\Software\\B", "stays"), QStringLiteral("in B"));
}

// The key on line one is not created although it is well formed. This is why the other import
// texts begin with a REGEDIT4 line: whatever stands first is lost.
void tst_BdeSetup::firstLineIsNeverRead()
{
    const QString folder = m_dir->filePath("first");
    writeRdf(folder, "[HKEY_LOCAL_MACHINE\\Software\\Lost]\r\n[HKEY_LOCAL_MACHINE\\Software\\Kept]\r\n\"v\"=\"1\"\r\n");
    ImportBdeRegistryFile(folder);
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(!reg.KeyExists("\\Software\\Lost"));
    QCOMPARE(value("\\Software\\Kept", "v"), QStringLiteral("1"));
}

void tst_BdeSetup::nonStringValuesAreSkippedWithAMessage()
{
    qiv::ui::ScriptedAnswers answers;
    // The answer is scripted before the import, which shows the message while it runs.
    answers.answer(QStringLiteral("bde.nonStringValue"), qiv::ui::IDOK);
    const QString folder = m_dir->filePath("dword");
    writeRdf(folder, "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\C]\r\n\"n\"=dword:00000001\r\n\"s\"=\"ok\"\r\n");
    ImportBdeRegistryFile(folder);
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("不支持非字符串数据"));
    QCOMPARE(value("\\Software\\C", "n"), QStringLiteral("<none>"));
    // The import goes on after the message: the string on the next line is still stored.
    QCOMPARE(value("\\Software\\C", "s"), QStringLiteral("ok"));
}

void tst_BdeSetup::configuredEngineGetsTheAccessLibrary_data()
{
    QTest::addColumn<bool>("driverKey");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("other library is put right") << true << "OTHER.DLL" << "IDDA3532.DLL";
    QTest::newRow("right library stays") << true << "IDDA3532.DLL" << "IDDA3532.DLL";
    // The empty "before" of this row is not used, since the test writes DLL32 only when driverKey
    // is true.
    QTest::newRow("no driver key, nothing written") << false << QString() << "<none>";
}

void tst_BdeSetup::configuredEngineGetsTheAccessLibrary()
{
    QFETCH(bool, driverKey);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QString key = "\\Software\\Borland\\Database Engine\\Settings\\DRIVERS\\MSACCESS\\INIT";
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The second argument creates the key. In the row without a driver key only \Software\Borland
    // exists, and that is enough for SetupBDE() to treat the engine as configured: it returns
    // without looking for an import file.
    QVERIFY(reg.OpenKey(driverKey ? key : QStringLiteral("\\Software\\Borland"), true));
    if (driverKey)
        reg.WriteString("DLL32", before);
    reg.CloseKey();
    SetupBDE(); // no import file: only the configured path can succeed
    QCOMPARE(value(key, "DLL32"), after);
}

// init() leaves the registry empty and no file is written, so SetupBDE() takes the import path and
// fails on opening the file.
void tst_BdeSetup::missingImportFileRaises()
{
    QVERIFY_THROWS_EXCEPTION(EStreamError, SetupBDE());
}

// "top" stands before the first bracketed line, when no key is current yet. It lands in the root
// of HKEY_LOCAL_MACHINE and is not repeated in D, the key opened after it.
void tst_BdeSetup::valuesBeforeAnyKeyGoToTheRoot()
{
    const QString folder = m_dir->filePath("root");
    writeRdf(folder, "REGEDIT4\r\n\"top\"=\"1\"\r\n[HKEY_LOCAL_MACHINE\\Software\\D]\r\n\"v\"=\"2\"\r\n");
    ImportBdeRegistryFile(folder);
    QCOMPARE(value("\\", "top"), QStringLiteral("1"));
    QCOMPARE(value("\\Software\\D", "v"), QStringLiteral("2"));
    QCOMPARE(value("\\Software\\D", "top"), QStringLiteral("<none>"));
}

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included below.
QTEST_MAIN(tst_BdeSetup)
#include "tst_BdeSetup.moc"
