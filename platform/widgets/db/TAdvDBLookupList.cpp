/*
 * Shows the records of a lookup data set as grid rows and keeps the bound field's value, the
 * lookup data set's current record and the highlighted row in step. A change of the field runs
 * DoLookup, which locates the matching record and sets m_found; a choice by key or click runs
 * SelectValue, which writes a key back to the field. Changes in the lookup data set arrive through
 * GridLink and lead to refill or syncCurrentRow. While the grid updates itself, m_filling and
 * m_syncing keep those updates from being taken for moves by the user.
 */
#include "platform/widgets/db/TAdvDBLookupList.h"

#include "platform/data/ControlsGuard.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QScrollBar>

namespace {
// Shared by all lists and raised only inside EditField. In SelectValue it is down again before the
// text is written, so the change that write reports is looked up as usual.
bool lookupEditFlag = false;
}

// The list's view of its lookup source: a re-initialisation when the lookup data set opens or
// closes, the rows again when its records change, the current row when it moves.
class TAdvDBLookupList::GridLink : public TDataLink
{
public:
    explicit GridLink(TAdvDBLookupList *list) : m_list(list) {}

protected:
    void ActiveChanged() override
    {
        // Needed besides reinitialise, which skips InitFields while the link is inactive: on
        // closing, this call is what clears m_keyField and the found state.
        m_list->InitFields(true);
        m_list->reinitialise();
    }
    void DataSetChanged() override
    {
        m_list->refill();
    }
    void DataSetScrolled(int) override
    {
        m_list->syncCurrentRow();
    }
    void RecordChanged(TField *) override
    {
        m_list->refill();
    }

private:
    TAdvDBLookupList *m_list;
};

TAdvDBLookupList::TAdvDBLookupList(QWidget *AOwner)
    : QTableWidget(AOwner)
    , m_ownLink(std::make_unique<TFieldDataLink>())
    , m_lookupSource(new TDataSource(this))
    , m_gridLink(std::make_unique<GridLink>(this))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setFixedHeight(fontMetrics().height() + 4);
    horizontalHeader()->hide();
    setShowGrid(false);
    setWordWrap(false);
    useFieldLink(m_ownLink.get());
    m_gridLink->SetDataSource(m_lookupSource);
    // Rows count from 0 and records from 1, so reaching row 4 moves the data set to record 5. Cell
    // changes made by refill or syncCurrentRow are ignored, since they follow the data set and are
    // no choice.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_syncing || m_filling || row < 0 || !lookupActive())
            return;
        // Moving through the grid moves the lookup data set; the record reached counts as found.
        qiv::ui::guarded(this, [&] {
            if (LookupDataset()->RecNo() != row + 1)
                LookupDataset()->SetRecNo(row + 1);
            setFound(true, false);
        });
    });
}

TAdvDBLookupList::~TAdvDBLookupList()
{
    // Both links are detached before the members go, so neither can call back into a
    // half-destroyed list. A shared field link belongs to the combo and keeps its handlers.
    m_gridLink->SetDataSource(nullptr);
    if (m_fieldLink == m_ownLink.get()) {
        m_fieldLink->OnDataChange = nullptr;
        m_fieldLink->OnActiveChange = nullptr;
        m_fieldLink->SetDataSource(nullptr);
    }
}

bool TAdvDBLookupList::lookupEditing()
{
    return lookupEditFlag;
}

void TAdvDBLookupList::useFieldLink(TFieldDataLink *link)
{
    m_fieldLink = link;
    // Handlers are installed only on the list's own link. On a shared link they are left to its
    // owner, which has to pass field changes on itself.
    if (link == m_ownLink.get()) {
        link->SetControl(this);
        link->OnDataChange = [this](QObject *) { fieldDataChange(); };
        link->OnActiveChange = [this](QObject *) { qiv::ui::guarded(this, [this] { reinitialise(); }); };
    }
}

void TAdvDBLookupList::fieldDataChange()
{
    if (!lookupEditFlag)
        DoLookup(GetFieldValue());
}

bool TAdvDBLookupList::lookupActive() const
{
    return m_gridLink->Active() && LookupDataset();
}

int TAdvDBLookupList::defaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TAdvDBLookupList::SetDataSource(TDataSource *value)
{
    // Moving through the grid moves the lookup data set, so sharing it with the bound field would
    // move the very record being edited. The test comes before the assignment, so a refused source
    // leaves the old binding in place; null unbinds.
    if (value && (value == m_lookupSource || (value->DataSet() && value->DataSet() == LookupDataset())))
        throw EInvalidOperation(QStringLiteral("Unable to use duplicate DataSource and LookupSource"));
    m_fieldLink->SetDataSource(value);
    reinitialise();
}

void TAdvDBLookupList::SetDataField(const QString &value)
{
    m_fieldLink->SetFieldName(value);
    reinitialise();
}

void TAdvDBLookupList::SetLookupDataset(TDataSet *value)
{
    // The same rule as in SetDataSource, tested from the other side, so it holds whichever of the
    // two is set first.
    if (value && DataSource() && DataSource()->DataSet() == value)
        throw EInvalidOperation(QStringLiteral("Unable to use duplicate DataSource and LookupSource"));
    m_lookupSource->SetDataSet(value);
    reinitialise();
}

void TAdvDBLookupList::SetLookupField(const QString &value)
{
    m_lookupField = value;
    reinitialise();
}

void TAdvDBLookupList::SetLookupDisplay(const QString &value)
{
    m_lookupDisplay = value;
    reinitialise();
}

void TAdvDBLookupList::SetDisplayIndex(int value)
{
    if (value == m_displayIndex)
        return;
    m_displayIndex = value;
    InitFields(true);
}

void TAdvDBLookupList::SetOptions(TAdvDBLookupListOptions value)
{
    if (value == m_options)
        return;
    m_options = value;
    // The table has one switch for lines in both directions, so either option turns on both.
    setShowGrid(value.testFlag(loColLines) || value.testFlag(loRowLines));
    horizontalHeader()->setVisible(value.testFlag(loTitles));
    fitLastColumn();
}

QStringList TAdvDBLookupList::displayNames() const
{
    QStringList names;
    // Commas and semicolons both separate, and blanks and empty parts drop out: "Name; City,,Zip"
    // gives Name, City and Zip.
    for (QString name : m_lookupDisplay.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        name = name.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

void TAdvDBLookupList::InitFields(bool ShowError)
{
    // Cleared first, so that a closed data set or an unknown field name leaves null rather than
    // the previous field. The key field must be settled before DoLookup, which compares its text
    // with the field's value.
    m_keyField = nullptr;
    if (m_gridLink->Active() && LookupDataset() && !m_lookupField.isEmpty())
        m_keyField = LookupDataset()->FindField(m_lookupField);
    if (!m_keyField && ShowError && m_gridLink->Active() && !m_lookupField.isEmpty())
        throw EInvalidOperation(QStringLiteral("Field '%1' not found").arg(m_lookupField));
    DoLookup(GetFieldValue());
}

void TAdvDBLookupList::reinitialise()
{
    // The key field is resolved before the rows are built, because refill falls back on it for a
    // column and the highlight needs it.
    if (m_gridLink->Active())
        InitFields(true);
    refill();
}

void TAdvDBLookupList::refill()
{
    // Walking the records below moves the data set, and its notifications may lead back here; the
    // flag stops a second fill inside the first.
    if (m_filling)
        return;
    {
        // Lives only to the end of this block: syncCurrentRow after it returns at once while
        // m_filling is set.
        const QScopedValueRollback filling(m_filling, true);
        m_columns.clear();
        if (lookupActive()) {
            TDataSet *ds = LookupDataset();
            for (const QString &name : displayNames())
                if (TField *f = ds->FindField(name))
                    m_columns << f;
            // Display names the data set doesn't know are skipped; when none is left, the key
            // field serves as the single column.
            if (m_columns.isEmpty() && m_keyField)
                m_columns << m_keyField;
        }
        setColumnCount(int(m_columns.size()));
        QStringList titles;
        for (const QPointer<TField> &f : m_columns)
            titles << f->DisplayLabel();
        setHorizontalHeaderLabels(titles);
        for (int c = 0; c < m_columns.size(); ++c)
            setColumnWidth(c, columnDefaultWidth(c));
        fitLastColumn();
        if (!lookupActive() || m_columns.isEmpty()) {
            setRowCount(0);
            return;
        }
        TDataSet *ds = LookupDataset();
        // The walk uses the data set's own position, so the record number is kept and restored
        // afterwards. Zero or less means there is no record to return to, and the first one is
        // taken.
        const int current = ds->RecNo();
        QList<QStringList> rows;
        {
            const qiv::data::ControlsGuard quiet(*ds);
            for (ds->First(); !ds->Eof(); ds->Next()) {
                QStringList cells;
                for (const QPointer<TField> &f : m_columns)
                    cells << f->DisplayText();
                rows << cells;
            }
            if (current > 0)
                ds->SetRecNo(current);
            else
                ds->First();
        }
        setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    }
    syncCurrentRow();
}

void TAdvDBLookupList::fitLastColumn()
{
    // The last column fills the rest while the others leave more than 15 pixels. With a client
    // width of 300 and no lines, others of 280 leave it 20; others of 290 fail the test and it
    // gets its default width, reaching past the edge. A single column takes the whole width.
    const int last = columnCount() - 1;
    if (last < 0)
        return;
    int others = 0;
    for (int c = 0; c < last; ++c)
        others += columnWidth(c);
    // A column's width here already holds its grid line, which the test counts apart.
    const int lines = m_options.testFlag(loColLines) ? last : 0;
    const int client = viewport()->width();
    if (last == 0 || others + lines < client - 15)
        setColumnWidth(last, qMax(1, client - others));
    else
        setColumnWidth(last, columnDefaultWidth(last));
}

int TAdvDBLookupList::columnDefaultWidth(int column) const
{
    // The pointer is null once the field has been destroyed; the column then keeps its present
    // width. Otherwise a display width of 10 with digits 7 pixels wide gives 74, and a result
    // under 20 is raised to 20.
    const TField *field = column < m_columns.size() ? m_columns.at(column).data() : nullptr;
    if (!field)
        return columnWidth(column);
    // A display width counts characters the width of a digit, as grids measure it.
    return qMax(20, field->DisplayWidth() * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4);
}

void TAdvDBLookupList::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    // The viewport also narrows when the vertical scroll bar comes.
    fitLastColumn();
}

void TAdvDBLookupList::syncCurrentRow()
{
    if (m_filling || !lookupActive())
        return;
    {
        // Setting the current cell fires currentCellChanged, whose handler would mark the record
        // as found though nobody chose it.
        const QScopedValueRollback syncing(m_syncing, true);
        const int row = LookupDataset()->RecNo() - 1;
        if (row >= 0 && row < rowCount()) {
            // NoUpdate leaves the selection alone, because a selected row stands for a found
            // record; paintHighlight decides on that afterwards.
            setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
            scrollTo(model()->index(row, 0));
        }
    }
    paintHighlight();
}

void TAdvDBLookupList::paintHighlight()
{
    // Only the found record is highlighted; the current row alone is not a choice.
    const int row = currentRow();
    const bool show = m_found && m_keyField && lookupActive() && row >= 0;
    // Selecting a row can also change the current cell, which must not reach the handler that
    // moves the data set.
    const QScopedValueRollback syncing(m_syncing, true);
    if (show)
        selectRow(row);
    else
        clearSelection();
}

void TAdvDBLookupList::setFound(bool found, bool moveFirst)
{
    m_found = found;
    // moveFirst matters only when nothing was found: the list then goes back to its top instead of
    // staying at the last match.
    if (!found && moveFirst && lookupActive())
        LookupDataset()->First();
    paintHighlight();
}

void TAdvDBLookupList::DoLookup(const QString &text)
{
    // No lookup data, no text or no key field name all count as nothing found and send the list to
    // its first record.
    if (!lookupActive() || text.isEmpty() || m_lookupField.isEmpty()) {
        setFound(false, true);
    } else if (m_found && m_keyField && m_keyField->AsString() == text) {
        // The current record already carries this key, so no search is made. A partial search for
        // "1" could otherwise leave a chosen "1" for a "10" that comes earlier.
        setFound(true, false);
    } else if (LookupDataset()->State() == dsSetKey) {
        // While the data set is taking a search key it is not moved, and the found state and
        // m_value stay as they are.
        return;
    } else {
        // Taken down before Locate, because the moves it makes can repaint the highlight while the
        // result is still unknown.
        setFound(false, false);
        TLocateOptions options;
        options << loCaseInsensitive << loPartialKey;
        // Case is ignored and the start of a key is enough, so "ab" can find "ABC". Locate itself
        // moves the data set to the match.
        setFound(LookupDataset()->Locate(m_lookupField, text, options), false);
    }
    UpdateValue();
}

void TAdvDBLookupList::UpdateValue()
{
    // After a partial match the lookup record's full key is taken, so a field holding "ab" can
    // give "ABC" here; the field itself is not changed.
    if (!m_keyField || !m_found)
        SetValue(GetFieldValue());
    else
        SetValue(m_keyField->AsString());
}

void TAdvDBLookupList::SetValue(const QString &text)
{
    if (text != m_value)
        m_value = text;
}

QString TAdvDBLookupList::GetFieldValue() const
{
    TField *f = m_fieldLink->Field();
    // Without a bound field the text is empty, which DoLookup treats as nothing found.
    return f ? f->AsString() : QString();
}

bool TAdvDBLookupList::EditField()
{
    // The rollback lowers the flag even when Edit throws; left up, it would make the lists ignore
    // field changes from then on.
    const QScopedValueRollback editing(lookupEditFlag, true);
    return m_fieldLink->Editing() || m_fieldLink->Edit();
}

void TAdvDBLookupList::SelectValue(const QString &text)
{
    // Kept before the write and replaced by each further choice, so Escape goes back one choice
    // and not to the first value.
    m_savedValue = GetFieldValue();
    if (m_fieldLink->Field() && EditField())
        m_fieldLink->Field()->SetAsString(text);
}

void TAdvDBLookupList::handleKey(QKeyEvent *event)
{
    // Only these three modifiers count; the keypad flag is masked out, so the keypad's Enter is
    // treated like Return.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SelectValue(m_keyField ? m_keyField->AsString() : QString());
            return;
        case Qt::Key_Escape:
            if (m_savedValue) {
                // Copied first because SelectValue overwrites m_savedValue. It is cleared
                // afterwards, so a second Escape does not bring the undone choice back.
                const QString saved = *m_savedValue;
                SelectValue(saved);
                m_savedValue.reset();
            }
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            // With nothing found, the first press only turns the current record into the
            // highlighted one; the next press moves on from it.
            if (!m_found) {
                setFound(true, false);
                return;
            }
            break;
        case Qt::Key_Insert:
            return;
        case Qt::Key_F5:
            if (LookupDataset()) {
                // Closing and opening again makes GridLink rebuild the key field and the rows.
                LookupDataset()->Close();
                LookupDataset()->Open();
            }
            return;
        default:
            break;
        }
    } else if (mods == Qt::ControlModifier && event->key() == Qt::Key_Delete) {
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TAdvDBLookupList::keyPressEvent(QKeyEvent *event)
{
    qiv::ui::guarded(this, [&] { handleKey(event); });
}

void TAdvDBLookupList::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first so that the pressed row becomes current and the data set follows.
    // setFound is still needed for a press on the row that is already current, which causes no
    // cell change.
    QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && rowAt(event->position().toPoint().y()) >= 0)
        setFound(true, false);
}

void TAdvDBLookupList::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    // The key comes from the lookup data set's current record, not from the row under the pointer;
    // the press has already moved the data set.
    if (event->button() == Qt::LeftButton && rowAt(event->position().toPoint().y()) >= 0)
        qiv::ui::guarded(this, [this] { SelectValue(m_keyField ? m_keyField->AsString() : QString()); });
}

void TAdvDBLookupList::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    // Arrow keys move the lookup record without writing the field, so on return the list goes back
    // to the record the field names.
    DoLookup(GetFieldValue());
}

void TAdvDBLookupList::focusOutEvent(QFocusEvent *event)
{
    // If the update fails, the focus comes back and the base class is not told of the loss. The
    // saved value survives in that case, so Escape can still restore it.
    const bool updated = qiv::ui::guarded(this, [this] { m_fieldLink->UpdateRecord(); });
    if (!updated) {
        setFocus();
        return;
    }
    m_savedValue.reset();
    QTableWidget::focusOutEvent(event);
}

TPopupDBLookupList::TPopupDBLookupList(QWidget *AOwner)
    : TAdvDBLookupList(AOwner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
}

bool TPopupDBLookupList::ListHasFocus() const
{
    // The popup never has the focus itself, so its parent answers for it; without a parent the
    // answer is false.
    return parentWidget() && parentWidget()->hasFocus();
}
