#pragma once

#include "tests/TestPaths.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

namespace qiv::test {

// One row per script of data/corpus (column "script": its path), named after the file.
inline void addCorpusScriptRows()
{
    QTest::addColumn<QString>("script");
    const QDir dir(testDataPath(QStringLiteral("pascal"), QStringLiteral("corpus")));
    const QStringList scripts = dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name);
    QVERIFY(!scripts.isEmpty());
    for (const QString &s : scripts)
        QTest::newRow(qPrintable(s)) << dir.filePath(s);
}

} // namespace qiv::test
