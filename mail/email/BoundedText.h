#pragma once

#include <QtCore/QString>

// What a text box of the mail windows lays out of a message body at once. A text box lays each
// line out whole, and a body can be one line of millions of characters (an HTML part of nothing
// but "&" becomes one): laid out whole it held the window for a minute. The text shown has its
// long lines broken and, unless the whole is asked for, ends after a bounded length.
struct BoundedText
{
    QString Text;
    // Something of the body was left out: the whole is one click away.
    bool Cut = false;
    // Lines were broken: the text shown is not the body as it stands.
    bool Broken = false;
};

inline constexpr qsizetype kLongestShownLine = 1000;
inline constexpr qsizetype kMostShownChars = 100000;

// The body as shown: lines longer than kLongestShownLine broken into pieces of that length, and
// with whole false no more than kMostShownChars characters (then Cut).
BoundedText boundedText(const QString &body, bool whole = false);

// The caption of the button under a cut body: how much of it shows, and that a click shows all.
QString wholeTextCaption(qsizetype bodySize);
