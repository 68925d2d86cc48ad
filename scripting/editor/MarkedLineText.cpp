/*
 * Draws marked lines' text through one indicator, allocated at construction; each show clears it
 * from the whole text before filling the lines given.
 */
#include "scripting/editor/MarkedLineText.h"

#include <Qsci/qsciscintilla.h>

namespace qiv::scripting {

MarkedLineText::MarkedLineText(QsciScintilla *editor)
    : m_editor(editor), m_indicator(editor->indicatorDefine(QsciScintilla::TextColorIndicator))
{
    editor->setIndicatorForegroundColor(Qt::white, m_indicator);
}

void MarkedLineText::show(const QList<int> &lines)
{
    const int count = m_editor->lines();
    if (count > 0)
        m_editor->clearIndicatorRange(0, 0, count - 1, m_editor->lineLength(count - 1), m_indicator);
    for (int line : lines) {
        // Numbers outside the text are skipped, so a list older than the text is accepted.
        if (line >= 0 && line < count)
            m_editor->fillIndicatorRange(line, 0, line, m_editor->lineLength(line), m_indicator);
    }
}

} // namespace qiv::scripting
