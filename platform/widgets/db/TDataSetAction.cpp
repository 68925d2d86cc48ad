/*
 * Wraps a QAction as a dataset command whose availability follows the state of its target dataset.
 * Update asks enabledOn whether the command can act now; Execute updates first, then goes through
 * ExecuteTarget to runOn, with the executing and executed signals around it. The small classes at
 * the end supply the condition and the dataset call for each command, and Prior and Next also
 * judge the outcome in ranOn.
 */
#include "platform/widgets/db/TDataSetAction.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/Guarded.h"
#include "platform/widgets/db/FailedWrite.h"

#include <QtGui/QAction>
#include <QtWidgets/QWidget>

TDataSetAction::TDataSetAction(QObject *AOwner) : TBasicAction(AOwner)
{
    m_action = new QAction(this);
    connect(m_action, &QAction::triggered, this, [this] {
        // Chosen from a button or menu: an error is the user's to read, above the owning window.
        QObject *owner = parent();
        // The action may belong to an object that is not a widget, so the search climbs to the
        // nearest widget ancestor; without one, guarded receives null.
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        qiv::ui::guarded(qobject_cast<QWidget *>(owner), [&] { Execute(); });
    });
}

QString TDataSetAction::Caption() const { return m_action->text(); }
void TDataSetAction::SetCaption(const QString &value) { m_action->setText(value); }
QString TDataSetAction::Hint() const { return m_action->toolTip(); }
void TDataSetAction::SetHint(const QString &value) { m_action->setToolTip(value); }
bool TDataSetAction::Enabled() const { return m_action->isEnabled(); }
void TDataSetAction::SetEnabled(bool value) { m_action->setEnabled(value); }
bool TDataSetAction::Visible() const { return m_action->isVisible(); }
void TDataSetAction::SetVisible(bool value) { m_action->setVisible(value); }

TDataSet *TDataSetAction::targetDataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

bool TDataSetAction::Update()
{
    // When the base class has handled the update, the enabled state is not recomputed from the
    // dataset.
    if (TBasicAction::Update())
        return true;
    TDataSet *ds = targetDataSet();
    if (!ds) {
        SetEnabled(false);
        return false;
    }
    UpdateTarget(ds);
    return true;
}

bool TDataSetAction::Execute()
{
    // The dataset may have moved or changed state since the last update, so the enabled state is
    // refreshed before it decides.
    Update();
    if (!Enabled())
        return false;
    // If the base class has handled the execution, the dataset command does not run.
    if (TBasicAction::Execute())
        return true;
    TDataSet *ds = targetDataSet();
    if (!ds || !HandlesTarget(ds))
        return false;
    const QPointer<TDataSet> guard(ds);
    ExecuteTarget(ds);
    // A dataset destroyed during the command counts as done, since there is nothing left to ask.
    return !guard || ranOn(*guard);
}

bool TDataSetAction::HandlesTarget(QObject *Target)
{
    return Target && Target == targetDataSet();
}

void TDataSetAction::UpdateTarget(QObject *Target)
{
    auto *ds = qobject_cast<TDataSet *>(Target);
    // The Active test is made here for all commands, so the enabledOn methods only add their own
    // conditions.
    SetEnabled(ds && ds->Active() && enabledOn(*ds));
}

void TDataSetAction::ExecuteTarget(QObject *Target)
{
    auto *ds = qobject_cast<TDataSet *>(Target);
    if (!ds)
        return;
    // The dataset may go with what the command sets off (a form closed by a script).
    const QPointer<TDataSet> guard(ds);
    emit executing(ds);
    // A listener to executing may destroy the dataset; the command and the executed signal are
    // then both skipped.
    if (guard)
        runOn(*ds);
    if (guard)
        emit executed(ds);
}

namespace {
bool browsing(const TDataSet &ds) { return ds.State() == dsBrowse; }
bool editing(const TDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }
} // namespace

bool TDataSetFirst::enabledOn(TDataSet &ds) const { return browsing(ds) && !ds.Bof(); }
void TDataSetFirst::runOn(TDataSet &ds) { ds.First(); }
bool TDataSetPrior::enabledOn(TDataSet &ds) const { return browsing(ds) && !ds.Bof(); }
void TDataSetPrior::runOn(TDataSet &ds) { ds.Prior(); }
bool TDataSetPrior::ranOn(const TDataSet &ds) const { return !ds.Bof(); }
bool TDataSetNext::enabledOn(TDataSet &ds) const { return browsing(ds) && !ds.Eof(); }
void TDataSetNext::runOn(TDataSet &ds) { ds.Next(); }
// Gives false once the step has ended at Eof, so code that repeats Execute while it returns true
// stops at the end. Prior does the same with Bof.
bool TDataSetNext::ranOn(const TDataSet &ds) const { return !ds.Eof(); }
bool TDataSetLast::enabledOn(TDataSet &ds) const { return browsing(ds) && !ds.Eof(); }
void TDataSetLast::runOn(TDataSet &ds) { ds.Last(); }
// Unlike Edit and Delete, Insert needs no existing record and stays enabled while another record
// is being edited.
bool TDataSetInsert::enabledOn(TDataSet &ds) const { return ds.CanModify(); }
void TDataSetInsert::runOn(TDataSet &ds) { ds.Insert(); }
bool TDataSetEdit::enabledOn(TDataSet &ds) const { return ds.CanModify() && !editing(ds) && !ds.IsEmpty(); }
void TDataSetEdit::runOn(TDataSet &ds) { ds.Edit(); }
bool TDataSetPost::enabledOn(TDataSet &ds) const { return editing(ds); }
void TDataSetPost::runOn(TDataSet &ds) { qiv::controls::postRecord(nullptr, ds); }
bool TDataSetCancel::enabledOn(TDataSet &ds) const { return editing(ds); }
void TDataSetCancel::runOn(TDataSet &ds) { ds.Cancel(); }
bool TDataSetDelete::enabledOn(TDataSet &ds) const { return ds.CanModify() && !ds.IsEmpty() && !editing(ds); }
void TDataSetDelete::runOn(TDataSet &ds) { ds.Delete(); }
bool TDataSetRefresh::enabledOn(TDataSet &ds) const { return browsing(ds); }
void TDataSetRefresh::runOn(TDataSet &ds) { ds.Refresh(); }
