/*
 * Builds push and tool buttons that carry an object name besides their text, so that code can find
 * them by it; a parent, when given, owns the button.
 */
#include "users/DialogButtons.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace qiv::users {

QPushButton *makeButton(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QToolButton *makeToolButton(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(text);
    b->setAutoRaise(true);
    return b;
}

} // namespace qiv::users
