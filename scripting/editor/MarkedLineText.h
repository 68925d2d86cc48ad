#pragma once

#include <QtCore/QList>

class QsciScintilla;

namespace qiv::scripting {

// The text of a script editor's marked lines (a breakpoint's red line, the paused script's blue
// one) drawn white over the mark, whatever colours the highlighter gives the words elsewhere.
class MarkedLineText
{
public:
    explicit MarkedLineText(QsciScintilla *editor);

    // The lines (0-based) whose text shows white; every other line keeps the highlighter's colours.
    void show(const QList<int> &lines);

private:
    QsciScintilla *m_editor;
    int m_indicator;
};

} // namespace qiv::scripting
