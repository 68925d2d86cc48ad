/*
 * Keeps one date/time panel shared by use count: each AcquireDateTimePanel needs one
 * ReleaseDateTimePanel, and the release that takes the count from 1 to 0 deletes the panel.
 */
#include "platform/widgets/std/TPopDateTimePanel.h"

#include <QtCore/QPointer>

TPopDateTimePanel::TPopDateTimePanel(QWidget *AOwner)
    : TAdvDateTimePanel(AOwner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The child widgets have focus policies of their own, so refusing the focus on the panel alone
    // is not enough.
    for (QWidget *w : findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);
}

namespace {
QPointer<TPopDateTimePanel> sharedPanel;
int sharedUsers = 0;
} // namespace

TPopDateTimePanel *AcquireDateTimePanel()
{
    if (!sharedPanel)
        sharedPanel = new TPopDateTimePanel(nullptr);
    ++sharedUsers;
    return sharedPanel;
}

void ReleaseDateTimePanel()
{
    if (sharedUsers > 0 && --sharedUsers == 0) {
        delete sharedPanel.data();
        sharedPanel = nullptr;
    }
}
