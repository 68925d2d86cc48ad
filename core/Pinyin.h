#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QVariant>

// Pinyin initials of Chinese characters and SQL LIKE patterns built from typed pinyin, for looking
// records up by the pinyin of a name. Byte-string texts are GB18030 and are walked by whole
// characters: a trail byte of a two-byte character is never taken for a letter.

// The upper-case first letter of the GB2312 character in the first two bytes, or QChar(0) when it has
// none (symbols, level-2 characters, GBK characters outside GB2312, fewer than two bytes).
QChar GetPinyinInitial(QByteArrayView ansi);

// One entry per two-byte character: its GetPinyinInitial, QChar(0) included so that positions stay
// comparable; one-byte characters (digits, ASCII) and four-byte characters contribute nothing.
QString GetPinyinInitials(const QString &text);

// Per character, from the table "py" of the system database (the database object named
// SysDatabaseName, any case, opened if closed): a found, non-empty Py1 gives its upper-cased first letter (LookupPinyinInitials) or all of it
// upper-cased (LookupPinyin); otherwise a one-byte character is kept and a longer one gives "#".
// The result is a string QVariant. Throws EDatabaseError when the connection or the query fails,
// so a broken database is reported rather than taken for characters without pinyin.
QVariant LookupPinyinInitials(const QString &text);
QVariant LookupPinyin(const QString &text);

// Whether the character, lower-cased if it is an ASCII letter, is one of the one-letter pinyin
// initials (b p m f d t n l g k h j q x r z c s y w) or finals (a o e i u v).
bool IsPinyinInitial(QChar c);
bool IsPinyinFinal(QChar c);

// Whether any one-byte character of the text is a pinyin final.
bool HasPinyinFinal(QByteArrayView text);

// The text with "%" after every one-byte pinyin initial and a "%" at the end unless it already ends
// with one; empty stays empty. "ZGR" gives "Z%G%R%".
QByteArray MakePinyinPattern(QByteArrayView text);

// Typed initials ("zgr") become MakePinyinPattern; a text holding a final is the start of a full
// spelling ("zhang") and only gets a trailing "%" when it lacks one. Empty stays empty.
QByteArray MakeLikePattern(QByteArrayView text);

// Always MakePinyinPattern: the typed text is taken letter by letter as initials.
QByteArray PinyinPattern(QByteArrayView text);
