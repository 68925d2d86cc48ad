/*
 * Runs a finished window modally and frees it, or returns it untouched when it is not to be shown,
 * and reports cell errors in a box.
 */
#include "core/QueryWindow.h"

#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>

namespace qiv::core {

QWidget *showOrHandOver(QWidget *window, bool AShowForm)
{
    if (!window || !AShowForm)
        return window;
    QPointer<QWidget> guard(window);
    // Closing must not free the window, because the delete after the loop does.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // A window may end in several ways (closed, hidden by its own button, freed by a script).
    struct Watcher : QObject
    {
        QEventLoop *loop;
        explicit Watcher(QEventLoop *l) : loop(l) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
                loop->quit();
            return false;
        }
    } watcher(&loop);
    window->installEventFilter(&watcher);
    // Covers a window destroyed without a hide or close event, which the filter would miss.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    // If show() already ended in a hide, that quit came before exec() and would be lost, leaving
    // the loop waiting forever.
    if (window->isVisible()) {
        qiv::ui::refuseEventLoop(QStringLiteral("等待"));
        loop.exec();
    }
    // The guard is null when the window was destroyed during the loop; deleting it again would be
    // a double free.
    if (guard) {
        guard->removeEventFilter(&watcher);
        delete guard.data();
    }
    return nullptr;
}

void showCellError(const QString &context, const QString &text)
{
    qiv::ui::Question question;
    question.context = context;
    question.text = text;
    question.icon = qiv::ui::Icon::Error;
    question.buttons = {qiv::ui::IDYES};
    qiv::ui::ask(nullptr, question);
}

} // namespace qiv::core
