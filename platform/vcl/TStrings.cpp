/*
 * Implements string lists in three layers. The base class builds searching, name=value pairs, text
 * and comma-text conversion and copying on a few virtual operations such as Get, Insert and
 * Delete. TStringList stores the lines itself, counts their bytes in a share, and surrounds each
 * change with changing() and changed(), which an open update reduces to one notification of each
 * kind. TStringsProxy stores no lines: it forwards to callbacks, line by line where these are
 * given and otherwise by fetching the whole list, changing it and setting it back. Bulk operations
 * prepare their lines first and replace the contents last.
 */
#include "platform/vcl/EListError.h"
#include "platform/vcl/FileOpenErrors.h"
#include "platform/vcl/TStrings.h"

#include "platform/text/BuildSize.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/text/ObjectHold.h"


#include <algorithm>

void TStrings::indexError(int Index) const
{
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// Valid indexes run from 0 to limit - 1; insertions pass Count() + 1 so that the place after the
// last line is accepted.
void TStrings::checkIndex(int Index, int limit) const
{
    if (Index < 0 || Index >= limit)
        indexError(Index);
}

// A capacity below Count() would have no room for the lines already there, so it is refused like
// one above kMaxLines.
void TStrings::checkCapacity(int Value) const
{
    if (Value < Count() || Value > kMaxLines)
        throw EStringListError(QStringLiteral("List capacity out of bounds (%1)").arg(Value));
}

void TStrings::Put(int Index, const QString &S)
{
    // A list without storage of its own replaces the string by deleting and inserting it, keeping
    // its object.
    QObject *object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

// The base class keeps no objects: reading gives null and PutObject drops what it gets, but both
// still refuse a bad index.
QObject *TStrings::GetObject(int Index) const
{
    checkIndex(Index, Count());
    return nullptr;
}

void TStrings::PutObject(int Index, QObject *) { checkIndex(Index, Count()); }

int TStrings::Add(const QString &S)
{
    const int at = Count();
    Insert(at, S);
    return at;
}

int TStrings::AddObject(const QString &S, QObject *AObject)
{
    // The index comes from Add because a sorted list picks its own place. When such a list ignores
    // a duplicate, Add returns the existing line, and that line receives the object.
    const int at = Add(S);
    PutObject(at, AObject);
    return at;
}

void TStrings::InsertObject(int Index, const QString &S, QObject *AObject)
{
    Insert(Index, S);
    // Without an object there is nothing to store, and skipping the call spares a TStringList a
    // second change notification.
    if (AObject)
        PutObject(Index, AObject);
}

namespace {

// The lines and objects of a list as they are when a copy of it starts: the handlers the copy runs
// may change or free the list copied from, and the copy goes on with what it was given.
struct Lines {
    QStringList text;
    // Weak pointers: an object freed by a handler while the copy runs is added as null instead of
    // a dangling pointer.
    QList<QPointer<QObject>> objects;
    explicit Lines(const TStrings &from)
    {
        const int count = from.Count();
        text.reserve(count);
        objects.reserve(count);
        for (int i = 0; i < count; ++i) {
            text << from.Get(i);
            objects << from.GetObject(i);
        }
    }
};

void addLines(TStrings &to, const Lines &lines)
{
    for (qsizetype i = 0; i < lines.text.size(); ++i)
        to.AddObject(lines.text.at(i), lines.objects.at(i).data());
}

} // namespace

void TStrings::AddStrings(TStrings *Strings)
{
    if (!Strings)
        return;
    // Taking the lines first also lets a list be added to itself: "a", "b" becomes "a", "b", "a",
    // "b" and the loop ends.
    const Lines lines(*Strings);
    bracketed([&] { addLines(*this, lines); });
}

void TStrings::Assign(QObject *Source)
{
    // A null Source fails the cast as well and is named "nil" in the message.
    auto *from = qobject_cast<TStrings *>(Source);
    if (!from)
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                                .arg(Source ? QString::fromLatin1(Source->metaObject()->className())
                                            : QStringLiteral("nil"),
                                     QString::fromLatin1(metaObject()->className())));
    if (from == this)
        return;
    // Copied before Clear, whose handlers could already change the source.
    const Lines lines(*from);
    bracketed([&] {
        Clear();
        addLines(*this, lines);
    });
}

// Compares without regard to case and returns the first match, or -1.
int TStrings::IndexOf(const QString &S) const
{
    for (int i = 0; i < Count(); ++i)
        if (Get(i).compare(S, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfName(const QString &Name) const
{
    // Names gives an empty string for a line without "=", so the second test keeps an empty Name
    // from matching such a line; "=x" does match it.
    for (int i = 0; i < Count(); ++i)
        if (Names(i).compare(Name, Qt::CaseInsensitive) == 0 && Get(i).contains(QLatin1Char('=')))
            return i;
    return -1;
}

// Passing null finds the first line that has no object.
int TStrings::IndexOfObject(QObject *AObject) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

void TStrings::Exchange(int Index1, int Index2)
{
    // The first line's string and object are saved because the next two calls overwrite them. Put
    // keeps the number of lines, so Index2 still means the same line.
    const QString s1 = Get(Index1);
    QObject *o1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    const QString s = Get(CurIndex);
    QObject *o = GetObject(CurIndex);
    // NewIndex counts in the list without the moved line: in a, b, c, d, moving 0 to 2 leaves b,
    // c, d and then gives b, c, a, d.
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
}

// Compares exactly, case included, unlike IndexOf; objects are not compared.
bool TStrings::Equals(TStrings *Strings) const
{
    if (!Strings || Strings->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != Strings->Get(i))
            return false;
    return true;
}

// Updates nest: only the outermost BeginUpdate and its matching EndUpdate reach SetUpdateState.
void TStrings::BeginUpdate()
{
    if (m_updateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the count never goes below zero.
    if (m_updateCount > 0 && --m_updateCount == 0)
        SetUpdateState(false);
}

void TStrings::LoadFromFile(const QString &FileName)
{
    SetText(qiv::vcl::readTextOrRaise(FileName));
}

void TStrings::SaveToFile(const QString &FileName) const
{
    qiv::vcl::saveFileOrRaise(FileName, qiv::text::toAnsi(Text()));
}

QString TStrings::Text() const
{
    // Every line, the last included, is followed by CR LF, hence the + 2. Lines "a" and "bc" need
    // 3 + 4 = 7 characters, or 14 bytes, and this is checked before the string is reserved.
    const int count = Count();
    qint64 length = 0;
    for (int i = 0; i < count; ++i)
        length += Get(i).size() + 2;
    qiv::text::checkBuildSize(length * qint64(sizeof(QChar)), "字符串");
    QString s;
    s.reserve(length);
    for (int i = 0; i < count; ++i) {
        s += Get(i);
        s += QLatin1String("\r\n");
    }
    return s;
}

void TStrings::SetText(const QString &Value)
{
    // Lines end with CR LF, LF or CR; a line break at the very end starts no further line. The
    // lines are counted first, so a text of a quarter billion line breaks is refused before they
    // are made, and made in one pass.
    const QChar *text = Value.constData();
    const qsizetype n = Value.size();
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
            ++breaks;
            // CR LF is one break, so its LF is stepped over here and again in the second pass; the
            // two passes must agree on the count.
            if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
        }
    }
    if (breaks > kMaxLines)
        throw EStringListError(QStringLiteral("List capacity out of bounds (%1)").arg(breaks));
    // Text after the last break is one more line: "a\r\nb" has one break and two lines, "a\r\n"
    // has one break and one line, and an empty text has none.
    const qsizetype count = breaks + (n > 0 && text[n - 1] != QLatin1Char('\n') && text[n - 1] != QLatin1Char('\r') ? 1 : 0);
    qiv::text::checkBuildSize(count * qint64(kLineBytes) + n * qint64(sizeof(QChar)), "列表");
    QStringList lines;
    lines.reserve(count);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
            continue;
        lines.append(Value.mid(start, i - start));
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Picks up the last line when no break follows it, the case counted as the extra line above.
    if (start < n)
        lines.append(Value.mid(start));
    setStringList(lines);
}

QStringList TStrings::toStringList() const
{
    QStringList lines;
    for (int i = 0; i < Count(); ++i)
        lines << Get(i);
    return lines;
}

// Goes through the virtual Clear and Add, so a sorted TStringList puts the lines in its own order
// and applies its rule for duplicates.
void TStrings::setStringList(const QStringList &lines)
{
    bracketed([&] {
        Clear();
        for (const QString &line : lines)
            Add(line);
    });
}

QString TStrings::CommaText() const
{
    QStringList parts;
    qint64 length = 0;
    for (int i = 0; i < Count(); ++i) {
        QString s = Get(i);
        // An item is quoted when it holds a blank, a control character, a comma or a quote, which
        // SetCommaText would otherwise split or misread. An empty one is quoted too, so that a
        // list of one empty line differs from an empty list.
        const bool quote = s.isEmpty() || std::any_of(s.begin(), s.end(), [](QChar c) {
                               return c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"');
                           });
        if (quote)
            s = QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        // The extra one is the comma. Checking in each round stops an oversized result before its
        // parts pile up.
        length += s.size() + 1;
        qiv::text::checkBuildSize(length * qint64(sizeof(QChar)), "字符串");
        parts << s;
    }
    return parts.join(QLatin1Char(','));
}

void TStrings::SetCommaText(const QString &Value)
{
    // Items are separated by commas or blanks; a quoted item keeps its blanks and commas, and a
    // doubled quote inside it is one quote.
    QStringList items;
    int i = 0;
    const int n = int(Value.size());
    auto skipSpace = [&] {
        while (i < n && Value.at(i).unicode() <= ' ')
            ++i;
    };
    skipSpace();
    // Each round starts on a character that is not a blank and takes one item and at most one
    // comma. For a b,"c,d",,e the items are a, b, c,d, an empty one and e: at the second of two
    // commas the item is empty, and consuming that comma moves the loop on.
    while (i < n) {
        QString item;
        if (Value.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (Value.at(i) == QLatin1Char('"')) {
                    // Tested before the closing quote, since both start with the same character:
                    // "a""b" gives a"b. Without a closing quote the item runs to the end of the
                    // text.
                    if (i + 1 < n && Value.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Value.at(i++);
            }
        } else {
            // A quote inside an unquoted item is an ordinary character.
            while (i < n && Value.at(i).unicode() > ' ' && Value.at(i) != QLatin1Char(','))
                item += Value.at(i++);
        }
        if (items.size() >= kMaxLines)
            throw EStringListError(QStringLiteral("List capacity out of bounds (%1)").arg(items.size() + 1));
        // Bounds the list as it grows: the lines so far with this one, and the characters consumed
        // up to i.
        qiv::text::checkBuildSize((items.size() + 1) * qint64(kLineBytes) + i * qint64(sizeof(QChar)), "列表");
        items << item;
        skipSpace();
        if (i < n && Value.at(i) == QLatin1Char(',')) {
            ++i;
            skipSpace();
        }
    }
    // The list is replaced only after the whole text has been parsed, so a refused text leaves the
    // old lines.
    setStringList(items);
}

// The part before the first "=": "a=b=c" gives "a", and a line without "=" gives an empty name.
QString TStrings::Names(int Index) const
{
    const QString s = Get(Index);
    const int eq = int(s.indexOf(QLatin1Char('=')));
    return eq < 0 ? QString() : s.left(eq);
}

QString TStrings::Values(const QString &Name) const
{
    const int i = IndexOfName(Name);
    if (i < 0)
        return QString();
    const QString s = Get(i);
    // Everything after the first "=", so "a=b=c" gives "b=c". A missing name and an empty value
    // both return an empty string.
    return s.mid(s.indexOf(QLatin1Char('=')) + 1);
}

void TStrings::SetValues(const QString &Name, const QString &Value)
{
    const int i = IndexOfName(Name);
    // An empty value removes the pair, as the VCL does.
    if (Value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    // The whole line is rewritten, so an existing name takes the spelling given in Name. A sorted
    // TStringList refuses the Put.
    if (i < 0)
        Add(Name + QLatin1Char('=') + Value);
    else
        Put(i, Name + QLatin1Char('=') + Value);
}

// TStringList

// Through a copy: the handler may free the list, and its handlers with it.
void TStringList::tell(const TNotifyEvent &handler)
{
    if (!handler)
        return;
    const TNotifyEvent call = handler;
    call(changeSender());
}

// The change that follows has taken its index or its place already: OnChanging may set the
// strings but not add, delete or move them.
void TStringList::changing()
{
    // Inside an update only the first change is announced.
    if (updating() && m_changedInUpdate)
        return;
    if (OnChanging) {
        // Marks the list as being handled while OnChanging runs; the refuseRestructure calls in
        // the other methods rely on this mark.
        const qiv::text::ObjectHold::Handling handling(this, "OnChanging");
        tell(OnChanging);
    }
    // Set after the handler, so an OnChanging that raises does not count as a change.
    if (updating())
        m_changedInUpdate = true;
}

void TStringList::changed()
{
    if (!updating())
        tell(OnChange);
}

void TStringList::SetUpdateState(bool Updating)
{
    if (Updating || !m_changedInUpdate)
        return;
    // Cleared before the handler runs: OnChange may start an update of its own or free the list,
    // so no member is touched after the call.
    m_changedInUpdate = false;
    tell(OnChange);
}

QString TStringList::Get(int Index) const
{
    checkIndex(Index, Count());
    return m_items[size_t(Index)].text;
}

void TStringList::Put(int Index, const QString &S)
{
    // A new text in the same place could break the order that Find searches by.
    if (m_sorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    checkIndex(Index, Count());
    changing();
    // The list may have changed under OnChanging.
    checkIndex(Index, Count());
    // Only the difference between the new and the old line is taken or given back, and before the
    // text is stored.
    m_held.resize(m_held.bytes() + lineBytes(S) - lineBytes(m_items[size_t(Index)].text));
    m_items[size_t(Index)].text = S;
    changed();
}

QObject *TStringList::GetObject(int Index) const
{
    checkIndex(Index, Count());
    return m_items[size_t(Index)].object.data();
}

// Objects play no part in the order, so a sorted list accepts them too.
void TStringList::PutObject(int Index, QObject *AObject)
{
    checkIndex(Index, Count());
    changing();
    m_items[size_t(Index)].object = AObject;
    changed();
}

void TStringList::SetCapacity(int Value)
{
    qiv::text::ObjectHold::refuseRestructure(this, "Capacity");
    checkCapacity(Value);
    qiv::text::checkBuildSize(Value * qint64(sizeof(Item)), "列表");
    // reserve never lowers a capacity. To go from 100 to 20 with 10 lines, the spare room is
    // released first and then 20 is reserved.
    if (size_t(Value) < m_items.capacity())
        m_items.shrink_to_fit();
    m_items.reserve(size_t(Value));
}

void TStringList::insertItem(int Index, const QString &S)
{
    if (Count() >= kMaxLines)
        throw EStringListError(QStringLiteral("List capacity out of bounds (%1)").arg(Count() + 1));
    // The share is taken before the line exists; if OnChanging or the insertion raises, the
    // handler below gives it back.
    m_held.resize(m_held.bytes() + lineBytes(S));
    try {
        changing();
        m_items.insert(m_items.begin() + Index, Item{S, {}});
    } catch (...) {
        // Computed from the current share, not a saved one, because OnChanging may have set other
        // strings and changed it.
        m_held.resize(m_held.bytes() - lineBytes(S));
        throw;
    }
    // Outside the try: when OnChange raises, the line is already in the list and must keep its
    // share.
    changed();
}

void TStringList::Insert(int Index, const QString &S)
{
    qiv::text::ObjectHold::refuseRestructure(this, "Insert");
    // Only Add may choose a place in a sorted list.
    if (m_sorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    checkIndex(Index, Count() + 1);
    insertItem(Index, S);
}

void TStringList::Delete(int Index)
{
    qiv::text::ObjectHold::refuseRestructure(this, "Delete");
    checkIndex(Index, Count());
    changing();
    // Measured after changing(), because OnChanging may have replaced this string with one of
    // another length.
    const qint64 bytes = lineBytes(m_items[size_t(Index)].text);
    m_items.erase(m_items.begin() + Index);
    m_held.resize(m_held.bytes() - bytes);
    changed();
}

void TStringList::Clear()
{
    qiv::text::ObjectHold::refuseRestructure(this, "Clear");
    // Clearing an empty list is no change, so no handler is told.
    if (m_items.empty())
        return;
    changing();
    m_items.clear();
    m_held.resize(0);
    changed();
}

int TStringList::Add(const QString &S)
{
    qiv::text::ObjectHold::refuseRestructure(this, "Add");
    if (!m_sorted) {
        insertItem(Count(), S);
        return Count() - 1;
    }
    int at = 0;
    // Find also supplies the place to insert at. With neither dupIgnore nor dupError, an equal
    // string is inserted as well.
    if (Find(S, at)) {
        if (m_duplicates == dupIgnore)
            return at;
        if (m_duplicates == dupError)
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
    }
    insertItem(at, S);
    return at;
}

int TStringList::IndexOf(const QString &S) const
{
    if (!m_sorted)
        return TStrings::IndexOf(S);
    int at = 0;
    return Find(S, at) ? at : -1;
}

void TStringList::Exchange(int Index1, int Index2)
{
    qiv::text::ObjectHold::refuseRestructure(this, "Exchange");
    // Both indexes are checked before OnChanging is told. The swap moves text and object together
    // and leaves the share as it is.
    checkIndex(Index1, Count());
    checkIndex(Index2, Count());
    changing();
    std::swap(m_items[size_t(Index1)], m_items[size_t(Index2)]);
    changed();
}

bool TStringList::Find(const QString &S, int &Index) const
{
    // Unsorted lists are searched from the start; a missing string gives Count(), the place for
    // appending.
    if (!m_sorted) {
        Index = TStrings::IndexOf(S);
        if (Index >= 0)
            return true;
        Index = Count();
        return false;
    }
    // Lines before lo are smaller than S and lines after hi are not. Looking for d in a, c, e
    // tries c, then e, and ends with lo = 2, where d belongs. With dupAccept a match does not end
    // the search: for b in a, b, b, c it goes on to the left and ends at 1.
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        // Through Get, so that a subclass keeping its strings elsewhere is searched too.
        const int cmp = Get(mid).compare(S, Qt::CaseInsensitive);
        if (cmp < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (cmp == 0) {
                found = true;
                // The first of equal strings, so duplicates keep their order.
                if (m_duplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    Index = lo;
    return found;
}

void TStringList::Sort()
{
    qiv::text::ObjectHold::refuseRestructure(this, "Sort");
    changing();
    // Stable, so lines that differ only in case keep their relative order.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item &a, const Item &b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    changed();
}

void TStringList::SetSorted(bool Value)
{
    qiv::text::ObjectHold::refuseRestructure(this, "Sorted");
    if (Value == m_sorted)
        return;
    // Sorted before the flag is set, so a Sort that raises leaves the list marked unsorted.
    // Turning the flag off keeps the current order.
    if (Value)
        Sort();
    m_sorted = Value;
}

// TStringsProxy

TStringsProxy *TStringsProxy::of(QObject *owner, const void *key, Getter get, Setter set, LineEdits edits)
{
    // One view for each owner and key: a later call gets the existing view, and the callbacks it
    // passed are dropped.
    for (TStringsProxy *view : owner->findChildren<TStringsProxy *>(QString(), Qt::FindDirectChildrenOnly))
        if (view->key() == key)
            return view;
    return new TStringsProxy(key, std::move(get), std::move(set), owner, std::move(edits));
}

TStringsProxy *TStringsProxy::of(QObject *owner, QStringList *list)
{
    // The list's address is both the key and what the callbacks capture, so the list must live as
    // long as the view. The edits work on it directly, which spares copying all lines for one
    // change.
    LineEdits edits;
    edits.count = [list] { return int(list->size()); };
    edits.at = [list](int i) { return list->at(i); };
    edits.insert = [list](int i, const QString &s) {
        list->insert(i, s);
        return i;
    };
    edits.put = [list](int i, const QString &s) { (*list)[i] = s; };
    edits.remove = [list](int i) { list->removeAt(i); };
    return of(
        owner, list, [list] { return *list; }, [list](const QStringList &lines) { *list = lines; }, std::move(edits));
}

QString TStringsProxy::Get(int Index) const
{
    if (m_edits.at) {
        checkIndex(Index, Count());
        return m_edits.at(Index);
    }
    // The index is checked against the same copy it is read from, as another m_get could return a
    // different list.
    const QStringList lines = m_get();
    checkIndex(Index, int(lines.size()));
    return lines.at(Index);
}

void TStringsProxy::Put(int Index, const QString &S)
{
    if (m_edits.put) {
        checkIndex(Index, Count());
        m_edits.put(Index, S);
        return;
    }
    // Without line edits the whole list is fetched, changed and handed back, so the setter sees
    // one complete new list.
    QStringList lines = m_get();
    checkIndex(Index, int(lines.size()));
    lines[Index] = S;
    m_set(lines);
}

int TStringsProxy::insertLine(int Index, const QString &S)
{
    if (m_edits.insert) {
        const int count = Count();
        checkIndex(Index, count + 1);
        if (count >= kMaxLines)
            throw EStringListError(QStringLiteral("List capacity out of bounds (%1)").arg(count + 1));
        // The callback reports where the line went, which need not be Index; the fallback below
        // inserts exactly at Index.
        return m_edits.insert(Index, S);
    }
    QStringList lines = m_get();
    checkIndex(Index, int(lines.size()) + 1);
    if (lines.size() >= kMaxLines)
        throw EStringListError(QStringLiteral("List capacity out of bounds (%1)").arg(lines.size() + 1));
    lines.insert(Index, S);
    m_set(lines);
    return Index;
}

void TStringsProxy::Delete(int Index)
{
    if (m_edits.remove) {
        checkIndex(Index, Count());
        m_edits.remove(Index);
        return;
    }
    // As in Put, the index is checked before m_set is called, so a bad one changes nothing.
    QStringList lines = m_get();
    checkIndex(Index, int(lines.size()));
    lines.removeAt(Index);
    m_set(lines);
}

// One change for the whole text, rather than one per line.
void TStringsProxy::SetText(const QString &Value)
{
    // Parsed in a list of its own, so a text refused for its size raises before m_set is reached.
    TStringList parsed;
    parsed.SetText(Value);
    m_set(parsed.toStringList());
}
