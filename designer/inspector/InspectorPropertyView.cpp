/*
 * Shows the rows of an InspectorRowModel as a tree and decides what a double-click or a button
 * does to a row. Double-clicks on the view or in an open editor go through runRowAction(), the
 * "..." button straight to valueAction(). Values change through the model, or by a direct write or
 * an outside editor, and then this class itself emits valueWritten and refreshes the model.
 * Drop-downs take their own path: dropDown() fills the one shared TListScreen, and m_dropDownOpen
 * blocks a second opening until that list reports that it is hidden.
 */
#include "designer/inspector/InspectorPropertyView.h"

#include "designer/inspector/InspectorChoosers.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorRowDelegate.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/inspector/PropertyEditorTable.h"
#include "designer/inspector/TListScreen.h"

#include "designer/editors/TCollEditor.h"

#include "platform/widgets/vcl/VclColor.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>

// The delegate is built from m_model, so m_model must stay declared before m_delegate: members are
// initialised in the order of their declaration.
InspectorPropertyView::InspectorPropertyView(QWidget *parent)
    : QTreeView(parent), m_model(new InspectorRowModel(this)), m_delegate(new InspectorRowDelegate(m_model, this)),
      m_pickList(new TListScreen(this))
{
    // Nothing else clears the flag; without this callback only one drop-down could ever open.
    m_pickList->onHidden = [this] { m_dropDownOpen = false; };
    connect(m_delegate, &InspectorRowDelegate::dropDownClicked, this, [this](const QModelIndex &index) {
        qiv::ui::guarded(this, [&] { dropDown(index); });
    });
    setModel(m_model);
    setItemDelegateForColumn(InspectorRowModel::ValueColumn, m_delegate);
    // Expanding on a double-click is left to nameAction(), which may open a collection editor
    // instead.
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // CurrentChanged opens the value editor as soon as a row becomes current, without a further
    // click or key.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setIndentation(fontMetrics().horizontalAdvance(QLatin1Char('M')));
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    header()->setMinimumSectionSize(20);
    header()->resizeSection(InspectorRowModel::NameColumn, fontMetrics().horizontalAdvance(QLatin1Char('M')) * 12);
    m_model->hasPropertyEditor = [](QObject *value) { return qiv::designer::propertyEditorTable().HasPropertyEditor(value); };
    connect(m_model, &InspectorRowModel::valueWritten, this, &InspectorPropertyView::valueWritten);
    connect(this, &QTreeView::collapsed, m_model, &InspectorRowModel::collapse);
    connect(m_delegate, &InspectorRowDelegate::buttonClicked, this, [this](const QModelIndex &index) {
        qiv::ui::guarded(this, [&] { valueAction(index); });
    });
    connect(m_delegate, &InspectorRowDelegate::editorDoubleClicked, this, [this](const QModelIndex &index) {
        qiv::ui::guarded(this, [&] { runRowAction(index); });
    });
}

bool InspectorPropertyView::dropDown(const QModelIndex &index)
{
    if (m_dropDownOpen)
        return false;
    // The index may lie in either column; the value cell of its row is the one that counts.
    const QModelIndex value = m_model->index(index.row(), InspectorRowModel::ValueColumn, index.parent());
    if (m_model->editorKind(value) != InspectorRowModel::PickEditor)
        return false;
    const QList<QPair<QString, QObject *>> items = m_model->pickList(value);
    if (items.isEmpty())
        return false;
    const QRect cell = visualRect(value);
    const QPixmap snapshot = viewport()->grab(cell);
    // The rows may change while the list is open. A persistent index follows its row or becomes
    // invalid, and in the latter case the choice is dropped.
    QPersistentModelIndex at(value);
    m_pickList->onChoose = [this, at](const QString &text, QObject *choice) {
        if (at.isValid())
            m_model->applyPick(at, text, choice);
    };
    // Set before popup(), so that a list hidden during that call can still reset it through
    // onHidden.
    m_dropDownOpen = true;
    m_pickList->popup(QRect(viewport()->mapToGlobal(cell.topLeft()), cell.size()), snapshot, items,
                      value.data(Qt::EditRole).toString());
    return true;
}

void InspectorPropertyView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid()) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    qiv::ui::guarded(this, [&] { runRowAction(at); });
    event->accept();
}

void InspectorPropertyView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    const int room = viewport()->width();
    const int divider = header()->sectionSize(InspectorRowModel::NameColumn);
    // In a viewport 200 pixels wide, a divider at 190 moves to 180. At 40 pixels or less there is
    // no room for 20 on both sides, so the divider stays where it is.
    if (room > 40 && divider > room - 20)
        header()->resizeSection(InspectorRowModel::NameColumn, room - 20);
}

void InspectorPropertyView::runRowAction(const QModelIndex &index)
{
    if (index.column() == InspectorRowModel::ValueColumn)
        valueAction(index);
    else
        nameAction(index);
    // The action may have moved the focus to a dialog or an editor; taking it back lets the keys
    // reach the rows again.
    setFocus();
    viewport()->update();
}

void InspectorPropertyView::valueAction(const QModelIndex &index)
{
    TInspectorRow *row = m_model->rowAt(index);
    if (!row || !row->instance)
        return;
    const QModelIndex value = m_model->index(index.row(), InspectorRowModel::ValueColumn, index.parent());
    // The cases from here on are tried in order and the first match ends the method, so moving one
    // can change which action a row gets.
    if (row->kind == TInspectorRow::ElementRow) {
        m_model->toggleElement(value);
        return;
    }
    if (InspectorRowModel::isColorRow(*row)) {
        // The property holds the colour as a number. It is converted to a QColor for the dialog,
        // and the choice goes back as decimal text through commitText(), the same way as typed
        // text.
        const int current = row->property.read(row->instance).toInt();
        if (auto chosen = qiv::designer::inspectorChoosers().chooseColor(this, qiv::controls::colorFromTColor(current)))
            m_model->commitText(value, QString::number(qiv::controls::tColorFromColor(*chosen)));
        return;
    }
    // The engine pointer is wrapped in a QVariant of the property's own declared type, which is
    // why the variant is built from the meta type and the pointer's address.
    if (InspectorRowModel::isSkinEngineRow(*row)) {
        // The engine of the form's skin form; without one nothing changes.
        if (QObject *engine = m_model->formSkinEngine();
            engine && row->property.write(row->instance, QVariant(row->property.meta.metaType(), &engine))) {
            emit valueWritten(row->instance, QString::fromLatin1(row->property.name));
            m_model->refresh();
        }
        return;
    }
    if (InspectorRowModel::isEnumRow(*row)) {
        m_model->stepEnumeration(value);
        return;
    }
    if (row->property.meta.metaType() == QMetaType::fromType<QStringList>()) {
        // Edits a copy. The property is written only after the user accepts, and the change is
        // announced only when that write succeeds.
        QStringList lines = row->property.read(row->instance).toStringList();
        if (qiv::designer::inspectorEditors().editStrings(this, lines) && row->property.write(row->instance, lines)) {
            emit valueWritten(row->instance, QString::fromLatin1(row->property.name));
            m_model->refresh();
        }
        return;
    }
    if (QObject *held = InspectorRowModel::objectValue(*row);
        held && qiv::designer::propertyEditorTable().HasPropertyEditor(held)) {
        // The editor works on the held object itself, so no property is written here. Its outcome
        // is not asked for, and valueWritten follows each run.
        qiv::designer::propertyEditorTable().ExecutePropertyEditor(held);
        emit valueWritten(row->instance, QString::fromLatin1(row->property.name));
        m_model->refresh();
        return;
    }
    if (m_model->runsFormAction(value) && onFormAction) {
        // The action changes the object itself (a grid's columns, an option set).
        const QPointer<QObject> object(row->instance.data());
        // The name is copied and the object guarded before the action runs, because the action may
        // rebuild the rows or delete the object. Do not use row after onFormAction.
        const QString name = QString::fromLatin1(row->property.name);
        onFormAction(object, name);
        if (object)
            emit valueWritten(object, name);
        m_model->refresh();
    }
}

void InspectorPropertyView::nameAction(const QModelIndex &index)
{
    TInspectorRow *row = m_model->rowAt(index);
    if (!row || row->kind != TInspectorRow::PropertyRow)
        return;
    QObject *held = InspectorRowModel::objectValue(*row);
    // A value that is neither a set nor an object has nothing below it to expand.
    if (!InspectorRowModel::isSetRow(*row) && !held)
        return;
    // editedCollectionOf() serves only as a test here and its result is dropped at once. Without
    // an onEditCollection handler, a collection expands and collapses like any other object.
    if (held && qiv::designer::editedCollectionOf(held) && onEditCollection) {
        onEditCollection(held, InspectorRowModel::declaredClassName(row->property));
        return;
    }
    const QModelIndex name = m_model->index(index.row(), InspectorRowModel::NameColumn, index.parent());
    if (isExpanded(name))
        collapse(name);
    else
        expand(name);
}
