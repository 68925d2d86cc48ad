/*
 * Holds what a grid column adds to the plain one: footer cells, settings that fall back to
 * defaults, and the translation between field values and what a cell shows. The footer code keeps
 * at least one cell in m_footers, which the single-footer properties read and write through
 * first(). For many settings a bit in m_assigned tells whether the column's own value counts or a
 * default from the grid or field. KeyList and PickList are matched by position, and texts, images
 * and check boxes are worked out from them.
 */
#include "controls/grid/TQivColumn.h"

#include "controls/grid/FooterCellItem.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"
#include "platform/widgets/db/TColCellParamsEh.h"
#include "controls/grid/TColumnDefValuesEh.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/TMenus.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <memory>
#include <vector>

TQivColumn::TQivColumn(TDBGridColumns *collection) : TColumn(collection)
{
    // A black footer under black text would hide the footer: a new column takes its grid's
    // footer colour instead of the platform's 0.
    if (TQivDBGrid *grid = qivGrid())
        m_footers.first().color = grid->FooterColor();
}

// Null when the column has no grid or its grid is of another class, so callers test the result
// before using it.
TQivDBGrid *TQivColumn::qivGrid() const
{
    return qobject_cast<TQivDBGrid *>(Grid());
}

void TQivColumn::footerChanged()
{
    if (TQivDBGrid *grid = qivGrid())
        grid->DrawFooter(this);
}

void TQivColumn::SetFooterColor(int value)
{
    m_footers.first().color = value;
    footerChanged();
}

void TQivColumn::SetFooterFormula(const QStringList &value)
{
    m_footers.first().formula = value;
    footerChanged();
}

void TQivColumn::SetFooterString(const QString &value)
{
    m_footers.first().text = value;
    footerChanged();
}

void TQivColumn::SetFooterAlig(TAlignment value)
{
    m_footers.first().alignment = value;
    footerChanged();
}

void TQivColumn::SetFooterType(TColumnFooterType value)
{
    m_footers.first().type = value;
    footerChanged();
}

// Calls UpdateFooterHeight, where the other footer setters just ask for a redraw.
void TQivColumn::SetFooterValue(const QStringList &value)
{
    m_footerValue = value;
    if (TQivDBGrid *grid = qivGrid())
        grid->UpdateFooterHeight(this);
}

void TQivColumn::SetFooterFont(const QFont &value)
{
    m_footers.first().font = value;
    footerChanged();
}

void TQivColumn::setFooterCell(int row, const FooterCell &cell)
{
    if (row < 0 || row >= m_footers.size())
        return;
    m_footers[row] = cell;
    footerChanged();
}

// A count below 1 becomes 1, which keeps first() valid throughout the class. Growing from 1 to 3
// adds two cells that look like the first but take none of its type, formula or text; shrinking
// drops cells from the end.
void TQivColumn::setFooterCount(int count)
{
    count = qMax(1, count);
    if (count == m_footers.size())
        return;
    FooterCell blank;
    blank.color = m_footers.first().color;
    blank.font = m_footers.first().font;
    blank.alignment = m_footers.first().alignment;
    blank.endEllipsis = m_footers.first().endEllipsis;
    blank.wordWrap = m_footers.first().wordWrap;
    m_footers.resize(count, blank);
    footerChanged();
}

void TQivColumn::removeFooterCell(int row)
{
    if (row < 0 || row >= m_footers.size())
        return;
    if (m_footers.size() > 1) {
        m_footers.removeAt(row);
    } else {
        // The last cell is emptied instead of removed, and keeps its colour, font and alignment.
        FooterCell &own = m_footers.first();
        own.type = cfoNone;
        own.formula.clear();
        own.text.clear();
    }
    footerChanged();
}

QString TQivColumn::footerString(int row) const
{
    if (row < 0 || row >= m_footers.size())
        return QString();
    const FooterCell &cell = m_footers.at(row);
    TQivDBGrid *grid = qivGrid();
    // The lines are joined so that a formula of one empty line counts as none; the cell's stored
    // text is then returned. Otherwise the grid works the text out.
    if (!grid || cell.formula.join(QLatin1Char('\n')).isEmpty())
        return cell.text;
    return grid->footerText(this, row);
}

// Does not ask for a redraw, unlike the setters: a caller may store many results and invalidate
// the footer once, as the sum list does when clearing. A row out of range is ignored.
void TQivColumn::storeFooterText(int row, const QString &text)
{
    if (row >= 0 && row < m_footers.size())
        m_footers[row].text = text;
}

void TQivColumn::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    // A single footer is not written as a collection.
    if (m_footers.size() < 2)
        return;
    // Every cell, the first too, so that the collection reads as the column's footers in order.
    std::vector<std::unique_ptr<qiv::controls::FooterCellItem>> items;
    // Plain pointers into items, which owns the objects and must live until WriteCollection is
    // done. The cells are copies, so clearing a text below leaves the column's own cell as it is.
    QList<QObject *> objects;
    for (const FooterCell &cell : m_footers) {
        items.push_back(std::make_unique<qiv::controls::FooterCellItem>());
        items.back()->cell = cell;
        // A formula's last result is computed again when shown; it does not belong to the layout.
        if (!cell.formula.isEmpty())
            items.back()->cell.text.clear();
        objects << items.back().get();
    }
    writer.WriteStr(prefix + QStringLiteral("Footers"));
    writer.WriteCollection(objects);
}

// Returns true when the name was this property, even if the collection held nothing, and false for
// other names without touching the reader.
bool TQivColumn::readDefinedProperty(TReader &reader, QStringView name)
{
    if (name.compare(QLatin1StringView("Footers"), Qt::CaseInsensitive) != 0)
        return false;
    // Read into a separate list first, so the column's cells are replaced only once the whole
    // collection has been read.
    std::vector<std::unique_ptr<qiv::controls::FooterCellItem>> items;
    reader.ReadCollection([&items]() -> QObject * {
        items.push_back(std::make_unique<qiv::controls::FooterCellItem>());
        return items.back().get();
    });
    // A damaged collection has raised above, leaving the cells as they were; an empty one names
    // no cell, not even the column's own footer, which stays.
    if (items.empty())
        return true;
    m_footers.clear();
    for (const auto &item : items)
        m_footers << item->cell;
    footerChanged();
    return true;
}

void TQivColumn::SetImageIndex(int value)
{
    m_imageIndex = value;
    changed();
}

void TQivColumn::SetKeyList(const QStringList &value)
{
    m_keyList = value;
    // The keys decide the text, image and check state of the cells in the rows, so the whole
    // viewport is repainted.
    if (TDBGrid *grid = Grid())
        grid->viewport()->update();
}

// Fields are copied directly and not through their setters, which would mark settings as assigned
// that the source leaves to its defaults. Of the footers, the look of the first cell alone is set
// here, not its type, formula or text. A source of another column class gives just what
// TColumn::Assign copies.
void TQivColumn::Assign(TColumn *Source)
{
    TColumn::Assign(Source);
    auto *from = qobject_cast<TQivColumn *>(Source);
    if (!from)
        return;
    m_footerValue = from->m_footerValue;
    m_footers.first().font = from->FooterFont();
    m_hint = from->m_hint;
    // The footer colour is taken from the source's grid, and the footer alignment below from the
    // source column's own alignment.
    if (TQivDBGrid *grid = from->qivGrid())
        m_footers.first().color = grid->FooterColor();
    m_footers.first().alignment = from->Alignment();
    m_imageList = from->m_imageList;
    m_popupMenu = from->m_popupMenu;
    m_imeName = from->m_imeName;
    m_lookupDisplayFields = from->m_lookupDisplayFields;
    // These two belong together: a bit in m_flags has meaning only where the same bit is set in
    // m_assigned.
    m_flags = from->m_flags;
    m_assigned = from->m_assigned;
    m_imeMode = from->m_imeMode;
    m_dropDownRows = from->m_dropDownRows;
    m_dropDownWidth = from->m_dropDownWidth;
    m_maxWidth = from->m_maxWidth;
    m_minWidth = from->m_minWidth;
    m_notInKeyListIndex = from->m_notInKeyListIndex;
    m_autoFitColWidth = from->m_autoFitColWidth;
    m_footers.first().endEllipsis = from->footerEndEllipsis();
    m_footers.first().wordWrap = from->footerWordWrap();
}

// ---------------------------------------------------------------- the browse grid's settings

const TColumnDefValuesEh *TQivColumn::defaults() const
{
    TQivDBGrid *grid = qivGrid();
    return grid ? grid->columnDefValues() : nullptr;
}

// An assigned bit wins over the grid's default even when its value is false. For a setting
// numbered 3 the bit is 8: with 8 in m_assigned and not in m_flags the answer is false, whatever
// the grid says. Without the assigned bit the grid's default values decide, and without a grid the
// answer is false.
bool TQivColumn::flag(TColumnEhValue which) const
{
    const quint32 bit = 1u << which;
    if (m_assigned & bit)
        return m_flags & bit;
    const TColumnDefValuesEh *def = defaults();
    if (!def)
        return false;
    switch (which) {
    case cvAlwaysShowEditButton:
        return def->AlwaysShowEditButton();
    case cvAutoDropDown:
        return def->AutoDropDown();
    case cvDblClickNextVal:
        return def->DblClickNextVal();
    case cvDropDownShowTitles:
        return def->DropDownShowTitles();
    case cvDropDownSizing:
        return def->DropDownSizing();
    case cvEndEllipsis:
        return def->EndEllipsis();
    case cvToolTips:
        return def->ToolTips();
    default:
        return false;
    }
}

void TQivColumn::setFlag(TColumnEhValue which, bool value)
{
    const quint32 bit = 1u << which;
    // Setting a flag pins it, even to a value equal to the default: later changes of the grid's
    // default no longer reach this column.
    m_assigned |= bit;
    m_flags = value ? (m_flags | bit) : (m_flags & ~bit);
    repaint();
}

void TQivColumn::repaint()
{
    if (TDBGrid *grid = Grid())
        grid->viewport()->update();
}

// Joins the bits stored here with those the base column and its title track themselves, worked out
// anew on each call. ReadOnly has no separate mark, so it counts as assigned just when it is true.
quint32 TQivColumn::AssignedValues() const
{
    quint32 bits = m_assigned;
    const auto set = [&bits](bool on, TColumnEhValue which) {
        if (on)
            bits |= 1u << which;
    };
    set(colorAssigned(), cvColor);
    set(widthAssigned(), cvWidth);
    set(fontAssigned(), cvFont);
    set(alignmentAssigned(), cvAlignment);
    set(ReadOnly(), cvReadOnly);
    set(Title()->colorAssigned(), cvTitleColor);
    set(Title()->captionAssigned(), cvTitleCaption);
    set(Title()->fontAssigned(), cvTitleFont);
    return bits;
}

void TQivColumn::SetImageList(TImageList *value)
{
    m_imageList = value;
    repaint();
}

int TQivColumn::ImeMode() const { return (m_assigned & (1u << cvImeMode)) ? m_imeMode : DefaultImeMode(); }

void TQivColumn::SetImeMode(int value)
{
    // A value outside the range goes to its nearest end, and still counts as assigned.
    m_imeMode = qBound(int(imDisable), value, int(imHanguel));
    m_assigned |= 1u << cvImeMode;
}

QString TQivColumn::ImeName() const { return (m_assigned & (1u << cvImeName)) ? m_imeName : DefaultImeName(); }

void TQivColumn::SetImeName(const QString &value)
{
    m_imeName = value;
    m_assigned |= 1u << cvImeName;
}

QString TQivColumn::LookupDisplayFields() const
{
    // An assigned value is used even when it is empty. Otherwise a lookup field names its result
    // field, and any other column gives an empty string.
    if (m_assigned & (1u << cvLookupDisplayFields))
        return m_lookupDisplayFields;
    TField *field = Field();
    return field && field->Lookup() ? field->LookupResultField() : QString();
}

void TQivColumn::SetLookupDisplayFields(const QString &value)
{
    m_lookupDisplayFields = value;
    m_assigned |= 1u << cvLookupDisplayFields;
}

void TQivColumn::SetMaxWidth(int value)
{
    // Zero means no upper limit, and negative values become zero. A column already wider is
    // narrowed at once: width 120 with a new limit of 100 becomes 100.
    m_maxWidth = qMax(0, value);
    if (m_maxWidth > 0 && Width() > m_maxWidth)
        SetWidth(m_maxWidth);
}

void TQivColumn::SetMinWidth(int value)
{
    m_minWidth = qMax(0, value);
    if (Width() < m_minWidth)
        SetWidth(m_minWidth);
}

// The minimum is applied last and so wins over a smaller maximum: with a maximum of 50 and a
// minimum of 80, a value of 100 goes to 50 and then to 80.
int TQivColumn::boundedWidth(int value) const
{
    if (m_maxWidth > 0 && value > m_maxWidth)
        value = m_maxWidth;
    return qMax(value, m_minWidth);
}

void TQivColumn::SetNotInKeyListIndex(int value)
{
    // -1 stands for no substitute entry, and lower values are raised to it.
    m_notInKeyListIndex = qMax(-1, value);
    repaint();
}

QFont TQivColumn::DefaultFont() const
{
    TDBGrid *grid = Grid();
    return grid ? grid->font() : QFont();
}

int TQivColumn::checkStateOf(const QString &value) const
{
    const QStringList keys = KeyList();
    // With two keys or more, the first means checked and the second unchecked, and other values
    // are grayed. With keys Y and N, "X" is grayed. The field is not consulted in this case.
    if (keys.size() >= 2) {
        if (value == keys.at(0))
            return cbChecked;
        if (value == keys.at(1))
            return cbUnchecked;
        return cbGrayed;
    }
    TField *field = Field();
    if (!field || field->IsNull())
        return cbGrayed;
    // For a Boolean field, as for the null test above, the current record decides and the value
    // passed in is not looked at.
    if (field->DataType() == ftBoolean)
        return field->AsBoolean() ? cbChecked : cbUnchecked;
    // Other types go by number: "2.5" is checked, "0" unchecked, and text that is no number
    // grayed.
    bool number = false;
    const double n = value.toDouble(&number);
    if (number)
        return n != 0 ? cbChecked : cbUnchecked;
    return cbGrayed;
}

int TQivColumn::CheckboxState() const
{
    TField *field = Field();
    return field ? checkStateOf(field->AsString()) : int(cbGrayed);
}

void TQivColumn::SetCheckboxState(int value)
{
    TField *field = Field();
    if (!field)
        return;
    TDataSet *data = field->DataSet();
    // The dataset has to be in an edit or insert state before the field is written; a state
    // already there is kept.
    if (data && data->State() != dsEdit && data->State() != dsInsert)
        data->Edit();
    const QStringList keys = KeyList();
    // Tested before the keys, so grayed clears the field and writes no key. After this, any value
    // other than cbChecked is stored as unchecked.
    if (value == cbGrayed) {
        field->Clear();
    } else if (keys.size() >= 2) {
        field->SetAsString(keys.at(value == cbChecked ? 0 : 1));
    } else if (field->DataType() == ftBoolean) {
        field->SetAsBoolean(value == cbChecked);
    } else {
        // Stored as 1 or 0, which checkStateOf reads back as checked and unchecked.
        field->SetAsInteger(value == cbChecked ? 1 : 0);
    }
    repaint();
}

// With keys 1 and 2 and picks Low and High, "2" shows as High. If either list is empty the value
// shows as it is. A value not among the keys shows the pick at m_notInKeyListIndex, or nothing
// when that is -1; a key without a pick at its position also gives an empty text.
QString TQivColumn::displayTextOf(const QString &value) const
{
    const QStringList keys = KeyList();
    const QStringList picks = PickList();
    if (keys.isEmpty() || picks.isEmpty())
        return value;
    const int at = int(keys.indexOf(value));
    if (at >= 0)
        return picks.value(at);
    return m_notInKeyListIndex >= 0 ? picks.value(m_notInKeyListIndex) : QString();
}

// The way back from displayTextOf. ok is written on both paths and must not be null. Without keys
// the text is itself the value. A pick beyond the last key fails: with two keys and three picks,
// the third pick sets ok to false and returns an empty string.
QString TQivColumn::keyOf(const QString &text, bool *ok) const
{
    const QStringList keys = KeyList();
    if (keys.isEmpty()) {
        *ok = true;
        return text;
    }
    const int at = int(PickList().indexOf(text));
    *ok = at >= 0 && at < keys.size();
    return *ok ? keys.at(at) : QString();
}

int TQivColumn::imageIndexOf(const QString &value) const
{
    if (!m_imageList)
        return -1;
    // The image number is the value's position among the keys, or among the picks when there are
    // no keys. A value not found gives m_notInKeyListIndex, which may be -1.
    const QStringList list = KeyList().isEmpty() ? PickList() : KeyList();
    const int at = int(list.indexOf(value));
    return at >= 0 ? at : m_notInKeyListIndex;
}

QStringList TQivColumn::cycleValues() const
{
    if (Checkboxes()) {
        // A check box goes between its first two keys; further ones are left out because
        // checkStateOf reads them as grayed. With fewer than two keys the list is empty.
        if (KeyList().size() >= 2)
            return KeyList().mid(0, 2);
        return {};
    }
    return KeyList().isEmpty() ? PickList() : KeyList();
}

void TQivColumn::FillColCellParams(TColCellParamsEh *params) const
{
    if (!params)
        return;
    TField *field = Field();
    const QString value = field ? field->AsString() : QString();
    params->SetBackground(Color());
    params->SetFont(Font());
    // Keys are matched against the stored value, so the raw string is used when there are keys.
    // Without them the field's display text passes through displayTextOf unchanged.
    params->SetText(field ? displayTextOf(KeyList().isEmpty() ? field->DisplayText() : value) : QString());
    params->SetImageIndex(field ? imageIndexOf(value) : -1);
    params->SetCheckboxState(field ? checkStateOf(value) : int(cbGrayed));
    TDBGrid *grid = Grid();
    // A column without a field is read-only too, as there is nothing to write to.
    params->SetReadOnly(ReadOnly() || (grid && grid->ReadOnly()) || !field || field->ReadOnly());
}

void TQivColumn::GetColCellParams(bool EditMode, TColCellParamsEh *params)
{
    if (!params)
        return;
    // The handler gets params as the caller passed them. FillColCellParams is not called here, so
    // it has to run first if the handler is to see the column's own values.
    if (OnGetCellParams)
        OnGetCellParams(this, EditMode, params);
}

void TQivColumn::setFooterEndEllipsis(bool value)
{
    m_footers.first().endEllipsis = value;
    footerChanged();
}

void TQivColumn::setFooterWordWrap(bool value)
{
    m_footers.first().wordWrap = value;
    footerChanged();
}

void TQivColumn::DropDown()
{
    if (TQivDBGrid *grid = qivGrid())
        grid->dropDownColumn(this);
}

TQivDBGridColumns::TQivDBGridColumns(TDBGrid *grid, ItemFactory factory) : TDBGridColumns(grid, std::move(factory)) {}

// A null Item names no column and adds none; the base update runs in either case, after the column
// has been added.
void TQivDBGridColumns::Update(TColumn *Item)
{
    // A collection of footer columns is never left without a column by a change naming one.
    if (Item && Count() == 0 && qobject_cast<TQivColumn *>(Item))
        Add();
    TDBGridColumns::Update(Item);
}
