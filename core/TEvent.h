#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class TReader;
class TWriter;

// One scripted event of a cell: its name, the complete script program and the lines that carry
// breakpoints ("|3|12"; empty when none).
class TEvent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString NAME READ GetName WRITE SetName)
    Q_PROPERTY(QString TEXT READ GetText WRITE SetText)
    Q_PROPERTY(QString BreakPoints READ GetBreakPoints WRITE SetBreakPoints)

public:
    Q_INVOKABLE explicit TEvent(const QString &AName = QString(), QObject *parent = nullptr);

    QString GetName() const { return m_name; }
    void SetName(const QString &Value);
    QString GetText() const { return m_text; }
    void SetText(const QString &Value) { m_text = Value; }
    QString GetBreakPoints() const { return m_breakPoints; }
    void SetBreakPoints(const QString &Value);

    void Assign(const TEvent &AProp);
    // Three strings: name, text, breakpoints.
    void Store(TWriter &AWriter) const;
    // Two strings, name and text: the layout from before breakpoints were kept.
    void Load(TReader &AReader);
    void LoadWithBreakPoints(TReader &AReader);

private:
    QString m_name;
    QString m_text;
    QString m_breakPoints;
};

// The events of one cell, sorted by name without regard to case, each name once. The list owns
// its events.
class TEventList : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TEventList(QObject *parent = nullptr);
    ~TEventList() override;

    int Count() const { return int(m_events.size()); }
    TEvent *GetEvent(int Index) const { return m_events.value(Index); }
    QStringList Names() const;
    int IndexOf(const QString &AName) const;

    // Finds the event under AOldName when given, else under AName, or adds a new one named AName;
    // an old name renames the event and files it anew; then text and breakpoints are set. A name
    // already listed is never added a second time.
    TEvent *UpdateEvent(const QString &AName, const QString &AText, const QString &AOldName = QString(),
                        const QString &ABreakPoints = QString());
    void RemoveEvent(const QString &AName);
    TEvent *FindEvent(const QString &AName) const;
    // Files an event the list takes over; false (and the event is freed) when the name is taken.
    bool AddEvent(TEvent *AEvent);
    void Clear();

    // The event block of a cell stream: False, or True, a list of events and the list end.
    static void StoreBlock(TWriter &AWriter, const TEventList *AList);
    // The list read from the block, or nullptr when the block holds none. Lists written before
    // breakpoints were kept (two strings an event) are recognised by their shape alone.
    static TEventList *LoadBlock(TReader &AReader, QObject *AParent);

private:
    // The position at which AName is or would be filed.
    int lowerBound(const QString &AName) const;

    QList<TEvent *> m_events;
};
