#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class TIniFile;

QIV_DECLARE_EXCEPTION(ERegistryException, Exception)

// The root keys, with the values the platform gives them.
using HKEY = quint32;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY HKEY_USERS = 0x80000003;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;

// A registry of keys and string values kept in one INI file per root key ("HKEY_LOCAL_MACHINE.ini"
// in the store folder), one section per key path ("Software\Borland"), names compared without
// regard to case. A path with a leading backslash starts at the root, any other at the open key.
// Reads of what is missing give empty results; a write the store refuses raises the INI file's
// exception, a write the registry cannot take (no open key, a read-only key, a name or value the
// file cannot hold) raises ERegistryException.
class TRegistry
{
public:
    TRegistry();
    ~TRegistry();

    HKEY RootKey() const { return m_rootKey; }
    void SetRootKey(HKEY rootKey); // closes the open key
    // The open key's path below the root, without a leading backslash; empty when none is open.
    QString CurrentPath() const { return m_currentPath; }

    // False when the key is missing and canCreate is not set, or the key's name cannot be stored.
    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    void CloseKey();
    bool KeyExists(const QString &key) const;
    // Deletes the key with every key below it; false when it does not exist.
    bool DeleteKey(const QString &key);
    // The names of the keys directly below the open key, sorted without regard to case.
    void GetKeyNames(QStringList &strings) const;

    bool ValueExists(const QString &name) const;
    QString ReadString(const QString &name) const;
    void WriteString(const QString &name, const QString &value);
    // Raises ERegistryException when the value is missing or not an integer.
    int ReadInteger(const QString &name) const;
    void WriteInteger(const QString &name, int value);
    bool DeleteValue(const QString &name);
    // The names of the open key's values, in the order they were first written.
    void GetValueNames(QStringList &strings) const;

    // The folder of the store files: the one set here, else $QIV_CONFIG_DIR, else the user's
    // configuration folder + "/qiv". An empty folder restores the default.
    static void setStoreFolder(const QString &folder);
    static QString storeFolder();
    QString storeFileName() const;

private:
    QString resolve(const QString &key) const;
    bool pathExists(const TIniFile &store, const QString &path) const;
    void requireWritable(const QString &name) const;
    TIniFile store() const;
    TIniFile storeForWriting() const;

    HKEY m_rootKey = HKEY_CURRENT_USER;
    QString m_currentPath;
    bool m_open = false;
    bool m_readOnly = false;
};
