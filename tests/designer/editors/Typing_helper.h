#pragma once

#include <QtCore/QCoreApplication>
#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QWidget>

namespace qiv::test {

// Types text as an input method commits it: the way Chinese reaches an edit.
inline void imeType(QWidget *edit, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(edit, &event);
}

} // namespace qiv::test
