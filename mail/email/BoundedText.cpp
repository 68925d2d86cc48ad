/*
 * Copies the body in one pass, counting the length of the current line and adding a break where it
 * grows too long.
 */
#include "mail/email/BoundedText.h"

#include <QtCore/QLocale>

#include <algorithm>

BoundedText boundedText(const QString &body, bool whole)
{
    BoundedText shown;
    const qsizetype most = whole ? body.size() : std::min(body.size(), kMostShownChars);
    shown.Cut = most < body.size();
    // Room for one added break per kLongestShownLine characters.
    shown.Text.reserve(most + most / kLongestShownLine + 1);
    // A line of 2500 characters comes out as pieces of 1000, 1000 and 500; the body's own line
    // breaks start the count again.
    qsizetype lineLength = 0;
    for (qsizetype i = 0; i < most; ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('\n')) {
            lineLength = 0;
        } else if (lineLength >= kLongestShownLine && !c.isLowSurrogate()) {
            // Never between the halves of a surrogate pair.
            shown.Text += QLatin1Char('\n');
            shown.Broken = true;
            lineLength = 0;
        }
        shown.Text += c;
        if (c != QLatin1Char('\n'))
            ++lineLength;
    }
    return shown;
}

QString wholeTextCaption(qsizetype bodySize)
{
    const QLocale locale;
    return QStringLiteral("正文很长，只显示了前 %1 个字符。显示全部（共 %2 个字符）")
        .arg(locale.toString(std::min(bodySize, kMostShownChars)), locale.toString(bodySize));
}
