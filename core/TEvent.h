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
// its events. Unsorted (a script may ask for it), it keeps them in the order they were put in, and
// names are still looked up without regard to case and listed once; a list is sorted again as it
// is made and loaded.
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
    // Files an event the list takes over (at Index of an unsorted list, else by its name); false
    // (and the event is freed) when the name is taken.
    bool AddEvent(TEvent *AEvent);
    bool InsertEvent(int Index, TEvent *AEvent);
    void Clear();

    bool Sorted() const { return m_sorted; }
    // Sorting files every event by its name again.
    void SetSorted(bool Value);
    void Sort();
    // The order of an unsorted list; callers keep indexes in range. Renaming is refused (false)
    // when another event has the name.
    bool RenameEvent(int Index, const QString &AName);
    void MoveEvent(int CurIndex, int NewIndex);
    void ExchangeEvents(int Index1, int Index2);

    // The event block of a cell stream: False, or True, a list of events and the list end.
    static void StoreBlock(TWriter &AWriter, const TEventList *AList);
    // The list read from the block, or nullptr when the block holds none. Lists written before
    // breakpoints were kept (two strings an event) are recognised by their shape alone.
    static TEventList *LoadBlock(TReader &AReader, QObject *AParent);

signals:
    // Before and after the names listed, or their order, change (not an event's text).
    void changing();
    void changed();

private:
    // The position at which AName is or would be filed.
    int lowerBound(const QString &AName) const;
    // Where a new event named AName goes: by name, or at Index of an unsorted list.
    int placeFor(const QString &AName, int Index) const;
    // Moves the event at Index1 to Index2, or exchanges the two.
    void reorder(int Index1, int Index2, bool exchange);

    QList<TEvent *> m_events;
    bool m_sorted = true;
};
