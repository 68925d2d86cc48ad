#pragma once

#include "platform/vcl/EListError.h"
#include "platform/vcl/TNotifyEvent.h"
#include "platform/text/HeldShare.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

// A list of strings with an object per string, as forms and scripts use it: the items of a list or
// combo box, the lines of a memo, a cell's series names. The storage is the subclass's: the base
// keeps only the rules (Text with CR LF, CommaText with quoting, Name=Value pairs) and calls the
// virtual Get/Put/Insert/Delete/Clear that every subclass provides. An index out of range raises
// EStringListError "List index out of bounds (%d)".
class TStrings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString CommaText READ CommaText WRITE SetCommaText)

public:
    // The most lines a list holds, as a pointer list's most items.
    static constexpr int kMaxLines = 1 << 24;
    // What a line costs a list besides its characters, as a list being built is weighed against
    // the bound on what one call may build.
    static constexpr int kLineBytes = int(sizeof(QString) + sizeof(QPointer<QObject>));

    explicit TStrings(QObject *parent = nullptr) : QObject(parent) {}

    virtual int Count() const = 0;
    virtual QString Get(int Index) const = 0;
    virtual void Put(int Index, const QString &S);
    virtual QObject *GetObject(int Index) const;
    virtual void PutObject(int Index, QObject *AObject);
    virtual void Insert(int Index, const QString &S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    virtual int Add(const QString &S);
    void Append(const QString &S) { Add(S); }
    int AddObject(const QString &S, QObject *AObject);
    void InsertObject(int Index, const QString &S, QObject *AObject);
    virtual void AddStrings(TStrings *Strings);
    Q_INVOKABLE virtual void Assign(QObject *Source);
    virtual int IndexOf(const QString &S) const;
    int IndexOfName(const QString &Name) const;
    int IndexOfObject(QObject *AObject) const;
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    bool Equals(TStrings *Strings) const;
    // An update bracket: the outermost BeginUpdate and EndUpdate tell SetUpdateState, so that a
    // list raises its change events once for the whole bracket instead of once a line.
    void BeginUpdate();
    void EndUpdate();
    bool updating() const { return m_updateCount > 0; }

    // A file is read as UTF-8 when it says so by its byte order mark or its bytes are valid UTF-8,
    // else in the system's encoding, in which it is written. Only a plain file is read (EFOpenError
    // otherwise); the file is written whole, never through a link nor into a second name of
    // another file (EFCreateError).
    virtual void LoadFromFile(const QString &FileName);
    virtual void SaveToFile(const QString &FileName) const;

    QString Text() const;
    virtual void SetText(const QString &Value);
    QString CommaText() const;
    void SetCommaText(const QString &Value);
    QString Names(int Index) const;
    QString Values(const QString &Name) const;
    void SetValues(const QString &Name, const QString &Value);
    QString Strings(int Index) const { return Get(Index); }
    void SetStrings(int Index, const QString &S) { Put(Index, S); }
    QObject *Objects(int Index) const { return GetObject(Index); }
    void SetObjects(int Index, QObject *AObject) { PutObject(Index, AObject); }
    // The lines the list keeps room for. The base keeps no room of its own and answers its count;
    // a value below the count or past kMaxLines raises "List capacity out of bounds (%d)".
    virtual int Capacity() const { return Count(); }
    virtual void SetCapacity(int Value) { checkCapacity(Value); }

    QStringList toStringList() const;
    void setStringList(const QStringList &lines);

protected:
    [[noreturn]] void indexError(int Index) const;
    void checkIndex(int Index, int limit) const;
    void checkCapacity(int Value) const;
    virtual void SetUpdateState(bool Updating) { (void)Updating; }
    // Runs change inside an update bracket, which is closed however change ends (a refusing
    // OnChanging, a refused line), as a finally block would.
    template <class Change>
    void bracketed(Change &&change)
    {
        BeginUpdate();
        try {
            change();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }

private:
    int m_updateCount = 0;
};

// The string list that owns its strings: optionally sorted, with the duplicates rule and the
// change events. Objects put into it are not owned. Its lines count against what scripts may hold
// together (HeldBytes), taken before a line is made and given back when it goes.
class TStringList : public TStrings
{
    Q_OBJECT
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(TDuplicates Duplicates READ Duplicates WRITE SetDuplicates)

public:
    enum TDuplicates { dupIgnore, dupAccept, dupError };
    Q_ENUM(TDuplicates)

    Q_INVOKABLE explicit TStringList(QObject *parent = nullptr) : TStrings(parent) {}

    int Count() const override { return int(m_items.size()); }
    QString Get(int Index) const override;
    void Put(int Index, const QString &S) override;
    QObject *GetObject(int Index) const override;
    void PutObject(int Index, QObject *AObject) override;
    void Insert(int Index, const QString &S) override;
    void Delete(int Index) override;
    void Clear() override;
    int Add(const QString &S) override;
    int IndexOf(const QString &S) const override;
    void Exchange(int Index1, int Index2) override;
    int Capacity() const override { return int(m_items.capacity()); }
    // Room is made or given back at once: an operation walking the lines refuses it, as a change.
    void SetCapacity(int Value) override;

    // Binary search of a sorted list; on a list that is not sorted, a linear search. Index is
    // where S is or would be inserted.
    bool Find(const QString &S, int &Index) const;
    virtual void Sort();

    bool Sorted() const { return m_sorted; }
    virtual void SetSorted(bool Value);
    TDuplicates Duplicates() const { return m_duplicates; }
    virtual void SetDuplicates(TDuplicates Value) { m_duplicates = Value; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // OnChanging before a change and OnChange after it, with changeSender() as the sender; inside an
    // update bracket OnChanging comes before its first change and OnChange once at its end, and
    // a bracket that changed nothing raises neither.
    void changing();
    void changed();
    virtual QObject *changeSender() { return this; }
    void SetUpdateState(bool Updating) override;

private:
    struct Item {
        QString text;
        QPointer<QObject> object;
    };
    void insertItem(int Index, const QString &S);
    void tell(const TNotifyEvent &handler);
    static qint64 lineBytes(const QString &S) { return kLineBytes + S.size() * qint64(sizeof(QChar)); }

    qiv::text::HeldShare m_held{"列表"};
    std::vector<Item> m_items;
    bool m_changedInUpdate = false;
    bool m_sorted = false;
    TDuplicates m_duplicates = dupIgnore;
};

// The strings another object keeps in a form of its own (a query's SQL, a cell's series names, a
// list box's items): every read asks the owner for its lines and every change hands the owner the
// changed lines, so the owner's own rules (a query that resets its parameters) apply. The view has
// no objects. `key` tells which of an owner's lists a view stands for, so one view serves each.
//
// An owner that can read or change one line in place (a memo's paragraph, a list box's row, a
// plain list) gives LineEdits as well: a script adding lines one by one then costs a line each,
// not a copy and a rebuild of the whole list each.

class TStringsProxy : public TStrings
{
    Q_OBJECT

public:
    using Getter = std::function<QStringList()>;
    using Setter = std::function<void(const QStringList &)>;
    // Each is optional: what an owner leaves out goes through the whole list.
    struct LineEdits {
        std::function<int()> count;
        std::function<QString(int)> at;
        // Answers the row the line went to: a sorted owner places it where it sorts.
        std::function<int(int, const QString &)> insert;
        std::function<void(int, const QString &)> put;
        std::function<void(int)> remove;
    };

    TStringsProxy(const void *key, Getter get, Setter set, QObject *parent, LineEdits edits = {})
        : TStrings(parent), m_key(key), m_get(std::move(get)), m_set(std::move(set)), m_edits(std::move(edits))
    {
    }
    // The owner's view for key, made on first use; it lives as long as the owner.
    static TStringsProxy *of(QObject *owner, const void *key, Getter get, Setter set, LineEdits edits = {});
    // The view of a plain list the owner keeps with no rules of its own, changed in place.
    static TStringsProxy *of(QObject *owner, QStringList *list);

    const void *key() const { return m_key; }
    int Count() const override { return m_edits.count ? m_edits.count() : int(m_get().size()); }
    QString Get(int Index) const override;
    void Put(int Index, const QString &S) override;
    void Insert(int Index, const QString &S) override { insertLine(Index, S); }
    // The row the line went to, which a sorted owner chooses.
    int Add(const QString &S) override { return insertLine(Count(), S); }
    void Delete(int Index) override;
    void Clear() override { m_set({}); }
    void SetText(const QString &Value) override;

private:
    int insertLine(int Index, const QString &S);

    const void *m_key;
    Getter m_get;
    Setter m_set;
    LineEdits m_edits;
};
