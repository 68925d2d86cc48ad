/*
 * Presents the properties of one QObject as a two-column tree and writes edited values back into
 * it. setObject builds the top rows at once; the rows below a set or a held object are built one
 * level at a time by fetchMore and freed again by dropChildren. An index carries a raw pointer to
 * its row, so rows are freed only inside the matching begin and end calls. Values are read live
 * through valueText, and a successful edit in commitText, applyPick or toggleElement ends in
 * valueChanged, which renews the row's text and tells the views.
 */
#include "designer/inspector/InspectorRowModel.h"

#include "designer/inspector/MultiPropRules.h"
#include "designer/inspector/TObjInfo.h"

#include "platform/widgets/skin/TSeSkinForm.h"
#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/vcl/TDateTime.h"

#include <QtCore/QLocale>
#include <QtCore/QMetaEnum>
#include <QtGui/QFont>

#include <cmath>

namespace {

using qiv::vcl::PublishedProperty;

const QString kException = QStringLiteral("**Exception**");

bool isStringKind(quint8 kind)
{
    return kind == tkString || kind == tkLString || kind == tkWString;
}

// A number as the property rows show one: five significant digits, thousands grouped, ten
// decimals.
QString numberText(double value)
{
    // Infinity and NaN have no digits to round or group, so they take Qt's plain text.
    if (!std::isfinite(value))
        return QString::number(value);
    // The rounding goes through text: 1234.567 becomes "1234.6", is read back as 1234.6 and ends
    // as "1,234.6000000000".
    const double rounded = QString::number(value, 'g', 5).toDouble();
    QLocale locale(QLocale::C);
    // The C locale leaves out group separators until its number options are reset to the default.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(rounded, 'f', 10);
}

// Appends the T objects found at any depth below the form. Objects without a name are skipped, as
// their entry in the pick list would be blank. A null form adds nothing.
template <class T>
void collectOwned(const QObject *form, QList<QPair<QString, QObject *>> &into)
{
    if (!form)
        return;
    for (T *found : form->findChildren<T *>()) {
        if (!found->objectName().isEmpty())
            into.append({found->objectName(), found});
    }
}

} // namespace

InspectorRowModel::InspectorRowModel(QObject *parent) : QAbstractItemModel(parent) {}

InspectorRowModel::~InspectorRowModel() = default;

// The reset makes the views drop their indexes, whose pointers would otherwise outlive the rows
// cleared here. filterProperty is consulted while the rows are built, so a filter set later has no
// effect until the next call.
void InspectorRowModel::setObject(QObject *object)
{
    beginResetModel();
    m_rows.clear();
    m_object = object;
    if (object)
        addPropertyRows(nullptr, object, 0, m_rows);
    endResetModel();
}

// Fills the caller's vector rather than the tree itself, so that fetchMore can count the new rows
// before announcing them. The raw parent pointer stays valid when vectors are moved, because each
// row has its own heap allocation.
void InspectorRowModel::addPropertyRows(TInspectorRow *parent, QObject *instance, int level,
                                        std::vector<std::unique_ptr<TInspectorRow>> &into) const
{
    for (const PublishedProperty &p : TObjInfo::listedProperties(instance)) {
        const QString name = QString::fromLatin1(p.name);
        // The filter applies to the shown object's own properties; those of an expanded value
        // object are listed without asking it.
        if (level == 0 && filterProperty && !filterProperty(instance, name))
            continue;
        auto row = std::make_unique<TInspectorRow>();
        row->kind = TInspectorRow::PropertyRow;
        row->level = level;
        row->instance = instance;
        row->property = p;
        row->parent = parent;
        row->valueText = valueText(*row);
        into.push_back(std::move(row));
    }
}

// Both columns of a row carry the same pointer. An invalid index gives nullptr, which siblings
// takes to mean the top level.
TInspectorRow *InspectorRowModel::rowAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TInspectorRow *>(index.internalPointer()) : nullptr;
}

const std::vector<std::unique_ptr<TInspectorRow>> &InspectorRowModel::siblings(const TInspectorRow *parent) const
{
    return parent ? parent->children : m_rows;
}

// A row does not store its position, so it is looked up by address among its siblings. A row that
// is not found gives an invalid index.
QModelIndex InspectorRowModel::indexOfRow(const TInspectorRow *row, int column) const
{
    if (!row)
        return {};
    const auto &list = siblings(row->parent);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == row)
            return createIndex(int(i), column, const_cast<TInspectorRow *>(row));
    }
    return {};
}

// Searches the top-level rows, ignoring case, and points at the value cell. Properties of expanded
// value objects are not found here.
QModelIndex InspectorRowModel::indexOfProperty(const QString &name) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (name.compare(QLatin1StringView(m_rows[i]->property.name), Qt::CaseInsensitive) == 0)
            return createIndex(int(i), ValueColumn, m_rows[i].get());
    }
    return {};
}

// Names the type the property is declared with, not the class of the object it holds at the
// moment. String lists and fonts are mapped first, or they would appear under their Qt names. A
// pointer type without a meta-object falls back to its type name less the asterisk, so "TDataSet*"
// gives "TDataSet".
QString InspectorRowModel::declaredClassName(const PublishedProperty &property)
{
    if (property.meta.metaType() == QMetaType::fromType<QStringList>())
        return QStringLiteral("TStrings");
    if (property.meta.metaType() == QMetaType::fromType<QFont>())
        return QStringLiteral("TFont");
    if (const QMetaObject *target = property.meta.metaType().metaObject())
        return QString::fromLatin1(target->className());
    return QString::fromLatin1(property.meta.typeName()).remove(QLatin1Char('*'));
}

bool InspectorRowModel::isSetRow(const TInspectorRow &row)
{
    // The row kind has to be tested too: an element row carries a copy of its set's property and
    // would otherwise pass for a set itself.
    return row.kind == TInspectorRow::PropertyRow && TObjInfo::typeKind(row.property) == tkSet;
}

bool InspectorRowModel::isObjectRow(const TInspectorRow &row)
{
    return row.kind == TInspectorRow::PropertyRow && TObjInfo::typeKind(row.property) == tkClass;
}

bool InspectorRowModel::isEnumRow(const TInspectorRow &row)
{
    return row.kind == TInspectorRow::PropertyRow && TObjInfo::typeKind(row.property) == tkEnumeration;
}

bool InspectorRowModel::isColorRow(const TInspectorRow &row)
{
    // Colours are published as plain integers; their names say what they hold.
    return row.kind == TInspectorRow::PropertyRow && TObjInfo::typeKind(row.property) == tkInteger
        && QLatin1StringView(row.property.name).endsWith(QLatin1String("Color"), Qt::CaseInsensitive);
}

bool InspectorRowModel::isSkinEngineRow(const TInspectorRow &row)
{
    return isObjectRow(row) && declaredClassName(row.property) == QLatin1String("TSeSkinEngine");
}

QObject *InspectorRowModel::formSkinEngine() const
{
    const auto *skinForm = m_designedForm ? m_designedForm->findChild<TSeSkinForm *>(QStringLiteral("SeSkinForm1")) : nullptr;
    return skinForm ? skinForm->SkinEngine() : nullptr;
}

// Returns nullptr before reading when the declared type has no meta-object, as with a string list,
// or when the owning object has been destroyed and the QPointer is null.
QObject *InspectorRowModel::objectValue(const TInspectorRow &row)
{
    if (!isObjectRow(row) || !row.instance || !row.property.meta.metaType().metaObject())
        return nullptr;
    return row.property.read(row.instance).value<QObject *>();
}

// Reads the property on each call instead of returning the text stored in the row. Whatever the
// read throws becomes the marker text, so one unreadable property does not keep the others from
// being listed. commitText compares typed text with this result, so display and comparison must
// keep sharing the same rounding and the same cut to maxValueText.
QString InspectorRowModel::valueText(const TInspectorRow &row)
{
    QString text;
    try {
        if (!row.instance)
            return QString();
        if (row.kind == TInspectorRow::ElementRow) {
            const int bits = row.property.read(row.instance).toInt();
            // All bits of the element's mask must be set: with mask 4 a set value of 6 gives 4 and
            // shows True, while a value of 3 gives 0 and shows False.
            text = (bits & row.element) == row.element ? QStringLiteral("True") : QStringLiteral("False");
        } else {
            const quint8 kind = TObjInfo::typeKind(row.property);
            const QVariant value = row.property.read(row.instance);
            switch (kind) {
            case tkInteger:
            case tkInt64:
                // A colour shows its name where it has one, as the VCL's inspector shows it.
                text = isColorRow(row) ? qiv::controls::colorName(value.toInt()) : QString();
                if (text.isEmpty())
                    text = QString::number(value.toLongLong());
                break;
            case tkChar: {
                const QString c = value.toString();
                // A character is shown as its code: "A" gives 65, and an empty value gives 0.
                text = c.isEmpty() ? QStringLiteral("0") : QString::number(c.at(0).unicode());
                break;
            }
            case tkFloat:
                // QVariant does not convert a QDateTime to a double, so a date is turned into its
                // TDateTime number first.
                text = numberText(value.metaType().id() == QMetaType::QDateTime
                                      ? qiv::vcl::toTDateTime(value.toDateTime())
                                      : value.toDouble());
                break;
            case tkClass: {
                QObject *held = objectValue(row);
                // The object's name is shown for a reference to a named object. Sub-objects, empty
                // references and unnamed objects show the declared class instead.
                text = held && !held->objectName().isEmpty() && row.property.kind == PublishedProperty::Kind::Reference
                    ? held->objectName()
                    : declaredClassName(row.property);
                break;
            }
            case tkEnumeration:
            case tkSet:
            case tkString:
            case tkLString:
            case tkWString: text = TObjInfo::valueText(row.instance, row.property); break;
            default: break;
            }
        }
    } catch (...) {
        return kException;
    }
    return text.left(maxValueText);
}

QString InspectorRowModel::labelText(const TInspectorRow &row)
{
    // The marker takes the place of the last two blanks. At level 1 the label starts with four, so
    // a collapsed set there has two blanks, "+" and its name.
    QString label(row.level * 2 + 2, QLatin1Char(' '));
    if (row.kind == TInspectorRow::PropertyRow
        && (isSetRow(row) || (isObjectRow(row) && row.property.kind == PublishedProperty::Kind::SubObject))) {
        label.chop(2);
        label += row.expanded ? QStringLiteral("- ") : QStringLiteral("+");
    }
    return label + (row.kind == TInspectorRow::ElementRow ? row.elementName : QString::fromLatin1(row.property.name));
}

// The order of the tests decides the result. Field name properties and colours are recognised
// before the general cases, since the final return would give them a plain text editor.
InspectorRowModel::EditorKind InspectorRowModel::editorKind(const QModelIndex &index) const
{
    const TInspectorRow *row = rowAt(index);
    if (!row)
        return ReadOnlyEditor;
    if (row->kind == TInspectorRow::ElementRow)
        return TextEditor;
    const QString type = declaredClassName(row->property);
    const bool pickType = type == QLatin1String("TDataSource") || type == QLatin1String("TDataSet")
        || type == QLatin1String("TCustomImageList") || type == QLatin1String("TImageList");
    if (isObjectRow(*row) && pickType && row->property.kind == PublishedProperty::Kind::Reference)
        return PickEditor;
    if (QLatin1StringView(row->property.name) == QLatin1String("DataField")
        || QLatin1StringView(row->property.name) == QLatin1String("FieldName"))
        return PickEditor;
    if (isEnumRow(*row))
        return PickEditor;
    if (isColorRow(*row))
        return ButtonEditor;
    // The button takes the skin form's engine; it shows only while an engine is set, as a
    // double-click on the value takes it either way.
    if (isSkinEngineRow(*row) && objectValue(*row))
        return ButtonEditor;
    // Has to come before the object rows: objectValue finds nothing in a string list, so
    // hasPropertyEditor would not be asked about it.
    if (row->property.meta.metaType() == QMetaType::fromType<QStringList>())
        return ButtonEditor;
    if (isObjectRow(*row)) {
        QObject *held = objectValue(*row);
        if (held && hasPropertyEditor && hasPropertyEditor(held))
            return ButtonEditor;
        return runsFormAction(index) ? ButtonEditor : ReadOnlyEditor;
    }
    if (isSetRow(*row))
        return runsFormAction(index) ? ButtonEditor : ReadOnlyEditor;
    return TextEditor;
}

// An editor belonging to the held object takes precedence over the form's action. Rows below an
// expanded value are turned away by the parent test, so hasFormAction is asked about properties of
// the shown object alone.
bool InspectorRowModel::runsFormAction(const QModelIndex &index) const
{
    const TInspectorRow *row = rowAt(index);
    if (!row || row->kind != TInspectorRow::PropertyRow || row->parent || !row->instance || !hasFormAction)
        return false;
    // Only rows that have no editor of their own: an object without one, or a set.
    if (isObjectRow(*row)) {
        QObject *held = objectValue(*row);
        if (held && hasPropertyEditor && hasPropertyEditor(held))
            return false;
    } else if (!isSetRow(*row)) {
        return false;
    }
    return hasFormAction(row->instance, QString::fromLatin1(row->property.name));
}

QList<QPair<QString, QObject *>> InspectorRowModel::pickList(const QModelIndex &index) const
{
    QList<QPair<QString, QObject *>> items;
    const TInspectorRow *row = rowAt(index);
    if (!row || !row->instance)
        return items;
    const QString type = declaredClassName(row->property);
    const QLatin1StringView name(row->property.name);
    if (isObjectRow(*row) && type == QLatin1String("TDataSource")) {
        collectOwned<TDataSource>(m_designedForm, items);
    } else if (isObjectRow(*row) && type == QLatin1String("TDataSet")) {
        collectOwned<TDataSet>(m_designedForm, items);
    } else if (isObjectRow(*row) && (type == QLatin1String("TCustomImageList") || type == QLatin1String("TImageList"))) {
        collectOwned<TImageList>(m_designedForm, items);
    } else if (name == QLatin1String("DataField") || name == QLatin1String("FieldName")) {
        // The selected tree component takes precedence over the row's own object. If the holder
        // has no DataSource property, or the source or its dataset is not set, the list stays
        // empty.
        QObject *holder = m_treeComponent ? m_treeComponent.data() : row->instance.data();
        const std::optional<PublishedProperty> source = qiv::vcl::findPublishedProperty(holder, u"DataSource", true);
        auto *dataSource = source ? qobject_cast<TDataSource *>(source->read(holder).value<QObject *>()) : nullptr;
        if (dataSource && dataSource->DataSet()) {
            QStringList fields;
            dataSource->DataSet()->GetFieldNames(fields);
            for (const QString &f : fields)
                items.append({f, nullptr});
        }
    } else if (isEnumRow(*row)) {
        if (row->property.kind == PublishedProperty::Kind::Enum) {
            const QMetaEnum e = row->property.meta.enumerator();
            QList<QPair<int, QString>> byValue;
            for (int i = 0; i < e.keyCount(); ++i)
                byValue.append({e.value(i), QString::fromLatin1(e.key(i))});
            // Entries are ordered by value, not by declaration: keys declared with the values 2,
            // 0, 1 are listed as 0, 1, 2. Keys sharing a value keep their declared order.
            // stepEnumeration steps through this same order.
            std::stable_sort(byValue.begin(), byValue.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            for (const auto &v : byValue)
                items.append({v.second, nullptr});
        } else {
            // An enumeration row that is not backed by a Qt enumerator is offered as a boolean.
            items.append({QStringLiteral("False"), nullptr});
            items.append({QStringLiteral("True"), nullptr});
        }
    }
    return items;
}

// Announces the write only if the property accepted the value. The row's text is left as it was,
// so the caller has to follow up with valueChanged.
bool InspectorRowModel::writeValue(TInspectorRow &row, const QVariant &value)
{
    if (!row.instance || !row.property.write(row.instance, value))
        return false;
    emit valueWritten(row.instance, QString::fromLatin1(row.property.name));
    return true;
}

// How the choice is used depends on the row: a reference takes the object and ignores the text, an
// enumeration takes the text as a key name, and other rows, such as field names, store the text
// itself. A null choice is refused for a reference, so this call cannot clear one.
bool InspectorRowModel::applyPick(const QModelIndex &index, const QString &text, QObject *choice)
{
    TInspectorRow *row = rowAt(index);
    if (!row || row->kind != TInspectorRow::PropertyRow || !row->instance)
        return false;
    bool written = false;
    if (isObjectRow(*row) && row->property.kind == PublishedProperty::Kind::Reference) {
        const QMetaObject *type = row->property.meta.metaType().metaObject();
        if (choice && type && choice->metaObject()->inherits(type)) {
            // The child rows describe the object held so far, so they go before the reference
            // changes. The row can then be expanded again for the new object.
            dropChildren(index);
            written = writeValue(*row, QVariant(row->property.meta.metaType(), &choice));
        }
    } else if (isEnumRow(*row)) {
        try {
            SetPropOnSelection({row->instance.data()}, QString::fromLatin1(row->property.name), text);
            written = true;
            // This path does not go through writeValue, so it has to emit the signal itself.
            emit valueWritten(row->instance, QString::fromLatin1(row->property.name));
        } catch (const EPropertyError &) {
            written = false;
        }
    } else {
        written = writeValue(*row, text);
    }
    if (written)
        valueChanged(index);
    return written;
}

bool InspectorRowModel::commitText(const QModelIndex &index, const QString &text)
{
    TInspectorRow *row = rowAt(index);
    if (!row || !row->instance)
        return false;
    // Leaving an editor untouched must not write. The shown text may be rounded or cut, and
    // writing it back would replace 1234.567 with 1234.6 or lose the end of a long string.
    if (text == valueText(*row))
        return true;
    if (row->kind == TInspectorRow::ElementRow) {
        qiv::controls::beep();
        return false;
    }
    const quint8 kind = TObjInfo::typeKind(row->property);
    const bool typed = kind == tkInteger || kind == tkInt64 || kind == tkEnumeration || kind == tkFloat || isStringKind(kind);
    // Sets and objects are not typed as text; they are refused here without a beep.
    if (!typed)
        return false;
    // An empty text is no number: only the string kinds take it.
    bool ok = !(text.isEmpty() && !isStringKind(kind));
    // A colour is typed by its name, in decimal or as "$" and hexadecimal digits.
    QString written = text;
    if (ok && isColorRow(*row)) {
        // The colour is resolved here and handed on as a decimal number, so the integer property
        // receives neither a name nor "$" digits.
        const std::optional<int> color = qiv::controls::colorFromText(text);
        ok = color.has_value();
        if (ok)
            written = QString::number(*color);
    }
    if (ok) {
        try {
            // The selection consists of this one object. Text that does not fit is reported by
            // EPropertyError, which becomes the beep below; other exceptions pass through to the
            // caller.
            SetPropOnSelection({row->instance.data()}, QString::fromLatin1(row->property.name), written);
        } catch (const EPropertyError &) {
            ok = false;
        }
    }
    if (!ok) {
        qiv::controls::beep();
        return false;
    }
    emit valueWritten(row->instance, QString::fromLatin1(row->property.name));
    valueChanged(index);
    return true;
}

bool InspectorRowModel::stepEnumeration(const QModelIndex &index)
{
    TInspectorRow *row = rowAt(index);
    if (!row || !isEnumRow(*row) || !row->instance)
        return false;
    const QList<QPair<QString, QObject *>> names = pickList(index);
    if (names.isEmpty())
        return false;
    const QString current = valueText(*row);
    // Stays 0 when the current text matches no entry, so stepping then starts at the first one.
    int at = 0;
    for (int i = 0; i < names.size(); ++i) {
        // The remainder wraps the end round: with three names and the last one current, (2 + 1) %
        // 3 gives 0.
        if (names.at(i).first == current)
            at = (i + 1) % names.size();
    }
    return applyPick(index, names.at(at).first, nullptr);
}

// Starts from the set's present value rather than the shown text, so changes made elsewhere to the
// other elements are kept. An element row must have a parent, which fetchMore sets.
bool InspectorRowModel::toggleElement(const QModelIndex &index)
{
    TInspectorRow *row = rowAt(index);
    if (!row || row->kind != TInspectorRow::ElementRow || !row->instance)
        return false;
    // Exclusive or flips the element's bit and leaves the rest: with mask 2, 6 becomes 4, and 4
    // becomes 6 again.
    const int bits = row->property.read(row->instance).toInt() ^ row->element;
    if (!writeValue(*row, QVariant(bits)))
        return false;
    // The parent's text and every sibling's follow.
    valueChanged(indexOfRow(row->parent, ValueColumn));
    for (const auto &sibling : row->parent->children)
        valueChanged(indexOfRow(sibling.get(), ValueColumn));
    return true;
}

// Signals both columns, because the name cell holds the expansion marker, which can change along
// with the value. An invalid index is ignored.
void InspectorRowModel::valueChanged(const QModelIndex &index)
{
    if (TInspectorRow *row = rowAt(index)) {
        row->valueText = valueText(*row);
        emit dataChanged(this->index(index.row(), NameColumn, index.parent()),
                         this->index(index.row(), ValueColumn, index.parent()));
    }
}

void InspectorRowModel::dropChildren(const QModelIndex &index)
{
    TInspectorRow *row = rowAt(index);
    // A row can be marked expanded and still have no children, when its object lists no
    // properties. The flag is cleared without a removal, as an empty range must not be announced.
    if (!row || row->children.empty()) {
        if (row)
            row->expanded = false;
        return;
    }
    // Children hang below the name column, so the removal is announced there even if the caller
    // passed the value cell.
    const QModelIndex first = this->index(index.row(), NameColumn, index.parent());
    beginRemoveRows(first, 0, int(row->children.size()) - 1);
    row->children.clear();
    row->expanded = false;
    endRemoveRows();
}

// The valueChanged call is needed for the name cell too, which has to go from "- " back to "+".
void InspectorRowModel::collapse(const QModelIndex &index)
{
    dropChildren(index);
    valueChanged(this->index(index.row(), ValueColumn, index.parent()));
}

// Visits the rows that already exist and expands nothing, since rowCount counts only rows that
// have been built. The set of rows stays as it is; just their texts are read again.
void InspectorRowModel::refresh()
{
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int i = 0, n = rowCount(parent); i < n; ++i) {
            const QModelIndex at = index(i, NameColumn, parent);
            if (TInspectorRow *row = rowAt(at))
                row->valueText = valueText(*row);
            walk(at);
        }
    };
    walk(QModelIndex());
    if (!m_rows.empty())
        emit dataChanged(index(0, NameColumn), index(int(m_rows.size()) - 1, ValueColumn));
}

// An invalid parent selects the top rows. Positions outside the list or the columns give an
// invalid index rather than reaching past the vector.
QModelIndex InspectorRowModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    const auto &list = siblings(rowAt(parent));
    if (size_t(row) >= list.size())
        return {};
    return createIndex(row, column, list[size_t(row)].get());
}

// The parent index is given in the name column, matching rowCount, which reports children there
// alone.
QModelIndex InspectorRowModel::parent(const QModelIndex &child) const
{
    const TInspectorRow *row = rowAt(child);
    return row && row->parent ? indexOfRow(row->parent, NameColumn) : QModelIndex();
}

int InspectorRowModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != NameColumn)
        return 0;
    return int(siblings(rowAt(parent)).size());
}

int InspectorRowModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant InspectorRowModel::data(const QModelIndex &index, int role) const
{
    TInspectorRow *row = rowAt(index);
    if (!row)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // Trimming removes the level's indentation from the label but keeps the "+" or "- "
        // marker. The name cell has no text to edit.
        if (index.column() == NameColumn)
            return role == Qt::DisplayRole ? labelText(*row).trimmed() : QVariant();
        // The value is read afresh for each request, so a repaint shows changes made outside the
        // model. The stored text is updated along the way, even though the method is const.
        row->valueText = valueText(*row);
        return row->valueText;
    }
    if (role == Qt::ForegroundRole && index.column() == ValueColumn)
        return QColor(Qt::darkBlue);
    if (role == Qt::ToolTipRole && index.column() == NameColumn)
        return row->kind == TInspectorRow::ElementRow ? row->elementName : QString::fromLatin1(row->property.name);
    return {};
}

bool InspectorRowModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != ValueColumn)
        return false;
    return commitText(index, value.toString());
}

// Every value cell is marked editable, including read-only ones; editorKind makes the finer
// distinction.
Qt::ItemFlags InspectorRowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ValueColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant InspectorRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == NameColumn ? QStringLiteral("属性") : QStringLiteral("值");
}

// Answers without building rows, so a view can offer expansion before fetchMore has run. A set
// counts as having children even before its members are known, and an object row does so while it
// holds an object.
bool InspectorRowModel::hasChildren(const QModelIndex &parent) const
{
    const TInspectorRow *row = rowAt(parent);
    if (!row)
        return !parent.isValid() && !m_rows.empty();
    if (parent.column() != NameColumn || row->kind != TInspectorRow::PropertyRow)
        return false;
    if (isSetRow(*row))
        return true;
    return objectValue(*row) != nullptr;
}

// The expanded flag, not the number of children, tells whether a row was fetched; otherwise an
// object without listed properties would be offered again and again. The top level is never
// fetched this way, as setObject fills it completely.
bool InspectorRowModel::canFetchMore(const QModelIndex &parent) const
{
    const TInspectorRow *row = rowAt(parent);
    return row && !row->expanded && hasChildren(parent);
}

// Builds a single level per call, so objects that refer to each other do not lead to endless
// expansion. The rows are made aside first, because beginInsertRows needs their number before the
// tree changes.
void InspectorRowModel::fetchMore(const QModelIndex &parent)
{
    TInspectorRow *row = rowAt(parent);
    if (!row || row->expanded || !hasChildren(parent))
        return;
    std::vector<std::unique_ptr<TInspectorRow>> made;
    if (isSetRow(*row)) {
        for (const TObjInfo::SetMember &member : TObjInfo::setMembers(row->property)) {
            auto element = std::make_unique<TInspectorRow>();
            element->kind = TInspectorRow::ElementRow;
            element->level = row->level + 1;
            element->instance = row->instance;
            // Elements share the set's owner and property; the mask is what tells them apart when
            // they are read or toggled.
            element->property = row->property;
            element->element = member.mask;
            element->elementName = member.name;
            element->parent = row;
            made.push_back(std::move(element));
        }
    } else if (QObject *held = objectValue(*row)) {
        addPropertyRows(row, held, row->level + 1, made);
    }
    row->expanded = true;
    // With no rows made, the last position would be -1, which is not a valid range to announce.
    if (!made.empty()) {
        beginInsertRows(index(parent.row(), NameColumn, parent.parent()), 0, int(made.size()) - 1);
        row->children = std::move(made);
        for (auto &child : row->children)
            child->valueText = valueText(*child);
        endInsertRows();
    }
    // Brings the marker in the name cell up to date now that the row counts as expanded.
    valueChanged(index(parent.row(), ValueColumn, parent.parent()));
}
