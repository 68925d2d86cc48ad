#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// An INI file with the semantics of Windows private-profile files: sections and keys compare
// without regard to case, values are trimmed (surrounding quotes dropped), a missing file reads as
// empty, and every write goes to disk at once, rewriting only the line it changes; every other line,
// comments and blank lines included, stays as it was. Bytes on disk are GB18030; bytes that are
// not valid text (a scrambled credential) read and write back unchanged (fromAnsiKeepingBytes).
class TIniFile
{
public:
    // What a file read once was, as the descriptor it was read through saw it.
    struct Source
    {
        bool found = false;   // a file (of any kind) was there
        bool link = false;    // the name was a symbolic link, which was not followed: nothing was read
        bool regular = false; // a plain file, whose text was read
        quint64 links = 0;    // its hard links
        uint owner = 0;       // its owner's account
        uint mode = 0;        // its mode (type and permission bits)
        uint folderOwner = 0; // the owner of the folder that holds the name
        uint folderMode = 0;  // that folder's mode
        int error = 0;        // the system's error when the folder or the file could not be opened or read
    };

    explicit TIniFile(QString fileName);
    // The file read once, through one descriptor, never through a link, and never again: every
    // value read afterwards comes from that reading, whatever happens to the file meanwhile. A
    // write goes to disk at once, but never through a link nor into a file with several links
    // (EIniFileException): such a name may stand for another account's file.
    static TIniFile readOnce(QString fileName);
    const Source &source() const { return m_source; }

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // Like the platform's: text that is not a decimal or hexadecimal ("$1F", "0x1F") integer gives the default.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    // The value read as an integer; any non-zero integer is true, so "True" or "yes" give the default.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;

    // Writes raise EIniFileException ("无法写入INI文件 " + name) when the file cannot be written.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value); // "1" or "0"
    void WriteFloat(const QString &section, const QString &ident, double value);

    // Keys of a section in file order (the first spelling of a key that occurs twice).
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;
    // "key=value" lines of a section, values as ReadString gives them.
    QStringList ReadSectionValues(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;

    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);
    // Writes are unbuffered; kept for callers written against buffered INI objects.
    void UpdateFile() {}

private:
    struct Line
    {
        QString text;     // the line as it stands in the file, without its line break
        QString section;  // for a section header: the section's name
        QString key;      // for a key line: the key (trimmed)
        QString value;    // for a key line: the value as read
        enum Kind { Other, Section, Key } kind = Other;
    };

    void refresh() const;
    void load(const QByteArray &bytes) const;
    void save();
    void saveInPlace(const QByteArray &bytes);
    static Line parseLine(const QString &text);
    // Range [first, last) of the lines of a section, first being its header; empty when missing.
    std::pair<qsizetype, qsizetype> sectionRange(const QString &section) const;
    qsizetype findKey(const QString &section, const QString &ident) const;

    QString m_fileName;
    mutable std::vector<Line> m_lines;
    mutable QString m_eol = QStringLiteral("\r\n");
    bool m_readOnce = false;
    Source m_source;
};
