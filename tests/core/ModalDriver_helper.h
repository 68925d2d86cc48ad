#pragma once

#include <QtCore/QDeadlineTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

// Drives modal dialogs from inside their own event loops: onModal<T>(action) runs action on the
// next active modal dialog of type T (other than `outer`, for a dialog opened from a dialog); the
// action must close it. When none opens within thirty seconds (a loaded machine under a sanitizer
// is slow to open a file dialog), or the action leaves it open, the test fails and the dialog is
// closed, so a test never hangs on a dialog.
namespace qiv::test {

template <class T>
void onModal(std::function<void(T *)> action, QWidget *outer = nullptr)
{
    struct Poll
    {
        std::function<void(T *)> action;
        QPointer<QWidget> outer;
        mutable QDeadlineTimer deadline{30000};
        void operator()(const std::shared_ptr<Poll> &self) const
        {
            QWidget *modal = QApplication::activeModalWidget();
            // A wait window (a helper program at work) is not the dialog waited for, and the time
            // it stands does not count.
            if (modal && modal->objectName() == QLatin1String("processWait")) {
                deadline = QDeadlineTimer(30000);
                QTimer::singleShot(10, [self] { (*self)(self); });
                return;
            }
            T *dialog = qobject_cast<T *>(modal);
            if (dialog && dialog != outer.data() && dialog->isVisible() && dialog->isActiveWindow()) {
                const QPointer<T> guard(dialog);
                action(dialog);
                // An action that failed a check, or forgot to close its dialog, would leave the test
                // waiting forever: end the dialog's loop.
                if (guard && guard->isVisible()) {
                    if (!QTest::currentTestFailed())
                        QTest::qFail("the action left its dialog open", __FILE__, __LINE__);
                    guard->close();
                }
                return;
            }
            if (deadline.hasExpired()) {
                QTest::qFail("the expected modal dialog did not open", __FILE__, __LINE__);
                if (modal)
                    modal->close();
                return;
            }
            QTimer::singleShot(10, [self] { (*self)(self); });
        }
    };
    auto poll = std::make_shared<Poll>();
    poll->action = std::move(action);
    poll->outer = outer;
    QTimer::singleShot(0, [poll] { (*poll)(poll); });
}

// The first visible button with this text, for dialogs whose pages repeat texts.
inline QAbstractButton *visibleButton(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text() == text)
            return b;
    return nullptr;
}

// Clicks the button; without one the test fails and the dialog is closed, so its loop ends.
inline void click(QWidget *dialog, const QString &text)
{
    if (QAbstractButton *button = visibleButton(dialog, text)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    QTest::qFail(qPrintable(QStringLiteral("no visible button ") + text), __FILE__, __LINE__);
    dialog->close();
}

} // namespace qiv::test
