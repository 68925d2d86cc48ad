#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Colours are TColor values: red in the low byte, then green, then blue.
using TColor = int;
constexpr TColor clNoneColor = 0x1FFFFFFF;
constexpr TColor clDefaultColor = 0x20000000;

// The names of the installed fonts, sorted, each once (as fontFamilyName gives it).
QStringList FontList();
// A font's family as the user knows it: the font system names a family that several foundries
// make "C059 [UKWN]"; the foundry is left out.
QString fontFamilyName(const QString &family);
// "#" and red, green and blue as two upper-case hexadecimal digits each; the fourth byte is dropped.
QString ColorToHtml(TColor Colour);
// The inverse of ColorToHtml: the first character is skipped and the next six read as the
// hexadecimal pairs red, green and blue; a character that is no hexadecimal digit counts as 0, and
// missing characters too. A text shorter than 2 characters gives 0.
TColor HtmlToColor(const QString &Text);
