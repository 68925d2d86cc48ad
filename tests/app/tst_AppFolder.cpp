// The application folder scripts/appdir.sh prepares is whole: the program, every library of it and
// every module it loads on first use lie in it, each finds the others only in its own folder
// ($ORIGIN), and the loader resolves every library of the program there, whatever build tree
// the files were made in.
#include "tests/TestPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// What a command printed, or a line saying it could not run.
QString output(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// The search paths a file names for its libraries (RUNPATH and RPATH), each entry apart.
QStringList searchPaths(const QString &file)
{
    QStringList paths;
    static const QRegularExpression entry(QStringLiteral(R"(\((?:RUNPATH|RPATH)\)[^\[\n]*\[([^\]]*)\])"));
    const QString dynamic = output(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
    for (auto match = entry.globalMatch(dynamic); match.hasNext();)
        paths += match.next().captured(1).split(QLatin1Char(':'));
    return paths;
}

} // namespace

class tst_AppFolder : public QObject
{
    Q_OBJECT
private slots:
    void everyLibraryResolvesInTheFolder()
    {
        // A build folder of its own whose bin holds the files the build made (as links: the
        // script installs each as a file of its own), so the real build tree is left alone.
        QTemporaryDir build;
        QVERIFY(build.isValid());
        QVERIFY(QDir(build.path()).mkpath(QStringLiteral("bin")));
        const QDir bin(QStringLiteral(QIV_BIN_DIR));
        QStringList made = bin.entryList({QStringLiteral("libqiv_*.so")}, QDir::Files);
        made << QStringLiteral("qiv");
        for (const QString &name : made)
            QVERIFY(QFile::link(bin.filePath(name), build.filePath(QStringLiteral("bin/") + name)));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QIV_BUILD_DIR"), build.path());
        const QString said = output(QStringLiteral("bash"), {qiv::test::sourcePath(QStringLiteral("scripts/appdir.sh"))}, env);
        const QString app = build.filePath(QStringLiteral("qiv-app"));
        QVERIFY2(QFileInfo(app + QStringLiteral("/qiv")).isFile(), qPrintable(said));
        // The links go: nothing of the folder may lean on the files it was made from.
        QVERIFY(QDir(build.filePath(QStringLiteral("bin"))).removeRecursively());

        const QDir folder(app);
        // Every module the program loads on first use is there.
        for (const char *module : {"libqiv_webviews.so", "libqiv_mailengine.so", "libqiv_charts.so", "libqiv_pdfpages.so",
                                   "libqiv_mediaplayback.so"})
            QVERIFY2(folder.exists(QString::fromLatin1(module)), module);

        const QString canonical = QFileInfo(app).canonicalFilePath();
        int programLibraries = 0;
        QStringList files = folder.entryList({QStringLiteral("libqiv_*.so")}, QDir::Files);
        files << QStringLiteral("qiv");
        for (const QString &name : files) {
            const QString file = folder.filePath(name);
            const QStringList paths = searchPaths(file);
            for (const QString &path : paths)
                QVERIFY2(path == QLatin1String("$ORIGIN"), qPrintable(name + QStringLiteral(" searches ") + path));
            // The program finds its libraries through its own folder.
            if (name == QLatin1String("qiv"))
                QCOMPARE(paths, QStringList{QStringLiteral("$ORIGIN")});
            // The loader's own answer: each of the program's libraries from this folder.
            const QString resolved = output(QStringLiteral("ldd"), {file});
            QVERIFY2(!resolved.contains(QLatin1String("not found")), qPrintable(name + QLatin1Char('\n') + resolved));
            static const QRegularExpression library(QStringLiteral(R"((libqiv_\w+\.so) => (\S+))"));
            for (auto match = library.globalMatch(resolved); match.hasNext();) {
                const auto found = match.next();
                QCOMPARE(QFileInfo(found.captured(2)).canonicalFilePath(), canonical + QLatin1Char('/') + found.captured(1));
                if (name == QLatin1String("qiv"))
                    ++programLibraries;
            }
        }
        // The program is made of its libraries: the loader was asked about them.
        QVERIFY(programLibraries > 10);
    }
};

QTEST_MAIN(tst_AppFolder)
#include "tst_AppFolder.moc"
