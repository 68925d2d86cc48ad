/*
 * Builds the popup's commands as menu actions that work on the stage when clicked. Moves and
 * restacking share one loop over the stage's targets, which ends with a single UpdateControl,
 * while delete is left to the stage's own Delete.
 */
#include "designer/stage/DesignPopup.h"

#include "designer/stage/TDsnStage.h"

#include "platform/ui/Guarded.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

#include <functional>

namespace qiv::designer {

namespace {

void forEachTarget(TDsnStage *stage, const std::function<void(QWidget *)> &action)
{
    // The count is read again on each pass, and a null target is skipped.
    for (int i = 0; i < stage->TargetsCount(); ++i) {
        if (QWidget *control = stage->Targets(i))
            action(control);
    }
    stage->UpdateControl();
}

} // namespace

void fillDesignPopup(QMenu *Menu, TDsnStage *Stage)
{
    // The actions hold a guarded pointer, since the menu may outlive the stage: a click after the
    // stage is gone does nothing.
    const QPointer<TDsnStage> stage(Stage);
    auto add = [Menu, stage](const char *caption, std::function<void(TDsnStage *)> action) {
        QAction *item = Menu->addAction(QString::fromLatin1(caption));
        QObject::connect(item, &QAction::triggered, Menu, [stage, action] {
            if (stage)
                qiv::ui::guarded(stage, [&] { action(stage); });
        });
    };
    auto moveBy = [](int dx, int dy) {
        return [dx, dy](TDsnStage *s) { forEachTarget(s, [dx, dy](QWidget *c) { c->move(c->pos() + QPoint(dx, dy)); }); };
    };
    add("up", moveBy(0, -2));
    add("down", moveBy(0, 2));
    add("left", moveBy(-2, 0));
    add("right", moveBy(2, 0));
    Menu->addSeparator();
    add("delete", [](TDsnStage *s) { s->Delete(); });
    add("send to back", [](TDsnStage *s) { forEachTarget(s, [](QWidget *c) { c->lower(); }); });
    add("bring to front", [](TDsnStage *s) { forEachTarget(s, [](QWidget *c) { c->raise(); }); });
}

} // namespace qiv::designer
