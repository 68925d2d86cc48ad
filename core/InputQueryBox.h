#pragma once

#include <QtCore/QString>

// A small modal input dialog with chosen button captions, centred on the screen. True and the
// entered text in value when OK was pressed; false and value unchanged when it was cancelled.
// Empty button captions mean "确定" and "取消". Typing stops at 255 characters, but a longer value
// given in is kept whole.
bool InputQueryBox(const QString &caption, const QString &prompt, const QString &okCaption, QString &value,
                   const QString &cancelCaption);
