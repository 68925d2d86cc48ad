#include "platform/text/TIniFile.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

TIniFile::Line TIniFile::parseLine(const QString &text)
{
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        line.kind = Line::Section;
        line.section = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return line;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    line.kind = Line::Key;
    line.key = t.left(eq).trimmed();
    QString v = t.mid(eq + 1).trimmed();
    // Like the platform's profile reader: one pair of surrounding quotes is dropped.
    if (v.size() >= 2 && ((v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"'))
                          || (v.front() == QLatin1Char('\'') && v.back() == QLatin1Char('\''))))
        v = v.mid(1, v.size() - 2);
    line.value = v;
    return line;
}

void TIniFile::refresh() const
{
    // Read afresh every time: another object or program may have written the file a moment ago,
    // faster than its time stamp can tell, and INI files are small.
    m_lines.clear();
    if (!QFileInfo::exists(m_fileName))
        return;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return; // an unreadable file reads as empty, as the platform's does
    const QString text = qiv::text::fromAnsiKeepingBytes(f.readAll());
    m_eol = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n')) ? QStringLiteral("\r\n")
                                                                                      : QStringLiteral("\n");
    QStringList rows = text.split(QLatin1Char('\n'));
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast();
    m_lines.reserve(rows.size());
    for (QString &row : rows) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        m_lines.push_back(parseLine(row));
    }
}

void TIniFile::save()
{
    QString text;
    for (const Line &line : m_lines) {
        text += line.text;
        text += m_eol;
    }
    // Written whole through a temporary file, so a failed write never leaves half a file behind.
    // An existing file keeps its mode (one shared by a group stays so); a new one is its owner's
    // alone, whatever the umask: settings hold credentials and paths to the data.
    const bool isNew = !QFileInfo::exists(m_fileName);
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly) || (isNew && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        || f.write(qiv::text::toAnsiKeepingBytes(text)) < 0 || !f.commit())
        throw EIniFileException(QStringLiteral("无法写入INI文件 %1").arg(m_fileName));
}

std::pair<qsizetype, qsizetype> TIniFile::sectionRange(const QString &section) const
{
    const qsizetype n = qsizetype(m_lines.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (m_lines[i].kind != Line::Section || m_lines[i].section.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype end = i + 1;
        while (end < n && m_lines[end].kind != Line::Section)
            ++end;
        return {i, end};
    }
    return {-1, -1};
}

qsizetype TIniFile::findKey(const QString &section, const QString &ident) const
{
    const auto [first, last] = sectionRange(section);
    for (qsizetype i = first + 1; first >= 0 && i < last; ++i)
        if (m_lines[i].kind == Line::Key && m_lines[i].key.compare(ident, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    refresh();
    const qsizetype i = findKey(section, ident);
    return i < 0 ? defaultValue : m_lines[i].value;
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    const QString s = ReadString(section, ident, QString()).trimmed();
    if (s.isEmpty())
        return defaultValue;
    bool ok = false;
    int v = 0;
    if (s.startsWith(QLatin1Char('$')))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else
        v = s.toInt(&ok, 10);
    return ok ? v : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    const QString s = ReadString(section, ident, QString()).trimmed();
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    refresh();
    const QString text = ident + QLatin1Char('=') + value;
    const qsizetype at = findKey(section, ident);
    if (at >= 0) {
        m_lines[at] = parseLine(text);
    } else {
        const auto [first, last] = sectionRange(section);
        if (first < 0) {
            if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
                m_lines.push_back(parseLine(QString()));
            m_lines.push_back(parseLine(QLatin1Char('[') + section + QLatin1Char(']')));
            m_lines.push_back(parseLine(text));
        } else {
            // After the section's last non-blank line, so blank separators stay between sections.
            qsizetype pos = last;
            while (pos > first + 1 && m_lines[pos - 1].text.trimmed().isEmpty())
                --pos;
            m_lines.insert(m_lines.begin() + pos, parseLine(text));
        }
    }
    save();
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    WriteString(section, ident, QString::number(value, 'g', 15));
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    refresh();
    QStringList keys;
    const auto [first, last] = sectionRange(section);
    for (qsizetype i = first + 1; first >= 0 && i < last; ++i)
        if (m_lines[i].kind == Line::Key && !keys.contains(m_lines[i].key, Qt::CaseInsensitive))
            keys << m_lines[i].key;
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    refresh();
    QStringList names;
    for (const Line &line : m_lines)
        if (line.kind == Line::Section && !names.contains(line.section, Qt::CaseInsensitive))
            names << line.section;
    return names;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList out;
    for (const QString &key : ReadSection(section))
        out << key + QLatin1Char('=') + ReadString(section, key, QString());
    return out;
}

bool TIniFile::SectionExists(const QString &section) const
{
    refresh();
    return sectionRange(section).first >= 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    refresh();
    return findKey(section, ident) >= 0;
}

void TIniFile::EraseSection(const QString &section)
{
    refresh();
    bool changed = false;
    for (auto range = sectionRange(section); range.first >= 0; range = sectionRange(section)) {
        m_lines.erase(m_lines.begin() + range.first, m_lines.begin() + range.second);
        changed = true;
    }
    if (changed)
        save();
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    refresh();
    bool changed = false;
    for (qsizetype at = findKey(section, ident); at >= 0; at = findKey(section, ident)) {
        m_lines.erase(m_lines.begin() + at);
        changed = true;
    }
    if (changed)
        save();
}
