#pragma once

#include "platform/ui/ProgramLook.h"

#include <QtGui/QFont>

namespace qiv::scripting {

// The script editors' face: the mono member of the program's font family, so that code and CJK
// comments share one look and columns line up.
inline QFont scriptEditorFont()
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei Mono"));
    // QScintilla sizes its styles in points: a pixel-sized face would draw at its smallest.
    font.setPointSize(10);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

// The call-declaration and value hints under the caret line.
inline QFont scriptHintFont()
{
    QFont font = ui::programFont();
    font.setPointSize(11);
    return font;
}

} // namespace qiv::scripting
