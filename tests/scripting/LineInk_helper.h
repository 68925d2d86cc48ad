#pragma once

#include <Qsci/qsciscintilla.h>

#include <QtGui/QImage>

namespace qiv::test {

// How a script editor draws the text of one line: the pixels that are yellow and those that are
// white, between the line's first and last character.
struct LineInk
{
    int yellow = 0;
    int white = 0;
};

inline LineInk lineInk(QsciScintilla *editor, int line)
{
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    const int left = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, start));
    const int right = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, end));
    const int top = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, start));
    const int height = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    const QImage image = editor->viewport()->grab(QRect(left, top, right - left, height)).toImage();
    LineInk ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() < 100)
                ++ink.yellow;
            else if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++ink.white;
        }
    }
    return ink;
}

} // namespace qiv::test
