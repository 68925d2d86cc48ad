#include "platform/text/TIniFile.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor that closes itself.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool readAll(int fd, QByteArray &bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, qsizetype(n));
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The folder and the name of a file, for the calls relative to the folder's descriptor.
std::pair<QByteArray, QByteArray> folderAndName(const QString &fileName)
{
    const QFileInfo info(fileName);
    return {QFile::encodeName(info.absolutePath()), QFile::encodeName(info.fileName())};
}

} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

TIniFile TIniFile::readOnce(QString fileName)
{
    TIniFile ini(std::move(fileName));
    ini.m_readOnce = true;
    const auto [folder, name] = folderAndName(ini.m_fileName);
    // The folder first, then the name inside it: the owner of the folder the file was found in,
    // not of one that stood at that place before or after.
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info = {};
    if (dir.get() < 0 || ::fstat(dir.get(), &info) != 0) {
        ini.m_source.error = errno;
        return ini;
    }
    ini.m_source.folderOwner = info.st_uid;
    ini.m_source.folderMode = info.st_mode;
    // Opened without waiting (a FIFO's writer) and without following a link.
    const Descriptor file(::openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        ini.m_source.error = errno;
        ini.m_source.link = errno == ELOOP
                            && ::fstatat(dir.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
        ini.m_source.found = ini.m_source.link;
        return ini;
    }
    if (::fstat(file.get(), &info) != 0) {
        ini.m_source.error = errno;
        return ini;
    }
    ini.m_source.found = true;
    ini.m_source.regular = S_ISREG(info.st_mode);
    ini.m_source.links = info.st_nlink;
    ini.m_source.owner = info.st_uid;
    ini.m_source.mode = info.st_mode;
    QByteArray bytes;
    if (!ini.m_source.regular)
        return ini;
    if (readAll(file.get(), bytes))
        ini.load(bytes);
    else
        ini.m_source.error = errno;
    return ini;
}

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
    if (m_readOnce)
        return;
    // Read afresh every time: another object or program may have written the file a moment ago,
    // faster than its time stamp can tell, and INI files are small.
    m_lines.clear();
    // Only a plain file, never waited on nor read without end: a script's or a setting's name may
    // stand for a FIFO or a device. One that cannot be read reads as empty, as the platform's does.
    if (const std::optional<QByteArray> bytes = qiv::text::readRegularFile(m_fileName, qiv::text::kIniFileLimit))
        load(*bytes);
}

void TIniFile::load(const QByteArray &bytes) const
{
    m_lines.clear();
    const QString text = qiv::text::fromAnsiKeepingBytes(bytes);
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
    if (m_readOnce) {
        saveInPlace(qiv::text::toAnsiKeepingBytes(text));
        return;
    }
    // Written whole through a temporary file, so a failed write never leaves half a file behind,
    // and never through a link nor into a file with a second name, which may be another account's.
    // An existing file keeps its mode (one shared by a group stays so); a new one is its owner's
    // alone, whatever the umask: settings hold credentials and paths to the data.
    QString reason;
    if (qiv::text::saveWholeFile(m_fileName, qiv::text::toAnsiKeepingBytes(text), true, &reason, qiv::text::NewFileAccess::Owner)
        == qiv::text::NewFile::Failed)
        throw EIniFileException(QStringLiteral("无法写入INI文件 %1：%2").arg(m_fileName, reason));
}

void TIniFile::saveInPlace(const QByteArray &bytes)
{
    const auto fail = [this] { throw EIniFileException(QStringLiteral("无法写入INI文件 %1").arg(m_fileName)); };
    const auto [folder, name] = folderAndName(m_fileName);
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        fail();
    // The file that is there must be one this user may write, reached without a link and with no
    // other name: a link, or a second name, may stand for another account's file.
    mode_t mode = S_IRUSR | S_IWUSR;
    gid_t group = gid_t(-1);
    const Descriptor existing(::openat(dir.get(), name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info = {};
    if (existing.get() >= 0) {
        if (::fstat(existing.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
            fail();
        mode = info.st_mode & 07777;
        group = info.st_gid;
    } else if (errno != ENOENT) {
        fail();
    }
    // Written whole beside it and renamed into its place, which replaces the name itself, never
    // what a link planted meanwhile would point at; a failed write leaves no half file behind.
    // The new file takes the old one's group and mode before it takes its name (the group first:
    // changing it may clear mode bits), so the accounts of a group that shares the settings still
    // read them; a writer who cannot give it that group writes nothing.
    const QByteArray temporary = QByteArray(".") + name + ".qiv" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    const int fd = ::openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        fail();
    bool ok;
    {
        const Descriptor written(fd);
        ok = (group == gid_t(-1) || ::fchown(fd, uid_t(-1), group) == 0) && ::fchmod(fd, mode) == 0 && writeAll(fd, bytes)
             && ::fsync(fd) == 0;
    }
    if (!ok || ::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0) {
        ::unlinkat(dir.get(), temporary.constData(), 0);
        fail();
    }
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
