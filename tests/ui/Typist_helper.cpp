/*
 * Turns a line of steps into posted events and, as each is delivered, into key or mouse input for
 * the widget focused at that moment. Because focus is looked up per step, a step that moves it,
 * such as Enter opening a box, redirects the steps after it.
 */
#include "tests/ui/Typist_helper.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qiv::test {

namespace {

struct Step : QEvent
{
    static constexpr Type kType = Type(QEvent::User + 77);
    explicit Step(QString s) : QEvent(kType), step(std::move(s)) {}
    QString step;
};

} // namespace

void Typist::queue(const QString &what)
{
    for (const QString &step : what.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QCoreApplication::postEvent(this, new Step(step));
}

bool Typist::event(QEvent *event)
{
    if (event->type() != Step::kType)
        return QObject::event(event);
    QWidget *to = QApplication::focusWidget();
    // With no widget in focus the step is used up and lost, not kept for later.
    if (!to)
        return true;
    const QString &step = static_cast<Step *>(event)->step;
    if (step == QLatin1String("Enter"))
        QTest::keyClick(to, Qt::Key_Return);
    else if (step == QLatin1String("Escape"))
        QTest::keyClick(to, Qt::Key_Escape);
    else if (step == QLatin1String("Space"))
        QTest::keyClick(to, Qt::Key_Space);
    else if (step == QLatin1String("click"))
        QTest::mouseClick(to, Qt::LeftButton);
    else
        QTest::keyClicks(to, step);
    return true;
}

} // namespace qiv::test
