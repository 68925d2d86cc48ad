#pragma once

#include "core/EntryFormMetrics.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <memory>

class QWidget;
class TAdvDBLookupCombo;
class TAdvLabel;
class TCustomDBCell;
class TField;

// The entry form a cell shows while its form has no designed layout: for every visible field
// whose editor class this program has, a right-aligned caption and that editor bound to the
// field, in rows that wrap at the parent's width. Pairs start 30 pixels in and 50 down; each pair
// overlaps the one before by two pixels and each row the one above by one, so the single outlines
// of neighbours fall on one line. The layout is a child of its cell.
class EntryFormLayout : public QObject
{
    Q_OBJECT

public:
    // What the layout is doing: Idle lets ArrangeControls place the controls.
    enum State { Idle = 0, Building = 1, Clearing = 2 };

    explicit EntryFormLayout(TCustomDBCell *ACell);

    // The layout of the cell, made on first use.
    static EntryFormLayout *of(TCustomDBCell &ACell);

    // Null (the default): the measures of the layout parent's font.
    void SetMetrics(std::shared_ptr<const qiv::core::EntryFormMetrics> AMetrics) { m_metrics = std::move(AMetrics); }
    // A detail table's controls are named with an "F" so that they do not clash with the master's.
    void SetDetail(bool Value) { m_detail = Value; }

    // Frees every control of the parent and builds a caption and an editor for each visible field
    // of the cell's open dataset, then sizes and places them.
    void CreateControlsAt(QWidget *AParent);
    // The caption and editor of one field, both hidden children of the layout parent; null when
    // the field's property names no editor or a class this program does not have. A cell that
    // shows a result layout gets CreateResultFieldControls instead.
    TAdvLabel *CreateFieldControls(int AIndex, TField *AField);
    // The read-only variant of result forms: a display control chosen by the field's data type.
    TAdvLabel *CreateResultFieldControls(TField *AField);
    void SetupFieldLabel(TAdvLabel *ALabel, TField *AField, QWidget *AEditor);
    // Binds the editor to the cell's data source and the field by published name; an editor
    // without those properties stays unbound. Item lines go to an editor that takes them.
    void SetUpLookup(QWidget *AEditor, TField *AField, const QVariant &AItems);
    void BindFieldControl(QWidget *AEditor, TField *AField, const QVariant &AItems);
    // Gives the lookup combos of a stored layout under AParent, bound to the cell's fields, the
    // lookup lists their fields make where the layout could not bring theirs back.
    void RestoreLookups(QWidget *AParent);
    void SizeControls();
    void ArrangeControls();
    // Forgets the generated controls; the layout parent frees them.
    void ClearControls();
    // Runs the cell's event named after the edit's field and "#OnEditorClick".
    void DoEditorClick(QObject *Sender);

    State STATE() const { return m_state; }
    int labelWidth() const { return m_labelWidth; }
    int editorWidth() const { return m_editorWidth; }
    int rowHeight() const { return m_rowHeight; }
    // The generated captions in field order, and the editor of each.
    QList<TAdvLabel *> labels() const;
    QWidget *editorOf(const TAdvLabel *ALabel) const;

private:
    // Makes the field's lookup query, owned by the layout parent, and gives it to the combo; the
    // combo's key and shown columns are set when AReplaceFields or when it has none. False when
    // the field has no lookup settings.
    bool LinkLookupQuery(TAdvDBLookupCombo *ACombo, TField *AField, const QVariant &AItems, bool AReplaceFields);

    struct Pair
    {
        QPointer<TAdvLabel> label;
        QPointer<QWidget> editor;
    };

    const qiv::core::EntryFormMetrics &metrics();

    TCustomDBCell *m_cell;
    std::shared_ptr<const qiv::core::EntryFormMetrics> m_metrics;
    std::unique_ptr<qiv::core::EntryFormMetrics> m_fontMetrics;
    bool m_detail = false;
    State m_state = Idle;
    QPointer<QWidget> m_parent;
    int m_labelWidth = 0;
    int m_editorWidth = 0;
    int m_rowHeight = 0;
    // Null while no layout is built.
    std::unique_ptr<QList<Pair>> m_pairs;
};
