/*
 * Reads and writes typed values in sectioned key=value files. The typed methods of the base class
 * convert to and from text and go through the virtual ReadString and WriteString, so both
 * subclasses share them. IniFileObject forwards to its TIniFile, while MemIniFileObject works on
 * an ordered vector of sections that its constructor fills through load and SetStrings. Its
 * changes stay in memory until UpdateFile turns them back into lines with GetStrings.
 */
#include "platform/vcl/IniFileObjects.h"

#include "platform/text/Codec.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/Exception.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/RegularFile.h"
#include "platform/vcl/TDateTime.h"

namespace qiv::vcl {

namespace {
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Both halves of the moment are handed over and the mask alone decides which of them appear in the
// text.
QString dateText(double value, const char *format)
{
    const QDateTime at = fromTDateTime(value);
    return text::formatDateTime(QString::fromLatin1(format), at.date(), at.time());
}
} // namespace

bool CustomIniFileObject::SectionExists(const QString &Section) const
{
    // A section counts when it has at least one key, as the VCL decides it.
    return !ReadSection(Section).isEmpty();
}

bool CustomIniFileObject::ValueExists(const QString &Section, const QString &Ident) const
{
    // Compares key names and not values, so a key stored with an empty value still exists.
    for (const QString &key : ReadSection(Section))
        if (sameName(key, Ident))
            return true;
    return false;
}

int CustomIniFileObject::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    // A missing key reads as empty text, which fails to parse and so ends in Default. "$1F" and
    // "0x1F" both give 31; a number outside the range of int, such as "$FFFFFFFF", also gives
    // Default.
    QString s = ReadString(Section, Ident, QString()).trimmed();
    bool ok = false;
    int value = 0;
    if (s.startsWith(QLatin1Char('$')))
        value = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = s.mid(2).toInt(&ok, 16);
    else
        value = s.toInt(&ok, 10);
    return ok ? value : Default;
}

void CustomIniFileObject::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

bool CustomIniFileObject::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    // Any integer but 0 counts as true, so "2" and "-1" do too, while a word such as "true" is no
    // integer and gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void CustomIniFileObject::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double CustomIniFileObject::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    bool ok = false;
    const double value = ReadString(Section, Ident, QString()).trimmed().toDouble(&ok);
    return ok ? value : Default;
}

void CustomIniFileObject::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, text::floatToText(Value, text::FloatFormat::General, 15, 0));
}

double CustomIniFileObject::ReadDate(const QString &Section, const QString &Ident, double Default) const
{
    const auto parsed = text::parseDateTime(ReadString(Section, Ident, QString()).trimmed());
    if (!parsed || !parsed->date.isValid())
        return Default;
    // A time in the text is dropped, since only the start of the day is converted.
    return toTDateTime(parsed->date.startOfDay());
}

double CustomIniFileObject::ReadDateTime(const QString &Section, const QString &Ident, double Default) const
{
    const auto parsed = text::parseDateTime(ReadString(Section, Ident, QString()).trimmed());
    // Either half is enough: a date alone means midnight, and a time alone falls on day zero, so
    // that 18:00 gives 0.75.
    if (!parsed || (!parsed->date.isValid() && !parsed->time.isValid()))
        return Default;
    const QDate date = parsed->date.isValid() ? parsed->date : QDate(1899, 12, 30);
    return toTDateTime(QDateTime(date, parsed->time.isValid() ? parsed->time : QTime(0, 0)));
}

double CustomIniFileObject::ReadTime(const QString &Section, const QString &Ident, double Default) const
{
    const auto parsed = text::parseDateTime(ReadString(Section, Ident, QString()).trimmed());
    if (!parsed || !parsed->time.isValid())
        return Default;
    // Day zero leaves only the fraction: 06:00 gives 0.25, whatever date the text also holds.
    return toTDateTime(QDateTime(QDate(1899, 12, 30), parsed->time));
}

void CustomIniFileObject::WriteDate(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, dateText(Value, "ddddd"));
}

void CustomIniFileObject::WriteDateTime(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, dateText(Value, "ddddd tt"));
}

void CustomIniFileObject::WriteTime(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, dateText(Value, "tt"));
}

// IniFileObject

IniFileObject::IniFileObject(const QString &FileName, QObject *parent)
    : CustomIniFileObject(FileName, parent), m_file(FileName)
{
}

QString IniFileObject::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    return m_file.ReadString(Section, Ident, Default);
}

void IniFileObject::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    m_file.WriteString(Section, Ident, Value);
}

QStringList IniFileObject::ReadSection(const QString &Section) const { return m_file.ReadSection(Section); }
QStringList IniFileObject::ReadSections() const { return m_file.ReadSections(); }
QStringList IniFileObject::ReadSectionValues(const QString &Section) const { return m_file.ReadSectionValues(Section); }
void IniFileObject::EraseSection(const QString &Section) { m_file.EraseSection(Section); }
void IniFileObject::DeleteKey(const QString &Section, const QString &Ident) { m_file.DeleteKey(Section, Ident); }

// MemIniFileObject

MemIniFileObject::MemIniFileObject(const QString &FileName, QObject *parent) : CustomIniFileObject(FileName, parent)
{
    load();
}

void MemIniFileObject::load()
{
    // Cleared before reading, so a failed read leaves no sections of the previous file behind.
    m_sections.clear();
    // Only a plain file (never a FIFO or a device a script names); one that cannot be read is empty.
    const std::optional<QByteArray> bytes = text::readRegularFile(m_fileName, text::kIniFileLimit);
    if (!bytes)
        return;
    QString content = text::fromAnsiKeepingBytes(*bytes);
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    SetStrings(content.split(QLatin1Char('\n')));
}

const MemIniFileObject::Section *MemIniFileObject::find(const QString &name) const
{
    for (const Section &s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

MemIniFileObject::Section *MemIniFileObject::find(const QString &name)
{
    // std::as_const picks the const overload; without it this would call itself for ever. Casting
    // const away is sound because this object is not const here.
    return const_cast<Section *>(std::as_const(*this).find(name));
}

QString MemIniFileObject::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    if (const auto *s = find(Section))
        for (const auto &[key, value] : s->values)
            if (sameName(key, Ident))
                return value;
    return Default;
}

void MemIniFileObject::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    // The pointer goes into m_sections, where an insertion may move the elements, so for a new
    // section it is taken only after push_back.
    auto *s = find(Section);
    if (!s) {
        m_sections.push_back({Section, {}});
        s = &m_sections.back();
    }
    for (auto &[key, value] : s->values)
        if (sameName(key, Ident)) {
            // Replaced in place: the key keeps its position and its original spelling. Of
            // duplicate keys the first changes, which is the one ReadString returns.
            value = Value;
            return;
        }
    s->values.emplace_back(Ident, Value);
}

QStringList MemIniFileObject::ReadSection(const QString &Section) const
{
    QStringList keys;
    if (const auto *s = find(Section))
        for (const auto &kv : s->values)
            keys << kv.first;
    return keys;
}

QStringList MemIniFileObject::ReadSections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

QStringList MemIniFileObject::ReadSectionValues(const QString &Section) const
{
    QStringList lines;
    if (const auto *s = find(Section))
        for (const auto &[key, value] : s->values)
            lines << key + QLatin1Char('=') + value;
    return lines;
}

void MemIniFileObject::EraseSection(const QString &Section)
{
    // The parameter Section hides the type of that name, so the lambda has to say struct Section.
    std::erase_if(m_sections, [&](const struct Section &s) { return sameName(s.name, Section); });
}

void MemIniFileObject::DeleteKey(const QString &Section, const QString &Ident)
{
    // Removes every duplicate of the key, as one left over would show up in the next read. A
    // section emptied this way stays in ReadSections, although SectionExists then denies it.
    if (auto *s = find(Section))
        std::erase_if(s->values, [&](const auto &kv) { return sameName(kv.first, Ident); });
}

QStringList MemIniFileObject::GetStrings() const
{
    QStringList lines;
    for (const Section &s : m_sections) {
        lines << QLatin1Char('[') + s.name + QLatin1Char(']');
        for (const auto &[key, value] : s.values)
            lines << key + QLatin1Char('=') + value;
        // The blank line separates sections and also ends the last line once UpdateFile joins
        // them: "[A]", "x=1", "" becomes "[A]", CR LF, "x=1", CR LF. SetStrings skips blank lines,
        // so they do not pile up.
        lines << QString();
    }
    return lines;
}

void MemIniFileObject::SetStrings(const QStringList &Lines)
{
    m_sections.clear();
    Section *current = nullptr;
    for (const QString &raw : Lines) {
        const QString line = raw.trimmed();
        // Comments are not kept, so a file written back by UpdateFile no longer has them.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = find(name);
            // A header seen before continues its earlier section, and the keys of both places end
            // up in one. After push_back the pointer is taken afresh, as the vector may have
            // moved.
            if (!current) {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        // Lines before the first header belong to no section and are dropped.
        if (!current)
            continue;
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // Only the first equals sign splits: "a = b=c" gives key "a" and value "b=c". A line
        // without one becomes a key with an empty value, which GetStrings writes as "key=".
        const QString key = eq < 0 ? line : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        // Appended without looking for the key, so duplicates survive a load and a save; reading
        // finds the first.
        current->values.emplace_back(key, value);
    }
}

void MemIniFileObject::Rename(const QString &FileName, bool Reload)
{
    // Without Reload the sections in memory stay and the next UpdateFile writes them under the new
    // name; with it, they are replaced by what that file holds.
    m_fileName = FileName;
    if (Reload)
        load();
}

void MemIniFileObject::UpdateFile()
{
    // Whole or not at all, never through a link nor into a file with a second name.
    QString reason;
    if (text::saveWholeFile(m_fileName, text::toAnsiKeepingBytes(GetStrings().join(QLatin1String("\r\n"))), true, &reason)
        == text::NewFile::Failed)
        throw EIniFileException(QStringLiteral("无法写入INI文件 %1：%2").arg(m_fileName, reason));
}

} // namespace qiv::vcl
