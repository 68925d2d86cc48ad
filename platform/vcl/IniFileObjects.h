#pragma once

#include "platform/text/TIniFile.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <utility>
#include <vector>

class TStrings;

namespace qiv::vcl {

// The initialisation-file objects scripts make: the typed reads and writes are built on
// ReadString and WriteString, which each kind of file implements, as the VCL's TCustomIniFile
// does. Dates, times and numbers are written as the fixed locale formats them and read back the
// same way; text that does not parse gives the default.
class CustomIniFileObject : public QObject
{
    Q_OBJECT

public:
    const QString &FileName() const { return m_fileName; }

    virtual QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const = 0;
    virtual void WriteString(const QString &Section, const QString &Ident, const QString &Value) = 0;
    virtual QStringList ReadSection(const QString &Section) const = 0;
    virtual QStringList ReadSections() const = 0;
    virtual QStringList ReadSectionValues(const QString &Section) const = 0;
    virtual void EraseSection(const QString &Section) = 0;
    virtual void DeleteKey(const QString &Section, const QString &Ident) = 0;
    virtual void UpdateFile() = 0;

    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    void WriteBool(const QString &Section, const QString &Ident, bool Value);
    double ReadFloat(const QString &Section, const QString &Ident, double Default) const;
    void WriteFloat(const QString &Section, const QString &Ident, double Value);
    // TDateTime numbers: days since 1899-12-30, the time as the fraction.
    double ReadDate(const QString &Section, const QString &Ident, double Default) const;
    double ReadDateTime(const QString &Section, const QString &Ident, double Default) const;
    double ReadTime(const QString &Section, const QString &Ident, double Default) const;
    void WriteDate(const QString &Section, const QString &Ident, double Value);
    void WriteDateTime(const QString &Section, const QString &Ident, double Value);
    void WriteTime(const QString &Section, const QString &Ident, double Value);

protected:
    CustomIniFileObject(QString FileName, QObject *parent) : QObject(parent), m_fileName(std::move(FileName)) {}

    QString m_fileName;
};

// Every write goes to the file at once, with the private-profile rules and GB18030 of TIniFile.
class IniFileObject : public CustomIniFileObject
{
    Q_OBJECT

public:
    explicit IniFileObject(const QString &FileName, QObject *parent = nullptr);

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    QStringList ReadSection(const QString &Section) const override;
    QStringList ReadSections() const override;
    QStringList ReadSectionValues(const QString &Section) const override;
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    void UpdateFile() override {}

private:
    TIniFile m_file;
};

// The whole file held in memory: read once when made (a missing file is empty), written back
// only by UpdateFile, in GB18030 with CR LF line ends. Sections and keys compare without regard to
// case and keep their order.
class MemIniFileObject : public CustomIniFileObject
{
    Q_OBJECT

public:
    explicit MemIniFileObject(const QString &FileName, QObject *parent = nullptr);

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    QStringList ReadSection(const QString &Section) const override;
    QStringList ReadSections() const override;
    QStringList ReadSectionValues(const QString &Section) const override;
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    // Raises EIniFileException when the file cannot be written.
    void UpdateFile() override;

    void Clear() { m_sections.clear(); }
    // The file as lines ("[section]", "key=value"), and the file replaced by such lines.
    QStringList GetStrings() const;
    void SetStrings(const QStringList &Lines);
    void Rename(const QString &FileName, bool Reload);

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> values;
    };
    void load();
    const Section *find(const QString &name) const;
    Section *find(const QString &name);

    std::vector<Section> m_sections;
};

} // namespace qiv::vcl
