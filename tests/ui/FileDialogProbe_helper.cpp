#include "tests/ui/FileDialogProbe_helper.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFileSystemModel>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>

#include <functional>
#include <memory>

namespace qiv::test {

namespace {

// Runs act on the first widget that find gives within thirty seconds, from the event loop: the
// dialog's menu and its question each run a loop of their own until they are closed.
struct Poll
{
    QDeadlineTimer deadline{30000};
    std::function<QWidget *()> find;
    std::function<void(QWidget *)> act;

    // Each step holds the poll only while it waits: nothing holds itself, so nothing is left over.
    static void next(const std::shared_ptr<Poll> &poll)
    {
        QTimer::singleShot(20, [poll] {
            if (QWidget *w = poll->find()) {
                poll->act(w);
                return;
            }
            if (!poll->deadline.hasExpired())
                next(poll);
        });
    }
};

void whenShown(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &act)
{
    auto poll = std::make_shared<Poll>();
    poll->find = find;
    poll->act = act;
    Poll::next(poll);
}

} // namespace

FileDialogReach tryToChangeFiles(QFileDialog *dialog, const QString &filePath)
{
    FileDialogReach reach;
    const QFileInfo file(filePath);
    dialog->setDirectory(file.absolutePath());
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!list || !model) {
        QTest::qFail("the dialog shows no list of files", __FILE__, __LINE__);
        return reach;
    }
    // The folder is read in the background: the file shows once it has been.
    QModelIndex shown;
    QDeadlineTimer loaded(10000);
    while (!loaded.hasExpired()) {
        shown = model->index(file.absoluteFilePath());
        if (shown.isValid() && list->visualRect(shown).isValid())
            break;
        QTest::qWait(20);
    }
    if (!shown.isValid()) {
        QTest::qFail("the file does not show in the dialog", __FILE__, __LINE__);
        return reach;
    }
    const QPoint at = list->visualRect(shown).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    bool menuSeen = false;
    whenShown([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, [&](QWidget *shownMenu) {
        auto *menu = static_cast<QMenu *>(shownMenu);
        menuSeen = true;
        const auto offered = [menu](const char *name) -> QAction * {
            for (QAction *a : menu->actions())
                if (a->objectName() == QLatin1String(name) && a->isVisible() && a->isEnabled())
                    return a;
            return nullptr;
        };
        QAction *remove = offered("qt_delete_action");
        reach.deleteOffered = remove;
        reach.renameOffered = offered("qt_rename_action");
        reach.newFolderOffered = offered("qt_new_folder_action");
        if (!remove) {
            menu->close();
            return;
        }
        // Deleting asks first: Yes.
        whenShown([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }, [](QWidget *box) {
            if (QAbstractButton *yes = static_cast<QMessageBox *>(box)->button(QMessageBox::Yes))
                QTest::mouseClick(yes, Qt::LeftButton);
            else
                box->close();
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    });
    // The menu runs its own loop until it is closed.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &rightClick);
    if (!menuSeen)
        QTest::qFail("the file's menu did not open", __FILE__, __LINE__);
    if (auto *button = dialog->findChild<QToolButton *>(QStringLiteral("newFolderButton")))
        reach.newFolderOffered = reach.newFolderOffered || (button->isVisible() && button->isEnabled());
    QTest::qWait(50);
    reach.deleted = !QFileInfo::exists(file.absoluteFilePath());
    return reach;
}

} // namespace qiv::test
