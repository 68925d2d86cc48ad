/*
 * Builds a caption and an editor for the visible fields of a cell's open dataset and lays them out
 * in rows. CreateControlsAt makes each pair; SetupFieldLabel records it and the widest caption,
 * BindFieldControl ties the editor to its field and records the widest one, then SizeControls
 * turns these widths into pixels and ArrangeControls places and shows the pairs. The controls
 * belong to the parent widget, and m_pairs merely points at them. m_state keeps ArrangeControls
 * from running on a half-built list. RestoreLookups is a path of its own, for forms whose controls
 * came from a stored layout.
 */
#include "core/EntryFormLayout.h"

#include "core/LookupQueries.h"
#include "core/TDBManQuery.h"
#include "core/TCustomDBCell.h"
#include "core/TFieldProp.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/ui/ProgramLook.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/db/ControlProps.h"
#include "platform/widgets/db/EntryFormLook.h"
#include "platform/widgets/db/TAdvButton.h"
#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/db/TAtdbedit.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/std/TAdvLabel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int LeftMargin = 30;
constexpr int TopMargin = 50;
// Editors are at most this many of the font's widest characters wide.
constexpr int MaxEditorChars = 10;
// Captions get this much room beyond the widest one.
constexpr int LabelSpare = 4;

// Sets a published property when the control has one of that name.
void setPublished(QWidget *control, const char *name, const QVariant &value)
{
    // Without this test setProperty would quietly add a dynamic property of that name to the
    // control.
    if (control->metaObject()->indexOfProperty(name) >= 0)
        control->setProperty(name, value);
}

// Turns the sunken three-dimensional frame into a single line.
void flatten(QWidget *control)
{
    // A control with neither a Ctl3D property nor a QFrame base is left as it is.
    if (control->metaObject()->indexOfProperty("Ctl3D") >= 0)
        control->setProperty("Ctl3D", false);
    else if (auto *frame = qobject_cast<QFrame *>(control))
        frame->setFrameShape(QFrame::Box);
}

// Compares class names at run time, subclasses included, so controls of a library above this one
// are recognised without their headers.
bool inheritsAny(const QObject *object, std::initializer_list<const char *> classNames)
{
    return std::any_of(classNames.begin(), classNames.end(), [object](const char *name) { return object->inherits(name); });
}

// A parent without the property has the three-dimensional look, as windows do by default.
bool hasCtl3D(const QWidget *parent)
{
    const QVariant value = parent->property("Ctl3D");
    return !value.isValid() || value.toBool();
}

} // namespace

// As a child of the cell, the layout is freed with it and is what of() finds.
EntryFormLayout::EntryFormLayout(TCustomDBCell *ACell) : QObject(ACell), m_cell(ACell)
{
}

EntryFormLayout *EntryFormLayout::of(TCustomDBCell &ACell)
{
    // The search stays among direct children, so a layout belonging to some object further down is
    // not taken for this cell's.
    if (auto *layout = ACell.findChild<EntryFormLayout *>(QString(), Qt::FindDirectChildrenOnly))
        return layout;
    return new EntryFormLayout(&ACell);
}

const qiv::core::EntryFormMetrics &EntryFormLayout::metrics()
{
    // Metrics that were set take precedence. Otherwise they are made once from the parent's font
    // and kept until CreateControlsAt drops them, since the next parent may have another font.
    if (m_metrics)
        return *m_metrics;
    if (!m_fontMetrics)
        m_fontMetrics = std::make_unique<qiv::core::FontEntryFormMetrics>(m_parent ? m_parent->font()
                                                                                        : qiv::ui::programFont());
    return *m_fontMetrics;
}

void EntryFormLayout::CreateControlsAt(QWidget *AParent)
{
    // The pairs are forgotten before the parent's controls are deleted, as they point at some of
    // them.
    ClearControls();
    m_state = Building;
    // Whatever happens while building, the layout ends idle.
    struct IdleOnExit
    {
        State &state;
        ~IdleOnExit() { state = Idle; }
    } idleOnExit{m_state};

    // Only direct children are listed: deeper ones die with their parents, and listing them too
    // would delete them twice.
    const QList<QWidget *> old = AParent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(old);
    // Made before the dataset is checked, so a closed dataset leaves an emptied parent and an
    // empty list.
    m_pairs = std::make_unique<QList<Pair>>();
    m_parent = AParent;
    m_fontMetrics.reset();

    TDataSet *ds = m_cell->DATASET();
    if (!ds || !ds->Active())
        return;
    // Both widths are running maxima for this build. SizeControls left them in pixels after the
    // last one, so they must start again from zero.
    m_labelWidth = 0;
    m_editorWidth = 0;
    // i counts hidden fields too, because the field properties are looked up by the field's place
    // in the whole list.
    for (int i = 0; i < ds->Fields()->Count(); ++i) {
        TField *field = ds->Fields()->Fields(i);
        if (!field->Visible())
            continue;
        // The caption joins the list, with its editor, in SetupFieldLabel.
        CreateFieldControls(i, field);
    }
    if (!m_pairs->isEmpty()) {
        SizeControls();
        // ArrangeControls does nothing unless the state is Idle, and idleOnExit would set that
        // only after the call.
        m_state = Idle;
        ArrangeControls();
    }
}

// Returns null when the field gets no controls. The property's items are used twice, for the
// lookup and for the binding, and are cleared only after both.
TAdvLabel *EntryFormLayout::CreateFieldControls(int AIndex, TField *AField)
{
    if (m_cell->showsResultLayout())
        return CreateResultFieldControls(AField);
    TFieldProp *prop = m_cell->FIELDPROPS()->GetProp(AIndex);
    if (!prop || prop->EDITCLASS().isEmpty())
        return nullptr;
    // A class this program does not have is skipped like a field without an editor.
    const qiv::vcl::ClassRegistry::Entry *entry = qiv::vcl::ClassRegistry::global().FindClass(prop->EDITCLASS());
    if (!entry)
        return nullptr;
    QObject *made = entry->factory(m_parent);
    auto *editor = qobject_cast<QWidget *>(made);
    if (!editor) {
        // A class that is registered but is not a widget is freed at once, so nothing of it stays
        // under the parent.
        delete made;
        return nullptr;
    }
    // Field 3 gets the label AdvLabel3, or AdvLabelF3 when m_detail is set; the editor's name
    // takes the same suffix.
    const QString suffix = (m_detail ? QStringLiteral("F") : QString()) + QString::number(AIndex);
    auto *label = new TAdvLabel(m_parent);
    label->setObjectName(QStringLiteral("AdvLabel") + suffix);
    editor->setObjectName(entry->name + suffix);
    SetUpLookup(editor, AField, prop->Items());

    // The label beside it already carries the caption, so a check box would show a second text.
    if (qobject_cast<QCheckBox *>(editor) || editor->inherits("TCustomAdvCheckBox"))
        setPublished(editor, "Caption", QString());
    SetupFieldLabel(label, AField, editor);
    label->setToolTip(prop->Description());
    BindFieldControl(editor, AField, prop->Items());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, qiv::controls::entryLabelColor());
    label->setPalette(pal);
    // Must follow BindFieldControl, which switches the button of a TNewDBEdit off.
    if (auto *edit = qobject_cast<TNewDBEdit *>(editor); edit && !prop->EVENTNAME().isEmpty()) {
        // EVENTNAME only switches the button on: the event that runs is named after the field.
        edit->OnEditorClick = [this](QObject *Sender) { DoEditorClick(Sender); };
        edit->SetEditorVisible(true);
    }
    // The editor keeps what it was given.
    prop->SetItems(QVariant());
    label->SetBorderStyle(TAdvLabel::bsSingle);
    if (inheritsAny(editor, {"TAtdbedit", "TNewDBEdit", "TNewAdvDBDateTimeEdit", "TAdvDBCheckBox", "TAdvButton",
                             "TNewAdvDBText", "TNewAdvDBCheckBox", "TWoxDBComboBox", "TAdvDBLookupCombo",
                             "TDBManLookupCombo"}))
        setPublished(editor, "UnderLine", false);
    if (inheritsAny(editor, {"TNewDBMemo", "TNewDBImage", "TNewAdvDBImage", "TNewAdvDBMemo"}))
        flatten(editor);
    return label;
}

// The field properties are not consulted here: the data type alone picks the control.
TAdvLabel *EntryFormLayout::CreateResultFieldControls(TField *AField)
{
    auto *label = new TAdvLabel(m_parent);
    label->SetBorderStyle(TAdvLabel::bsSingle);
    QWidget *editor = nullptr;
    switch (AField->DataType()) {
    case ftBlob: {
        auto *button = new TAdvButton(m_parent);
        // Set on the field and not on the button, so it applies to whatever else is bound to this
        // field.
        AField->SetReadOnly(true);
        button->SetUnderLine(false);
        editor = button;
        break;
    }
    case ftMemo:
    case ftFmtMemo: {
        auto *memo = new TNewDBMemo(m_parent);
        memo->SetReadOnly(true);
        // The form's window colour replaces the usual edit background, so that the memo looks like
        // displayed text.
        QPalette pal = m_parent->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        pal.setColor(QPalette::Text, Qt::black);
        memo->setPalette(pal);
        flatten(memo);
        editor = memo;
        break;
    }
    case ftGraphic: {
        auto *image = new TNewDBImage(m_parent);
        image->SetReadOnly(true);
        flatten(image);
        editor = image;
        break;
    }
    default:
        editor = new TAdvDBText(m_parent);
        break;
    }
    SetupFieldLabel(label, AField, editor);
    BindFieldControl(editor, AField, QVariant());
    return label;
}

// Adding the pair to m_pairs happens here alone, so an editor that does not pass through is
// neither sized nor placed.
void EntryFormLayout::SetupFieldLabel(TAdvLabel *ALabel, TField *AField, QWidget *AEditor)
{
    // Hidden explicitly, because ArrangeControls takes a hidden label as the sign of a pair not
    // yet shown.
    ALabel->hide();
    ALabel->setParent(m_parent);
    ALabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ALabel->setText(AField->DisplayLabel() + QStringLiteral("："));
    m_pairs->append(Pair{ALabel, AEditor});
    if (AEditor->focusPolicy() != Qt::NoFocus)
        ALabel->setBuddy(AEditor);
    // Sized to its caption, as an automatically sized label is.
    const qiv::core::EntryFormMetrics &m = metrics();
    ALabel->resize(m.textWidth(ALabel->text()), m.charHeight());
    // The widest caption so far; SizeControls gives every label this width plus the spare room.
    m_labelWidth = std::max(m_labelWidth, ALabel->width());
}

// The lookup editors read their lists from lookup queries owned by the form's parent: the SQL
// lookup from the field property's SQL text, the table lookup from the field's lookup settings.
// The SQL lookup's class refreshes its query through the cells and lives above them, so it is
// known here by its name.
void EntryFormLayout::SetUpLookup(QWidget *AEditor, TField *AField, const QVariant &AItems)
{
    // Other editors pass through untouched. The SQL lookup is reached by this cast as well,
    // through its base class, and is told apart by name afterwards.
    auto *combo = qobject_cast<TAdvDBLookupCombo *>(AEditor);
    if (!combo)
        return;
    if (combo->inherits("TDBManLookupCombo")) {
        combo->SetStyle(TCustomAdvButtonEdit::besDropDownList);
        combo->SetAlwaysRefresh(true);
        combo->SetOptions(TAdvDBLookupList::loColLines | TAdvDBLookupList::loRowLines | TAdvDBLookupList::loTitles);
    }
    LinkLookupQuery(combo, AField, AItems, true);
}

// With AReplaceFields the combo's columns are set anew; without it only empty ones are filled,
// which keeps what a stored layout chose. Returns false when the field lacks the settings for a
// table lookup, and the combo then has no list.
bool EntryFormLayout::LinkLookupQuery(TAdvDBLookupCombo *ACombo, TField *AField, const QVariant &AItems,
                                      bool AReplaceFields)
{
    if (ACombo->inherits("TDBManLookupCombo")) {
        TDBManQuery *query = CreateLookupQuery(m_cell, m_cell->GetDatabaseName(), AItems.toString(), m_parent);
        ACombo->SetLookupDataset(query);
        // The first column of the query becomes the lookup field; a query without columns leaves
        // the setting alone.
        if (query->Fields()->Count() > 0 && (AReplaceFields || ACombo->LookupField().isEmpty()))
            ACombo->SetLookupField(query->Fields()->Fields(0)->FieldName());
        if (AReplaceFields || ACombo->LookupDisplay().isEmpty())
            ACombo->SetLookupDisplay(LookupDisplayFields(query));
        return true;
    }
    if (AField->KeyFields().trimmed().isEmpty() || AField->LookupResultField().trimmed().isEmpty())
        return false;
    TDBManQuery *query = CreateKeyValueLookupQuery(m_cell, m_cell->GetDatabaseName(), AField->KeyFields(), m_parent,
                                                   AField->LookupKeyFields(), AField->LookupResultField());
    // LookupResultField names the column the combo looks up by, and LookupKeyFields the columns it
    // displays.
    ACombo->SetLookupDataset(query);
    if (AReplaceFields || ACombo->LookupField().isEmpty())
        ACombo->SetLookupField(AField->LookupResultField());
    if (AReplaceFields || ACombo->LookupDisplay().isEmpty())
        ACombo->SetLookupDisplay(AField->LookupKeyFields());
    return true;
}

// A stored layout names the lookup queries of the session that designed it, which a later
// opening does not have: each lookup combo of the cell's fields whose list is gone gets the
// query its field's lookup settings make, keeping the columns the layout chose.
void EntryFormLayout::RestoreLookups(QWidget *AParent)
{
    TDataSet *ds = m_cell->DATASET();
    if (!AParent || !ds || !ds->Active())
        return;
    // Set before the loop because LinkLookupQuery makes the queries with m_parent as their owner.
    m_parent = AParent;
    // Searches at all depths, since a designed layout may hold its combos inside panels.
    for (TAdvDBLookupCombo *combo : AParent->findChildren<TAdvDBLookupCombo *>()) {
        if (combo->LookupDataset() || combo->DataField().isEmpty())
            continue;
        TDataSource *source = combo->DataSource();
        // The form may also hold combos bound to other datasets; their fields are not this cell's.
        if (!source || source->DataSet() != ds)
            continue;
        TField *field = ds->FindField(combo->DataField());
        if (!field)
            continue;
        // The field's index is the same number CreateFieldControls uses to find the property.
        TFieldProp *prop = m_cell->FIELDPROPS()->GetProp(field->Index());
        const QVariant items = prop ? prop->Items() : QVariant();
        // Without SQL text there is nothing to build a query from. A table lookup needs no items
        // and goes on.
        if (combo->inherits("TDBManLookupCombo") && items.toString().trimmed().isEmpty())
            continue;
        // Caught per combo, so that one list that fails does not keep the following combos from
        // getting theirs.
        try {
            LinkLookupQuery(combo, field, items, false);
        } catch (const std::exception &) {
            // A list that does not open leaves its combo empty, as the field's own form would.
        }
    }
}

void EntryFormLayout::BindFieldControl(QWidget *AEditor, TField *AField, const QVariant &AItems)
{
    AEditor->hide();
    AEditor->setParent(m_parent);
    AEditor->setFont(qiv::ui::programFont());
    if (auto *edit = qobject_cast<TNewDBEdit *>(AEditor))
        edit->SetEditorVisible(false);
    // Set by property name, so the binding also works for editor classes this library does not
    // know.
    SetControlObjectProp(AEditor, QStringLiteral("DataSource"), m_cell->DATASOURCE());
    SetControlStrProp(AEditor, QStringLiteral("DataField"), AField->FieldName());
    // Counted in characters here; SizeControls converts it to pixels.
    m_editorWidth = std::max(m_editorWidth, AField->DisplayWidth());
    // Items may also be the SQL text of a query lookup, which is a QString; only a list of lines
    // goes to the item editor.
    if (auto *edit = qobject_cast<TAtdbedit *>(AEditor); edit && AItems.typeId() == QMetaType::QStringList)
        edit->SetItems(AItems.toStringList());
}

// Must run once per build: it overwrites the character count in m_editorWidth with pixels and adds
// to m_labelWidth, so a second run would widen both.
void EntryFormLayout::SizeControls()
{
    if (!m_pairs || m_pairs->isEmpty() || !m_parent)
        return;
    const qiv::core::EntryFormMetrics &m = metrics();
    // With a character height of 16 and a border of 1, a row is 22 high on a parent with the
    // three-dimensional look and 20 without it.
    m_rowHeight = m.charHeight() + (hasCtl3D(m_parent) ? 6 : 4) * m.borderHeight();
    // A field 25 characters wide is cut to 10; with a widest character of 12 pixels its editors
    // become 120 wide.
    m_editorWidth = std::min(m_editorWidth, MaxEditorChars) * m.maxCharWidth();
    m_labelWidth += LabelSpare;
    for (const Pair &pair : std::as_const(*m_pairs)) {
        if (pair.label)
            pair.label->resize(m_labelWidth, m_rowHeight);
        if (pair.editor)
            pair.editor->resize(m_editorWidth, m_rowHeight);
        // A text box one row high shows its first line whole: its margin shrinks to what is left.
        if (auto *text = qobject_cast<QPlainTextEdit *>(pair.editor)) {
            // Row 22, frame 1 and line spacing 16 leave 4, so the margin is 2. A negative rest
            // gives 0, and more than 4 is never used.
            const int spare = m_rowHeight - 2 * text->frameWidth() - text->fontMetrics().lineSpacing();
            text->document()->setDocumentMargin(qBound(0, spare / 2, 4));
        }
    }
}

// May be called again, for instance after the parent changed size: the pairs are moved, but those
// already shown are neither shown again nor given the focus.
void EntryFormLayout::ArrangeControls()
{
    if (m_state != Idle || !m_parent || !m_pairs)
        return;
    const QRect client = m_parent->contentsRect();
    const int clientRight = client.left() + client.width();
    int x = client.left() + LeftMargin;
    int y = client.top() + TopMargin;
    for (const Pair &pair : std::as_const(*m_pairs)) {
        if (!pair.label || !pair.editor)
            continue;
        // One pixel of overlap lets the label and the editor share a border line. With label 80
        // and editor 120 wide and the client area starting at 0, the label stands at 30 and the
        // editor at 109.
        pair.editor->move(x + m_labelWidth - 1, y);
        pair.label->move(x, pair.editor->y());
        // Two pixels less than both widths, so the next label overlaps this editor by one: 30 + 80
        // + 120 - 2 is 228, the editor's last pixel.
        x += m_labelWidth + m_editorWidth - 2;
        // Looks ahead to the next pair: 228 + 200 passes a right edge of 400, so the row ends. As
        // the test follows the placing, a parent too narrow for one pair still gets one per row.
        if (x + m_labelWidth + m_editorWidth > clientRight) {
            x = client.left() + LeftMargin;
            // One pixel less than the height, so that rows share their border line too.
            y += pair.editor->height() - 1;
        }
    }
    bool focused = false;
    for (const Pair &pair : std::as_const(*m_pairs)) {
        // isHidden tells whether the label itself was hidden, while isVisible would also be false
        // under a parent not yet shown. It limits showing and focusing to the first arrangement.
        if (!pair.label || !pair.label->isHidden())
            continue;
        pair.label->show();
        if (!pair.editor)
            continue;
        pair.editor->show();
        // The focus goes to the first editor in field order that accepts it.
        if (!focused && pair.editor->focusPolicy() != Qt::NoFocus) {
            pair.editor->setFocus();
            focused = true;
        }
    }
}

// Drops the list and not the controls, which the parent owns. Afterwards ArrangeControls, labels
// and editorOf find nothing until the next build.
void EntryFormLayout::ClearControls()
{
    if (!m_pairs)
        return;
    m_state = Clearing;
    m_pairs.reset();
    m_state = Idle;
}

void EntryFormLayout::DoEditorClick(QObject *Sender)
{
    // The button of a field named PRICE runs the cell's event PRICE#OnEditorClick.
    if (auto *edit = qobject_cast<TNewDBEdit *>(Sender))
        m_cell->ExecuteEvent(edit->DataField() + QStringLiteral("#OnEditorClick"));
}

// In the order of the fields; empty both before a build and after ClearControls.
QList<TAdvLabel *> EntryFormLayout::labels() const
{
    QList<TAdvLabel *> result;
    if (m_pairs)
        for (const Pair &pair : std::as_const(*m_pairs))
            if (pair.label)
                result.append(pair.label);
    return result;
}

QWidget *EntryFormLayout::editorOf(const TAdvLabel *ALabel) const
{
    // Compares addresses alone, so a label that is not of this layout simply gives null.
    if (m_pairs)
        for (const Pair &pair : std::as_const(*m_pairs))
            if (pair.label == ALabel)
                return pair.editor;
    return nullptr;
}
