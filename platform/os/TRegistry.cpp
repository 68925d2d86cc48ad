#include "platform/os/TRegistry.h"

#include "platform/text/TIniFile.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include <algorithm>

namespace {

const QLatin1Char delimiter('\\');
// The key's unnamed (default) value: an INI file has no key without a name.
const QString defaultValueName = QStringLiteral("@");
// A key with neither values nor subkeys exists as a bare section header; this value is written and
// deleted again to leave one, and never shown.
const QString newKeyMarker = QStringLiteral("@@qiv-new-key@@");

QString folderOverride;

QString rootName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG: return QStringLiteral("HKEY_CURRENT_CONFIG");
    default: return QStringLiteral("HKEY_%1").arg(root, 8, 16, QLatin1Char('0'));
    }
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// What the INI file would read back differently: padding is trimmed, "]" ends a section header.
bool storableKeyPath(const QString &path)
{
    const QStringList parts = path.split(delimiter);
    return !hasLineBreak(path) && !path.contains(QLatin1Char(']'))
        && std::all_of(parts.begin(), parts.end(), [](const QString &p) { return p == p.trimmed(); });
}

// Besides padding: "=" ends a key, a leading ";" makes a comment and a leading "[" a section.
bool storableValueName(const QString &name)
{
    return !name.isEmpty() && name == name.trimmed() && !hasLineBreak(name) && !name.contains(QLatin1Char('='))
        && !name.startsWith(QLatin1Char(';')) && !name.startsWith(QLatin1Char('[')) && name != newKeyMarker;
}

QString storedName(const QString &name)
{
    return name.isEmpty() ? defaultValueName : name;
}

bool isBelow(const QString &section, const QString &path)
{
    return path.isEmpty() || section.startsWith(path + delimiter, Qt::CaseInsensitive);
}

} // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

void TRegistry::setStoreFolder(const QString &folder)
{
    folderOverride = folder;
}

QString TRegistry::storeFolder()
{
    if (!folderOverride.isEmpty())
        return folderOverride;
    const QString env = qEnvironmentVariable("QIV_CONFIG_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/qiv");
}

QString TRegistry::storeFileName() const
{
    return storeFolder() + QLatin1Char('/') + rootName(m_rootKey) + QStringLiteral(".ini");
}

// Read afresh for every operation: another registry object or process may have written since.
TIniFile TRegistry::store() const
{
    return TIniFile(storeFileName());
}

TIniFile TRegistry::storeForWriting() const
{
    QDir().mkpath(storeFolder()); // a folder that cannot be made fails the write, which raises
    return store();
}

void TRegistry::SetRootKey(HKEY rootKey)
{
    if (rootKey == m_rootKey)
        return;
    m_rootKey = rootKey;
    CloseKey();
}

QString TRegistry::resolve(const QString &key) const
{
    QString path = key.startsWith(delimiter) || !m_open ? QString() : m_currentPath;
    for (const QString &part : key.split(delimiter, Qt::SkipEmptyParts))
        path += (path.isEmpty() ? QString() : QString(delimiter)) + part;
    return path;
}

// A key exists as its own section or as the parent of one (a file written by hand may skip parents).
bool TRegistry::pathExists(const TIniFile &store, const QString &path) const
{
    if (path.isEmpty())
        return true;
    const QStringList sections = store.ReadSections();
    return std::any_of(sections.begin(), sections.end(), [&](const QString &s) {
        return s.compare(path, Qt::CaseInsensitive) == 0 || isBelow(s, path);
    });
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QString path = resolve(key);
    if (!storableKeyPath(path))
        return false;
    if (!pathExists(store(), path)) {
        if (!canCreate)
            return false;
        // Every missing level gets its section, so deleting a subkey later leaves its parents.
        TIniFile ini = storeForWriting();
        QString level;
        for (const QString &part : path.split(delimiter)) {
            level += (level.isEmpty() ? QString() : QString(delimiter)) + part;
            if (!ini.SectionExists(level)) {
                ini.WriteString(level, newKeyMarker, QString());
                ini.DeleteKey(level, newKeyMarker);
            }
        }
    }
    m_currentPath = path;
    m_open = true;
    m_readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    if (!OpenKey(key, false))
        return false;
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    m_currentPath.clear();
    m_open = false;
    m_readOnly = false;
}

bool TRegistry::KeyExists(const QString &key) const
{
    const QString path = resolve(key);
    return storableKeyPath(path) && pathExists(store(), path);
}

bool TRegistry::DeleteKey(const QString &key)
{
    const QString path = resolve(key);
    if (path.isEmpty() || !KeyExists(key))
        return false;
    TIniFile ini = storeForWriting();
    for (const QString &section : ini.ReadSections())
        if (section.compare(path, Qt::CaseInsensitive) == 0 || isBelow(section, path))
            ini.EraseSection(section);
    return true;
}

void TRegistry::GetKeyNames(QStringList &strings) const
{
    strings.clear();
    if (!m_open)
        return;
    for (const QString &section : store().ReadSections()) {
        if (!isBelow(section, m_currentPath))
            continue;
        const QString rest = m_currentPath.isEmpty() ? section : section.mid(m_currentPath.size() + 1);
        const QString child = rest.section(delimiter, 0, 0);
        if (!child.isEmpty() && !strings.contains(child, Qt::CaseInsensitive))
            strings << child;
    }
    std::sort(strings.begin(), strings.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

bool TRegistry::ValueExists(const QString &name) const
{
    return m_open && store().ValueExists(m_currentPath, storedName(name));
}

QString TRegistry::ReadString(const QString &name) const
{
    return m_open ? store().ReadString(m_currentPath, storedName(name), QString()) : QString();
}

void TRegistry::requireWritable(const QString &name) const
{
    if (!m_open || m_readOnly || !storableValueName(storedName(name)) || !pathExists(store(), m_currentPath))
        throw ERegistryException(QStringLiteral("无法写入注册表值 %1").arg(name));
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    requireWritable(name);
    if (hasLineBreak(value))
        throw ERegistryException(QStringLiteral("无法写入注册表值 %1").arg(name));
    TIniFile ini = storeForWriting();
    // A value keeps the spelling of its name from when it was first written.
    QString stored = storedName(name);
    for (const QString &existing : ini.ReadSection(m_currentPath))
        if (existing.compare(stored, Qt::CaseInsensitive) == 0)
            stored = existing;
    // Quoted, so the file gives back padding and quotes of the value as they were.
    ini.WriteString(m_currentPath, stored, QLatin1Char('"') + value + QLatin1Char('"'));
}

int TRegistry::ReadInteger(const QString &name) const
{
    bool ok = false;
    const int value = ValueExists(name) ? ReadString(name).trimmed().toInt(&ok) : 0;
    if (!ok)
        throw ERegistryException(QStringLiteral("无法读取注册表值 %1").arg(name));
    return value;
}

void TRegistry::WriteInteger(const QString &name, int value)
{
    WriteString(name, QString::number(value));
}

bool TRegistry::DeleteValue(const QString &name)
{
    if (!ValueExists(name) || m_readOnly)
        return false;
    storeForWriting().DeleteKey(m_currentPath, storedName(name));
    return true;
}

void TRegistry::GetValueNames(QStringList &strings) const
{
    strings.clear();
    if (!m_open)
        return;
    for (const QString &stored : store().ReadSection(m_currentPath)) {
        if (stored == newKeyMarker)
            continue;
        strings << (stored == defaultValueName ? QString() : stored);
    }
}
