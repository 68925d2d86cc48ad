/*
 * Implements an editable cursor over a RecordStore. m_pos is the zero-based position of the
 * current record, or -1, and m_current is the copy that fields read; m_edit, m_old and m_assigned
 * hold a pending edit until InternalPost gives them to the store. Operations share one pattern:
 * settle the pending edit, take a Premise, run the Before handler, check the premise, change
 * position or store, reload the record, notify the data sources, run the After handler. A new
 * master record, range or order replaces the store through RestrictionChanged, while a filter
 * keeps the store and resets it.
 */
#include "platform/data/TDataSet.h"

#include "platform/data/TDataSetDesigner.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/SourceFilter.h"
#include "platform/data/NameList.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSetDesigner.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"
#include "platform/data/TLookupList.h"
#include "platform/data/Values.h"

#include "platform/text/ChainDepth.h"
#include "platform/text/HeldPart.h"
#include "platform/text/NativeRecursion.h"
#include "platform/text/ObjectHold.h"

#include <QtCore/QDataStream>
#include <QtCore/QSet>
#include <QtCore/QIODevice>
#include <QtCore/QPointer>

using namespace qiv::data;
using qiv::text::ObjectHold;

// Every operation that runs handlers holds the dataset while it works: a handler that frees the
// dataset (or what owns it) leaves it alive, freed for scripts, until the operation has returned.
// After a handler, what the operation goes on with is checked: a handler that closed the dataset
// or changed its state stops the operation in words (checkKept), or, once the operation has done
// its work, ends it quietly.

// Presents a record for a moment (a filter candidate, a record being calculated, a row a grid
// paints) in a temporary state, and restores what was presented before, also on exceptions.
class TDataSet::TempState
{
public:
    // Writes the members directly and not through SetState, so no data source hears of the
    // temporary state. The view must outlive the scope, since only its address is kept. Scopes may
    // nest, as each one puts back what it found.
    TempState(TDataSet *dataSet, TDataSetState state, View *view)
        : m_dataSet(dataSet), m_state(dataSet->m_state), m_view(dataSet->m_tempView)
    {
        dataSet->m_state = state;
        dataSet->m_tempView = view;
    }
    ~TempState()
    {
        m_dataSet->m_state = m_state;
        m_dataSet->m_tempView = m_view;
    }
    TempState(const TempState &) = delete;
    TempState &operator=(const TempState &) = delete;

private:
    TDataSet *m_dataSet;
    TDataSetState m_state;
    View *m_view;
};

TDataSet::TDataSet(QObject *AOwner)
    : QObject(AOwner), m_fields(new TFields(this)), m_aggFields(new TFields(this)), m_fieldDefs(new TFieldDefs(this))
{
}

TDataSet::~TDataSet()
{
    // Closing runs no events while destroying: handlers may belong to objects already gone.
    m_store.reset();
    // The link's destructor takes it off the master's data source, so the master no longer reports
    // to this dataset.
    m_masterLink.reset();
    const QList<TDataSource *> sources = m_dataSources;
    for (TDataSource *source : sources) {
        // The source loses its dataset before updateState runs, so its handlers see a source
        // without one.
        source->m_dataSet = nullptr;
        // A source's handlers still run; one that fails cannot stop a destructor: its error stays
        // with the script that ran it.
        try {
            source->updateState();
        } catch (...) {
        }
    }
    for (TField *field : m_fields->list()) {
        field->m_dataSet = nullptr;
        field->m_column = -1;
        field->m_calcSlot = -1;
        // Only the fields the dataset made for itself are deleted; the others are detached and
        // live on without a column or slot.
        if (field->m_defaultField)
            delete field;
    }
    m_fields->Clear();
    for (TField *field : m_aggFields->list())
        field->m_dataSet = nullptr;
    m_aggFields->Clear();
}

// ---------------------------------------------------------------- event hooks

namespace {

// Both pointers advance while the characters agree, so the names are equal just when the walk ends
// with both on their terminators. A name that is a mere prefix of the other fails, because one
// side then still has a character.
constexpr bool named(const char *event, const char *name)
{
    while (*event && *event == *name)
        ++event, ++name;
    return *event == *name;
}

// Whether the operation that raises the event goes on with the records, the position or the
// fields it has taken once the handler returns: not after the After… events, which end their
// operations, nor after BeforeOpen and BeforeClose, before which nothing is taken yet (a handler
// sets up the dataset's SQL, filter, order or fields there, and opening or closing checks the
// state afresh).
constexpr bool holdsAcross(const char *event)
{
    return !(event[0] == 'A' && event[1] == 'f' && event[2] == 't') && !named(event, "BeforeOpen")
        && !named(event, "BeforeClose");
}
static_assert(holdsAcross("BeforePost") && !holdsAcross("AfterScroll") && !holdsAcross("BeforeOpen"));

} // namespace

// Makes the Do method of a notify event. Without a handler it returns at once. The name is judged
// at compile time, so events in the middle of an operation run inside an ObjectHold::Handling that
// carries their name, which refuseRestructure can then consult, while the other events are called
// plainly.
#define QIV_DATASET_HOOK_Notify(name)                                                             \
    void TDataSet::Do##name()                                                                     \
    {                                                                                             \
        if (!name)                                                                                \
            return;                                                                               \
        if constexpr (holdsAcross(#name)) {                                                       \
            const ObjectHold::Handling handling(this, #name);                                     \
            name(this);                                                                           \
        } else {                                                                                  \
            name(this);                                                                           \
        }                                                                                         \
    }
// Error and filter events expand to nothing here, because they take arguments of their own:
// CheckOperation raises the former and recordPasses the latter.
#define QIV_DATASET_HOOK_Error(name)
#define QIV_DATASET_HOOK_Filter(name)
#define QIV_DATASET_HOOK(name, kind) QIV_DATASET_HOOK_##kind(name)
QIV_DATASET_EVENTS(QIV_DATASET_HOOK)
#undef QIV_DATASET_HOOK
#undef QIV_DATASET_HOOK_Notify
#undef QIV_DATASET_HOOK_Error
#undef QIV_DATASET_HOOK_Filter

// ---------------------------------------------------------------- state

bool TDataSet::IsEmpty() const
{
    if (!Active())
        return true;
    // A record being inserted counts even while m_pos is -1, so a master in the middle of an
    // insert has a record to show its details.
    if (m_state == dsInsert)
        return false;
    return m_pos < 0;
}

bool TDataSet::CanModify() const
{
    // Without a store there is nothing to object, so the answer is true; once open, the store
    // decides.
    return !m_store || m_store->canModify();
}

int TDataSet::RecNo() const
{
    if (!Active() || m_state == dsInsert || m_pos < 0)
        return -1;
    return m_pos + 1;
}

void TDataSet::SetRecNo(int value)
{
    const ObjectHold hold(moveHold());
    refuseRestructure("RecNo");
    CheckBrowseMode();
    if (value < 1 || value == RecNo())
        return;
    // The premise holds the state and the cursor number. The number is needed because a handler
    // could close and reopen the dataset, which leaves the state at dsBrowse but the old position
    // without meaning.
    const Premise p = premise();
    DoBeforeScroll();
    checkKept(p, QStringLiteral("移动"), DataSetEvent::BeforeScroll);
    // A number past the end stops at the last record: with 8 records, 20 asks for position 19,
    // fetchTo fails and known() - 1 gives 7. An empty store gives -1, which leaves the position
    // alone.
    const int target = m_store->fetchTo(value - 1) ? value - 1 : m_store->known() - 1;
    if (target >= 0) {
        m_pos = target;
        m_bof = m_eof = false;
        loadCurrent();
    }
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

int TDataSet::RecordCount() const
{
    CheckActive();
    return m_store->count();
}

TUpdateStatus TDataSet::UpdateStatus() const
{
    if (m_state == dsInsert)
        return usInserted;
    if (m_state == dsEdit && m_modified)
        return usModified;
    return usUnmodified;
}

void TDataSet::SetActive(bool value)
{
    if (value == Active())
        return;
    const ObjectHold hold(this);
    refuseRestructure(value ? "Open" : "Close");
    if (value) {
        DoBeforeOpen();
        if (Active()) // the handler opened it
            return;
        try {
            openCursor();
        } catch (...) {
            // A failed open may leave a store, default fields and slot numbers half set up.
            // closeCursor takes all of it down, so the dataset can be opened again later.
            closeCursor();
            throw;
        }
        const Premise opened = premise();
        // The position and the first record are in place by now, so whoever is told of the new
        // state can read the fields at once.
        SetState(dsBrowse);
        if (!kept({dsBrowse, opened.cursor}))
            return;
        DoAfterOpen();
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        DoBeforeClose();
        if (!Active()) // the handler closed it
            return;
        const quint64 cursor = m_cursors;
        // The state changes before the records go, so that the links drop their windows while the
        // store still exists.
        SetState(dsInactive);
        // A handler told of the closing opened the dataset again: that cursor stays.
        if (!kept({dsInactive, cursor}))
            return;
        closeCursor();
        DoAfterClose();
    }
}

void TDataSet::SetState(TDataSetState Value)
{
    if (m_state == Value)
        return;
    m_state = Value;
    // m_modified describes one stay in an editing state, so it starts again with each change of
    // state. The painted row goes too, because entering or leaving an insert renumbers the display
    // rows.
    m_modified = false;
    m_rowView.reset();
    DataEvent(deUpdateState, 0);
}

void TDataSet::checkKept(const Premise &p, const QString &operation, std::optional<DataSetEvent> event) const
{
    // Raises when the state or the cursor number is no longer that of the premise. The words tell
    // a closed dataset from one that is still open but in another state or on another cursor.
    // Without an event the name stays empty.
    if (kept(p))
        return;
    const QString name = event ? dataSetEventName(*event) : QString();
    throw EDatabaseError(Active() ? msg::stateChangedInEvent(name, operation) : msg::closedInEvent(name, operation));
}

void TDataSet::refuseRestructure(const char *call) const
{
    ObjectHold::refuseRestructure(this, call);
    checkNotPresenting();
}

void TDataSet::checkNotPresenting() const
{
    // While a record is presented for a filter or a calculation, m_state is temporary and is
    // written back by TempState. An operation that changed the state in between would have its
    // change overwritten, so it is refused here.
    if (m_state == dsFilter)
        throw EDatabaseError(msg::busyInEvent(dataSetEventName(DataSetEvent::OnFilterRecord)));
    if (m_state == dsCalcFields || m_state == dsInternalCalc)
        throw EDatabaseError(msg::busyInEvent(dataSetEventName(DataSetEvent::OnCalcFields)));
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(msg::notActive());
}

void TDataSet::CheckInactive() const
{
    if (Active())
        throw EDatabaseError(msg::isActive());
}

void TDataSet::CheckCanModify() const
{
    if (!CanModify())
        throw EDatabaseError(m_store && !m_store->readOnlyReason().isEmpty() ? m_store->readOnlyReason()
                                                                             : msg::readOnlyDataSet());
}

void TDataSet::CheckOperation(const std::function<void()> &Operation, const TDataSetErrorEvent &ErrorEvent)
{
    // The premise is taken once, before the first attempt, so each retry is measured against the
    // state in which the operation began. The loop ends when Operation succeeds, when the handler
    // chooses to fail or abort, or when it has left that state.
    const Premise p = premise();
    for (;;) {
        try {
            Operation();
            return;
        } catch (EDatabaseError &e) {
            TDataAction action = daFail;
            // ErrorEvent comes by reference, so its address tells which member was passed and with
            // that the name to report. A caller must pass the member itself: a copy would be named
            // OnEditError.
            if (ErrorEvent) {
                // A retry works on the record the operation holds.
                const ObjectHold::Handling handling(this, &ErrorEvent == &OnDeleteError ? "OnDeleteError"
                                                          : &ErrorEvent == &OnPostError ? "OnPostError"
                                                                                        : "OnEditError");
                ErrorEvent(this, e, action);
            }
            // A handler that closed the dataset or left the state leaves nothing to retry.
            checkKept(p, QStringLiteral("重试"));
            // Without a handler the action stays daFail, so the first error goes straight to the
            // caller. The bare throw keeps the original exception object and its type.
            if (action == daFail)
                throw;
            if (action == daAbort)
                throw EAbort(e.Message);
            // daRetry: run the operation again
        }
    }
}

// ---------------------------------------------------------------- opening and closing

void TDataSet::openCursor()
{
    // Opening and closing both take a new number. Opened as 1, closed as 2 and reopened as 3, the
    // dataset no longer fits a premise that holds 1, although its state is the same again.
    ++m_cursors;
    InternalOpen();
}

void TDataSet::InternalOpen()
{
    // A store supplied beforehand is used for one opening only, as the move leaves m_designStore
    // empty; the next opening creates its own.
    m_store = m_designStore ? std::move(m_designStore) : CreateStore();
    m_store->open();
    m_fieldDefs->Clear();
    for (const StoreColumn &c : m_store->columns()) {
        TFieldDef *def = m_fieldDefs->AddFieldDef();
        def->SetName(c.name);
        def->SetDataType(c.type);
        def->SetSize(c.size);
        def->SetPrecision(c.precision);
        def->SetRequired(c.required);
        TFieldAttributes attributes;
        // A column the database numbers itself is marked read-only as well, since no value is
        // expected from the user.
        if (c.readOnly || c.autoIncrement)
            attributes << faReadonly;
        if (c.required)
            attributes << faRequired;
        def->SetAttributes(attributes);
    }
    m_fieldDefs->SetUpdated(true);
    // Fields made by the program (persistent fields) replace the default ones altogether.
    if (m_fields->Count() == 0)
        createDefaultFields();
    bindFields();
    // A lookup's list is read by walking its dataset, whose handlers run meanwhile (and may free
    // a field: the walk goes over what the list was).
    const QList<QPointer<TField>> fields(m_fields->list().begin(), m_fields->list().end());
    for (const QPointer<TField> &f : fields)
        if (f && f->FieldKind() == fkLookup && f->LookupCache()) {
            const ObjectHold::Handling handling(this, "查找数据集的事件");
            f->RefreshLookupList();
        }
    if (m_filtered && m_filterExpr)
        m_filterExpr->bind([this](const QString &name) { return FindField(name); });
    // The filter goes in after the fields are bound, since it reads them by column and slot, and
    // before the first fetchTo, so that position 0 is the first record that passes.
    installFilter();
    // The three buffers, for the lookup key and the two range bounds, are made anew with the width
    // of the current columns; values from an earlier opening do not carry over.
    m_keyBuffers[0] = m_keyBuffers[1] = m_keyBuffers[2] = KeyBuffer{blankRecord(), false, 0, false};
    StoreOpened();
    // With records the cursor stands on position 0 with only m_bof set; without any it stands on
    // -1 with both flags set.
    m_pos = m_store->fetchTo(0) ? 0 : -1;
    m_bof = true;
    m_eof = m_pos < 0;
    loadCurrent();
}

void TDataSet::InternalClose()
{
    m_store.reset();
}

void TDataSet::closeCursor()
{
    ++m_cursors;
    InternalClose();
    // Repeats the reset of InternalClose for a descendant whose override does not reach it.
    m_store.reset();
    m_rowView.reset();
    m_current.clear();
    m_edit.clear();
    m_old.clear();
    m_calc.clear();
    m_pos = -1;
    m_bof = m_eof = true;
    // Default fields are unmade here and made again from the columns at the next opening. Fields
    // made by the program stay, and below lose only their binding.
    if (m_defaultFields)
        destroyDefaultFields();
    for (TField *f : m_fields->list()) {
        f->m_column = -1;
        f->m_calcSlot = -1;
        f->m_fieldNo = 0;
    }
    m_calcCount = 0;
}

void TDataSet::InitFieldDefs()
{
    // An open dataset already has its definitions from InternalOpen. A closed one gets them from a
    // separate store that is opened, asked for its columns and dropped, so neither the state nor
    // the cursor changes.
    if (Active())
        return;
    std::unique_ptr<RecordStore> probe = CreateStore();
    probe->open();
    m_fieldDefs->Clear();
    for (const StoreColumn &c : probe->columns())
        m_fieldDefs->Add(c.name, c.type, c.size, c.required);
    m_fieldDefs->SetUpdated(true);
}

void TDataSet::createDefaultFields()
{
    for (int i = 0; i < m_fieldDefs->Count(); ++i) {
        TField *f = m_fieldDefs->Items(i)->CreateField(this);
        // The mark tells closeCursor and the destructor which fields are theirs to delete.
        f->m_defaultField = true;
        // Made and unmade by the dataset as it opens and closes: no script frees one alone.
        qiv::text::markHeldPart(f);
    }
    m_defaultFields = true;
}

void TDataSet::destroyDefaultFields()
{
    // A copy is walked, since Remove changes the list. Each field is detached before its deletion,
    // so it no longer refers to this dataset while it goes.
    const QList<TField *> fields = m_fields->list();
    for (TField *f : fields) {
        if (f->m_defaultField) {
            m_fields->Remove(f);
            f->m_dataSet = nullptr;
            delete f;
        }
    }
    m_defaultFields = false;
}

void TDataSet::bindFields()
{
    // Data fields find their column by name without regard to case, and the other kinds get
    // calculation slots in list order. With columns ID and Name, a data field "name" gets column 1
    // and field number 2, a calculated field after it slot 0 and a lookup field slot 1, so
    // m_calcCount becomes 2. A data field without a column stops the opening.
    const QList<StoreColumn> &columns = m_store->columns();
    int slot = 0;
    for (TField *f : m_fields->list()) {
        f->m_column = -1;
        f->m_calcSlot = -1;
        f->m_fieldNo = 0;
        if (f->FieldKind() == fkData) {
            for (int i = 0; i < columns.size(); ++i) {
                if (columns[i].name.compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
                    f->m_column = i;
                    f->m_fieldNo = i + 1;
                    break;
                }
            }
            if (f->m_column < 0)
                throw EDatabaseError(msg::fieldNotFound(f->FieldName()));
        } else {
            f->m_calcSlot = slot++;
        }
    }
    m_calcCount = slot;
}

void TDataSet::fieldAdded(TField *field)
{
    (field->FieldKind() == fkAggregate ? m_aggFields : m_fields)->Add(field);
    DataEvent(deFieldListChange, 0);
}

void TDataSet::fieldRemoved(TField *field)
{
    m_aggFields->Remove(field);
    m_fields->Remove(field);
    if (!field->m_defaultField && m_fields->Count() == 0)
        m_defaultFields = false;
}

int TDataSet::columnCount() const
{
    return m_store ? int(m_store->columns().size()) : 0;
}

Record TDataSet::blankRecord() const
{
    return Record(columnCount());
}

// ---------------------------------------------------------------- the presented record

QVariant TDataSet::fieldValue(const TField *field) const
{
    const QVariant *value = fieldValueInPlace(field);
    return value ? *value : QVariant();
}

const QVariant *TDataSet::fieldValueInPlace(const TField *field) const
{
    // A temporary view comes first, then the row a grid paints, then the buffer of the state. In
    // this order a calculation run while a grid paints still reads the record it works on. The
    // result points into that buffer, so it holds only until the buffer changes.
    const View *view = m_tempView ? m_tempView : (m_rowView ? &m_rowView->view : nullptr);
    const Record *data = nullptr;
    const Record *calc = nullptr;
    if (view) {
        data = view->data;
        calc = view->calc;
    } else {
        switch (m_state) {
        case dsEdit: case dsInsert:
            data = &m_edit;
            calc = &m_calc;
            break;
        case dsSetKey:
            // Key mode sets no calculation record, so calculated and lookup fields read as nothing
            // here.
            data = &m_keyBuffers[int(m_keyIndex)].values;
            break;
        case dsInactive:
            return nullptr;
        default:
            data = &m_current;
            calc = &m_calc;
            break;
        }
    }
    // An index past the record's end gives nullptr, as happens when m_calc has been cleared.
    const auto at = [](const Record *record, int index) -> const QVariant * {
        return record && index < record->size() ? &record->at(index) : nullptr;
    };
    if (field->m_column >= 0)
        return at(data, field->m_column);
    if (field->m_calcSlot >= 0)
        return at(calc, field->m_calcSlot);
    return nullptr;
}

QVariant TDataSet::oldFieldValue(const TField *field) const
{
    if (m_state == dsInsert)
        return QVariant();
    // An insert has no former value. An edit answers from m_old, the same record that InternalPost
    // gives the store as the former one.
    if (m_state == dsEdit && field->m_column >= 0)
        return m_old.value(field->m_column);
    if (m_state == dsEdit || m_state == dsSetKey)
        return field->m_column >= 0 ? m_current.value(field->m_column) : m_calc.value(field->m_calcSlot);
    return fieldValue(field);
}

void TDataSet::setFieldValue(TField *field, const QVariant &value)
{
    const bool calcField = field->m_calcSlot >= 0;
    const bool editing = m_state == dsEdit || m_state == dsInsert;
    // The state decides which kind of field may be written: a key takes data fields only, a
    // calculation takes calculated fields only, and an edit takes both, subject to the checks
    // below. A browsing or filtering dataset refuses.
    switch (m_state) {
    case dsEdit: case dsInsert:
        break;
    case dsSetKey:
        if (calcField)
            throw EDatabaseError(msg::notEditing());
        break;
    case dsCalcFields: case dsInternalCalc:
        if (!calcField)
            throw EDatabaseError(msg::notEditing());
        break;
    default:
        throw EDatabaseError(msg::notEditing());
    }
    if (field->FieldKind() == fkAggregate) // its value is the dataset's summary, never written
        throw EDatabaseError(msg::fieldReadOnly(field->DisplayName()));
    if (!calcField && field->m_column < 0)
        throw EDatabaseError(msg::fieldNotFound(field->FieldName()));
    if (editing && !calcField && field->ReadOnly())
        throw EDatabaseError(msg::fieldReadOnly(field->DisplayName()));

    Record *target = nullptr;
    int index = -1;
    if (calcField) {
        // During a calculation the result belongs to the record in the view, which may be a filter
        // candidate or a painted row. Writing to m_calc there would put its value on the current
        // record.
        target = m_tempView ? m_tempView->calc : &m_calc;
        index = field->m_calcSlot;
    } else if (m_state == dsSetKey) {
        target = &m_keyBuffers[int(m_keyIndex)].values;
        index = field->m_column;
    } else {
        target = &m_edit;
        index = field->m_column;
    }
    if (!target)
        return;
    if (target->size() <= index)
        target->resize(index + 1);
    // The new value is stored before OnValidate runs, so the handler reads it through the field.
    // If the handler raises, the previous value goes back and the exception continues.
    const QVariant previous = target->at(index);
    (*target)[index] = value;
    if (editing && !calcField) {
        if (field->OnValidate) {
            try {
                const ObjectHold::Handling handling(this, "OnValidate");
                field->OnValidate(field);
            } catch (...) {
                (*target)[index] = previous;
                throw;
            }
        }
        // Marked after validation, so a refused value does not count. The store receives these
        // bits with the record and can tell a column set to null from one that was left alone.
        m_assigned.setBit(index);
    }
    if (m_state == dsSetKey)
        m_keyBuffers[int(m_keyIndex)].assigned = true;
    // Writes made during a calculation or a filter stay silent. deFieldChange makes DataEvent
    // calculate the fields, so reporting a calculated value from inside a calculation would start
    // it again without end.
    if (m_state != dsCalcFields && m_state != dsFilter && m_state != dsInternalCalc)
        DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
}

bool TDataSet::hasCalculatedValues() const
{
    return m_calcCount > 0;
}

// Returns the dataset when a move could run foreign code, and nullptr when no handler, filter
// event, calculated field or data source is involved, so that a plain walk over records takes no
// hold.
QObject *TDataSet::moveHold()
{
    // A dataset being edited posts first, which runs the post's handlers.
    const bool watched = m_state != dsBrowse || BeforeScroll || AfterScroll || m_onFilterRecord || hasCalculatedValues()
                         || !m_dataSources.isEmpty();
    return watched ? this : nullptr;
}

void TDataSet::calculateFields(const Record &data, Record &calc)
{
    // Lookups move their lookup datasets, whose own lookup and calculated fields may look back.
    const qiv::text::NativeRecursion nested([this] { return QStringLiteral("数据集“%1”的查找字段和计算字段").arg(objectName()); });
    // Starts from empty slots, so a field that neither a lookup nor the handler sets is null and
    // does not keep the value of the record calculated before.
    calc = Record(m_calcCount);
    // With this view in place the key fields below are read from data and not from the current
    // record, which lets one method serve the cursor, a filter, a search and a painted row.
    View view{&data, &calc};
    TempState scope(this, dsCalcFields, &view);
    for (TField *f : m_fields->list()) {
        if (f->FieldKind() != fkLookup || f->KeyFields().isEmpty())
            continue;
        // Lookup fields are filled in list order and before OnCalcFields. One may therefore use
        // the result of an earlier lookup as its key, while a key that OnCalcFields computes is
        // still null at this point. A cached list answers from memory; otherwise the lookup
        // dataset is searched for each record.
        if (f->LookupCache())
            calc[f->m_calcSlot] = f->LookupList()->ValueOfKey(FieldValues(f->KeyFields()));
        else if (f->LookupDataSet() && f->LookupDataSet()->Active())
            calc[f->m_calcSlot] = f->LookupDataSet()->Lookup(f->LookupKeyFields(), FieldValues(f->KeyFields()),
                                                             f->LookupResultField());
    }
    DoOnCalcFields();
}

void TDataSet::loadCurrent()
{
    m_rowView.reset();
    // Without a position the current record is a blank one of full width, so bound fields read
    // null. The copy keeps m_current independent of what the store does with its rows.
    m_current = m_pos >= 0 && m_store ? m_store->record(m_pos) : blankRecord();
    if (hasCalculatedValues())
        calculateFields(m_current, m_calc);
    else
        m_calc.clear();
}

QVariant TDataSet::valueAt(int position, const TField *field)
{
    CheckActive();
    if (position < 0 || !m_store->fetchTo(position))
        return QVariant();
    // Works on copies of the record and its calculated values, so neither the cursor nor m_current
    // changes. The state passed to TempState is the present one: only the view is replaced, for
    // the single read below.
    Record data = m_store->record(position);
    Record calc;
    if (field->m_calcSlot >= 0)
        calculateFields(data, calc);
    View view{&data, &calc};
    TempState scope(this, m_state, &view);
    return fieldValue(field);
}

int TDataSet::displayRowCount() const
{
    if (!m_store)
        return 0;
    // Counts the records the store has read so far, not those it could still read, and one more
    // row for a record being inserted.
    return m_store->known() + (m_state == dsInsert ? 1 : 0);
}

void TDataSet::presentDisplayRow(int row)
{
    const int current = m_state == dsInsert ? m_insertAt : m_pos;
    // The current row needs no view, because the buffers of the state already present it. Passing
    // the current row, or a negative one, is thus how a painter puts the fields back.
    if (row == current || row < 0 || !m_store) {
        m_rowView.reset();
        return;
    }
    // Rows below the inserted one stand one place after their records: with m_insertAt 3, row 3 is
    // the new record and row 5 shows store position 4.
    const int position = m_state == dsInsert && row > m_insertAt ? row - 1 : row;
    auto view = std::make_unique<RowView>();
    view->row = row;
    view->data = m_store->fetchTo(position) ? m_store->record(position) : blankRecord();
    if (hasCalculatedValues())
        calculateFields(view->data, view->calc);
    view->view = View{&view->data, &view->calc};
    // Stored once it is complete, so an error while reading or calculating leaves the row that was
    // presented before.
    m_rowView = std::move(view);
}

// ---------------------------------------------------------------- notifications

void TDataSet::DataEvent(TDataEvent Event, qintptr Info)
{
    if (Event == deFieldChange) {
        auto *field = reinterpret_cast<TField *>(Info);
        // Calculated and lookup values are not stored, so changing one alone does not mark the
        // record modified, and CheckBrowseMode then cancels instead of posting.
        if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc)
            m_modified = true;
        // Runs before OnChange and before the data sources hear of it, so both see calculated
        // values that fit the new field value.
        if (m_state != dsSetKey && m_autoCalcFields && hasCalculatedValues()) {
            const Record data = (m_state == dsEdit || m_state == dsInsert) ? m_edit : m_current;
            calculateFields(data, m_calc);
        }
        // The change is told to the data sources next, with the field.
        if (field->OnChange) {
            const ObjectHold::Handling handling(this, "OnChange");
            field->OnChange(field);
        }
    }
    notifyDataSources(Event, Info);
    if (m_designer)
        m_designer->DataEvent(Event, Info);
}

void TDataSet::notifyDataSources(TDataEvent event, qintptr info)
{
    if (ControlsDisabled() || m_state == dsBlockRead) {
        // Events are dropped while controls are disabled; all that is kept is whether the dataset
        // closed or its layout changed. In that case EnableControls sends deLayoutChange in place
        // of the plain deDataSetChange.
        if ((event == deUpdateState && m_state == dsInactive) || event == deLayoutChange)
            m_enableEvent = deLayoutChange;
        return;
    }
    // Most datasets a loop walks (filters, sums, reports) show in no control.
    if (m_dataSources.isEmpty())
        return;
    // A handler may detach or destroy sources during the round. The loop walks a copy and calls a
    // source only if it is still listed.
    const QList<TDataSource *> sources = m_dataSources;
    for (TDataSource *source : sources)
        if (m_dataSources.contains(source))
            source->dataEvent(event, info);
}

void TDataSet::DisableControls()
{
    if (m_disableCount == 0) {
        // Taken by the outermost call only; nested calls just count, so the comparison in
        // EnableControls spans the whole disabled stretch.
        m_disableState = m_state;
        m_enableEvent = deDataSetChange;
    }
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // The state is reported before the records, so links become active before they are told of a
    // change. A dataset opened or closed meanwhile sends the state event alone; one closed and
    // reopened to the same state sends deLayoutChange alone.
    if (m_disableState != m_state)
        DataEvent(deUpdateState, 0);
    if (m_disableState != dsInactive && m_state != dsInactive)
        DataEvent(m_enableEvent, 0);
}

bool TDataSet::IsLinkedTo(TDataSource *DataSource) const
{
    // A ring that does not pass through this dataset ends the walk when it comes round again.
    QSet<const TDataSet *> seen;
    while (DataSource) {
        const TDataSet *ds = DataSource->DataSet();
        if (!ds || seen.contains(ds))
            return false;
        if (ds == this)
            return true;
        seen.insert(ds);
        DataSource = ds->DataSource();
    }
    return false;
}

void TDataSet::refuseLink(const TDataSet *detail, const TDataSet *master)
{
    // up leads from a dataset to its master and below lists the details hanging on its sources.
    // With both, chainJoin judges the chain as it would be after joining, above the master as well
    // as below the detail. It runs before the link is made, so a refusal leaves the old link in
    // place.
    const auto up = [](const TDataSet *ds) -> const TDataSet * {
        const TDataSource *source = ds->DataSource();
        return source ? source->DataSet() : nullptr;
    };
    const auto below = [](const TDataSet *ds, const auto &add) {
        for (const TDataSource *source : ds->m_dataSources)
            for (TDataLink *link : source->dataLinks())
                if (auto *masterLink = dynamic_cast<TMasterDataLink *>(link); masterLink && masterLink->DetailDataSet())
                    add(masterLink->DetailDataSet());
    };
    switch (qiv::text::chainJoin(detail, master, up, below)) {
    case qiv::text::ChainJoin::Loop: throw EDatabaseError(msg::circularLink());
    case qiv::text::ChainJoin::TooDeep:
        throw EDatabaseError(QStringLiteral("主从数据集不能超过 %1 层：%2").arg(qiv::text::kMaxChainDepth).arg(detail->objectName()));
    case qiv::text::ChainJoin::Fits: break;
    }
}

void TDataSet::GetDetailDataSets(QList<TDataSet *> &List) const
{
    List.clear();
    for (TDataSource *source : m_dataSources)
        for (TDataLink *link : source->dataLinks())
            if (auto *master = dynamic_cast<TMasterDataLink *>(link))
                List.append(master->DetailDataSet());
}

void TDataSet::GetDetailLinkFields(QList<TField *> &MasterFields, QList<TField *> &DetailFields) const
{
    MasterFields.clear();
    DetailFields.clear();
    const TDataSet *master = m_masterLink ? m_masterLink->DataSet() : nullptr;
    if (!master)
        return;
    if (splitNames(m_masterFields).isEmpty())
        return;
    MasterFields = master->GetFieldList(m_masterFields);
    DetailFields = GetFieldList(detailLinkFields().join(QLatin1Char(';')));
}

TDataSetDesigner *TDataSet::Designer() const
{
    return m_designer;
}

void TDataSet::Resync(TResyncMode Mode)
{
    Q_UNUSED(Mode);
    if (!Active())
        return;
    // Mode has no effect: the record at the same position is taken from the store again and its
    // calculated fields are worked out anew.
    loadCurrent();
    DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------- navigation

void TDataSet::First()
{
    const ObjectHold hold(moveHold());
    refuseRestructure("First");
    CheckBrowseMode();
    const Premise p = premise();
    DoBeforeScroll();
    checkKept(p, QStringLiteral("移动"), DataSetEvent::BeforeScroll);
    m_pos = m_store->fetchTo(0) ? 0 : -1;
    // Sets m_bof even when the cursor was on the first record already, and reports a full change,
    // which refilter and RestrictionChanged rely on after replacing the records.
    m_bof = true;
    m_eof = m_pos < 0;
    loadCurrent();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

void TDataSet::Last()
{
    const ObjectHold hold(moveHold());
    refuseRestructure("Last");
    CheckBrowseMode();
    const Premise p = premise();
    DoBeforeScroll();
    checkKept(p, QStringLiteral("移动"), DataSetEvent::BeforeScroll);
    // The store reads the last screen, not every record before it.
    m_store->fetchLast();
    // In an empty store known() - 1 is -1, so the cursor has no record and both end flags are set.
    m_pos = m_store->known() - 1;
    m_eof = true;
    m_bof = m_pos < 0;
    loadCurrent();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

int TDataSet::MoveBy(int Distance)
{
    const ObjectHold hold(moveHold());
    refuseRestructure("MoveBy");
    CheckBrowseMode();
    int moved = 0;
    const Premise p = premise();
    DoBeforeScroll();
    checkKept(p, QStringLiteral("移动"), DataSetEvent::BeforeScroll);
    // A move towards an end whose flag is already set returns 0 and tells nobody but BeforeScroll.
    if ((Distance > 0 && !m_eof) || (Distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        int target = m_pos + Distance;
        if (Distance > 0) {
            if (!m_store->fetchTo(target)) {
                // With 10 records and the cursor on 8, MoveBy(5) asks for 13, stops at 9, sets
                // m_eof and returns 1. Stepping from 8 to 9 leaves m_eof false; the next step
                // fails, returns 0 and sets it, so a loop that runs until the end still handles
                // record 9.
                target = m_store->known() - 1;
                m_eof = true;
            }
        } else if (target < 0) {
            target = 0;
            m_bof = true;
        }
        moved = target - m_pos;
        m_pos = target;
        if (moved != 0)
            loadCurrent();
        // A distance of 0 is reported as well, because an end flag has changed. The distance lets
        // a grid scroll its rows instead of painting them anew.
        DataEvent(moved != 0 ? deDataSetScroll : deDataSetChange, moved);
        if (kept(p))
            DoAfterScroll();
    }
    return moved;
}

bool TDataSet::FindFirst()
{
    First();
    m_found = !IsEmpty();
    return m_found;
}

bool TDataSet::FindLast()
{
    Last();
    m_found = !IsEmpty();
    return m_found;
}

bool TDataSet::FindNext()
{
    m_found = MoveBy(1) != 0;
    return m_found;
}

bool TDataSet::FindPrior()
{
    m_found = MoveBy(-1) != 0;
    return m_found;
}

void TDataSet::scrollTo(int position)
{
    // The callers have run BeforeScroll and checked their premise by now, so this part only moves,
    // reports and ends the scroll. Both flags are cleared, even on the first or last record.
    const Premise p = premise();
    m_pos = position;
    m_bof = m_eof = false;
    loadCurrent();
    DataEvent(deDataSetChange, 0);
    if (kept(p))
        DoAfterScroll();
}

// ---------------------------------------------------------------- editing

void TDataSet::Edit()
{
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    const ObjectHold hold(this);
    checkNotPresenting();
    CheckActive();
    // Editing without a current record starts a new one instead.
    if (m_pos < 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    const Premise p = premise();
    DoBeforeEdit();
    checkKept(p, QStringLiteral("编辑"), DataSetEvent::BeforeEdit);
    // Checked again, because a handler may have left the dataset without a record while its state
    // and cursor number stayed the same.
    if (m_pos < 0)
        throw EDatabaseError(msg::dataSetEmpty());
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    // The buffers are filled before the state changes, since from dsEdit on the fields read
    // m_edit. m_old keeps the values as they were, for the store's update and for oldFieldValue.
    m_edit = m_current;
    m_old = m_current;
    m_assigned = QBitArray(columnCount());
    SetState(dsEdit);
    if (!kept({dsEdit, p.cursor}))
        return;
    DataEvent(deRecordChange, 0);
    if (kept({dsEdit, p.cursor}))
        DoAfterEdit();
}

void TDataSet::beginInsertAppend()
{
    // A detail record takes its link from its master's record, and a master still being inserted
    // has no key yet (a new id is given as it is posted): the master is posted first, else the
    // detail would be stored with an empty link and vanish from its master once that is posted.
    // A master that cannot be posted refuses the detail's insert with its own words.
    if (TDataSet *master = m_masterLink ? m_masterLink->DataSet() : nullptr;
        master && master->State() == dsInsert && !m_masterFields.trimmed().isEmpty())
        master->Post();
    CheckBrowseMode();
    // CheckBrowseMode comes first, so a pending edit is posted or dropped even when the insert is
    // then refused as read-only.
    CheckCanModify();
    const Premise p = premise();
    DoBeforeInsert();
    checkKept(p, QStringLiteral("插入"), DataSetEvent::BeforeInsert);
    DoBeforeScroll();
    checkKept(p, QStringLiteral("插入"), DataSetEvent::BeforeScroll);
}

void TDataSet::endInsertAppend()
{
    InternalInsert();
    m_edit = blankRecord();
    m_old = blankRecord();
    m_assigned = QBitArray(columnCount());
    m_calc = Record(m_calcCount);
    // A new record that its initialisation or the notifications of its start refuse is no
    // insert: the dataset goes back to the record it was on, unless a handler closed it or
    // ended the insert itself.
    const Premise inserting{dsInsert, m_cursors};
    try {
        // The state has to change first, because setFieldValue accepts the master's values and
        // those of OnNewRecord only while inserting.
        SetState(dsInsert);
        checkKept(inserting, QStringLiteral("插入"));
        assignMasterValues();
        DoOnNewRecord();
        checkKept(inserting, QStringLiteral("插入"), DataSetEvent::OnNewRecord);
        // Values given at the start of a record are defaults and not the user's work. Clearing the
        // flag lets CheckBrowseMode drop a new record nobody touched, while the bits in m_assigned
        // stay, so the defaults are written if it is posted.
        m_modified = false;
        if (hasCalculatedValues())
            calculateFields(m_edit, m_calc);
        DataEvent(deDataSetChange, 0);
    } catch (...) {
        // m_pos was not changed by the insert, so loadCurrent brings back the record the cursor
        // stood on.
        if (kept(inserting)) {
            SetState(dsBrowse);
            loadCurrent();
            DataEvent(deDataSetChange, 0);
        }
        throw;
    }
    if (!kept(inserting))
        return;
    DoAfterInsert();
    if (kept(inserting))
        DoAfterScroll();
}

void TDataSet::Insert()
{
    const ObjectHold hold(this);
    refuseRestructure("Insert");
    CheckActive();
    beginInsertAppend();
    // The new record takes the place of the current one: on position 4 it is shown as row 4 and
    // the old record as row 5. An empty dataset has -1 and gives 0.
    m_insertAt = qMax(m_pos, 0);
    endInsertAppend();
}

void TDataSet::Append()
{
    const ObjectHold hold(this);
    refuseRestructure("Append");
    CheckActive();
    beginInsertAppend();
    // A new record goes after the last one, so the store finds its end first.
    m_store->fetchLast();
    m_insertAt = m_store->known();
    endInsertAppend();
}

void TDataSet::CheckRequiredFields()
{
    for (TField *f : m_fields->list()) {
        // Passes over read-only fields, which the user could not fill, and fields without a
        // column. The first field found missing gets the focus and stops the post.
        if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
            f->FocusControl();
            throw EDatabaseError(msg::fieldRequired(f->DisplayName()));
        }
    }
}

void TDataSet::InternalPost()
{
    CheckRequiredFields();
    // An insert also gives the store a check that the master record still exists; an update gives
    // the former values instead.
    const int pos = m_state == dsInsert ? m_store->insert(m_insertAt, m_edit, m_assigned, masterPresent())
                                        : m_store->update(m_pos, m_old, m_edit, m_assigned);
    // A record that no longer passes the filter or range leaves; the cursor stays where it was.
    const int fallback = m_state == dsInsert ? m_insertAt : m_pos;
    // A negative result means the written record is no longer among those shown. With the cursor
    // on 4 and records 0 to 3 left, fetchTo(4) fails and the cursor goes to 3; with none left it
    // becomes -1.
    m_pos = pos >= 0 ? pos : (m_store->fetchTo(fallback) ? fallback : m_store->known() - 1);
}

void TDataSet::Post()
{
    const ObjectHold hold(this);
    checkNotPresenting();
    // Controls write what was typed into the fields before anything is judged. UpdateRecord raises
    // outside an editing or key state, so posting a browsing dataset ends here.
    UpdateRecord();
    switch (m_state) {
    case dsEdit: case dsInsert: {
        const Premise p = premise();
        DataEvent(deCheckBrowseMode, 0);
        checkKept(p, QStringLiteral("提交"));
        DoBeforePost();
        checkKept(p, QStringLiteral("提交"), DataSetEvent::BeforePost);
        // A failed write leaves the state and every edited value as they were.
        CheckOperation([this] { InternalPost(); }, OnPostError);
        // The written record is read before anyone is told of the state.
        m_bof = m_eof = false;
        loadCurrent();
        // The change of state also clears m_modified, which marks the edit as settled for anyone
        // who calls CheckBrowseMode from here on.
        SetState(dsBrowse);
        if (!kept({dsBrowse, p.cursor}))
            return;
        DataEvent(deDataSetChange, 0);
        if (kept({dsBrowse, p.cursor}))
            DoAfterPost();
        break;
    }
    case dsSetKey:
        leaveKeyMode(true);
        break;
    default:
        break;
    }
}

void TDataSet::Cancel()
{
    const ObjectHold hold(this);
    checkNotPresenting();
    switch (m_state) {
    case dsEdit: case dsInsert: {
        const Premise p = premise();
        DataEvent(deCheckBrowseMode, 0);
        checkKept(p, QStringLiteral("取消"));
        DoBeforeCancel();
        checkKept(p, QStringLiteral("取消"), DataSetEvent::BeforeCancel);
        // Noted before the state changes below. Dropping a new record brings the cursor back to
        // the record it was on, which counts as a scroll; dropping an edit stays on its record and
        // does not.
        const bool scrolls = m_state == dsInsert;
        if (scrolls) {
            DoBeforeScroll();
            checkKept(p, QStringLiteral("取消"), DataSetEvent::BeforeScroll);
        }
        InternalCancel();
        loadCurrent();
        SetState(dsBrowse);
        const Premise browsing{dsBrowse, p.cursor};
        if (!kept(browsing))
            return;
        DataEvent(deDataSetChange, 0);
        if (!kept(browsing))
            return;
        DoAfterCancel();
        if (scrolls && kept(browsing))
            DoAfterScroll();
        break;
    }
    case dsSetKey:
        leaveKeyMode(false);
        break;
    default:
        break;
    }
}

void TDataSet::InternalDelete()
{
    m_store->remove(m_pos, m_current);
}

void TDataSet::Delete()
{
    const ObjectHold hold(this);
    refuseRestructure("Delete");
    CheckActive();
    // A record being inserted is not in the store yet, so cancelling is all it takes to remove it.
    // Key mode is left the same way, without deleting a record.
    if (m_state == dsInsert || m_state == dsSetKey) {
        Cancel();
        return;
    }
    if (m_pos < 0)
        throw EDatabaseError(msg::dataSetEmpty());
    const Premise p = premise();
    // The record the caller chose, by its identity: a handler may leave another record at its
    // position (a master moved, a filter or the records read again), which is never deleted.
    const QVariant chosen = m_store->identity(m_pos);
    DataEvent(deCheckBrowseMode, 0);
    checkKept(p, QStringLiteral("删除"));
    CheckCanModify();
    DoBeforeDelete();
    checkKept(p, QStringLiteral("删除"), DataSetEvent::BeforeDelete);
    DoBeforeScroll();
    checkKept(p, QStringLiteral("删除"), DataSetEvent::BeforeScroll);
    if (m_pos < 0 || m_store->identity(m_pos) != chosen)
        throw EDatabaseError(msg::recordMovedInEvent(QStringLiteral("删除")));
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    // The following record moves up into the freed position, so m_pos often stays. Deleting
    // position 4 of 5 records leaves 4 known ones and moves the cursor to 3; deleting the only
    // record gives -1 and sets both flags.
    if (!m_store->fetchTo(m_pos))
        m_pos = m_store->known() - 1;
    m_bof = m_eof = m_pos < 0;
    loadCurrent();
    // Matters when the deletion came from dsEdit: the pending edit goes with its record, as only
    // the notification deCheckBrowseMode was sent above and nothing was posted.
    SetState(dsBrowse);
    const Premise browsing{dsBrowse, p.cursor};
    if (!kept(browsing))
        return;
    DataEvent(deDataSetChange, 0);
    if (!kept(browsing))
        return;
    DoAfterDelete();
    if (kept(browsing))
        DoAfterScroll();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    switch (m_state) {
    case dsEdit: case dsInsert:
        // Controls hand over typed text first, since that is what may set m_modified. Only then
        // can the choice fall: a changed record is posted, an untouched one dropped. A post that
        // fails raises through here, so the caller's move or filter does not happen.
        UpdateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        Post();
        break;
    default:
        break;
    }
    // What the caller goes on with needs an open dataset; a handler told of the change may have
    // closed it.
    CheckActive();
}

void TDataSet::UpdateRecord()
{
    if (m_state != dsEdit && m_state != dsInsert && m_state != dsSetKey)
        throw EDatabaseError(msg::notEditing());
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::ClearFields()
{
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError(msg::notEditing());
    DataEvent(deCheckBrowseMode, 0);
    for (const TField *f : m_fields->list()) {
        if (f->m_column >= 0 && !f->ReadOnly()) {
            // Written into the buffer directly, so neither OnValidate nor OnChange runs for the
            // single fields; the one deRecordChange below tells of all of them. The assigned bit
            // makes the null count as a value to store.
            m_edit[f->m_column] = QVariant();
            m_assigned.setBit(f->m_column);
        }
    }
    m_modified = true;
    if (hasCalculatedValues())
        calculateFields(m_edit, m_calc);
    DataEvent(deRecordChange, 0);
}

void TDataSet::InternalRefresh()
{
    // The identity is taken before the reset, because a position may name another record once the
    // rows are read again.
    const QVariant identity = m_pos >= 0 ? m_store->identity(m_pos) : QVariant();
    const int old = m_pos;
    m_store->reset();
    int pos = identity.isValid() ? m_store->indexOf(identity) : -1;
    // The record is gone, so the cursor keeps its old position where it can: with 6 before and 5
    // records now, it goes to 4. A dataset that had no record before takes the first one, if any
    // has appeared.
    if (pos < 0 && old >= 0)
        pos = m_store->fetchTo(old) ? old : m_store->known() - 1;
    if (pos < 0 && m_store->fetchTo(0))
        pos = 0;
    m_pos = pos;
    m_bof = m_eof = m_pos < 0;
}

void TDataSet::Refresh()
{
    const ObjectHold hold(this);
    refuseRestructure("Refresh");
    // The platform's order: a BeforeRefresh handler still sees the pending edit, which is posted
    // only afterwards.
    DoBeforeRefresh();
    if (!Active())
        throw EDatabaseError(msg::closedInEvent(dataSetEventName(DataSetEvent::BeforeRefresh), QStringLiteral("刷新")));
    // Posts or drops the pending edit, since the reset in InternalRefresh reads the rows again
    // beneath it.
    CheckBrowseMode();
    const Premise browsing = premise();
    InternalRefresh();
    loadCurrent();
    DataEvent(deDataSetChange, 0);
    if (kept(browsing))
        DoAfterRefresh();
}

bool TDataSet::RecordStillStored()
{
    CheckActive();
    // A record still being inserted is not stored yet and answers false, although m_pos may name
    // another record.
    return m_pos >= 0 && m_state != dsInsert && m_store->readAgain(m_pos, false).has_value();
}

bool TDataSet::ReadRecordAgain(bool keepEdits)
{
    CheckActive();
    if (m_pos < 0 || (m_state != dsBrowse && m_state != dsEdit))
        return false;
    const std::optional<Record> stored = m_store->readAgain(m_pos, true);
    if (!stored)
        return false;
    if (m_state == dsEdit) {
        if (keepEdits) {
            // Columns assigned during this edit keep the user's value and the others take the
            // stored one. If the user changed Price while Name changed elsewhere, m_edit ends up
            // with the new Name and the user's Price.
            for (int c = 0; c < stored->size() && c < m_edit.size(); ++c)
                if (c >= m_assigned.size() || !m_assigned.testBit(c))
                    m_edit[c] = stored->at(c);
        } else {
            m_edit = *stored;
            m_assigned = QBitArray(columnCount());
            m_modified = false;
        }
        // The former values follow in both cases, so the next post gives the store what it holds
        // now as the state being replaced.
        m_old = *stored;
    }
    loadCurrent();
    // loadCurrent has calculated from the stored record, but an edit shows m_edit, so the
    // calculated fields are worked out once more from that.
    if (m_state == dsEdit && hasCalculatedValues())
        calculateFields(m_edit, m_calc);
    DataEvent(deRecordChange, 0);
    return true;
}

void TDataSet::SetFields(const QVariantList &Values)
{
    // Values pair with fields by position. Three values for five fields set the first three, and
    // values beyond the last field are ignored.
    const int n = qMin(int(Values.size()), m_fields->Count());
    for (int i = 0; i < n; ++i) {
        TField *f = m_fields->Fields(i);
        // A null for a field the user cannot write (an auto-increment key) leaves it to the database.
        if (isNull(Values[i]) && f->ReadOnly())
            continue;
        f->SetValue(Values[i]);
    }
}

void TDataSet::AppendRecord(const QVariantList &Values)
{
    Append();
    // A value that is refused raises before Post, so the new record stays open with the values set
    // so far.
    SetFields(Values);
    Post();
}

void TDataSet::InsertRecord(const QVariantList &Values)
{
    Insert();
    SetFields(Values);
    Post();
}

// ---------------------------------------------------------------- fields

int TDataSet::FieldCount() const
{
    return m_fields->Count();
}

TField *TDataSet::FieldByName(const QString &FieldName) const
{
    if (TField *field = FindField(FieldName))
        return field;
    return m_fields->FieldByName(FieldName); // raises, naming the field
}

TField *TDataSet::FindField(const QString &FieldName) const
{
    if (TField *field = m_fields->FindField(FieldName))
        return field;
    return m_aggFields->FindField(FieldName);
}

QList<TField *> TDataSet::GetFieldList(const QString &FieldNames) const
{
    QList<TField *> list;
    for (const QString &name : splitNames(FieldNames))
        list << FieldByName(name);
    return list;
}

QVariant TDataSet::FieldValues(const QString &FieldNames) const
{
    const QList<TField *> fields = GetFieldList(FieldNames);
    // One name gives the plain value, while several give a list in the order of the names. keyList
    // accepts both shapes, so the result can serve as the key of a lookup.
    if (fields.size() == 1)
        return fields.front()->Value();
    QVariantList values;
    for (const TField *f : fields)
        values << f->Value();
    return values;
}

void TDataSet::SetFieldValues(const QString &FieldNames, const QVariant &Value)
{
    const QList<TField *> fields = GetFieldList(FieldNames);
    // The number of values is checked before the first field is written, so a list of the wrong
    // length changes nothing.
    const QVariantList values = keyList(fields, Value);
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->SetValue(values[i]);
}

void TDataSet::GetFieldNames(QStringList &List) const
{
    m_fields->GetFieldNames(List);
}

// ---------------------------------------------------------------- searching

QVariantList TDataSet::keyList(const QList<TField *> &fields, const QVariant &values) const
{
    const bool isList = values.typeId() == QMetaType::QVariantList || values.typeId() == QMetaType::QStringList;
    // For one field the value and a list holding just that value mean the same: 5 and [5] both
    // give [5]. For several fields a list of exactly that length is required, so a single value
    // for two fields raises.
    if (fields.size() == 1) {
        if (isList && values.toList().size() == 1)
            return values.toList();
        return {values};
    }
    const QVariantList list = values.toList();
    if (!isList || list.size() != fields.size())
        throw EDatabaseError(QStringLiteral("键值的个数与字段的个数不同"));
    return list;
}

bool TDataSet::matches(const Record &record, const QList<TField *> &fields, const QVariantList &values,
                       TLocateOptions options)
{
    // Calculated values are worked out at most once for a record, and only when the comparison
    // reaches a field that needs them, as this can cost a lookup in another dataset.
    Record calc;
    bool calculated = false;
    const bool caseInsensitive = options.contains(loCaseInsensitive);
    for (int i = 0; i < fields.size(); ++i) {
        const TField *f = fields[i];
        QVariant stored;
        if (f->m_column >= 0) {
            stored = record.value(f->m_column);
        } else {
            if (!calculated) {
                calculateFields(record, calc);
                calculated = true;
            }
            stored = calc.value(f->m_calcSlot);
        }
        const QVariant &key = values[i];
        // A null key matches a null value and nothing else, not even an empty text unless isNull
        // counts it as null.
        if (isNull(key) || isNull(stored)) {
            if (isNull(key) != isNull(stored))
                return false;
            continue;
        }
        // A partial key applies to text fields only; a number or date is compared in full even
        // with this option. The key "Bei" finds "Beijing", and "bei" finds it only together with
        // loCaseInsensitive.
        if (options.contains(loPartialKey) && classOf(f->DataType()) == ValueClass::Text) {
            if (!valueToText(stored).startsWith(valueToText(key),
                                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive))
                return false;
            continue;
        }
        // A key that cannot be compared with the field's type counts as no match and not as an
        // error, so the search goes on.
        bool comparable = true;
        if (compareWithKey(stored, f->DataType(), key, caseInsensitive, &comparable) != 0 || !comparable)
            return false;
    }
    return true;
}

int TDataSet::findRecord(const QList<TField *> &fields, const QVariantList &values, TLocateOptions options,
                         int from, bool backwards)
{
    // Backwards covers only the records read so far. Forwards, fetchTo reads further as the loop
    // goes, so a search ends its reading at the first match, and one without a match reads to the
    // end.
    if (backwards) {
        for (int i = qMin(from, m_store->known() - 1); i >= 0; --i)
            if (matches(m_store->record(i), fields, values, options))
                return i;
        return -1;
    }
    for (int i = qMax(from, 0); m_store->fetchTo(i); ++i)
        if (matches(m_store->record(i), fields, values, options))
            return i;
    return -1;
}

bool TDataSet::Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options)
{
    const ObjectHold hold(this);
    refuseRestructure("Locate");
    CheckBrowseMode();
    // Names and values are resolved before BeforeScroll, so a wrong field name raises without a
    // handler having run.
    const QList<TField *> fields = GetFieldList(KeyFields);
    const QVariantList values = keyList(fields, KeyValues);
    const Premise p = premise();
    DoBeforeScroll();
    checkKept(p, QStringLiteral("查找"), DataSetEvent::BeforeScroll);
    const int found = findRecord(fields, values, Options, 0);
    // When nothing matches, the cursor stays and no event follows, although BeforeScroll has run.
    m_found = found >= 0;
    if (found >= 0)
        scrollTo(found);
    return m_found;
}

QVariant TDataSet::Lookup(const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields)
{
    // The cursor does not move, but a pending edit in this dataset is settled first, so a lookup
    // can post a record.
    CheckBrowseMode();
    const QList<TField *> fields = GetFieldList(KeyFields);
    const QVariantList values = keyList(fields, KeyValues);
    const QList<TField *> results = GetFieldList(ResultFields);
    const int found = findRecord(fields, values, {}, 0);
    if (found < 0)
        return QVariant();
    Record data = m_store->record(found);
    Record calc;
    if (hasCalculatedValues())
        calculateFields(data, calc);
    View view{&data, &calc};
    // The found record is presented through the view while the result fields are read, calculated
    // ones included; leaving the scope brings the current record back.
    TempState scope(this, m_state, &view);
    if (results.size() == 1)
        return results.front()->Value();
    QVariantList out;
    for (const TField *f : results)
        out << f->Value();
    return out;
}

// ---------------------------------------------------------------- bookmarks

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || m_pos < 0 || m_state == dsInsert)
        return TBookmark();
    TBookmark bookmark;
    QDataStream out(&bookmark, QIODevice::WriteOnly);
    // Stores the identity the store gives the record and not its position, so a bookmark still
    // finds its record after the rows were read again in another order.
    out << m_store->identity(m_pos);
    return bookmark;
}

namespace {

QVariant identityOf(const TBookmark &bookmark)
{
    if (bookmark.isEmpty())
        return QVariant();
    QDataStream in(bookmark);
    QVariant identity;
    in >> identity;
    // Bytes that do not read back as a value give an invalid variant, which GotoBookmark and
    // BookmarkValid take as no such record.
    return in.status() == QDataStream::Ok ? identity : QVariant();
}

} // namespace

void TDataSet::GotoBookmark(const TBookmark &Bookmark)
{
    const ObjectHold hold(this);
    refuseRestructure("GotoBookmark");
    CheckBrowseMode();
    const QVariant identity = identityOf(Bookmark);
    const int pos = identity.isValid() ? m_store->indexOf(identity) : -1;
    // An unknown record raises before BeforeScroll, so the cursor and the handlers are left alone.
    if (pos < 0)
        throw EDatabaseError(msg::invalidBookmark());
    const Premise p = premise();
    DoBeforeScroll();
    checkKept(p, QStringLiteral("移动"), DataSetEvent::BeforeScroll);
    scrollTo(pos);
}

void TDataSet::returnTo(const CursorPlace &place)
{
    if (!Active() || place.bookmark.isEmpty())
        return;
    const QVariant identity = identityOf(place.bookmark);
    // Moves only when the cursor stands elsewhere, which spares the scroll events when nothing has
    // to change.
    if (!identity.isValid() || m_pos < 0 || m_store->identity(m_pos) != identity)
        GotoBookmark(place.bookmark);
    // Set last, because the move clears both flags. They matter after a loop that ended past the
    // last record, where position alone cannot tell the end from the last record itself.
    m_bof = place.bof;
    m_eof = place.eof;
}

bool TDataSet::BookmarkValid(const TBookmark &Bookmark) const
{
    if (!Active())
        return false;
    const QVariant identity = identityOf(Bookmark);
    return identity.isValid() && m_store->indexOf(identity) >= 0;
}

int TDataSet::CompareBookmarks(const TBookmark &Bookmark1, const TBookmark &Bookmark2) const
{
    // An empty bookmark sorts before a filled one, and two empty ones are equal; none of this
    // needs an open dataset.
    if (Bookmark1.isEmpty() || Bookmark2.isEmpty())
        return Bookmark1.isEmpty() == Bookmark2.isEmpty() ? 0 : (Bookmark1.isEmpty() ? -1 : 1);
    CheckActive();
    const int a = m_store->indexOf(identityOf(Bookmark1));
    const int b = m_store->indexOf(identityOf(Bookmark2));
    // The order is that of the positions in the present sorting, so it may differ after the
    // dataset is sorted another way.
    return a < b ? -1 : (a > b ? 1 : 0);
}

TBookmarkStr TDataSet::Bookmark() const
{
    // Base64 carries the raw bytes through a string unharmed; SetBookmark turns them back.
    return QString::fromLatin1(GetBookmark().toBase64());
}

void TDataSet::SetBookmark(const TBookmarkStr &Value)
{
    GotoBookmark(QByteArray::fromBase64(Value.toLatin1()));
}

// ---------------------------------------------------------------- filtering

void TDataSet::SetFilter(const QString &Value)
{
    if (Value == m_filterText && m_filterExpr)
        return;
    refuseRestructure("Filter");
    // Parsed and bound in a local variable, so a faulty expression or an unknown field raises with
    // the old filter still in force. Binding waits when the dataset is closed or not filtered,
    // since InternalOpen and SetFiltered do it then.
    std::shared_ptr<FilterExpression> expr = FilterExpression::parse(Value);
    if (Active() && m_filtered)
        expr->bind([this](const QString &name) { return FindField(name); });
    m_filterText = Value;
    m_filterExpr = std::move(expr);
    if (Active() && m_filtered)
        refilter();
}

void TDataSet::SetFiltered(bool Value)
{
    if (Value == m_filtered)
        return;
    refuseRestructure("Filtered");
    if (Value && Active()) {
        if (!m_filterExpr)
            m_filterExpr = FilterExpression::parse(m_filterText);
        // Bound before m_filtered changes, so a filter naming an unknown field leaves the dataset
        // unfiltered.
        m_filterExpr->bind([this](const QString &name) { return FindField(name); });
    }
    m_filtered = Value;
    if (Active())
        refilter();
}

void TDataSet::SetFilterOptions(TFilterOptions Value)
{
    if (Value == m_filterOptions)
        return;
    refuseRestructure("FilterOptions");
    m_filterOptions = Value;
    if (Active() && m_filtered)
        refilter();
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent &Value)
{
    refuseRestructure("OnFilterRecord");
    m_onFilterRecord = Value;
    if (Active() && m_filtered)
        refilter();
}

void TDataSet::installFilter()
{
    if (!m_store)
        return;
    if (m_filtered && !m_filterExpr && !m_filterText.trimmed().isEmpty()) {
        m_filterExpr = FilterExpression::parse(m_filterText);
        m_filterExpr->bind([this](const QString &name) { return FindField(name); });
    }
    // Filtered with neither an expression nor a handler counts as no filter, and an empty accept
    // function then takes the former test out of the store.
    const bool active = m_filtered && ((m_filterExpr && !m_filterText.trimmed().isEmpty()) || m_onFilterRecord);
    if (active)
        m_store->setAccept([this](const Record &record) { return recordPasses(record); });
    else
        m_store->setAccept({});
    // A database reads only what passes the part of the filter it can test, instead of handing
    // over every record for the test here; what it cannot test is still tested here.
    if (auto *source = dynamic_cast<SourceFilter *>(m_store.get())) {
        // Stays empty when no filter applies and is handed over all the same, which clears the
        // condition of an earlier filter.
        SqlCondition condition;
        if (active && m_filterExpr && !m_filterText.trimmed().isEmpty()) {
            const QList<StoreColumn> &columns = m_store->columns();
            FilterExpression::SqlTarget target;
            target.driver = source->sourceDriver();
            target.column = [source](const TField *f) {
                // Calculated and lookup fields do not exist in the database, so they are given no
                // column name.
                return f->FieldKind() == fkData && f->m_column >= 0 ? source->sourceColumn(f->m_column) : QString();
            };
            target.columnType = [&columns](const TField *f) {
                return f->m_column >= 0 && f->m_column < columns.size() ? columns[f->m_column].type : ftUnknown;
            };
            if (std::optional<SqlCondition> pushed = m_filterExpr->toSql(target, m_filterOptions)) {
                condition = *pushed;
                // The handler may still reject a record that meets the SQL condition, so the
                // database's test cannot stand for the whole filter while a handler is set.
                condition.whole = condition.whole && !m_onFilterRecord;
            }
        }
        source->setSourceFilter(condition);
    }
}

void TDataSet::refilter()
{
    // The pending edit is settled while the former filter still applies. The new test then goes in
    // before the reset, so that the records are read again under it.
    CheckBrowseMode();
    installFilter();
    try {
        m_store->reset();
        First();
    } catch (...) {
        // A filter that failed on a record (its handler raised) leaves the records it had passed
        // so far: the dataset stands before them, not on a place among records that went.
        if (Active()) {
            m_pos = -1;
            m_bof = m_eof = true;
            loadCurrent();
            DataEvent(deDataSetChange, 0);
        }
        throw;
    }
}

bool TDataSet::recordPasses(const Record &record)
{
    Record calc;
    // Calculated first, because the expression and the handler may both read calculated fields of
    // the candidate.
    if (hasCalculatedValues())
        calculateFields(record, calc);
    View view{&record, &calc};
    TempState scope(this, dsFilter, &view);
    bool accept = true;
    // The handler runs only for records the expression has passed and finds accept already true,
    // so a handler that does nothing keeps the record.
    if (m_filterExpr && !m_filterText.trimmed().isEmpty())
        accept = m_filterExpr->evaluate(m_filterOptions);
    if (accept && m_onFilterRecord) {
        const ObjectHold::Handling handling(this, "OnFilterRecord");
        m_onFilterRecord(this, accept);
    }
    return accept;
}

// ---------------------------------------------------------------- master/detail and keys

TDataSource *TDataSet::masterSource() const
{
    return m_masterLink ? m_masterLink->DataSource() : nullptr;
}

void TDataSet::setMasterSource(TDataSource *source)
{
    if (source == masterSource())
        return;
    refuseRestructure("MasterSource");
    // Loops and chains that are too deep are refused before the link is touched.
    if (source && source->DataSet())
        refuseLink(this, source->DataSet());
    // The link is made on first use and kept afterwards. Field names and callbacks are set before
    // the source, because attaching to an open master calls OnMasterChange at once, and that reads
    // the detail by those fields.
    if (!m_masterLink) {
        m_masterLink = std::make_unique<TMasterDataLink>(this);
        m_masterLink->SetFieldNames(m_masterFields);
        m_masterLink->OnMasterChange = [this] { MasterChanged(); };
        m_masterLink->OnMasterDisable = [this] { MasterDisabled(); };
    }
    m_masterLink->SetDataSource(source);
    if (!source && Active())
        RestrictionChanged();
}

void TDataSet::setMasterFields(const QString &names)
{
    if (names == m_masterFields)
        return;
    refuseRestructure("MasterFields");
    m_masterFields = names;
    if (m_masterLink) {
        m_masterLink->SetFieldNames(names);
        if (Active())
            MasterChanged();
    }
}

QVariantList TDataSet::masterValues() const
{
    QVariantList values;
    if (!m_masterLink || !m_masterLink->DataSource() || m_masterFields.trimmed().isEmpty())
        return values;
    TDataSet *master = m_masterLink->DataSet();
    for (const QString &name : splitNames(m_masterFields)) {
        // A master without a record gives one null for each name, so the list keeps its length and
        // still pairs with the detail fields. An empty list means something else: there is no
        // link.
        if (!master || !master->Active() || master->IsEmpty())
            values << QVariant();
        else
            values << master->FieldByName(name)->Value();
    }
    return values;
}

bool TDataSet::masterHasRecord() const
{
    TDataSet *master = m_masterLink ? m_masterLink->DataSet() : nullptr;
    return master && master->Active() && !master->IsEmpty();
}

QStringList TDataSet::detailLinkFields() const
{
    return splitNames(m_masterFields);
}

QList<RecordCondition> TDataSet::restrictions() const
{
    QList<RecordCondition> out;
    if (m_masterLink && m_masterLink->DataSource() && !m_masterFields.trimmed().isEmpty()) {
        if (!masterHasRecord()) {
            // A linked detail whose master has no record shows nothing, where leaving out the
            // condition would show the whole table. A range cannot add records to that, so it is
            // not looked at.
            RecordCondition nothing;
            nothing.type = RecordCondition::Nothing;
            out << nothing;
            return out;
        }
        RecordCondition equal;
        equal.columns = detailLinkFields();
        equal.values = masterValues();
        const int n = int(qMin(equal.columns.size(), equal.values.size()));
        equal.columns = equal.columns.mid(0, n);
        equal.values = equal.values.mid(0, n);
        out << equal;
    }
    if (m_rangeActive) {
        const QList<TField *> fields = keyFields();
        // Each bound covers the leading key fields that were given values. A start key of 2020 and
        // 3 makes a From condition on two columns; a bound without values adds no condition, which
        // leaves the range open on that side.
        for (KeyIndex index : {KeyIndex::RangeStart, KeyIndex::RangeEnd}) {
            const KeyBuffer &buffer = keyBuffer(index);
            if (!buffer.assigned || buffer.fieldCount == 0)
                continue;
            RecordCondition bound;
            bound.type = index == KeyIndex::RangeStart ? RecordCondition::From : RecordCondition::To;
            bound.exclusive = buffer.exclusive;
            for (int i = 0; i < buffer.fieldCount && i < fields.size(); ++i) {
                bound.columns << fields[i]->FieldName();
                bound.values << buffer.values.value(fields[i]->m_column);
            }
            out << bound;
        }
    }
    return out;
}

void TDataSet::assignMasterValues()
{
    const QVariantList values = masterValues();
    if (values.isEmpty())
        return;
    const QStringList detail = detailLinkFields();
    // Pairs by position and passes over read-only fields. It runs in dsInsert before OnNewRecord,
    // so a handler there can read or replace the link values.
    for (int i = 0; i < values.size() && i < detail.size(); ++i) {
        TField *f = FieldByName(detail[i]);
        if (!f->ReadOnly())
            f->SetValue(values[i]);
    }
}

void TDataSet::setMasterLinkCheck(const QString &masterFields, const QString &detailFields)
{
    m_checkMasterFields = masterFields;
    m_checkDetailFields = detailFields;
}

RecordStore::WriteCheck TDataSet::masterPresent() const
{
    // A detail record names its master by the link fields only: stored after another program
    // deleted that master (or changed its link), it would belong to nothing, unseen by anyone.
    const TDataSet *master = m_masterLink ? m_masterLink->DataSet() : nullptr;
    // The link fields come first; without them the names given to setMasterLinkCheck serve. An
    // empty result means no check is made, as when the master is closed or stands on no record.
    const bool linked = !splitNames(m_masterFields).isEmpty();
    const QStringList masterNames = splitNames(linked ? m_masterFields : m_checkMasterFields);
    const QStringList detailNames = linked ? detailLinkFields() : splitNames(m_checkDetailFields);
    if (!master || masterNames.isEmpty() || detailNames.size() < masterNames.size() || !master->Active()
        || !master->m_store || master->m_pos < 0 || master->IsEmpty())
        return {};
    QList<int> columns;
    QVariantList values;
    for (int i = 0; i < masterNames.size(); ++i) {
        const TField *f = master->FindField(masterNames[i]);
        const TField *d = FindField(detailNames[i]);
        // A link over a field the master's records do not hold cannot be looked for.
        if (!f || !d || f->FieldKind() != fkData || f->m_column < 0 || d->m_column < 0)
            return {};
        const QVariant value = master->m_current.value(f->m_column);
        // A record whose link the user or a script left empty or set elsewhere names no master here.
        bool comparable = false;
        if (isNull(value) || compareWithKey(value, f->DataType(), m_edit.value(d->m_column), false, &comparable) != 0
            || !comparable)
            return {};
        columns << f->m_column;
        values << value;
    }
    RecordStore *store = master->m_store.get();
    const int index = master->m_pos;
    // The values are copied, but the store pointer and the index belong to the master's cursor as
    // it is now. The check is therefore meant for the write that follows at once and must not be
    // kept beyond it.
    return [store, index, columns, values] {
        if (!store->holdRecord(index, columns, values))
            throw EDatabaseError(msg::masterGone());
    };
}

void TDataSet::MasterChanged()
{
    if (!Active())
        return;
    // A pending detail edit is posted or dropped before its records are exchanged for those of the
    // new master record.
    CheckBrowseMode();
    RestrictionChanged();
}

void TDataSet::MasterDisabled()
{
    if (Active())
        RestrictionChanged();
}

void TDataSet::RestrictionChanged()
{
    refuseRestructure("Refresh");
    CheckBrowseMode();
    // The new store is opened before it replaces the old one, so a failed open leaves the former
    // records in place. The fields are not bound again, so the new store has to give the same
    // columns in the same order.
    std::unique_ptr<RecordStore> store = CreateStore();
    store->open();
    m_store = std::move(store);
    m_rowView.reset();
    // The accept function and the SQL condition live in the store, so the new one needs them
    // before First reads its first record.
    installFilter();
    First();
}

QList<TField *> TDataSet::keyFields() const
{
    // No key order is known at this level, so a key search or range that reaches this raises.
    throw EDatabaseError(msg::noIndexFields());
}

void TDataSet::setKeyMode(KeyIndex index, bool clear)
{
    checkNotPresenting();
    CheckBrowseMode();
    m_keyIndex = index;
    // Kept so that Cancel can put the buffer back. Without clear, the values entered last time
    // stay and can be corrected.
    m_keySaved = keyBuffer(index);
    if (clear)
        keyBuffer(index) = KeyBuffer{blankRecord(), false, 0, false};
    SetState(dsSetKey);
    DataEvent(deDataSetChange, 0);
}

void TDataSet::postKeyBuffer(bool commit)
{
    KeyBuffer &buffer = keyBuffer(m_keyIndex);
    if (!commit) {
        buffer = m_keySaved;
        return;
    }
    // The key counts up to the last key field that was given a value.
    const QList<TField *> fields = keyFields();
    int count = 0;
    // With key fields A, B and C, the values 1, null, 3 count as 3, so the null takes part in the
    // comparison; 1 alone counts as 1. With no value at all the buffer counts as not assigned and
    // a range ignores it.
    for (int i = 0; i < fields.size(); ++i)
        if (!isNull(buffer.values.value(fields[i]->m_column)))
            count = i + 1;
    buffer.fieldCount = count;
    buffer.assigned = count > 0;
}

QVariantList TDataSet::keyValues(KeyIndex index) const
{
    const KeyBuffer &buffer = keyBuffer(index);
    const QList<TField *> fields = keyFields();
    QVariantList values;
    for (int i = 0; i < buffer.fieldCount && i < fields.size(); ++i)
        values << buffer.values.value(fields[i]->m_column);
    return values;
}

bool TDataSet::gotoKey(bool nearest)
{
    const ObjectHold hold(this);
    CheckBrowseMode();
    const QList<TField *> allFields = keyFields();
    const QVariantList values = keyValues(KeyIndex::Lookup);
    // A key shorter than the index compares its leading fields only.
    const QList<TField *> fields = allFields.mid(0, values.size());
    const Premise p = premise();
    DoBeforeScroll();
    checkKept(p, QStringLiteral("查找"), DataSetEvent::BeforeScroll);
    int found = -1;
    if (!nearest) {
        found = values.isEmpty() ? -1 : findRecord(fields, values, {}, 0);
    } else {
        // The first record whose key reaches the given one, in the index order.
        for (int i = 0; m_store->fetchTo(i); ++i) {
            const Record record = m_store->record(i);
            // Fields are compared in index order and the first difference decides. Among keys 10,
            // 20 and 30, the value 25 stops at 30, while 35 stops nowhere and the last record is
            // taken below. An empty key compares as equal and so gives the first record.
            int c = 0;
            for (int k = 0; k < fields.size() && c == 0; ++k)
                c = compareWithKey(record.value(fields[k]->m_column), fields[k]->DataType(), values[k]);
            if (c >= 0) {
                found = i;
                break;
            }
        }
        if (found < 0)
            found = m_store->known() - 1;
    }
    // Only an exact search sets m_found. A nearest search returns true whenever there is a record
    // to stand on, even if its key differs.
    m_found = found >= 0 && !nearest;
    if (found >= 0)
        scrollTo(found);
    return found >= 0;
}

void TDataSet::leaveKeyMode(bool commit)
{
    // The buffer is settled while the dataset is still in key mode; after that the fields read
    // m_current again, which loadCurrent refreshes before the controls are told.
    postKeyBuffer(commit);
    SetState(dsBrowse);
    loadCurrent();
    DataEvent(deDataSetChange, 0);
}

void TDataSet::assignKeyValues(const QVariantList &values)
{
    const QList<TField *> fields = keyFields();
    // In dsSetKey the fields write into the current key buffer and not into a record, so these
    // assignments change no stored data.
    for (int i = 0; i < values.size() && i < fields.size(); ++i)
        fields[i]->SetValue(values[i]);
}

bool TDataSet::findKey(const QVariantList &values)
{
    // The key is never posted here in so many words: CheckBrowseMode at the start of gotoKey finds
    // dsSetKey and posts it, which sets the field count that keyValues needs.
    setKeyMode(KeyIndex::Lookup, true);
    assignKeyValues(values);
    return gotoKey(false);
}

void TDataSet::findNearest(const QVariantList &values)
{
    setKeyMode(KeyIndex::Lookup, true);
    assignKeyValues(values);
    gotoKey(true);
}

void TDataSet::setRange(const QVariantList &startValues, const QVariantList &endValues)
{
    // Going over to the end key posts the start key, since setKeyMode begins with CheckBrowseMode;
    // applyRange posts the end key the same way. The restriction is thus read again once, with
    // both bounds in place.
    setKeyMode(KeyIndex::RangeStart, true);
    assignKeyValues(startValues);
    setKeyMode(KeyIndex::RangeEnd, true);
    assignKeyValues(endValues);
    applyRange();
}

void TDataSet::applyRange()
{
    CheckBrowseMode();
    m_rangeActive = true;
    RestrictionChanged();
}

void TDataSet::cancelRange()
{
    CheckBrowseMode();
    // Without an active range the records are not read again, though a pending edit or key has
    // been settled by then.
    if (!m_rangeActive)
        return;
    m_rangeActive = false;
    RestrictionChanged();
}

void TDataSet::orderChanged()
{
    if (!Active())
        return;
    // RestrictionChanged ends on the first record of the new order. The bookmark leads back to the
    // former record by its identity, and when that is no longer found the cursor stays on the
    // first.
    const TBookmark current = GetBookmark();
    RestrictionChanged();
    if (!current.isEmpty() && BookmarkValid(current))
        GotoBookmark(current);
}

QList<TField *> TDataSet::indexFieldsNamed(const QStringList &names) const
{
    if (names.isEmpty())
        throw EDatabaseError(msg::noIndexFields());
    QList<TField *> fields;
    for (const QString &n : names)
        fields << FieldByName(n);
    return fields;
}
