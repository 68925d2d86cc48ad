#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

// Names that look like others. A name that holds a character nobody sees shows exactly as another
// one: a format character (Unicode category Cf: the zero-width space U+200B, the direction marks
// U+200E, U+200F and U+061C, the byte order mark U+FEFF, ...), any other of Unicode's default
// ignorable code points (the variation selectors U+FE0F and U+E0100, the combining grapheme joiner
// U+034F, the Mongolian U+180B, the Khmer U+17B4, ...) or a letter that draws nothing (the Hangul
// fillers U+3164, U+115F, U+1160, U+FFA0, the braille blank U+2800, the object replacement
// character U+FFFC). Table, column, person and node names refuse them, and control characters
// and line breaks too. Names that differ only in width, letter case or in letters of other scripts
// drawn alike ("ｗａｎｇ", "Wang", "wang", "wаng" with a Cyrillic "а") are one name where a name
// must be unique.
namespace qiv::text {

// The first character of name that shows nothing, as its code point; nothing when there is none.
std::optional<char32_t> invisibleCharacter(QStringView name);

// Why name cannot be taken: it holds a control character, a line break or a character that
// shows nothing. In the words shown to the user, which name the character's code point, never the
// name; empty when it can be taken. what says which name it is ("表名", "用户名称", "节点名称").
QString invisibleCharacterProblem(const QString &what, QStringView name);

// Why name cannot be stored as the name of something a list shows: it is empty (or only spaces),
// longer than its column's maxLength characters (0: no limit), or it cannot be taken
// (invisibleCharacterProblem). Empty when it can be stored.
QString storedNameProblem(const QString &what, QStringView name, int maxLength = 0);

// name without its control characters, line breaks and characters that show nothing.
QString visibleCharacters(QStringView name);

// The form in which two names that look alike are equal: without invisible characters,
// compatibility composed (NFKC: full-width letters become ASCII), case folded and reduced to
// ICU's confusable skeleton (a Cyrillic "а" becomes a Latin "a").
QString lookAlikeKey(const QString &name);

} // namespace qiv::text
