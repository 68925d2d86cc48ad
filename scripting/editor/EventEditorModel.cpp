/*
 * Edits a cell's events through copies and writes the changes back to the cell. load builds one
 * item per event name; select puts an item's text and break points into the edit buffer (m_text,
 * m_breakPoints, m_modified), and setText and toggleBreakPoint change only that buffer. save moves
 * the buffer into the item's copy, and commit passes the copy to the cell. The buffer belongs to
 * m_current, so it has to be saved before another item takes its place. close saves a last time
 * and calls SetISDESIGN if the cell was changed.
 */
#include "scripting/editor/EventEditorModel.h"

#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"

#include <algorithm>

namespace qiv::scripting {

EventEditorModel::EventEditorModel(TCustomDBCell *cell, TFieldPropList *fields) : m_cell(cell), m_fields(fields) {}

EventEditorModel::~EventEditorModel() = default;

TCustomDBCell *EventEditorModel::cell() const { return m_cell; }

void EventEditorModel::load()
{
    m_items.clear();
    m_current = -1;
    m_text.clear();
    m_modified = false;
    m_breakPoints.clear();
    if (!m_cell)
        return;
    QStringList names;
    m_cell->GetSupportedEventNames(names);
    for (const QString &name : names) {
        // A name the cell both defines and supports is listed once, with its text.
        if (indexOf(name) >= 0)
            continue;
        const int at = addItem(name);
        if (const TEvent *defined = m_cell->GetCreatedEvent(name)) {
            m_items[size_t(at)].copy->SetText(defined->GetText());
            m_items[size_t(at)].copy->SetBreakPoints(defined->GetBreakPoints());
            m_items[size_t(at)].marked = true;
        }
    }
    // Sorting moves items, so it may only happen while no index is held; m_current is still -1
    // here. Items added later go to the end.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item &a, const Item &b) {
        return QString::compare(a.copy->GetName(), b.copy->GetName(), Qt::CaseInsensitive) < 0;
    });
}

QString EventEditorModel::caption(int index) const { return m_items.at(size_t(index)).copy->GetName(); }

bool EventEditorModel::marked(int index) const { return m_items.at(size_t(index)).marked; }

const TEvent &EventEditorModel::event(int index) const { return *m_items.at(size_t(index)).copy; }

int EventEditorModel::indexOf(const QString &name) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (QString::compare(m_items[i].copy->GetName(), name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int EventEditorModel::addItem(const QString &name)
{
    m_items.push_back({std::make_shared<TEvent>(name), false});
    return int(m_items.size()) - 1;
}

void EventEditorModel::select(int index)
{
    if (index == m_current)
        return;
    // The buffer still holds the old item's text, so it is saved before m_current changes. An
    // index out of range selects nothing and empties the buffer.
    if (m_current >= 0)
        save(m_current);
    m_current = index >= 0 && index < count() ? index : -1;
    loadItemIntoEditor(m_current);
}

void EventEditorModel::loadItemIntoEditor(int index)
{
    m_text.clear();
    m_breakPoints.clear();
    m_modified = false;
    if (index < 0)
        return;
    const TEvent &copy = *m_items[size_t(index)].copy;
    // An item without text shows no break points, whatever its copy still holds.
    if (!copy.GetText().isEmpty()) {
        m_text = copy.GetText();
        m_breakPoints = parseBreakPoints(copy.GetBreakPoints());
    }
}

int EventEditorModel::showEvent(const QString &name)
{
    int at = indexOf(name);
    if (at < 0) {
        if (m_current >= 0)
            save(m_current);
        at = addItem(name);
    }
    select(at);
    return at;
}

void EventEditorModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_modified = true;
}

EventEditorModel::Toggle EventEditorModel::toggleBreakPoint(int line)
{
    const QString key = QString::number(line);
    m_modified = true;
    // Toggling a line already in the list removes it even at the limit; only adding is refused
    // once MaxBreakPoints are set.
    if (m_breakPoints.removeAll(key) > 0)
        return Toggle::Removed;
    if (m_breakPoints.size() >= MaxBreakPoints)
        return Toggle::Refused;
    m_breakPoints << key;
    return Toggle::Added;
}

// Empty parts are dropped, so what breakPointText writes, such as |12|40, reads back as 12 and 40.
QStringList EventEditorModel::parseBreakPoints(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QStringList parts;
    TCustomDBCell::SplitDelimited(text, QLatin1Char('|'), parts);
    for (const QString &part : parts)
        if (!part.isEmpty())
            lines << part;
    return lines;
}

QString EventEditorModel::breakPointText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += QLatin1Char('|') + line;
    return text;
}

// Blank means nothing but spaces, tabs and line ends; any other character makes the event count as
// having text.
bool EventEditorModel::hasNonBlankText(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n');
    });
}

void EventEditorModel::save(int index, const QString &newName)
{
    if (!m_modified || index < 0 || index >= count())
        return;
    m_modified = false;
    TEvent &copy = *m_items[size_t(index)].copy;
    // Stays empty unless the name really changes; commit needs it to find the event the cell still
    // keeps under the old name.
    QString oldName;
    const bool hasText = hasNonBlankText(m_text);
    if (hasText) {
        if (!newName.isEmpty() && newName != copy.GetName()) {
            oldName = copy.GetName();
            copy.SetName(newName);
        }
        copy.SetText(m_text);
        copy.SetBreakPoints(breakPointText(m_breakPoints));
    } else {
        copy.SetText(QString());
    }
    commit(copy, oldName);
    updateFieldEditorEvent(copy.GetName(), hasText);
    m_items[size_t(index)].marked = !copy.GetText().isEmpty();
}

void EventEditorModel::commit(TEvent &event, const QString &oldName)
{
    if (!m_cell)
        return;
    const TEvent *before = m_cell->GetCreatedEvent(oldName.isEmpty() ? event.GetName() : oldName);
    if (hasNonBlankText(event.GetText())) {
        // An identical event is not written again, so m_cellChanged is not set when nothing
        // differs. A rename never counts as identical.
        const bool same = before && oldName.isEmpty() && before->GetName() == event.GetName()
                          && before->GetText() == event.GetText() && before->GetBreakPoints() == event.GetBreakPoints();
        if (!same) {
            m_cell->UpdateEvent(event, oldName);
            m_cellChanged = true;
        }
    } else if (m_cell->GetCreatedEvent(event.GetName())) {
        m_cell->RemoveEvent(event.GetName());
        m_cellChanged = true;
    }
}

void EventEditorModel::updateFieldEditorEvent(const QString &name, bool hasText)
{
    // A name such as PRICE#OnExit belongs to the field before its last #: the first property named
    // PRICE then stores the whole event name, or an empty one when the text is blank. Names
    // without # belong to no field.
    const int hash = name.lastIndexOf(QLatin1Char('#'));
    if (hash < 0 || !m_fields)
        return;
    const QString field = name.left(hash);
    for (int i = 0; i < m_fields->Count(); ++i) {
        TFieldProp *prop = m_fields->GetProp(i);
        if (QString::compare(prop->NAME(), field, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = hasText ? name : QString();
        if (prop->EVENTNAME() != value) {
            prop->SetEVENTNAME(value);
            m_cellChanged = true;
        }
        return;
    }
}

bool EventEditorModel::rename(int index, const QString &newName)
{
    const QString name = newName.trimmed();
    if (index < 0 || index >= count() || name.isEmpty())
        return false;
    TEvent &copy = *m_items[size_t(index)].copy;
    if (name == copy.GetName())
        return true;
    // Names are compared without case here, so an item may change just the case of its own name
    // but not take another's.
    const int other = indexOf(name);
    if (other >= 0 && other != index)
        return false;
    // The buffer belongs to the current item, so an item not shown is committed straight from its
    // copy and the buffer stays untouched.
    if (index != m_current) {
        // An item not shown keeps its own text: it moves with it.
        if (hasNonBlankText(copy.GetText())) {
            const QString oldName = copy.GetName();
            copy.SetName(name);
            commit(copy, oldName);
        } else {
            copy.SetName(name);
        }
        return true;
    }
    // Makes save run even if the text was not edited, since it returns early while the flag is
    // unset.
    m_modified = true;
    if (hasNonBlankText(m_text)) {
        save(index, name);
        return true;
    }
    // Blank: the event of the old name leaves the cell, and the item goes on under the new name.
    save(index);
    copy.SetName(name);
    return true;
}

void EventEditorModel::clearEvent()
{
    m_text.clear();
    m_modified = true;
}

void EventEditorModel::copyEvents(QList<int> indices)
{
    if (m_current >= 0)
        save(m_current);
    // Sorted, so the clipboard follows the list order and not the order of selection; indices out
    // of range are skipped below.
    std::sort(indices.begin(), indices.end());
    scriptShared().EventClipboard.clear();
    for (int index : indices)
        if (index >= 0 && index < count())
            scriptShared().EventClipboard.append({caption(index), m_items[size_t(index)].copy});
}

QList<int> EventEditorModel::paste()
{
    QList<int> pasted;
    if (m_current >= 0)
        save(m_current);
    // Entries are read before any item changes: a copy of this editor may be among them.
    QList<QPair<QString, QString>> entries;
    for (const auto &entry : std::as_const(scriptShared().EventClipboard))
        entries.append({entry.first, entry.second ? entry.second->GetText() : QString()});
    for (const auto &[name, text] : std::as_const(entries)) {
        int at = indexOf(name);
        if (at < 0)
            at = addItem(name);
        // save reads the buffer, so each entry is passed through it. The break points are cleared
        // because only the text is pasted; an event replaced this way keeps none of its own.
        m_text = text;
        m_breakPoints.clear();
        m_modified = true;
        save(at);
        pasted << at;
    }
    if (!pasted.isEmpty()) {
        m_current = pasted.constLast();
        loadItemIntoEditor(m_current);
    }
    return pasted;
}

// A field counts as taken when an event name has it before the first separator: with #,
// PRICE#OnExit takes PRICE, in any letter case. Without a cell or its events, all fields come
// back.
QStringList EventEditorModel::fieldsWithoutEvent(const QStringList &fields, QChar separator) const
{
    QStringList taken;
    if (m_cell && m_cell->EVENTS()) {
        for (const QString &name : m_cell->EVENTS()->Names()) {
            const int at = name.indexOf(separator);
            if (at >= 0)
                taken << name.left(at);
        }
    }
    QStringList free;
    for (const QString &field : fields)
        if (!taken.contains(field, Qt::CaseInsensitive))
            free << field;
    return free;
}

void EventEditorModel::close()
{
    if (m_current >= 0) {
        save(m_current);
        // Once more whatever the modified flag: an item whose text is blank leaves the cell.
        commit(*m_items[size_t(m_current)].copy, QString());
    }
    if (m_cell && m_cellChanged)
        m_cell->SetISDESIGN(true);
}

} // namespace qiv::scripting
