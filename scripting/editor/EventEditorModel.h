#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class TCustomDBCell;
class TEvent;
class TFieldPropList;

namespace qiv::scripting {

// What the event editor edits, without its widgets: the list of a cell's events as working copies,
// the text and breakpoints of the event shown, and how they reach the cell. Every save writes into
// the cell's event list at once; the cell's changed mark is set at close only when the cell's
// events or field bindings really changed. Each event name is listed once (any case): asking for a
// listed name shows that item instead of adding a second one, whose saves would overwrite the first.
// The cell and field list are guarded: a cell that goes while the editor is open takes no writes.
class EventEditorModel
{
public:
    enum class Toggle { Added, Removed, Refused };

    EventEditorModel(TCustomDBCell *cell, TFieldPropList *fields);
    ~EventEditorModel();
    EventEditorModel(const EventEditorModel &) = delete;
    EventEditorModel &operator=(const EventEditorModel &) = delete;

    // The cell's supported and defined event names, sorted by name; nothing shown afterwards.
    void load();

    int count() const { return int(m_items.size()); }
    QString caption(int index) const;
    // Whether the item's working copy has text.
    bool marked(int index) const;
    const TEvent &event(int index) const;
    // The first item of that name (any case), or -1.
    int indexOf(const QString &name) const;
    // The item whose event the editor shows, or -1.
    int current() const { return m_current; }

    // Shows the item (-1: none), saving the item being left first.
    void select(int index);
    // The listed item of that name, else a new unmarked item at the end; either is shown.
    int showEvent(const QString &name);

    QString text() const { return m_text; }
    // Text typed by the user: the shown event counts as modified.
    void setText(const QString &text);
    // Text replaced from code: not a modification, breakpoints kept.
    void replaceText(const QString &text) { m_text = text; }
    bool modified() const { return m_modified; }
    void setModified(bool value) { m_modified = value; }

    QStringList breakPoints() const { return m_breakPoints; }
    // The editor inserted or deleted lines: the listed line numbers no longer match.
    void linesInsertedOrDeleted() { m_breakPoints.clear(); }
    // Adds or removes the 1-based line; a fourth line is refused.
    Toggle toggleBreakPoint(int line);
    static constexpr int MaxBreakPoints = 3;
    // "|3|12|7", "3|12|7" and "3|12|7|" all give 3, 12, 7.
    static QStringList parseBreakPoints(const QString &text);
    // "|3|12|7"; empty for none.
    static QString breakPointText(const QStringList &lines);
    static bool hasNonBlankText(const QString &text);

    // Writes the shown text into the item and the cell, when the editor is modified; a new name
    // moves the cell's event.
    void save(int index, const QString &newName = QString());
    // Renames the item and moves the cell's event; false (nothing changed) for a blank name or one
    // another item already has.
    bool rename(int index, const QString &newName);
    // Empties the shown text so that the next save removes the event from the cell.
    void clearEvent();

    // The items onto the process-wide event clipboard, in list order, saving the shown one first.
    void copyEvents(QList<int> indices);
    // Every clipboard entry into an item of its name and into the cell, without breakpoints; the
    // last one pasted is shown. The indices of the pasted items.
    QList<int> paste();

    // The fields that have no event named field + separator + anything (any case).
    QStringList fieldsWithoutEvent(const QStringList &fields, QChar separator) const;

    // Saves and commits the shown item once more, then sets the cell's changed mark when anything
    // changed.
    void close();
    // Whether the cell's events or field bindings changed since the editor was made.
    bool cellChanged() const { return m_cellChanged; }

    TCustomDBCell *cell() const;

private:
    struct Item
    {
        std::shared_ptr<TEvent> copy;
        bool marked = false;
    };

    int addItem(const QString &name);
    void loadItemIntoEditor(int index);
    void commit(TEvent &event, const QString &oldName);
    void updateFieldEditorEvent(const QString &name, bool hasText);

    QPointer<TCustomDBCell> m_cell;
    QPointer<TFieldPropList> m_fields;
    std::vector<Item> m_items;
    int m_current = -1;
    QString m_text;
    bool m_modified = false;
    QStringList m_breakPoints;
    bool m_cellChanged = false;
};

} // namespace qiv::scripting
