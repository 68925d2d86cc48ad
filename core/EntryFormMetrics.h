#pragma once

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtCore/QString>

namespace qiv::core {

// Every measure the automatic entry form takes: the row height and editor widths come from the
// parent's font, the caption widths from the captions' text. Tests give fixed numbers.
class EntryFormMetrics
{
public:
    virtual ~EntryFormMetrics() = default;
    // Height of a character cell of the font, ascent plus descent.
    virtual int charHeight() const = 0;
    // Width of the font's widest character.
    virtual int maxCharWidth() const = 0;
    // Height of the system's thin border; the row height grows by several of them.
    virtual int borderHeight() const = 0;
    // Width of a one-line caption.
    virtual int textWidth(const QString &text) const = 0;
};

// The measures of a real font; the border is the one-pixel line of the program's flat look.
class FontEntryFormMetrics : public EntryFormMetrics
{
public:
    explicit FontEntryFormMetrics(const QFont &font) : m_metrics(font) {}
    int charHeight() const override { return m_metrics.height(); }
    int maxCharWidth() const override { return m_metrics.maxWidth(); }
    int borderHeight() const override { return 1; }
    int textWidth(const QString &text) const override { return m_metrics.horizontalAdvance(text); }

private:
    QFontMetrics m_metrics;
};

} // namespace qiv::core
