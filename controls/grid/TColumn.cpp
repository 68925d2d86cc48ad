/*
 * Keeps a grid's columns and works out their look when it is read: a column or title gives its own
 * setting if one was assigned, and otherwise asks the field or the grid. A change to that look
 * goes through TColumn::changed to TDBGridColumns::Update, which tells the grid at once or,
 * between BeginUpdate and EndUpdate, remembers that one notice is due. The collection creates,
 * orders and frees the columns and reads or writes them as streams. The stored flag on each column
 * separates customized columns from those rebuilt out of the dataset, and State is derived from
 * it.
 */
#include "controls/grid/TColumn.h"

#include "controls/grid/TDBGrid.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/Values.h"
#include "platform/text/Exception.h"
#include "platform/text/ObjectHold.h"
#include "platform/text/RegularFile.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopeGuard>

#include <QtGui/QFontMetrics>

TColumnTitle::TColumnTitle(TColumn *column) : QObject(column), m_column(column) {}

QString TColumnTitle::Caption() const
{
    // The flag decides, not the text: a caption set to an empty string stays empty and does not
    // fall back to the field's label.
    if (m_captionAssigned)
        return m_caption;
    if (TField *field = m_column->Field())
        return field->DisplayLabel();
    return m_column->FieldName();
}

void TColumnTitle::SetCaption(const QString &value)
{
    // Value and flag are both set before changed(), because outside an update batch the grid is
    // called at once and may read the caption back.
    m_caption = value;
    m_captionAssigned = true;
    m_column->changed();
}

void TColumnTitle::SetAlignment(TAlignment value)
{
    m_alignment = value;
    m_column->changed();
}

int TColumnTitle::SortMarker() const
{
    const TDBGrid *grid = m_column ? m_column->Grid() : nullptr;
    return grid ? grid->columnSortMarker(m_column) : 0;
}

void TColumnTitle::SetSortMarker(int value)
{
    if (TDBGrid *grid = m_column ? m_column->Grid() : nullptr)
        grid->setColumnSortMarker(m_column, value);
}

int TColumnTitle::Color() const
{
    if (m_colorAssigned)
        return m_color;
    TDBGrid *grid = m_column->Grid();
    return grid ? grid->titleColorDefault() : qiv::controls::clBtnFace;
}

void TColumnTitle::SetColor(int value)
{
    m_color = value;
    m_colorAssigned = true;
    m_column->changed();
}

QFont TColumnTitle::Font() const
{
    if (m_fontAssigned)
        return m_font;
    TDBGrid *grid = m_column->Grid();
    return grid ? grid->TitleFont() : QFont();
}

void TColumnTitle::SetFont(const QFont &value)
{
    m_font = value;
    m_fontAssigned = true;
    m_column->changed();
}

// The flags travel with the values, so a title that inherits its caption, font or colour goes on
// inheriting, now from its own column's field and grid. The sort marker is left out because the
// grid keeps it. No notice is sent here; TColumn::Assign sends one for the whole column.
void TColumnTitle::Assign(const TColumnTitle *source)
{
    m_caption = source->m_caption;
    m_captionAssigned = source->m_captionAssigned;
    m_font = source->m_font;
    m_fontAssigned = source->m_fontAssigned;
    m_color = source->m_color;
    m_colorAssigned = source->m_colorAssigned;
    m_alignment = source->m_alignment;
}

TColumn::TColumn(TDBGridColumns *collection)
    : QObject(collection), m_collection(collection), m_title(new TColumnTitle(this))
{
}

TColumn::~TColumn()
{
    // Covers a column deleted directly. Clear, Delete and the collection's destructor set
    // m_collection to null first, so the list is not touched a second time.
    if (m_collection)
        m_collection->m_items.removeOne(this);
}

TDBGrid *TColumn::Grid() const
{
    return m_collection ? m_collection->Grid() : nullptr;
}

int TColumn::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

// A column that is not in the list has index -1, which Move rejects, as it does a target outside
// the list.
void TColumn::SetIndex(int value)
{
    if (m_collection)
        m_collection->Move(Index(), value);
}

void TColumn::SetFieldName(const QString &value)
{
    m_fieldName = value;
    changed();
}

// Looked up by name on every call and not cached, so the result follows a change of dataset or
// field name and no stale field pointer is kept.
TField *TColumn::Field() const
{
    TDBGrid *grid = Grid();
    TDataSet *dataSet = grid ? grid->dataSet() : nullptr;
    if (!dataSet || m_fieldName.isEmpty())
        return nullptr;
    return dataSet->FindField(m_fieldName);
}

QString TColumn::DisplayName() const
{
    if (TField *field = Field())
        return field->DisplayName();
    return m_fieldName;
}

// An assigned width wins, and 0 counts as assigned. Otherwise the wider of data and title is used:
// with an average character of 7 pixels, a display width of 20 and a caption 150 pixels wide, the
// data needs 7 * 20 + 4 = 144, the title 150 + 6 = 156, and the column gets 156.
int TColumn::Width() const
{
    if (m_width >= 0)
        return m_width;
    TDBGrid *grid = Grid();
    if (!grid)
        return 64;
    const QFontMetrics text(Font());
    const QFontMetrics title(m_title->Font());
    int chars = 10;
    // Very long fields are held to 40 characters and a display width of 0 or less counts as 1;
    // without a field the estimate stays at 10.
    if (TField *field = Field())
        chars = qBound(1, field->DisplayWidth(), 40);
    const int dataWidth = text.averageCharWidth() * chars + 4;
    const int titleWidth = title.horizontalAdvance(m_title->Caption()) + 6;
    return qMax(dataWidth, titleWidth);
}

void TColumn::SetWidth(int value)
{
    // The clamp comes after boundedWidth so that no result can be negative, since a negative
    // m_width means "not assigned". A request of -5 in a plain column is stored as 0, not as a
    // return to the automatic width.
    m_width = qMax(0, boundedWidth(value));
    changed();
}

TAlignment TColumn::Alignment() const
{
    if (m_alignmentAssigned)
        return m_alignment;
    // Numeric fields align right only while no alignment was assigned; an explicit left alignment
    // is kept for them too.
    if (TField *field = Field(); field && qiv::data::isNumericFieldType(field->DataType()))
        return taRightJustify;
    return taLeftJustify;
}

void TColumn::SetAlignment(TAlignment value)
{
    m_alignment = value;
    m_alignmentAssigned = true;
    changed();
}

int TColumn::Color() const
{
    if (m_colorAssigned)
        return m_color;
    TDBGrid *grid = Grid();
    return grid ? grid->Color() : qiv::controls::clWindow;
}

void TColumn::SetColor(int value)
{
    m_color = value;
    m_colorAssigned = true;
    changed();
}

QFont TColumn::Font() const
{
    if (m_fontAssigned)
        return m_font;
    TDBGrid *grid = Grid();
    return grid ? grid->font() : QFont();
}

void TColumn::SetFont(const QFont &value)
{
    m_font = value;
    m_fontAssigned = true;
    changed();
}

void TColumn::SetVisible(bool value)
{
    m_visible = value;
    changed();
}

// Copies raw members rather than calling the getters, so inherited settings stay inherited (a
// width of -1 stays automatic) and the grid hears of one change instead of one per setting. The
// stored flag and the position are not copied; the collection's Assign sets the flag itself.
void TColumn::Assign(TColumn *Source)
{
    if (!Source)
        return;
    m_fieldName = Source->m_fieldName;
    m_pickList = Source->m_pickList;
    m_font = Source->m_font;
    m_fontAssigned = Source->m_fontAssigned;
    m_width = Source->m_width;
    m_color = Source->m_color;
    m_colorAssigned = Source->m_colorAssigned;
    m_alignment = Source->m_alignment;
    m_alignmentAssigned = Source->m_alignmentAssigned;
    m_buttonStyle = Source->m_buttonStyle;
    m_readOnly = Source->m_readOnly;
    m_visible = Source->m_visible;
    m_title->Assign(Source->m_title);
    changed();
}

void TColumn::changed()
{
    if (m_collection)
        m_collection->Update(this);
}

TDBGridColumns::TDBGridColumns(TDBGrid *grid, ItemFactory factory)
    : QObject(grid), m_grid(grid), m_factory(std::move(factory))
{
}

TDBGridColumns::~TDBGridColumns()
{
    // The items are children; they must not call back into a collection that is going away.
    for (TColumn *column : std::as_const(m_items))
        column->m_collection = nullptr;
    m_items.clear();
}

TColumn *TDBGridColumns::Items(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

// The TColumn constructor only sets parent and collection, so the append here is what puts the
// column in the list. A plain TColumn starts as stored, which makes State csCustomized.
TColumn *TDBGridColumns::Add()
{
    TColumn *column = m_factory ? m_factory(this) : new TColumn(this);
    m_items.append(column);
    Update(nullptr);
    return column;
}

void TColumnTitle::RestoreDefaults()
{
    // Clearing the flags is enough for font and colour, whose old values are then ignored. The
    // alignment has no flag, so its value itself is reset. TColumn::RestoreDefaults sends the
    // notice.
    m_captionAssigned = m_fontAssigned = m_colorAssigned = false;
    m_caption.clear();
    m_alignment = taLeftJustify;
}

void TColumn::RestoreDefaults()
{
    m_width = -1;
    m_alignmentAssigned = m_colorAssigned = m_fontAssigned = false;
    m_title->RestoreDefaults();
    changed();
}

void TDBGridColumns::RestoreDefaults()
{
    // Each column reports its own change; the batch turns these into a single notice to the grid.
    BeginUpdate();
    for (TColumn *column : std::as_const(m_items))
        column->RestoreDefaults();
    EndUpdate();
}

void TDBGridColumns::adopt(TColumn *column)
{
    // A column built with this collection as its parent is not in the list yet, and this check
    // keeps a repeated call from entering it twice.
    if (!column || m_items.contains(column))
        return;
    column->setParent(this);
    column->m_collection = this;
    m_items.append(column);
    Update(nullptr);
}

// A column leaves the list at once and goes through the one free: a handler the grid runs for it
// (a title click, a title's paint) may empty the list while the grid still works on the column.
void TDBGridColumns::Clear()
{
    if (m_items.isEmpty())
        return;
    // The list is emptied before the first column is freed, so code that runs during the loop
    // finds no column that is already on its way out.
    const QList<TColumn *> items = std::exchange(m_items, {});
    for (TColumn *column : items) {
        // Without this the column's destructor would reach back into the collection, and a late
        // change to the column would still notify the grid.
        column->m_collection = nullptr;
        qiv::text::ObjectHold::free(column);
    }
    Update(nullptr);
}

void TDBGridColumns::Delete(int index)
{
    if (TColumn *column = Items(index)) {
        m_items.removeAt(index);
        column->m_collection = nullptr;
        qiv::text::ObjectHold::free(column);
        Update(nullptr);
    }
}

void TDBGridColumns::Move(int from, int to)
{
    if (from < 0 || from >= m_items.size() || to < 0 || to >= m_items.size() || from == to)
        return;
    // The target is the final position: with A, B, C, Move(0, 2) gives B, C, A.
    m_items.move(from, to);
    Update(nullptr);
}

// One stored column is enough for csCustomized; an empty list is csDefault.
TDBGridColumnsState TDBGridColumns::State() const
{
    for (const TColumn *column : m_items)
        if (column->IsStored())
            return csCustomized;
    return csDefault;
}

void TDBGridColumns::SetState(TDBGridColumnsState value)
{
    if (value == State())
        return;
    if (value == csDefault) {
        Clear();
        RebuildColumns();
    } else {
        for (TColumn *column : std::as_const(m_items))
            column->setStored(true);
    }
}

// Without an active dataset the list simply ends up empty. Columns are appended directly and not
// through Add, and the name is written to the member, so nothing is reported per column.
void TDBGridColumns::RebuildColumns()
{
    TDataSet *dataSet = m_grid ? m_grid->dataSet() : nullptr;
    BeginUpdate();
    Clear();
    if (dataSet && dataSet->Active()) {
        QStringList names;
        dataSet->GetFieldNames(names);
        for (const QString &name : std::as_const(names)) {
            TField *field = dataSet->FindField(name);
            if (!field || !field->Visible())
                continue;
            TColumn *column = m_factory ? m_factory(this) : new TColumn(this);
            column->m_fieldName = field->FieldName();
            // Keeps State at csDefault, and keeps these columns out of writeDefinedProperties.
            column->setStored(false);
            m_items.append(column);
        }
    }
    // Clear says nothing when the list was already empty, so this makes sure that a rebuild
    // yielding no columns is reported too.
    Update(nullptr);
    EndUpdate();
}

void TDBGridColumns::EndUpdate()
{
    // Batches nest: after two BeginUpdate calls the first EndUpdate only lowers the count to 1 and
    // the second sends the notice, if one is pending. A surplus EndUpdate is ignored. The flag is
    // cleared before Update so that changes made by the grid in response start afresh.
    if (m_updateCount > 0 && --m_updateCount == 0 && m_pendingUpdate) {
        m_pendingUpdate = false;
        Update(nullptr);
    }
}

void TDBGridColumns::Assign(const TDBGridColumns *source)
{
    BeginUpdate();
    Clear();
    for (TColumn *from : source->items()) {
        // The copies come from this collection's own factory, so their class is the one this grid
        // uses, whatever class the source holds.
        TColumn *column = m_factory ? m_factory(this) : new TColumn(this);
        m_items.append(column);
        column->Assign(from);
        column->setStored(from->IsStored());
    }
    Update(nullptr);
    EndUpdate();
}

void TDBGridColumns::Update(TColumn *Item)
{
    if (m_updateCount > 0) {
        // Which column changed is not remembered, so the delayed notice is a general one with
        // nullptr.
        m_pendingUpdate = true;
        return;
    }
    if (m_grid)
        m_grid->columnsChanged(Item);
}

void TDBGridColumns::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    // The prefix arrives with its trailing dot, which is cut off to name the collection:
    // "Columns." is written as "Columns".
    if (!prefix.endsWith(QLatin1Char('.')))
        return;
    QList<QObject *> stored;
    bool named = false;
    for (TColumn *column : m_items) {
        if (column->IsStored()) {
            stored << column;
            named = named || !column->FieldName().isEmpty();
        }
    }
    // Columns that name no field are a new grid's placeholder: a layout without them makes it again.
    if (!named)
        return;
    writer.WriteStr(prefix.chopped(1));
    writer.WriteCollection(stored);
}

bool TDBGridColumns::readDefinedProperty(TReader &reader, QStringView name)
{
    // An empty name stands for the collection itself; any other name is declined.
    if (!name.isEmpty())
        return false;
    BeginUpdate();
    // The guard ends the batch even when reading throws; otherwise the count would stay raised and
    // the grid would get no further notices.
    const auto end = qScopeGuard([this] { EndUpdate(); });
    Clear();
    reader.ReadCollection([this] { return static_cast<QObject *>(Add()); });
    return true;
}

void TDBGridColumns::SaveToStream(QIODevice *stream) const
{
    if (!stream)
        throw EWriteError(QStringLiteral("没有可写入列设置的流"));
    TWriter writer(stream);
    // Image lists and menus are named as components of the grid's form.
    writer.SetRoot(m_grid ? m_grid->window() : nullptr);
    writer.WriteSignature();
    // Takes every column, stored or not, unlike writeDefinedProperties. The signature goes first
    // because LoadFromStream reads it first.
    writer.WriteCollection(QList<QObject *>(m_items.cbegin(), m_items.cend()));
}

void TDBGridColumns::LoadFromStream(QIODevice *stream)
{
    if (!stream)
        throw EReadError(QStringLiteral("没有可读取列设置的流"));
    // The stream is read twice from this position, so it has to be seekable.
    const qint64 start = stream->pos();
    // A first reading into columns of no grid finds a broken stream before any column changes.
    try {
        // With no grid, the trial's updates go nowhere. It uses the same factory so that the
        // columns accept the same properties as the real ones, and its columns are freed with it
        // at the end of the block.
        TDBGridColumns trial(nullptr, m_factory);
        TReader reader(stream);
        reader.ReadSignature();
        reader.ReadCollection([&trial] { return static_cast<QObject *>(trial.Add()); });
    } catch (const Exception &e) {
        // Puts the stream back where the caller had it before the error is passed on.
        stream->seek(start);
        throw EReadError(QStringLiteral("列设置已损坏，无法读取：%1").arg(e.Message));
    }
    stream->seek(start);
    BeginUpdate();
    const auto end = qScopeGuard([this] { EndUpdate(); });
    Clear();
    TReader reader(stream);
    reader.ReadSignature();
    // Image lists and menus the columns name are found among the components of the grid's form.
    reader.SetRoot(m_grid ? m_grid->window() : nullptr);
    reader.BeginReferences();
    reader.ReadCollection([this] { return static_cast<QObject *>(Add()); });
    reader.FixupReferences();
    reader.EndReferences();
    // A saved stream may hold columns that were made from the dataset; once loaded they all count
    // as customized.
    for (TColumn *column : std::as_const(m_items))
        column->setStored(true);
}

void TDBGridColumns::SaveToFile(const QString &fileName) const
{
    // Writing to memory first means that an error while streaming the columns leaves the file
    // untouched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(&buffer);
    // Whole or not at all, never through a link nor into a file with a second name.
    QString reason;
    if (qiv::text::saveWholeFile(fileName, buffer.data(), true, &reason) == qiv::text::NewFile::Failed)
        throw EWriteError(QStringLiteral("无法写入列设置文件“%1”：%2").arg(fileName, reason));
}

void TDBGridColumns::LoadFromFile(const QString &fileName)
{
    QString reason;
    std::optional<QByteArray> bytes = qiv::text::readRegularFile(fileName, qiv::text::kChosenFileLimit, &reason);
    if (!bytes)
        throw EReadError(QStringLiteral("无法打开列设置文件“%1”：%2").arg(fileName, reason));
    // The buffer reads from bytes without owning it, so bytes must outlive the load.
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(&buffer);
}
