#include "users/TUserMaintain.h"

#include "users/TUserDialog.h"

#include "platform/ui/TSeSkinEngine.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QMenuBar>

namespace {

QPointer<TUserDialog> g_dialog;

} // namespace

TUserMaintain::TUserMaintain(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("UserMaintain1"));
}

TUserMaintain::~TUserMaintain() = default;

TUserDialog *TUserMaintain::dialog()
{
    return g_dialog.data();
}

void TUserMaintain::Execute(TSeSkinEngine *skinEngine)
{
    ShowDialog(skinEngine, BeforeShow);
}

void TUserMaintain::ShowDialog(TSeSkinEngine *skinEngine, const std::function<void(TUserDialog *)> &beforeShow)
{
    // One dialog at a time: a second Execute while it is open (from a script, say) shows the same.
    if (g_dialog) {
        g_dialog->raise();
        g_dialog->activateWindow();
        return;
    }
    // Parented to the menu bar's window so it stays above it; freed when it closes.
    auto *dialog = new TUserDialog(m_menu ? m_menu->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    g_dialog = dialog;
    if (dialog->windowTitle() != m_caption)
        dialog->setWindowTitle(m_caption);
    dialog->setSkinEngine(skinEngine);
    dialog->bind(m_menu);
    if (beforeShow) {
        beforeShow(dialog);
        return;
    }
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    dialog->exec();
}
