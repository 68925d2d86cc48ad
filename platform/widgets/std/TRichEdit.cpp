/*
 * Adds character formats, paragraph formats, text search and stream conversion to a memo. The
 * attribute objects hold little formatting themselves: reading goes through their format() to the
 * cursor or document, and writing builds a format with the properties to change and hands it to
 * merge(). Loading passes the stream's bytes through a converter, decodes them from the program's
 * code page and sets the lines, and saving takes the opposite path. Both use a fresh converter,
 * separate from the one the edit keeps for defaultConverterObject().
 */
#include "platform/widgets/std/TRichEdit.h"

#include "platform/widgets/vcl/VclColor.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

#include <QtGui/QFontInfo>
#include <QtGui/QScreen>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>

#include <cmath>

namespace {
// Points and pixels at the screen's resolution; 96 dots per inch without a screen.
double dotsPerInch(const QWidget *w) { return w->screen() ? w->screen()->logicalDotsPerInchY() : 96.0; }
} // namespace

// TTextAttributes

TTextAttributes::TTextAttributes(TRichEdit *owner, TAttributeType type) : QObject(owner), m_edit(owner), m_type(type) {}

// For default text the result carries a font but no foreground, which is why Color() falls back to
// the palette.
QTextCharFormat TTextAttributes::format() const
{
    if (m_type == atSelected)
        return m_edit->textCursor().charFormat();
    QTextCharFormat f;
    f.setFont(m_edit->document()->defaultFont());
    return f;
}

// For the selection, or the text typed next when nothing is selected, the edit merges the format
// itself. Default text is split instead: its font goes to the document's default font and its
// colour to the edit's palette, as a font cannot hold a colour.
void TTextAttributes::merge(const QTextCharFormat &f)
{
    if (m_type == atSelected) {
        m_edit->mergeCurrentCharFormat(f);
        return;
    }
    QFont font = m_edit->document()->defaultFont();
    // resolve() keeps what f sets and fills the rest from the present default font, so a format
    // with just a size leaves family and weight alone.
    font = f.font().resolve(font);
    m_edit->document()->setDefaultFont(font);
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        QPalette p = m_edit->palette();
        p.setColor(QPalette::Text, f.foreground().color());
        m_edit->setPalette(p);
    }
}

int TTextAttributes::Color() const
{
    const QTextCharFormat f = format();
    const QColor c = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : m_edit->palette().color(QPalette::Text);
    return qiv::controls::tColorFromColor(c);
}

void TTextAttributes::SetColor(int value)
{
    QTextCharFormat f;
    f.setForeground(qiv::controls::colorFromTColor(value));
    merge(f);
}

void TTextAttributes::SetName(const QString &value)
{
    QTextCharFormat f;
    f.setFontFamilies({value});
    merge(f);
}

TTextAttributes::TFontPitch TTextAttributes::Pitch() const
{
    const QFont font = format().font();
    // A font without a style hint reads as default pitch. Otherwise QFontInfo answers for the font
    // the system really matched, which may differ from the one asked for.
    if (font.styleHint() == QFont::AnyStyle)
        return fpDefault;
    return QFontInfo(font).fixedPitch() ? fpFixed : fpVariable;
}

void TTextAttributes::SetPitch(TFontPitch value)
{
    QTextCharFormat f;
    QFont font = format().font();
    font.setFixedPitch(value == fpFixed);
    font.setStyleHint(value == fpFixed ? QFont::Monospace : QFont::AnyStyle);
    // Copies just the properties the present font sets explicitly, so that unset ones do not
    // overwrite anything in the merge.
    f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    f.setFontFixedPitch(value == fpFixed);
    merge(f);
}

// Protected text is only remembered: the edit has no per-character write protection.
void TTextAttributes::SetProtected(bool value) { m_protected = value; }

// A font set in pixels has a point size of -1, so its size is worked out from the pixels: 16
// pixels at 96 dots per inch give 16 * 72 / 96 = 12 points.
int TTextAttributes::Size() const
{
    const QFont font = format().font();
    return font.pointSizeF() > 0 ? int(std::lround(font.pointSizeF())) : int(std::lround(font.pixelSize() * 72.0 / dotsPerInch(m_edit)));
}

void TTextAttributes::SetSize(int value)
{
    QTextCharFormat f;
    // QFont accepts only sizes above zero, so zero and negative values become 1 point.
    f.setFontPointSize(std::max(1, value));
    merge(f);
}

// Works from the rounded point size: 10 points at 96 dots per inch are 13.33, so 13 pixels.
int TTextAttributes::Height() const { return int(std::lround(Size() * dotsPerInch(m_edit) / 72.0)); }

// The sign is dropped and the result is a whole number of points: -13 at 96 dots per inch is 9.75,
// stored as 10 points.
void TTextAttributes::SetHeight(int value) { SetSize(int(std::lround(std::abs(value) * 72.0 / dotsPerInch(m_edit)))); }

std::uint32_t TTextAttributes::Style() const
{
    const QTextCharFormat f = format();
    const QFont font = f.font();
    return (font.bold() ? 1u : 0u) | (font.italic() ? 2u : 0u) | (font.underline() ? 4u : 0u) | (font.strikeOut() ? 8u : 0u);
}

// Writes all four styles each time, so a clear bit switches its style off. Bits 5 give bold and
// underline and remove italic and strikeout.
void TTextAttributes::SetStyle(std::uint32_t bits)
{
    QTextCharFormat f;
    f.setFontWeight(bits & 1u ? QFont::Bold : QFont::Normal);
    f.setFontItalic(bits & 2u);
    f.setFontUnderline(bits & 4u);
    f.setFontStrikeOut(bits & 8u);
    merge(f);
}

// Starts with every bit set and clears one whenever a character differs from the first selected
// one. Without a selection, and for default text, there is nothing to compare and all bits are
// returned. The highest bit is never cleared, as protection is not kept per character.
std::uint32_t TTextAttributes::ConsistentAttributes() const
{
    // caBold, caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline, caProtected
    constexpr std::uint32_t all = 0xFF;
    QTextCursor cur = m_edit->textCursor();
    if (m_type != atSelected || !cur.hasSelection())
        return all;
    const int from = cur.selectionStart(), to = cur.selectionEnd();
    QTextCursor probe(m_edit->document());
    // charFormat() describes the character before the cursor, so the first selected one is read
    // from one position further on. A selection from 3 to 6 is probed at 4, 5 and 6.
    probe.setPosition(from + 1);
    const QTextCharFormat first = probe.charFormat();
    std::uint32_t same = all;
    for (int pos = from + 2; pos <= to; ++pos) {
        probe.setPosition(pos);
        const QTextCharFormat f = probe.charFormat();
        if (f.font().bold() != first.font().bold())
            same &= ~1u;
        if (f.foreground() != first.foreground())
            same &= ~2u;
        if (f.font().family() != first.font().family())
            same &= ~4u;
        if (f.font().italic() != first.font().italic())
            same &= ~8u;
        if (f.font().pointSizeF() != first.font().pointSizeF())
            same &= ~16u;
        if (f.font().strikeOut() != first.font().strikeOut())
            same &= ~32u;
        if (f.font().underline() != first.font().underline())
            same &= ~64u;
    }
    return same;
}

void TTextAttributes::Assign(TTextAttributes *source)
{
    if (!source || source == this)
        return;
    QTextCharFormat f;
    f.setFont(source->format().font());
    // Color() also answers for text without a foreground of its own, so the target receives an
    // explicit colour even where the source showed the palette's.
    f.setForeground(qiv::controls::colorFromTColor(source->Color()));
    merge(f);
    m_charset = source->m_charset;
}

// TParaAttributes

TParaAttributes::TParaAttributes(TRichEdit *owner) : QObject(owner), m_edit(owner) {}

// Reads the one paragraph that holds the cursor's position, even when the selection spans several.
QTextBlockFormat TParaAttributes::format() const { return m_edit->textCursor().blockFormat(); }

// textCursor() returns a copy, but the copy edits the same document. All paragraphs the selection
// touches are changed, and properties absent from f stay.
void TParaAttributes::merge(const QTextBlockFormat &f) { m_edit->textCursor().mergeBlockFormat(f); }

int TParaAttributes::FirstIndent() const { return int(format().textIndent()); }
// Like the other indent setters, it fills an empty format with its single property, so the merge
// leaves the other indents and the tabs alone.
void TParaAttributes::SetFirstIndent(int value)
{
    QTextBlockFormat f;
    f.setTextIndent(value);
    merge(f);
}
int TParaAttributes::LeftIndent() const { return int(format().leftMargin()); }
void TParaAttributes::SetLeftIndent(int value)
{
    QTextBlockFormat f;
    f.setLeftMargin(value);
    merge(f);
}
int TParaAttributes::RightIndent() const { return int(format().rightMargin()); }
void TParaAttributes::SetRightIndent(int value)
{
    QTextBlockFormat f;
    f.setRightMargin(value);
    merge(f);
}
TParaAttributes::TNumberingStyle TParaAttributes::Numbering() const
{
    // Either a block marker or membership of a list counts as a bullet.
    return format().marker() == QTextBlockFormat::MarkerType::NoMarker && !m_edit->textCursor().currentList() ? nsNone : nsBullet;
}
void TParaAttributes::SetNumbering(TNumberingStyle value)
{
    QTextCursor cur = m_edit->textCursor();
    if (value == nsBullet) {
        // A paragraph already in a list stays in it, whatever that list's style.
        if (!cur.currentList())
            cur.createList(QTextListFormat::ListDisc);
    } else if (QTextList *list = cur.currentList()) {
        // Removal comes before blockFormat() is read: a format read earlier would still name the
        // list, and setting it would put the paragraph back. QTextList also adds its own indent to
        // a block it removes, hence the reset to 0.
        list->remove(cur.block());
        QTextBlockFormat f = cur.blockFormat();
        f.setIndent(0);
        cur.setBlockFormat(f);
    }
}
int TParaAttributes::Tab(int index) const
{
    const QList<QTextOption::Tab> tabs = format().tabPositions();
    if (index < 0 || index >= tabs.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return int(tabs[index].position);
}
// Tab stops are stored as one list, so the present ones are read, changed and written back whole.
// Index 31 is the highest allowed. Gaps are filled with left tabs at 0: with one tab present,
// setting index 3 to 200 adds indexes 1 and 2 at 0.
void TParaAttributes::SetTab(int value, int index)
{
    QList<QTextOption::Tab> tabs = format().tabPositions();
    if (index < 0 || index > 31)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    while (tabs.size() <= index)
        tabs << QTextOption::Tab(0, QTextOption::LeftTab);
    tabs[index].position = value;
    QTextBlockFormat f;
    f.setTabPositions(tabs);
    merge(f);
}
int TParaAttributes::TabCount() const { return int(format().tabPositions().size()); }
void TParaAttributes::SetTabCount(int value)
{
    QList<QTextOption::Tab> tabs = format().tabPositions();
    // Shrinking drops the last tabs and growing appends default ones; the count is held within 0
    // to 32.
    tabs.resize(std::clamp(value, 0, 32));
    QTextBlockFormat f;
    f.setTabPositions(tabs);
    merge(f);
}
void TParaAttributes::Assign(TParaAttributes *source)
{
    if (!source || source == this)
        return;
    // Only properties the source paragraph sets are carried over; others keep their value here.
    merge(source->format());
}

// TRichEdit

TRichEdit::TRichEdit(QWidget *parent)
    : TMemo(parent), m_defaultConverter(&TConversion::staticMetaObject),
      m_defAttributes(new TTextAttributes(this, TTextAttributes::atDefaultText)),
      m_selAttributes(new TTextAttributes(this, TTextAttributes::atSelected)), m_paragraph(new TParaAttributes(this))
{
}

void TRichEdit::SetDefaultConverter(const QMetaObject *value)
{
    // Null and classes not derived from TConversion select TConversion, so the member is never
    // null.
    m_defaultConverter = value && value->inherits(&TConversion::staticMetaObject) ? value : &TConversion::staticMetaObject;
}

TConversion *TRichEdit::defaultConverterObject()
{
    // The held converter is reused while its class is the one set. After a change of class the
    // next call deletes it, so callers should not keep the pointer across SetDefaultConverter().
    if (!m_converterObject || m_converterObject->metaObject() != m_defaultConverter) {
        delete m_converterObject.data();
        m_converterObject = makeConverter().release();
        m_converterObject->setParent(this);
    }
    return m_converterObject;
}

// A converter class the program cannot make (no invokable constructor) passes the bytes on as
// they stand.
std::unique_ptr<TConversion> TRichEdit::makeConverter() const
{
    // Created without a parent, so the unique_ptr is its sole owner. newInstance() gives null when
    // no constructor fits, and the cast below passes null on.
    std::unique_ptr<QObject> made(m_defaultConverter->newInstance(Q_ARG(QObject *, nullptr)));
    if (auto *converter = qobject_cast<TConversion *>(made.get())) {
        // Ownership is given up only after the cast succeeded; an object of another class is
        // deleted by made.
        made.release();
        return std::unique_ptr<TConversion>(converter);
    }
    return std::make_unique<TConversion>();
}

void TRichEdit::LoadFromStream(TStream &stream)
{
    const std::unique_ptr<TConversion> converter = makeConverter();
    QByteArray bytes;
    QByteArray chunk(4096, '\0');
    // A result of zero or less ends the reading. The count is capped at the buffer's size, so a
    // converter reporting more cannot make append() read past it.
    for (int n; (n = converter->ConvertReadStream(&stream, chunk.data(), int(chunk.size()))) > 0;)
        bytes.append(chunk.constData(), std::min<qsizetype>(n, chunk.size()));
    TStringList lines;
    // Decoding waits until all bytes are there, so a multi-byte character split between two chunks
    // stays whole.
    lines.SetText(qiv::text::fromAnsi(bytes));
    setLines(lines.toStringList());
}

void TRichEdit::SaveToStream(TStream &stream)
{
    TStringList lines;
    for (const QString &line : this->lines())
        lines.Add(line);
    const QByteArray bytes = qiv::text::toAnsi(lines.Text());
    const std::unique_ptr<TConversion> converter = makeConverter();
    // Advances by what the converter reports, so a partly taken chunk is continued from where it
    // stopped. With full writes, 10000 bytes go out as 4096, 4096 and 1808.
    for (qsizetype at = 0; at < bytes.size();) {
        const int n = converter->ConvertWriteStream(&stream, bytes.constData() + at, int(std::min<qsizetype>(4096, bytes.size() - at)));
        // Without progress the loop would never end, so zero counts as a failure too.
        if (n <= 0)
            throw EWriteError(QStringLiteral("Stream write error"));
        at += n;
    }
}

int TRichEdit::FindText(const QString &searchStr, int startPos, int length, std::uint32_t options) const
{
    if (searchStr.isEmpty())
        return -1;
    QTextDocument::FindFlags flags;
    if (options & 1u)
        flags |= QTextDocument::FindWholeWords;
    if (options & 2u)
        flags |= QTextDocument::FindCaseSensitively;
    // One search is enough: if the first match ends beyond the range, so does any later one.
    const QTextCursor found = document()->find(searchStr, std::max(0, startPos), flags);
    if (found.isNull())
        return -1;
    // The whole match must fit: from 10 with length 5, a match over 12 to 15 counts and one over
    // 12 to 16 does not. A negative length searches to the end of the text.
    const int end = length < 0 ? INT_MAX : startPos + length;
    return found.selectionEnd() <= end ? found.selectionStart() : -1;
}
