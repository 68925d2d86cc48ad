/*
 * Ties a run form to its cell from making to destruction: the constructor may hold the cell's
 * dataset events and fires OnFormCreate, a close runs ONCLOSE and then hands the form to the
 * cell's StopForm, and the destructor drops waiting events and frees the cell's fields. The cell
 * is held weakly and may go first, so it is tested before use. ShowModal waits in a local event
 * loop for the close. Three registries of form classes by name share one insert and one lookup
 * helper.
 */
#include "core/TDBTemplate.h"

#include "core/CellEventPolicy.h"
#include "core/TCustomDBCell.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QEventLoop>
#include <QtGui/QCloseEvent>

bool ShowQueryResult = true;
bool AskQueryParams = true;

TDBTemplate *TDBTemplateClass::CreateFormInstance(QWidget *Owner, TCustomDBCell *ACell) const
{
    if (!m_metaObject)
        return nullptr;
    // Finds only a Q_INVOKABLE constructor with these two parameter types; a class without one
    // gives nullptr, so a class that is not nil can still yield no form.
    QObject *made = m_metaObject->newInstance(Q_ARG(QWidget *, Owner), Q_ARG(TCustomDBCell *, ACell));
    return qobject_cast<TDBTemplate *>(made);
}

TDBTemplate::TDBTemplate(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell, false) {}

TDBTemplate::TDBTemplate(QWidget *Owner, TCustomDBCell *ACell, bool AControlsWhenShown)
    : QWidget(Owner, Owner ? Qt::Widget : Qt::Window), m_cell(ACell)
{
    // Holding must start before OnFormCreate, whose script may already set off dataset events.
    if (m_cell && AControlsWhenShown)
        m_cell->holdDataSetEvents(this);
    // The derived constructor has not run yet, so the script meets only the base part of the form.
    if (m_cell && m_cell->runsFormEvents())
        m_cell->ExecuteEvent(QStringLiteral("OnFormCreate"));
}

TCustomDBCell *TDBTemplate::CELL() const
{
    return m_cell;
}

void TDBTemplate::SetCELL(TCustomDBCell *Value)
{
    m_cell = Value;
}

TDBTemplate::~TDBTemplate()
{
    // What waited for this form's controls goes with it: the closing below is not a showing.
    if (m_cell)
        m_cell->dropDataSetEvents(this);
    // Closing the dataset runs its scripts and meets any deferred error they left: shown here, it
    // must not leave the destructor.
    if (m_cell && !m_cell->DESIGNING())
        qiv::core::endWithoutRaising([this] {
            m_cell->ClearControls();
            m_cell->FreeFields();
        });
}

void TDBTemplate::controlsMade()
{
    // Events held by the constructor wait for this call; without it they are dropped in the
    // destructor, never run.
    if (m_cell)
        m_cell->releaseDataSetEvents(this);
}

void TDBTemplate::LoadFormState(TCustomDBCell *, TReader &) {}

void TDBTemplate::SaveFormState(TCustomDBCell *, TWriter &) {}

int TDBTemplate::PrepareData()
{
    return 1;
}

void TDBTemplate::Stop(bool)
{
    if (m_cell)
        m_cell->StopForm(this);
}

void TDBTemplate::RefreshFilter() {}

void TDBTemplate::DoFormClose(QObject *Sender, TCloseAction &Action)
{
    // The handler may change Action, so it runs before Action is read: caFree set there becomes
    // Stop(true).
    if (ONCLOSE)
        ONCLOSE(Sender, Action);
    Stop(Action == caFree);
}

void TDBTemplate::setVisible(bool visible)
{
    if (m_hideAfterShowing.keep(visible))
        return;
    // Only the step from hidden to shown needs the guarded path below.
    if (!visible || isVisible()) {
        QWidget::setVisible(visible);
        return;
    }
    m_hideAfterShowing.show(this, [this] { QWidget::setVisible(true); }, [this] { setVisible(false); });
}

void TDBTemplate::closeEvent(QCloseEvent *event)
{
    TCloseAction action = caHide;
    QPointer<TDBTemplate> self(this);
    // A failing close handler is shown; the form then closes as far as the action says.
    qiv::ui::guarded(this, [&] { DoFormClose(this, action); });
    // The handler or Stop may have deleted the form, and then no member may be touched.
    if (!self)
        return;
    if (action == caNone) {
        event->ignore();
        return;
    }
    event->accept();
    emit formClosed();
}

void TDBTemplate::ShowModal()
{
    QPointer<TDBTemplate> self(this);
    QEventLoop loop;
    // A quit before exec() has no effect, so a close during show() is caught by the visibility
    // test, not by this connection.
    connect(this, &TDBTemplate::formClosed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    const qiv::controls::ModalLoopWatch watch(this, &loop);
    // Qt applies a modality change only when the window is next shown, so this comes before
    // show().
    setWindowModality(Qt::ApplicationModal);
    show();
    // A form hidden while it showed (closed in its OnFormShow) has nothing to wait for.
    if (self && isVisible()) {
        qiv::ui::refuseEventLoop(QStringLiteral("等待"));
        loop.exec();
    }
    // The loop ended without a hide (the application quit): the form goes off the screen.
    if (self && isVisible())
        hide();
}

namespace {

using Registry = QList<QPair<QString, TDBTemplateClass>>;

Registry &tableTemplates()
{
    // Made on first call, so registering from another file's static initialiser works in whatever
    // order they run.
    static Registry r;
    return r;
}

Registry &queryTableTemplates()
{
    static Registry r;
    return r;
}

void registerIn(Registry &r, const QString &name, TDBTemplateClass cls)
{
    for (auto &entry : r) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the class changes: "Grid" followed by "GRID" leaves one entry, still spelled
            // "Grid" and in its old place.
            entry.second = cls;
            return;
        }
    }
    r.append({name, cls});
}

TDBTemplateClass findIn(const Registry &r, const QString &name)
{
    for (const auto &entry : r)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    // An unknown name gives a nil class, which tests false and makes no form.
    return {};
}

Registry &formClasses()
{
    static Registry r;
    return r;
}

QStringList namesOf(const Registry &r)
{
    QStringList names;
    for (const auto &entry : r)
        names << entry.first;
    return names;
}

} // namespace

void RegisterTableTemplate(const QString &AName, TDBTemplateClass AClass) { registerIn(tableTemplates(), AName, AClass); }
void RegisterQueryTableTemplate(const QString &AName, TDBTemplateClass AClass) { registerIn(queryTableTemplates(), AName, AClass); }
QList<QPair<QString, TDBTemplateClass>> GetTableTemplateNames() { return tableTemplates(); }
QList<QPair<QString, TDBTemplateClass>> GetQueryTableTemplateNames() { return queryTableTemplates(); }
// Replaces what AList held instead of adding to it.
void GetTableTemplateNames(QStringList &AList) { AList = namesOf(tableTemplates()); }
void GetQueryTableTemplateNames(QStringList &AList) { AList = namesOf(queryTableTemplates()); }
TDBTemplateClass FindTableTemplate(const QString &AName) { return findIn(tableTemplates(), AName); }
TDBTemplateClass FindQueryTableTemplate(const QString &AName) { return findIn(queryTableTemplates(), AName); }
void RegisterFormClass(const QString &AClassName, TDBTemplateClass AClass) { registerIn(formClasses(), AClassName, AClass); }
TDBTemplateClass FindFormClass(const QString &AClassName) { return findIn(formClasses(), AClassName); }
