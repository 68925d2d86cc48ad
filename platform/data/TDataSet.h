#pragma once

#include "platform/data/DataSetEvents.h"
#include "platform/data/DbTypes.h"
#include "platform/data/RecordStore.h"

#include <QtCore/QBitArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class TDataLink;
class TDataSetDesigner;
class TDataSource;
class TField;
class TFieldDefs;
class TFields;
class TMasterDataLink;

namespace qiv::data {
class FilterExpression;
}

// The record cursor every part of the system works through: open and close, move between
// records, edit, insert, post, cancel and delete them, search, mark and filter them, with the
// dataset events of the platform library fired in its order. Subclasses say where the records
// come from (CreateStore) and may add steps around each operation through the virtual Do... hooks
// and Internal... operations.
// Errors: operations raise EDatabaseError (the database's own text, or a Chinese message of the
// data layer). A failed Post leaves the dataset in its edit or insert state with every value the
// user entered, so nothing is lost; the caller decides whether to retry or cancel.
class TDataSet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool AutoCalcFields READ AutoCalcFields WRITE SetAutoCalcFields)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
    Q_PROPERTY(TFilterOptions FilterOptions READ FilterOptions WRITE SetFilterOptions)

public:
    explicit TDataSet(QObject *AOwner = nullptr);
    ~TDataSet() override;

    // --- state
    TDataSetState State() const { return m_state; }
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const;
    bool Modified() const { return m_modified; }
    bool Found() const { return m_found; }
    virtual bool CanModify() const;
    // 1-based number of the current record; -1 when there is none or a new record is being made.
    int RecNo() const;
    void SetRecNo(int value);
    // Records that pass the filter; asks the database for the count, reads nothing.
    int RecordCount() const;
    bool AutoCalcFields() const { return m_autoCalcFields; }
    void SetAutoCalcFields(bool value) { m_autoCalcFields = value; }
    int BlockReadSize() const { return m_blockReadSize; }
    void SetBlockReadSize(int value) { m_blockReadSize = value; }
    virtual bool IsSequenced() const { return true; }
    TUpdateStatus UpdateStatus() const;

    // --- navigation (each posts or cancels a pending edit first, as CheckBrowseMode does)
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int Distance);
    bool FindFirst();
    bool FindLast();
    bool FindNext();
    bool FindPrior();

    // --- editing
    void Edit();
    void Insert();
    void Append();
    virtual void Post();
    virtual void Cancel();
    void Delete();
    void CheckBrowseMode();
    void UpdateRecord();
    void ClearFields();
    void Refresh();
    // The current record as its source holds it now (another program may have written it since
    // it was read): what the record was read as becomes that, so that the next Post or Delete
    // writes over it. A record being edited keeps the values set in it when keepEdits, and drops
    // them otherwise (its Post then writes nothing). Neither the state nor the position changes,
    // so an error event's handler may call it before it asks for a retry. False, and nothing
    // changed, when the source no longer has the record (or none is current, or one is inserted).
    bool ReadRecordAgain(bool keepEdits);
    // Whether the source still has the current record, which another program may have deleted.
    bool RecordStillStored();
    void AppendRecord(const QVariantList &Values);
    void InsertRecord(const QVariantList &Values);
    void SetFields(const QVariantList &Values);

    // --- fields
    TFields *Fields() const { return m_fields; }
    // The aggregate fields (field kind fkAggregate): listed apart from Fields, with no column of
    // the records; FindField and FieldByName find them after the others.
    TFields *AggFields() const { return m_aggFields; }
    TFieldDefs *FieldDefs() const { return m_fieldDefs; }
    int FieldCount() const;
    bool DefaultFields() const { return m_defaultFields; }
    // Raises EDatabaseError "字段“x”没有找到" when no field has the name (any case).
    TField *FieldByName(const QString &FieldName) const;
    TField *FindField(const QString &FieldName) const;
    // One name: that field's value; several names separated by ";": a list of values.
    QVariant FieldValues(const QString &FieldNames) const;
    void SetFieldValues(const QString &FieldNames, const QVariant &Value);
    void GetFieldNames(QStringList &List) const;
    // The fields named in a ";"-separated list; raises for a name that is no field.
    QList<TField *> GetFieldList(const QString &FieldNames) const;

    // --- searching
    // Moves to the first record whose key fields (";"-separated) hold the key values (one value,
    // or a list with one value per field); false leaves the position as it was.
    virtual bool Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options);
    // The result fields' value (a list for several) of the first matching record, without
    // moving; a null when none matches.
    virtual QVariant Lookup(const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields);

    // --- bookmarks
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &Bookmark);
    void FreeBookmark(TBookmark &Bookmark) { Bookmark.clear(); }
    bool BookmarkValid(const TBookmark &Bookmark) const;
    int CompareBookmarks(const TBookmark &Bookmark1, const TBookmark &Bookmark2) const;
    TBookmarkStr Bookmark() const;
    void SetBookmark(const TBookmarkStr &Value);
    // The current record and whether the cursor stands at either end, for a walk over the
    // records that must leave no trace (a footer's sum): returnTo goes back to that record and
    // those ends, so the record buttons, which follow Bof and Eof, read as they did before the
    // walk. Going back to a record that is gone raises as GotoBookmark does; an empty place (an
    // empty dataset, a record being inserted) is left alone.
    struct CursorPlace
    {
        TBookmark bookmark;
        bool bof = true;
        bool eof = true;
    };
    CursorPlace cursorPlace() const { return {GetBookmark(), m_bof, m_eof}; }
    void returnTo(const CursorPlace &place);

    // --- filtering
    QString Filter() const { return m_filterText; }
    // A text the filter syntax does not accept raises EDatabaseError and leaves the filter as it was.
    void SetFilter(const QString &Value);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool Value);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions Value);
    const TFilterRecordEvent &OnFilterRecord() const { return m_onFilterRecord; }
    virtual void SetOnFilterRecord(const TFilterRecordEvent &Value);

    // --- controls
    // While controls are disabled the data sources hear nothing; EnableControls of the outermost
    // DisableControls tells them once that everything may have changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    // Record constraints stay off until every DisableConstraints is undone (no database here keeps
    // client-side constraints; the count is what scripts read back).
    void DisableConstraints() { ++m_constraintsOff; }
    void EnableConstraints() { m_constraintsOff = std::max(0, m_constraintsOff - 1); }
    bool ConstraintsDisabled() const { return m_constraintsOff > 0; }
    bool IsLinkedTo(TDataSource *DataSource) const;
    // The data source this dataset takes master values or parameters from (none by default).
    virtual TDataSource *DataSource() const { return nullptr; }
    void GetDetailDataSets(QList<TDataSet *> &List) const;
    // The master's fields this dataset follows (MasterFields) and its own fields they are
    // matched with; both empty without a master link. Raises for a name that is no field.
    virtual void GetDetailLinkFields(QList<TField *> &MasterFields, QList<TField *> &DetailFields) const;
    // The designer of the dataset's fields while one exists (see TDataSetDesigner).
    TDataSetDesigner *Designer() const;
    void CursorPosChanged() {}
    void UpdateCursorPos() {}
    void Resync(TResyncMode Mode);

    // --- events (see DataSetEvents.h)
#define QIV_DATASET_MEMBER_Notify(name) TDataSetNotifyEvent name;
#define QIV_DATASET_MEMBER_Error(name) TDataSetErrorEvent name;
#define QIV_DATASET_MEMBER_Filter(name)
#define QIV_DATASET_MEMBER(name, kind) QIV_DATASET_MEMBER_##kind(name)
    QIV_DATASET_EVENTS(QIV_DATASET_MEMBER)
#undef QIV_DATASET_MEMBER
#undef QIV_DATASET_MEMBER_Notify
#undef QIV_DATASET_MEMBER_Error
#undef QIV_DATASET_MEMBER_Filter

    // --- ours
    // Records read from the source since the dataset was opened (a test hook).
    qint64 fetchedRowCount() const { return m_store ? m_store->fetchedRows() : 0; }
    // The value of a field in the record at a 0-based position, without moving (what a grid row
    // shows); calculated fields are calculated for that record.
    QVariant valueAt(int position, const TField *field);
    // In insert state, the 0-based position the new record takes among the stored ones (their
    // count when it is appended); -1 in any other state.
    int insertPosition() const { return m_state == dsInsert ? m_insertAt : -1; }
    // A detail whose form fills its link itself (a query under a master through its data source,
    // with no MasterFields): the master's fields its records name their master by, and its own
    // fields that hold their values (";"-separated, in pairs). A new record that carries the
    // master's values there is written only under a master still there, as with MasterFields.
    void setMasterLinkCheck(const QString &masterFields, const QString &detailFields);

protected:
    // Refuses, at the entry of a call that changes the dataset's structure (moves, opens, closes,
    // refreshes, adds or deletes records, changes its filter or order), what the one rule of
    // ObjectHold refuses (a handler that an operation on the dataset raised runs), and anything
    // while a record is presented to OnFilterRecord or OnCalcFields. call: the script's name of it.
    void refuseRestructure(const char *call) const;
    // Where the records come from; called when the dataset opens.
    virtual std::unique_ptr<qiv::data::RecordStore> CreateStore() = 0;
    qiv::data::RecordStore *store() const { return m_store.get(); }

    // The hooks of each event (DoBeforeOpen, ..., DoOnNewRecord): each calls its handler; a
    // subclass overrides one to run steps of its own around it.
#define QIV_DATASET_HOOK_Notify(name) virtual void Do##name();
#define QIV_DATASET_HOOK_Error(name)
#define QIV_DATASET_HOOK_Filter(name)
#define QIV_DATASET_HOOK(name, kind) QIV_DATASET_HOOK_##kind(name)
    QIV_DATASET_EVENTS(QIV_DATASET_HOOK)
#undef QIV_DATASET_HOOK
#undef QIV_DATASET_HOOK_Notify
#undef QIV_DATASET_HOOK_Error
#undef QIV_DATASET_HOOK_Filter

    virtual void InternalOpen();
    virtual void InternalClose();
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    virtual void InternalPost();
    virtual void InternalDelete();
    virtual void InternalCancel() {}
    virtual void InternalRefresh();
    // Fills FieldDefs from the source's columns (opening the source briefly when closed).
    virtual void InitFieldDefs();
    // Every change of a record, state or layout passes here on its way to the data sources; a
    // subclass that overrides it calls this first.
    virtual void DataEvent(TDataEvent Event, qintptr Info);
    void SetState(TDataSetState Value);
    void CheckActive() const;
    void CheckInactive() const;
    void CheckCanModify() const;
    void CheckRequiredFields();
    // Runs a write with the error event: the handler may ask to retry (daRetry), to end silently
    // (daAbort: EAbort) or to pass the error on (daFail).
    void CheckOperation(const std::function<void()> &Operation, const TDataSetErrorEvent &ErrorEvent);

    // The store's configuration changed (order, range, master values): the records are read
    // again and the dataset goes to the first record. SQL datasets make a new store; a store that
    // holds its own records re-sorts it.
    virtual void RestrictionChanged();
    // The store is open and the fields are bound; nothing has been read yet.
    virtual void StoreOpened() {}
    // Whether the records exist only in the store (nothing reads them again after a close): a
    // designer that closes the dataset for a while then keeps the store for the reopening.
    virtual bool recordsOnlyInStore() const { return false; }
    // Master/detail: the detail follows the master source's current record through its
    // MasterFields, matched with its own link fields (index fields, else fields of the same names).
    TDataSource *masterSource() const;
    void setMasterSource(TDataSource *source);
    QString masterFields() const { return m_masterFields; }
    void setMasterFields(const QString &names);
    // The master fields' current values (nulls when the master is closed or empty); empty when the
    // dataset has no master link.
    QVariantList masterValues() const;
    // Whether the master has a current record to follow (a detail without one shows nothing).
    bool masterHasRecord() const;
    // The detail fields that the master fields are matched with.
    virtual QStringList detailLinkFields() const;
    // What the master link and an applied range restrict the records to, for the store.
    QList<qiv::data::RecordCondition> restrictions() const;
    virtual void MasterChanged();
    virtual void MasterDisabled();

    // Index-based keys (SetKey, GotoKey, ranges) for tables and client datasets.
    enum class KeyIndex { Lookup, RangeStart, RangeEnd };
    struct KeyBuffer
    {
        qiv::data::Record values;
        bool exclusive = false;
        int fieldCount = 0;
        bool assigned = false;
    };
    // The fields that keys and ranges refer to (the index fields); raises when there are none.
    virtual QList<TField *> keyFields() const;
    void setKeyMode(KeyIndex index, bool clear);
    KeyBuffer &keyBuffer(KeyIndex index) { return m_keyBuffers[int(index)]; }
    const KeyBuffer &keyBuffer(KeyIndex index) const { return m_keyBuffers[int(index)]; }
    KeyIndex currentKeyIndex() const { return m_keyIndex; }
    bool rangeActive() const { return m_rangeActive; }
    void setRangeActive(bool active) { m_rangeActive = active; }
    // The values of the key fields in a key buffer (as many as are assigned).
    QVariantList keyValues(KeyIndex index) const;
    // Moves to the first record whose key fields equal (exact) or reach (nearest) the lookup key.
    bool gotoKey(bool nearest);
    // FindKey, FindNearest, SetRange, ApplyRange and CancelRange of the keyed datasets.
    bool findKey(const QVariantList &values);
    void findNearest(const QVariantList &values);
    void setRange(const QVariantList &startValues, const QVariantList &endValues);
    void applyRange();
    void cancelRange();
    // The order changed: the records are read again in it and the current record stays current.
    void orderChanged();
    // The fields of the names, in order; raises "没有指定索引字段" when there are none.
    QList<TField *> indexFieldsNamed(const QStringList &names) const;

    // The position of the first record from `from` on (or back from it) that matches; -1 if none.
    int findRecord(const QList<TField *> &fields, const QVariantList &values, TLocateOptions options, int from,
                   bool backwards = false);
    // Moves to a known position with the scroll events and notifications.
    void scrollTo(int position);

private:
    // Refuses a master/detail link that would put detail (with its own details) below master in
    // a ring (msg::circularLink) or deeper than any chain may go.
    static void refuseLink(const TDataSet *detail, const TDataSet *master);

    friend class TField;
    friend class TFields;
    friend class TFieldDefs;
    friend class TDataSource;
    friend class TDataLink;
    friend class TMasterDataLink;
    friend class TDataSetDesigner;

    struct View
    {
        const qiv::data::Record *data = nullptr;
        qiv::data::Record *calc = nullptr;
    };
    class TempState;

    // What an operation relies on across a handler it runs: the dataset's state and its cursor
    // (a handler that closes the dataset and opens it again leaves another cursor).
    struct Premise
    {
        TDataSetState state;
        quint64 cursor;
    };
    Premise premise() const { return {m_state, m_cursors}; }
    bool kept(const Premise &p) const { return m_state == p.state && m_cursors == p.cursor; }
    // Stops the operation in words when a handler (of the event, when one is named) pulled its
    // premise away.
    void checkKept(const Premise &p, const QString &operation,
                   std::optional<qiv::data::DataSetEvent> event = std::nullopt) const;
    // Refuses what would change the dataset while it presents a record to OnFilterRecord or
    // OnCalcFields: the record and the walk over the records are still in use under the handler.
    void checkNotPresenting() const;

    // Field access for TField.
    QVariant fieldValue(const TField *field) const;
    // Where the presented record keeps the field's value; nullptr when it keeps none (a null).
    const QVariant *fieldValueInPlace(const TField *field) const;
    QVariant oldFieldValue(const TField *field) const;
    void setFieldValue(TField *field, const QVariant &value);
    void fieldAdded(TField *field);
    void fieldRemoved(TField *field);

    void openCursor();
    void closeCursor();
    void createDefaultFields();
    void bindFields();
    void destroyDefaultFields();
    void loadCurrent();
    void calculateFields(const qiv::data::Record &data, qiv::data::Record &calc);
    bool hasCalculatedValues() const;
    // What a move holds the dataset by: itself while something the move does can run a handler (a
    // post of the record being edited, its scroll events, a filter or calculated fields, the data
    // sources that pass it on), nothing while nothing can: a walk over a million records of a
    // dataset no handler watches pays nothing for the hold.
    QObject *moveHold();
    bool recordPasses(const qiv::data::Record &record);
    void installFilter();
    void refilter();
    qiv::data::Record blankRecord() const;
    int columnCount() const;
    bool matches(const qiv::data::Record &record, const QList<TField *> &fields, const QVariantList &values,
                 TLocateOptions options);
    QVariantList keyList(const QList<TField *> &fields, const QVariant &values) const;
    void beginInsertAppend();
    void endInsertAppend();
    void assignMasterValues();
    // What a new detail record's insert checks in its transaction: the master's record it names
    // (its link fields hold the master's current values) is still there, its link fields as this
    // program read them; empty when it names none.
    qiv::data::RecordStore::WriteCheck masterPresent() const;
    void notifyDataSources(TDataEvent event, qintptr info);
    int displayRowCount() const;
    void presentDisplayRow(int row);
    void presentCurrent();
    void syncLinkWindows();
    void postKeyBuffer(bool commit);
    void leaveKeyMode(bool commit);
    void assignKeyValues(const QVariantList &values);

    std::unique_ptr<qiv::data::RecordStore> m_store;
    std::unique_ptr<qiv::data::RecordStore> m_designStore; // kept while a designer has it closed
    TFields *m_fields = nullptr;
    TFields *m_aggFields = nullptr;
    QPointer<TDataSetDesigner> m_designer;
    TFieldDefs *m_fieldDefs = nullptr;
    QList<TDataSource *> m_dataSources;
    TDataSetState m_state = dsInactive;
    int m_pos = -1;
    quint64 m_cursors = 0; // cursors opened and closed so far
    bool m_bof = true;
    bool m_eof = true;
    bool m_found = false;
    bool m_modified = false;
    bool m_defaultFields = false;
    bool m_autoCalcFields = true;
    int m_blockReadSize = 0;
    int m_calcCount = 0;
    qiv::data::Record m_current; // the current record as read
    qiv::data::Record m_calc;    // calculated values of the current or edited record
    qiv::data::Record m_edit;    // the record being edited or inserted
    qiv::data::Record m_old;     // its values before editing
    QBitArray m_assigned;        // columns written since Edit or Insert
    int m_insertAt = -1;         // where a new record goes
    View *m_tempView = nullptr;  // a record presented for a moment (filter, calculation, grid row)
    struct RowView
    {
        int row = -1;
        qiv::data::Record data;
        qiv::data::Record calc;
        View view;
    };
    std::unique_ptr<RowView> m_rowView; // the row a data link made active
    int m_constraintsOff = 0;
    int m_disableCount = 0;
    TDataSetState m_disableState = dsInactive;
    TDataEvent m_enableEvent = deDataSetChange;

    QString m_filterText;
    bool m_filtered = false;
    TFilterOptions m_filterOptions;
    TFilterRecordEvent m_onFilterRecord;
    std::shared_ptr<qiv::data::FilterExpression> m_filterExpr;

    std::unique_ptr<TMasterDataLink> m_masterLink;
    QString m_masterFields;
    QString m_checkMasterFields; // see setMasterLinkCheck
    QString m_checkDetailFields;

    KeyBuffer m_keyBuffers[3];
    KeyIndex m_keyIndex = KeyIndex::Lookup;
    KeyBuffer m_keySaved;
    bool m_rangeActive = false;
};
