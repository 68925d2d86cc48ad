/*
 * Tells the user why a dataset refuses changes when a greyed insert, delete or edit button is
 * pressed. An event filter on those buttons catches the press and passes the dataset to
 * sayWhyReadOnly, which provokes the dataset's own error and has it reported.
 */
#include "platform/widgets/db/RefusedChanges.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

namespace qiv::controls {

namespace {

// Positions in NavButtons; delete lies between them at 5, so a loop from one to the other covers
// all three.
constexpr int kInsertButton = 4;
constexpr int kEditButton = 6;

class DisabledNavButtonWatcher : public QObject
{
public:
    DisabledNavButtonWatcher(QWidget *navigator, const NavButtons &buttons, std::function<TDataSet *()> dataSet)
        : QObject(navigator), m_navigator(navigator), m_dataSet(std::move(dataSet))
    {
        for (int i = kInsertButton; i <= kEditButton; ++i)
            if (buttons[i])
                buttons[i]->installEventFilter(this);
    }

protected:
    // A disabled button takes its mouse presses and does nothing with them; the watcher sees them
    // first.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || event->type() != QEvent::MouseButtonPress || button->isEnabled() || !m_navigator->isEnabled())
            return false;
        // Asked for at each press, so the answer concerns the dataset in use at that moment.
        TDataSet *dataSet = m_dataSet ? m_dataSet() : nullptr;
        // A dataset that can be modified has its button off for another reason, such as edit while
        // already editing, and there is nothing to explain.
        if (!dataSet || !dataSet->Active() || dataSet->CanModify())
            return false;
        sayWhyReadOnly(m_navigator, dataSet);
        return true;
    }

private:
    QWidget *m_navigator;
    std::function<TDataSet *()> m_dataSet;
};

} // namespace

void sayWhyReadOnly(QWidget *parent, TDataSet *dataSet)
{
    // Keeps a changeable dataset away from the Edit below, which would really put it into edit
    // mode.
    if (!dataSet || !dataSet->Active() || dataSet->CanModify())
        return;
    // The check every change makes raises the dataset's reason before anything changes.
    ui::guarded(parent, [dataSet] { dataSet->Edit(); });
}

void explainDisabledNavButtons(QWidget *navigator, const NavButtons &buttons, std::function<TDataSet *()> dataSet)
{
    // The navigator is the watcher's QObject parent and deletes it, so no pointer is kept here.
    new DisabledNavButtonWatcher(navigator, buttons, std::move(dataSet));
}

} // namespace qiv::controls
