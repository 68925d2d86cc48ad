/*
 * Checks that TWaitCursor objects can overlap: the wait cursor stays up while one of the two is
 * alive, and the cursor shown before comes back when the second goes. The data rows choose which
 * holder is destroyed first and whether a cross cursor was set beforehand.
 */
#include "core/TWaitCursor.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include <memory>
#include <optional>

namespace {

// Having no override cursor gives nullopt, so that state can be compared in the same way as a
// shape.
std::optional<Qt::CursorShape> shownCursor()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? std::optional(c->shape()) : std::nullopt;
}

} // namespace

class tst_TWaitCursor : public QObject
{
    Q_OBJECT
private slots:
    void nestedCursorsRestoreTheFirst_data();
    void nestedCursorsRestoreTheFirst();
};

void tst_TWaitCursor::nestedCursorsRestoreTheFirst_data()
{
    QTest::addColumn<bool>("outerFirst");
    QTest::addColumn<bool>("cursorBefore");
    QTest::newRow("reverse order over a cursor") << false << true;
    QTest::newRow("reverse order over none") << false << false;
    QTest::newRow("creation order over a cursor") << true << true;
}

void tst_TWaitCursor::nestedCursorsRestoreTheFirst()
{
    QFETCH(bool, outerFirst);
    QFETCH(bool, cursorBefore);
    if (cursorBefore)
        QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    const auto before = shownCursor();

    auto outer = std::make_unique<TWaitCursor>();
    QCOMPARE(shownCursor(), std::optional(Qt::WaitCursor));
    auto inner = std::make_unique<TWaitCursor>();
    QCOMPARE(shownCursor(), std::optional(Qt::WaitCursor));
    (outerFirst ? outer : inner).reset();
    QCOMPARE(shownCursor(), std::optional(Qt::WaitCursor)); // one holder is left
    (outerFirst ? inner : outer).reset();
    QCOMPARE(shownCursor(), before);

    // Qt stacks override cursors, so the test pops its own; an entry left over from a holder would
    // show in the last check.
    if (cursorBefore)
        QGuiApplication::restoreOverrideCursor();
    QCOMPARE(shownCursor(), std::nullopt);
}

QTEST_MAIN(tst_TWaitCursor)
#include "tst_TWaitCursor.moc"
