#include "platform/vcl/ModuleFunction.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <cerrno>
#include <functional>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The C library's own file, named by its full path as the program names its modules.
QString cLibrary()
{
    Dl_info info = {};
    if (::dladdr(reinterpret_cast<void *>(&::getpid), &info) == 0 || !info.dli_fname)
        return QString();
    return QFile::decodeName(info.dli_fname);
}

// How a module's file is put in a folder: what is there afterwards at the name returned.
using Plant = std::function<QString(const QString &folder, const QString &library)>;

} // namespace

Q_DECLARE_METATYPE(Plant)

using qiv::vcl::ModuleEntry;

// A module loaded on first use: what the user is told when it cannot be, and that the object it
// hands over is asked for once. The C library stands in for a module: its __errno_location takes
// nothing and hands over a pointer, as a module's entry does.
class tst_ModuleEntry : public QObject
{
    Q_OBJECT

private slots:
    void failureNamesWhatIsMissing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("no place named") << QString() << QByteArray("__errno_location")
                                         << QStringLiteral("无法加载邮件组件：程序没有指明它的位置");
        QTest::newRow("no such file") << QStringLiteral("/nonexistent/libqiv_mailengine.so")
                                      << QByteArray("__errno_location")
                                      << QStringLiteral("无法加载邮件组件“/nonexistent/libqiv_mailengine.so”：");
        QTest::newRow("no such entry") << cLibrary() << QByteArray("qivNoSuchEntry")
                                       << QStringLiteral("无法加载邮件组件“%1”：").arg(cLibrary());
    }
    void failureNamesWhatIsMissing()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, entry);
        QFETCH(QString, prefix);
        ModuleEntry module(entry.constData());
        module.setPath(path);
        QString error;
        QCOMPARE(module.object<int>(QStringLiteral("邮件组件"), QStringLiteral("组件没有提供邮件功能"), &error), nullptr);
        QVERIFY2(error.startsWith(prefix), qPrintable(error));
        // A reason follows the place: the loader's own words, never an empty text.
        if (!path.isEmpty())
            QVERIFY2(error.size() > prefix.size(), qPrintable(error));
        QVERIFY(!module.loaded());
    }

    void theObjectIsAskedForOnceAndKept()
    {
        ModuleEntry module("__errno_location");
        module.setPath(cLibrary());
        QString error;
        int *first = module.object<int>(QStringLiteral("邮件组件"), QString(), &error);
        QVERIFY2(first, qPrintable(error));
        QCOMPARE(first, &errno);
        QVERIFY(module.loaded());
        // A path set afterwards changes nothing for what was loaded.
        module.setPath(QStringLiteral("/nonexistent/libqiv_mailengine.so"));
        QCOMPARE(module.object<int>(QStringLiteral("邮件组件"), QString(), &error), first);
    }

    // A module's code runs as everyone who starts the program: a file another account could have
    // put or changed there is never loaded, whatever its name points at when it is checked. None
    // of these files is loaded (a second C library in the process would not survive it).
    void moduleAnotherAccountCouldChangeIsRefused_data()
    {
        QTest::addColumn<Plant>("plant");
        QTest::addColumn<QString>("because");
        QTest::newRow("a link to a trusted library") << Plant([](const QString &folder, const QString &library) {
            const QString name = folder + QStringLiteral("/libqiv_mailengine.so");
            QFile::link(library, name);
            return name;
        }) << QStringLiteral("链接");
        QTest::newRow("group may write it") << Plant([](const QString &folder, const QString &library) {
            const QString name = folder + QStringLiteral("/libqiv_mailengine.so");
            QFile::copy(library, name);
            ::chmod(QFile::encodeName(name).constData(), 0664);
            return name;
        }) << QStringLiteral("其他账户也可以修改");
        QTest::newRow("anybody may write it") << Plant([](const QString &folder, const QString &library) {
            const QString name = folder + QStringLiteral("/libqiv_mailengine.so");
            QFile::copy(library, name);
            ::chmod(QFile::encodeName(name).constData(), 0646);
            return name;
        }) << QStringLiteral("其他账户也可以修改");
        QTest::newRow("a FIFO") << Plant([](const QString &folder, const QString &) {
            const QString name = folder + QStringLiteral("/libqiv_mailengine.so");
            ::mkfifo(QFile::encodeName(name).constData(), 0600);
            return name;
        }) << QStringLiteral("不是普通文件");
        if (::geteuid() == 0)
            QTest::newRow("another account's file") << Plant([](const QString &folder, const QString &library) {
                const QString name = folder + QStringLiteral("/libqiv_mailengine.so");
                QFile::copy(library, name);
                ::chmod(QFile::encodeName(name).constData(), 0755);
                if (::chown(QFile::encodeName(name).constData(), 65534, 65534) != 0)
                    return QString();
                return name;
            }) << QStringLiteral("它属于账户");
    }
    void moduleAnotherAccountCouldChangeIsRefused()
    {
        QFETCH(Plant, plant);
        QFETCH(QString, because);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = plant(dir.path(), cLibrary());
        QVERIFY(!name.isEmpty());
        ModuleEntry module("__errno_location");
        module.setPath(name);
        QString error;
        QCOMPARE(module.object<int>(QStringLiteral("邮件组件"), QString(), &error), nullptr);
        QVERIFY2(error.contains(name) && error.contains(because), qPrintable(error));
        QVERIFY(!module.loaded());
    }
};

QTEST_APPLESS_MAIN(tst_ModuleEntry)
#include "tst_ModuleEntry.moc"
