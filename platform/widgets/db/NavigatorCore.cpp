/*
 * Holds the behaviour of a record navigator apart from any widget class: sizing and placing the
 * buttons, enabling them from the dataset's state, and running the action behind a button index.
 * The functions keep no state; the caller passes the buttons, the visible set and the data link
 * each time. The order of the button indexes ties them together, so the set's bits, the table of
 * states and the switch over actions must change together.
 */
#include "platform/widgets/db/NavigatorCore.h"
#include "platform/widgets/db/FailedWrite.h"

#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/MessageService.h"
#include "platform/text/ObjectHold.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

namespace qiv::controls {

int navLayoutCount(DBNav::TButtonSet visible)
{
    int count = 0;
    for (int i = 0; i < kNavButtonCount; ++i)
        count += navButtonVisible(visible, i) ? 1 : 0;
    // At least 1, because the callers divide by this count.
    return qMax(count, 1);
}

QSize navAdjustedSize(QSize size, DBNav::TButtonSet visible, bool aligned)
{
    const int count = navLayoutCount(visible);
    int w = qMax(size.width(), count * kNavMinButtonWidth);
    const int h = qMax(size.height(), kNavMinButtonHeight);
    // Cuts the width to equal buttons: 205 pixels for ten buttons become 200. An aligned navigator
    // keeps its width, and layoutNavButtons spreads the spare pixels.
    if (!aligned)
        w = (w / count) * count;
    return QSize(w, h);
}

void layoutNavButtons(const NavButtons &buttons, DBNav::TButtonSet visible, QSize size)
{
    const int count = navLayoutCount(visible);
    const int buttonWidth = size.width() / count;
    const int rest = size.width() - count * buttonWidth;
    // Starting at half the count spreads the spare pixels evenly instead of giving them to the
    // first buttons. Four buttons in 86 pixels have a base width of 21 and 2 to spare, and come
    // out as 21, 22, 21, 22.
    int running = count / 2;
    int x = 0;
    for (int i = 0; i < kNavButtonCount; ++i) {
        if (!navButtonVisible(visible, i)) {
            buttons[i]->setGeometry(size.width() + 1, 0, buttonWidth, size.height());
            continue;
        }
        int w = buttonWidth;
        running -= rest;
        if (running < 0) {
            running += count;
            ++w;
        }
        buttons[i]->setGeometry(x, 0, w, size.height());
        x += w;
    }
}

void updateNavButtons(const NavButtons &buttons, const TDataLink &link, bool navigatorEnabled)
{
    TDataSet *dataSet = link.DataSet();
    if (!navigatorEnabled || !link.Active() || !dataSet) {
        for (QAbstractButton *button : buttons)
            button->setEnabled(false);
        return;
    }
    const bool upEnable = !dataSet->Bof();
    const bool downEnable = !dataSet->Eof();
    const bool canModify = dataSet->CanModify();
    const bool editing = link.Editing();
    // Listed in button order. Delete also needs a record: a dataset at its beginning and its end
    // at once counts as empty.
    const bool states[kNavButtonCount] = {
        upEnable, upEnable, downEnable, downEnable, canModify, canModify && !(dataSet->Bof() && dataSet->Eof()),
        canModify && !editing, canModify && editing, canModify && editing, canModify,
    };
    for (int i = 0; i < kNavButtonCount; ++i)
        buttons[i]->setEnabled(states[i]);
}

void performNavAction(QWidget *parent, const TDataLink &link, int index, bool confirm, const QString &context,
                      const QString &question)
{
    using text::ObjectHold;
    TDataSet *dataSet = link.DataSet();
    if (!link.Active() || !dataSet || ObjectHold::isFreed(dataSet) || ObjectHold::isFreed(link.DataSource()))
        return;
    const ObjectHold hold(dataSet);
    switch (index) {
    case 0: dataSet->First(); break;
    case 1: dataSet->Prior(); break;
    case 2: dataSet->Next(); break;
    case 3: dataSet->Last(); break;
    case 4: dataSet->Insert(); break;
    case 5:
        // The link and the dataset are checked again after the answer, since either may have
        // changed while the question was open; the delete must not hit a dataset the user was not
        // asked about.
        if (!confirm
            || (ui::messageBox(parent, context, question, QStringLiteral("确认"), ui::Buttons::OkCancel, ui::Icon::Question)
                    == ui::IDOK
                && link.Active() && link.DataSet() == dataSet && !ObjectHold::isFreed(dataSet)))
            dataSet->Delete();
        break;
    case 6: dataSet->Edit(); break;
    case 7: postRecord(parent, *dataSet); break;
    case 8: dataSet->Cancel(); break;
    case 9: dataSet->Refresh(); break;
    default: break;
    }
}

void keepFocusUnderNavigator(QWidget *navigator, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter: {
        // Qt's click focus stops at a widget whose focus proxy holds the focus.
        QWidget *focused = QApplication::focusWidget();
        // A navigator that takes the focus itself (a tab stop) is left to take it.
        const bool stands = focused && !(navigator->focusPolicy() & Qt::ClickFocus) && focused != navigator && focused->window() == navigator->window()
                            && !navigator->isAncestorOf(focused) && !focused->isAncestorOf(navigator);
        // The proxy is set only for a control in the same window that is neither inside the
        // navigator nor around it; otherwise one left from an earlier Enter is cleared.
        navigator->setFocusProxy(stands ? focused : nullptr);
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        // Once the pointer is gone or the navigator hidden, it must no longer pass focus on to the
        // old control.
        navigator->setFocusProxy(nullptr);
        break;
    default:
        break;
    }
}

} // namespace qiv::controls
