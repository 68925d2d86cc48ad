#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

class TSeSkinSource;

// Stands for the skin engine of forms and dialogs: it keeps its skin file and switch so they can be
// stored and read back, and draws nothing (every form has the one Qt style). A skin file that can
// be read is taken whole into the engine's skin source, so that the skin travels with the form.
class TSeSkinEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SkinFile READ SkinFile WRITE SetSkinFile)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int DeltaHue READ DeltaHue WRITE SetDeltaHue)
    Q_PROPERTY(QString SkinStore READ SkinStore WRITE SetSkinStore)

public:
    Q_INVOKABLE explicit TSeSkinEngine(QObject *parent = nullptr);

    QString SkinFile() const { return m_skinFile; }
    // Keeps the name; a file that exists is read into the skin source, one that cannot be read
    // leaves the source as it was.
    void SetSkinFile(const QString &fileName);
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    int DeltaHue() const { return m_deltaHue; }
    void SetDeltaHue(int value);
    QString SkinStore() const { return m_skinStore; }
    void SetSkinStore(const QString &value) { m_skinStore = value; }
    QString Version() const { return m_version; }
    void SetVersion(const QString &value) { m_version = value; }
    TSeSkinSource *SkinSource() const { return m_source; }
    // Tells the forms that the skin changed: OnBeforeChange, then OnAfterChange.
    void Update();

    std::function<void(QObject *Sender)> OnBeforeChange;
    std::function<void(QObject *Sender)> OnAfterChange;

private:
    TSeSkinSource *m_source;
    QString m_skinFile;
    QString m_skinStore;
    QString m_version;
    int m_deltaHue = 0;
    bool m_active = false;
};

// The skin itself: the bytes of a skin file with its name, version and author. Its pictures are
// not taken apart here; the bytes are kept as they were read and written back unchanged.
class TSeSkinSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SkinName READ SkinName WRITE SetSkinName)
    Q_PROPERTY(QString SkinVersion READ SkinVersion WRITE SetSkinVersion)
    Q_PROPERTY(QString Author READ Author WRITE SetAuthor)
    Q_PROPERTY(QString AuthorEMail READ AuthorEMail WRITE SetAuthorEMail)
    Q_PROPERTY(QString AuthorURL READ AuthorURL WRITE SetAuthorURL)
    Q_PROPERTY(int DeltaHue READ DeltaHue WRITE SetDeltaHue)
    Q_PROPERTY(bool IsChanging READ IsChanging WRITE SetIsChanging)

public:
    Q_INVOKABLE explicit TSeSkinSource(QObject *parent = nullptr);

    QString SkinName() const { return m_skinName; }
    void SetSkinName(const QString &value) { m_skinName = value; }
    QString SkinVersion() const { return m_skinVersion; }
    void SetSkinVersion(const QString &value) { m_skinVersion = value; }
    QString Author() const { return m_author; }
    void SetAuthor(const QString &value) { m_author = value; }
    QString AuthorEMail() const { return m_authorEMail; }
    void SetAuthorEMail(const QString &value) { m_authorEMail = value; }
    QString AuthorURL() const { return m_authorUrl; }
    void SetAuthorURL(const QString &value) { m_authorUrl = value; }
    int DeltaHue() const { return m_deltaHue; }
    void SetDeltaHue(int value) { m_deltaHue = value; }
    bool IsChanging() const { return m_changing; }
    void SetIsChanging(bool value) { m_changing = value; }

    QByteArray data() const { return m_data; }
    bool isEmpty() const { return m_data.isEmpty(); }
    // Raise EFOpenError or EFCreateError with the file's name when the file cannot be used.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    void loadData(const QByteArray &data) { m_data = data; }
    // Drops the bytes and the parts.
    void Clear();

    // The skin's parts, in the order they were added; the source does not own them.
    QList<QObject *> objects() const;
    void addObject(QObject *object);
    void removeObject(QObject *object) { m_objects.removeAll(object); }

private:
    QList<QPointer<QObject>> m_objects;
    QByteArray m_data;
    QString m_skinName;
    QString m_skinVersion;
    QString m_author;
    QString m_authorEMail;
    QString m_authorUrl;
    int m_deltaHue = 0;
    bool m_changing = false;
};
