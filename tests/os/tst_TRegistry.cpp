/*
 * Checks a registry kept in INI files, one file for each root key. The store folder is a static
 * setting, so the TRegistry objects within a test work on the same store, and many tests write
 * through one object and read back through another. A key has to be opened before values are
 * written: opening a missing key without the create flag answers false, while a write that cannot
 * be done raises an exception. Before each test, and each data row, init points the class to a
 * fresh empty folder.
 */
#include "platform/os/TRegistry.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class tst_TRegistry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void stringsRoundTripExactly_data();
    void stringsRoundTripExactly();
    void keysAndNamesIgnoreCase();
    void openWithoutCreateFailsOnMissingKey();
    void createdEmptyKeyPersists();
    void pathsResolveAgainstRootOrOpenKey_data();
    void pathsResolveAgainstRootOrOpenKey();
    void rootKeysAreSeparateStores();
    void deleteKeyTakesSubkeysAndKeepsParents();
    void keyNamesAreDirectChildrenSorted();
    void valueNamesInWriteOrderWithDefaultValue();
    void readIntegerRaisesOnMissingOrText();
    void writesTheRegistryCannotTakeRaise_data();
    void writesTheRegistryCannotTakeRaise();
    void refusedStoreWriteRaisesIniException();
    void storeIsGb18030IniInConfigFolder();

private:
    // Builds the expected path independently of the class, from the root key's name, so the tests
    // can look at the file itself.
    QString storeFile(const QString &root) const { return m_dir->filePath(root + QStringLiteral(".ini")); }

    // Held by pointer so that init can replace it; the replaced folder is deleted from disk
    // together with its store files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_TRegistry::init()
{
    // The new folder exists before the old one goes, so the two paths differ and no file of the
    // previous test can be found under the new one.
    m_dir = std::make_unique<QTemporaryDir>();
    TRegistry::setStoreFolder(m_dir->path());
}

void tst_TRegistry::cleanupTestCase()
{
    // The setting belongs to the class and would otherwise keep naming the folder of the last
    // test.
    TRegistry::setStoreFolder(QString());
}

// Apart from the first two, the rows use text that a plain INI reader could trim, unquote, cut
// short or take for syntax.
void tst_TRegistry::stringsRoundTripExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("IDDA3532.DLL");
    QTest::newRow("chinese") << QStringLiteral("数据库引擎");
    QTest::newRow("padded") << QStringLiteral("  spaced  ");
    QTest::newRow("quoted") << QStringLiteral("\"quoted\"");
    // ReadString gives an empty string for a missing value too, so in this row ValueExists is what
    // proves that the value was stored.
    QTest::newRow("empty") << QString();
    QTest::newRow("equals and semicolon") << QStringLiteral("a=b;c");
    QTest::newRow("backslashes") << QStringLiteral("C:\\bde\\\\x\\");
    QTest::newRow("brackets") << QStringLiteral("[section]");
}

void tst_TRegistry::stringsRoundTripExactly()
{
    QFETCH(QString, value);
    {
        // The writer goes out of scope before the second object reads, so the value has to come
        // from the store and not from the writer's own state.
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Borland\\Database Engine"), true));
        reg.WriteString(QStringLiteral("DLLPATH"), value);
        reg.WriteString(QStringLiteral("After"), QStringLiteral("x")); // the next line is not disturbed
    }
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Opening without the create flag shows that the key itself was stored, since this call cannot
    // make it.
    QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Borland\\Database Engine"), false));
    QVERIFY(reg.ValueExists(QStringLiteral("DLLPATH")));
    QCOMPARE(reg.ReadString(QStringLiteral("DLLPATH")), value);
    QCOMPARE(reg.ReadString(QStringLiteral("After")), QStringLiteral("x"));
}

void tst_TRegistry::keysAndNamesIgnoreCase()
{
    TRegistry reg;
    // No root key is set here, so the test works under HKEY_CURRENT_USER, the default that
    // rootKeysAreSeparateStores checks.
    QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Qiv"), true));
    reg.WriteString(QStringLiteral("Path"), QStringLiteral("one"));
    QVERIFY(reg.OpenKey(QStringLiteral("\\SOFTWARE\\qIV"), false));
    QVERIFY(reg.ValueExists(QStringLiteral("PATH")));
    QCOMPARE(reg.ReadString(QStringLiteral("path")), QStringLiteral("one"));
    reg.WriteString(QStringLiteral("PATH"), QStringLiteral("two")); // the same value, not a second one
    QStringList names;
    reg.GetValueNames(names);
    // The spelling of the first write stays: the second one used PATH, but the list still holds
    // the single name Path.
    QCOMPARE(names, QStringList{QStringLiteral("Path")});
    QCOMPARE(reg.ReadString(QStringLiteral("Path")), QStringLiteral("two"));
    // The parent was never opened by itself; it exists because a key below it was created.
    QVERIFY(reg.KeyExists(QStringLiteral("\\software")));
}

void tst_TRegistry::openWithoutCreateFailsOnMissingKey()
{
    TRegistry reg;
    QVERIFY(!reg.OpenKey(QStringLiteral("\\Software"), false));
    QVERIFY(!QFile::exists(storeFile(QStringLiteral("HKEY_CURRENT_USER")))); // nothing was written
    QVERIFY(reg.OpenKey(QStringLiteral("\\Software"), true));
    // The path is relative and would lie below Software, the key opened just before.
    QVERIFY(!reg.OpenKey(QStringLiteral("Borland\\Missing"), false));
    QVERIFY(!reg.OpenKeyReadOnly(QStringLiteral("Borland\\Missing")));
    QCOMPARE(reg.CurrentPath(), QStringLiteral("Software")); // the key open before stays open
    // The failed opens must not leave the first part of their path behind as a new key.
    QVERIFY(!reg.KeyExists(QStringLiteral("\\Software\\Borland")));
}

void tst_TRegistry::createdEmptyKeyPersists()
{
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(QStringLiteral("\\A\\B\\C"), true));
    }
    TRegistry reg;
    // Creating a deep key creates its parents as well, and they last although no value was ever
    // written.
    for (const char *key : {"\\A", "\\A\\B", "\\A\\B\\C"})
        QVERIFY2(reg.KeyExists(QLatin1String(key)), key);
    QVERIFY(reg.OpenKeyReadOnly(QStringLiteral("\\A\\B\\C")));
    QStringList names;
    reg.GetValueNames(names);
    QVERIFY(names.isEmpty());
}

void tst_TRegistry::pathsResolveAgainstRootOrOpenKey_data()
{
    QTest::addColumn<QString>("first");  // opened before, empty for none
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("path");
    QTest::newRow("relative below open key") << QStringLiteral("\\Software") << QStringLiteral("Borland")
                                             << QStringLiteral("Software\\Borland");
    QTest::newRow("absolute ignores open key") << QStringLiteral("\\Software") << QStringLiteral("\\Other")
                                               << QStringLiteral("Other");
    QTest::newRow("relative without open key") << QString() << QStringLiteral("A\\B") << QStringLiteral("A\\B");
    // The closing delimiter is dropped, so it adds no empty last part to the path.
    QTest::newRow("trailing delimiter") << QString()
                                        << QStringLiteral("\\Software\\Borland\\Database Engine\\Settings\\")
                                        << QStringLiteral("Software\\Borland\\Database Engine\\Settings");
    QTest::newRow("nested relative") << QStringLiteral("\\X\\Y") << QStringLiteral("Z\\W")
                                     << QStringLiteral("X\\Y\\Z\\W");
}

void tst_TRegistry::pathsResolveAgainstRootOrOpenKey()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, path);
    TRegistry reg;
    // In rows with an empty first path no key is open, and a relative path then starts at the
    // root.
    if (!first.isEmpty())
        QVERIFY(reg.OpenKey(first, true));
    QVERIFY(reg.OpenKey(second, true));
    QCOMPARE(reg.CurrentPath(), path);
    reg.WriteString(QStringLiteral("v"), QStringLiteral("1"));
    reg.CloseKey();
    QCOMPARE(reg.CurrentPath(), QString());
    // Reopening by absolute path without the create flag proves that the value lies where
    // CurrentPath said. For the nested row that is \X\Y\Z\W, reached through \X\Y and then Z\W.
    QVERIFY(reg.OpenKey(QLatin1Char('\\') + path, false));
    QCOMPARE(reg.ReadString(QStringLiteral("v")), QStringLiteral("1"));
}

void tst_TRegistry::rootKeysAreSeparateStores()
{
    TRegistry reg;
    QCOMPARE(reg.RootKey(), HKEY_CURRENT_USER);
    QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Find"), true));
    reg.WriteString(QStringLiteral("History"), QStringLiteral("user"));
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QCOMPARE(reg.CurrentPath(), QString()); // a new root closes the key
    // The key was created under the other root a moment ago, so finding it here would mean that
    // the roots share a store.
    QVERIFY(!reg.KeyExists(QStringLiteral("\\Software\\Find")));
    QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Find"), true));
    reg.WriteString(QStringLiteral("History"), QStringLiteral("machine"));
    reg.SetRootKey(HKEY_CURRENT_USER);
    QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Find"), false));
    // Both roots now hold the same key and value name, and the later write of machine must not
    // have changed this one.
    QCOMPARE(reg.ReadString(QStringLiteral("History")), QStringLiteral("user"));
    QVERIFY(QFile::exists(storeFile(QStringLiteral("HKEY_CURRENT_USER"))));
    QVERIFY(QFile::exists(storeFile(QStringLiteral("HKEY_LOCAL_MACHINE"))));
}

void tst_TRegistry::deleteKeyTakesSubkeysAndKeepsParents()
{
    TRegistry reg;
    QVERIFY(reg.OpenKey(QStringLiteral("\\A\\B\\C"), true));
    reg.WriteString(QStringLiteral("v"), QStringLiteral("1"));
    QVERIFY(reg.OpenKey(QStringLiteral("\\A\\B\\D"), true));
    QVERIFY(reg.OpenKey(QStringLiteral("\\A\\Bx"), true)); // shares a prefix, is no subkey
    // Makes \A the open key, so that the relative path B\C in the next deletion means \A\B\C.
    QVERIFY(reg.OpenKey(QStringLiteral("\\A"), false));

    QVERIFY(reg.DeleteKey(QStringLiteral("B\\C")));
    QVERIFY(!reg.KeyExists(QStringLiteral("\\A\\B\\C")));
    QVERIFY(reg.KeyExists(QStringLiteral("\\A\\B")));
    // An absolute path in other case while \A is open. Only D is left below B at this point, and
    // it has to go along with B.
    QVERIFY(reg.DeleteKey(QStringLiteral("\\a\\b")));
    QVERIFY(!reg.KeyExists(QStringLiteral("\\A\\B\\D")));
    QVERIFY(reg.KeyExists(QStringLiteral("\\A\\Bx")));
    // Deleting a key that is already gone answers false and raises nothing.
    QVERIFY(!reg.DeleteKey(QStringLiteral("\\A\\B")));
}

void tst_TRegistry::keyNamesAreDirectChildrenSorted()
{
    // A store written by hand may name a deep key without its parents.
    QFile f(storeFile(QStringLiteral("HKEY_CURRENT_USER")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The only section names the deep key, so z has to be derived from the path of its descendant.
    // The file is written before any TRegistry object of this test is constructed.
    f.write("[R\\z\\deep]\r\nv=\"1\"\r\n");
    f.close();
    TRegistry reg;
    // The keys are created in the order b, A, c, so a sorted answer cannot come from creation
    // order. Opening \R\A\x must list A and not x, and \Rx only shares its first letter with R and
    // is no child.
    for (const char *key : {"\\R\\b", "\\R\\A\\x", "\\R\\c", "\\Rx"})
        QVERIFY(reg.OpenKey(QLatin1String(key), true));
    QVERIFY(reg.OpenKey(QStringLiteral("\\R"), false));
    // The entry put in beforehand shows that GetKeyNames replaces the list and does not append to
    // it.
    QStringList names{QStringLiteral("left over")};
    reg.GetKeyNames(names);
    QCOMPARE(names, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("z")}));
    // Existence and listing have to agree: z has no section of its own, yet it counts as a key
    // below the open \R.
    QVERIFY(reg.KeyExists(QStringLiteral("z")));
    reg.CloseKey();
    // With no key open the answer is an empty list, not the keys at the root. The four names from
    // the call before are cleared.
    reg.GetKeyNames(names);
    QVERIFY(names.isEmpty());
}

void tst_TRegistry::valueNamesInWriteOrderWithDefaultValue()
{
    TRegistry reg;
    QVERIFY(reg.OpenKey(QStringLiteral("\\K"), true));
    reg.WriteString(QStringLiteral("b"), QStringLiteral("2"));
    // The empty name addresses the key's default value. It is listed like any other, as an empty
    // string in its place.
    reg.WriteString(QString(), QStringLiteral("default"));
    reg.WriteInteger(QStringLiteral("a"), 1);
    QStringList names;
    reg.GetValueNames(names);
    // Values keep the order in which they were written, b, default, a, unlike key names, which
    // come out sorted.
    QCOMPARE(names, (QStringList{QStringLiteral("b"), QString(), QStringLiteral("a")}));
    QCOMPARE(reg.ReadString(QString()), QStringLiteral("default"));
    // Deletion ignores case as well, so B removes b and the second call finds nothing. The
    // remaining two names keep their order.
    QVERIFY(reg.DeleteValue(QStringLiteral("B")));
    QVERIFY(!reg.DeleteValue(QStringLiteral("b")));
    reg.GetValueNames(names);
    QCOMPARE(names, (QStringList{QString(), QStringLiteral("a")}));
}

void tst_TRegistry::readIntegerRaisesOnMissingOrText()
{
    TRegistry reg;
    QVERIFY(reg.OpenKey(QStringLiteral("\\K"), true));
    reg.WriteInteger(QStringLiteral("n"), -42);
    QCOMPARE(reg.ReadInteger(QStringLiteral("n")), -42);
    reg.WriteString(QStringLiteral("s"), QStringLiteral("abc"));
    // The value exists here but is no number, and there is no fallback such as 0: callers that
    // cannot be sure of a value have to expect the exception.
    QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadInteger(QStringLiteral("s")));
    QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.ReadInteger(QStringLiteral("missing")));
    // Reading a string is more lenient than reading an integer: a missing name gives an empty
    // string.
    QCOMPARE(reg.ReadString(QStringLiteral("missing")), QString());
}

void tst_TRegistry::writesTheRegistryCannotTakeRaise_data()
{
    // Says which state the key is brought into before the write. Where it is empty the key stays
    // open and writable, so the name or the value alone must cause the exception.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("no open key") << QStringLiteral("closed") << QStringLiteral("v") << QStringLiteral("x");
    QTest::newRow("read-only key") << QStringLiteral("readonly") << QStringLiteral("v") << QStringLiteral("x");
    QTest::newRow("key deleted meanwhile") << QStringLiteral("deleted") << QStringLiteral("v") << QStringLiteral("x");
    // Written as it is, this value would end its line after a, begin a section [x] and add an
    // entry b=c to it.
    QTest::newRow("line break in value") << QString() << QStringLiteral("v") << QStringLiteral("a\n[x]\nb=c");
    // In an INI line the first equals sign ends the name, so this one would read back as a value
    // named a.
    QTest::newRow("equals in name") << QString() << QStringLiteral("a=b") << QStringLiteral("x");
    QTest::newRow("comment name") << QString() << QStringLiteral(";a") << QStringLiteral("x");
    QTest::newRow("section name") << QString() << QStringLiteral("[a]") << QStringLiteral("x");
    QTest::newRow("padded name") << QString() << QStringLiteral(" a") << QStringLiteral("x");
}

void tst_TRegistry::writesTheRegistryCannotTakeRaise()
{
    QFETCH(QString, how);
    QFETCH(QString, name);
    QFETCH(QString, value);
    TRegistry reg;
    QVERIFY(reg.OpenKey(QStringLiteral("\\K"), true));
    // A write that succeeds first: it shows that the key is usable and gives the check at the end
    // something that must survive.
    reg.WriteString(QStringLiteral("kept"), QStringLiteral("1"));
    if (how == QLatin1String("closed"))
        reg.CloseKey();
    // The same object opens the key again, so the read-only access replaces the writable one it
    // had.
    if (how == QLatin1String("readonly"))
        QVERIFY(reg.OpenKeyReadOnly(QStringLiteral("\\K")));
    // Another object deletes the key while reg still has it open, so reg has to notice a change it
    // did not make itself.
    if (how == QLatin1String("deleted"))
        QVERIFY(TRegistry().DeleteKey(QStringLiteral("\\K")));
    QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.WriteString(name, value));

    TRegistry check;
    // The refused write must not bring the deleted key back; in the other rows the key has to be
    // there still.
    QCOMPARE(check.KeyExists(QStringLiteral("\\K")), how != QLatin1String("deleted"));
    if (how != QLatin1String("deleted")) {
        QVERIFY(check.OpenKey(QStringLiteral("\\K"), false));
        QStringList names;
        check.GetValueNames(names);
        // Finding just this name shows that the refused write left nothing behind, not even part
        // of an entry.
        QCOMPARE(names, QStringList{QStringLiteral("kept")});
    }
}

void tst_TRegistry::refusedStoreWriteRaisesIniException()
{
    // The store's folder cannot be made: a file stands where it should be.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    TRegistry::setStoreFolder(blocker + QStringLiteral("/qiv"));
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Creating a key writes the store at once, so the failure shows up in OpenKey and not in some
    // later call.
    QVERIFY_THROWS_EXCEPTION(EIniFileException, reg.OpenKey(QStringLiteral("\\Software\\Borland"), true));

    // The store file cannot be replaced: a folder stands where it should be.
    TRegistry::setStoreFolder(m_dir->path());
    // The same object works again once the folder can be used, and this call creates the file that
    // the next step replaces by a folder.
    QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Borland"), true));
    QVERIFY(QFile::remove(storeFile(QStringLiteral("HKEY_LOCAL_MACHINE"))));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("HKEY_LOCAL_MACHINE.ini")));
    // The exception is EIniFileException, as for the missing folder, and not the
    // ERegistryException used for writes that the registry itself refuses.
    QVERIFY_THROWS_EXCEPTION(EIniFileException, reg.OpenKey(QStringLiteral("\\Software\\Borland"), true));
}

void tst_TRegistry::storeIsGb18030IniInConfigFolder()
{
    // With no folder set in the class, the environment variable below decides where the store
    // lies; a folder left set by init would hide it.
    TRegistry::setStoreFolder(QString());
    qputenv("QIV_CONFIG_DIR", m_dir->path().toLocal8Bit());
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QCOMPARE(reg.storeFileName(), storeFile(QStringLiteral("HKEY_LOCAL_MACHINE")));
    QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Qiv"), true));
    reg.WriteString(QStringLiteral("名称"), QStringLiteral("中文"));
    // The variable belongs to the whole process, so it is removed and the folder set again before
    // the checks, which could end the test early.
    qunsetenv("QIV_CONFIG_DIR");
    TRegistry::setStoreFolder(m_dir->path());

    QFile f(storeFile(QStringLiteral("HKEY_LOCAL_MACHINE")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Read as raw bytes, because both the encoding and the layout of the file are under test. The
    // object that wrote it still exists, so the data must not wait for its destruction.
    const QByteArray bytes = f.readAll();
    // The section is the key's path without the leading backslash, the same form that CurrentPath
    // returns.
    QVERIFY(bytes.contains("[Software\\Qiv]"));
    // The expected entry is encoded as a whole before the search, so name and value are both
    // checked, as are the quotes that the store puts around a value.
    QVERIFY(bytes.contains(qiv::text::toAnsi(QStringLiteral("名称=\"中文\""))));
}

QTEST_MAIN(tst_TRegistry)
#include "tst_TRegistry.moc"
