#pragma once

#include <QtCore/QFlags>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <array>

class QAbstractButton;
class QWidget;
class TDataLink;
class TDataSet;

// The set of navigator buttons as streams and the inspector write it ([nbFirst, nbPrior]): one bit
// per button, in button order (first, prior, next, last, insert, delete, edit, post, cancel,
// refresh).
namespace DBNav {
Q_NAMESPACE
enum TNavigateBit {
    nbFirst = 1 << 0, nbPrior = 1 << 1, nbNext = 1 << 2, nbLast = 1 << 3, nbInsert = 1 << 4,
    nbDelete = 1 << 5, nbEdit = 1 << 6, nbPost = 1 << 7, nbCancel = 1 << 8, nbRefresh = 1 << 9
};
Q_DECLARE_FLAGS(TButtonSet, TNavigateBit)
Q_FLAG_NS(TButtonSet)
} // namespace DBNav
Q_DECLARE_OPERATORS_FOR_FLAGS(DBNav::TButtonSet)

// What the record navigators share: their size and button layout, the buttons' enabled states
// and the action of each button. Buttons are indexed in the order of the set above.
namespace qiv::controls {

constexpr int kNavButtonCount = 10;
constexpr int kNavMinButtonWidth = 20;
constexpr int kNavMinButtonHeight = 18;
constexpr DBNav::TButtonSet kAllNavButtons = DBNav::TButtonSet(0x3FF);
using NavButtons = std::array<QAbstractButton *, kNavButtonCount>;

inline bool navButtonVisible(DBNav::TButtonSet set, int index)
{
    return set.testFlag(DBNav::TNavigateBit(1 << index));
}
// The visible buttons, counted as one when there is none.
int navLayoutCount(DBNav::TButtonSet visible);
// The size a navigator takes: at least the minimum per button and, unless aligned, whole buttons.
QSize navAdjustedSize(QSize size, DBNav::TButtonSet visible, bool aligned);
// Places the visible buttons side by side over the whole size, the spare pixels spread one each
// over the row; hidden buttons go just beyond the right edge.
void layoutNavButtons(const NavButtons &buttons, DBNav::TButtonSet visible, QSize size);
// Enables each button as the dataset's position and state allow; all off when the navigator is
// disabled or the link inactive.
void updateNavButtons(const NavButtons &buttons, const TDataLink &link, bool navigatorEnabled);
// Performs button `index` on the dataset the link shows now; a delete asks `question` first
// (context id `context`) when confirm is set, and a declined question leaves the record. Nothing is
// done when the link has no open dataset, or when a handler freed it: the handlers a navigator
// runs before the step (BeforeAction, OnClick) and the question's wait may free or unlink it.
void performNavAction(QWidget *parent, const TDataLink &link, int index, bool confirm, const QString &context,
                      const QString &question);
// A navigator that takes no focus, nor do its buttons, keeps it where it is when one is clicked: while the
// pointer is over it (an Enter event) the navigator stands in for the focused control of its window,
// so that a container around it that takes the focus by click (the main window's scroll box) does
// not take it. Without it the control left would write its value first and a refused value be
// said again before the button (Cancel) could act. Called from the navigator's event().
void keepFocusUnderNavigator(QWidget *navigator, const QEvent *event);

} // namespace qiv::controls
