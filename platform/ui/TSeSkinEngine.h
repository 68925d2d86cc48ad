#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// Stands for the skin engine of forms and dialogs: it keeps its skin file and switch so they can be
// stored and read back, and draws nothing (every form has the one Qt style).
class TSeSkinEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SkinFile READ SkinFile WRITE SetSkinFile)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    explicit TSeSkinEngine(QObject *parent = nullptr);

    QString SkinFile() const { return m_skinFile; }
    void SetSkinFile(const QString &fileName) { m_skinFile = fileName; }
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    QString m_skinFile;
    bool m_active = false;
};
