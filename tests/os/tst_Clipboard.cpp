/*
 * Runs one set of clipboard checks through qiv::os::clipboard() twice: on the system clipboard,
 * and with a MemoryClipboard constructed first, which answers that accessor while it lives.
 * Another test checks that such an object leaves the QGuiApplication clipboard alone and gives the
 * accessor back when its scope ends.
 */
#include "platform/os/Clipboard.h"
#include "platform/os/MemoryClipboard.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include <functional>

using qiv::os::Clipboard;

namespace {

QImage smallImage()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// The same behaviour is asked of the system clipboard and of the one tests install.
class tst_Clipboard : public QObject
{
    Q_OBJECT
private slots:
    void eachSetReplacesWholeClipboard_data();
    void eachSetReplacesWholeClipboard();
    void installedClipboardLeavesSystemAlone();
};

void tst_Clipboard::eachSetReplacesWholeClipboard_data()
{
    QTest::addColumn<bool>("memory");
    QTest::newRow("system") << false;
    QTest::newRow("memory") << true;
}

void tst_Clipboard::eachSetReplacesWholeClipboard()
{
    QFETCH(bool, memory);
    // Declared outside the condition so that the installed clipboard lives until the row ends. It
    // must also exist before clipboard() is called below, since cb keeps the reference returned
    // there.
    std::unique_ptr<qiv::os::MemoryClipboard> installed;
    if (memory)
        installed = std::make_unique<qiv::os::MemoryClipboard>();
    Clipboard &cb = qiv::os::clipboard();
    const QString format = QStringLiteral("Dsn_ClipboardFormat");
    // The length is given because the block holds zero bytes: four bytes and three letters make 7,
    // while a length found by searching for the terminator would be 1.
    const QByteArray block("\x03\x00\x00\x00TPF", 7);

    cb.setText(QStringLiteral("中文\ttext"));
    QCOMPARE(cb.text(), QStringLiteral("中文\ttext"));
    QVERIFY(!cb.hasFormat(format));

    cb.setData(format, block);
    QVERIFY(cb.hasFormat(format));
    QCOMPARE(cb.data(format), block);
    QVERIFY(!cb.hasFormat(QStringLiteral("Other")));
    QCOMPARE(cb.text(), QString());

    cb.setImage(smallImage());
    QCOMPARE(cb.image().size(), QSize(3, 2));
    QVERIFY(!cb.hasFormat(format));
    QCOMPARE(cb.data(format), QByteArray());

    cb.setText(QStringLiteral("again"));
    QVERIFY(cb.image().isNull());
}

void tst_Clipboard::installedClipboardLeavesSystemAlone()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("system"));
    {
        qiv::os::MemoryClipboard memory;
        qiv::os::clipboard().setText(QStringLiteral("test"));
        QCOMPARE(memory.text(), QStringLiteral("test"));
        // Read through Qt directly, since the accessor would answer from memory here.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("system"));
    }
    QCOMPARE(qiv::os::clipboard().text(), QStringLiteral("system"));
}

QTEST_MAIN(tst_Clipboard)
#include "tst_Clipboard.moc"
