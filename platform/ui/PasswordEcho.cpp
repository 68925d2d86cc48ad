/*
 * Masks a line edit's text with asterisks, character code 42, ignoring a null edit.
 */
#include "platform/ui/PasswordEcho.h"

#include <QtWidgets/QLineEdit>

namespace qiv::ui {

void echoAsStars(QLineEdit *edit)
{
    if (!edit)
        return;
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

} // namespace qiv::ui
