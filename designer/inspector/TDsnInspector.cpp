/*
 * Runs the inspector window of a designed form: makes it on demand, fills it from the selection
 * and takes it down when the active state changes. UpdateProps chooses between the common grid for
 * two or more targets and the component tree for fewer, creating the window first if there is
 * none. The window can die with its parent form, so access goes through window(), which checks a
 * guarded pointer. The last visible geometry outlives the window and is given to the next one.
 */
#include "designer/inspector/TDsnInspector.h"

#include "designer/palette/ComponentPalette.h"
#include "designer/inspector/MultiPropRules.h"
#include "designer/inspector/TInspectorFm.h"
#include "designer/stage/TDsnRegister.h"
#include "designer/inspector/TMultiProps.h"
#include "designer/stage/AttachedComponents.h"

#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"

#include <QtWidgets/QTabWidget>

TDsnInspector::TDsnInspector(QObject *AOwner)
    : TCustomInspector(AOwner), m_position(new TInspectorPos(this)), m_grid(new TGridCp(this))
{
    // Every new inspector starts its tree with the visual controls.
    TInspectorFm::setVisualMode(true);
}

TDsnInspector::~TDsnInspector()
{
    // The guard is null if the window has already been destroyed with its parent, and deleting
    // null does nothing.
    delete m_windowGuard.data();
}

TInspectorFm *TDsnInspector::window() const
{
    // m_windowPtr alone would still hold its old address after the window's destruction, so the
    // guard decides whether it may be used.
    return m_windowGuard ? m_windowPtr : nullptr;
}

void TDsnInspector::SetCell(TCustomDBCell *Value)
{
    m_cell = Value;
    m_cellGuard = Value;
}

QObject *TDsnInspector::DesignedForm() const
{
    return m_designedForm ? m_designedForm.data() : parent();
}

void TDsnInspector::SetCoveredControls(const QList<QWidget *> &Controls)
{
    m_covered.clear();
    for (QWidget *control : Controls)
        m_covered << control;
}

QList<QWidget *> TDsnInspector::coveredControls() const
{
    QList<QWidget *> result;
    // Controls destroyed since they were set read as null here and drop out of the result.
    for (const QPointer<QWidget> &control : m_covered) {
        if (control)
            result << control;
    }
    return result;
}

void TDsnInspector::CallPropEditor(const QString &PropName, QString &Value)
{
    if (!OnBtnClick || !propertySet())
        return;
    OnBtnClick(this, propertySet()->targets(), PropName, Value);
}

void TDsnInspector::CallPropEditorFor(QObject *Component, const QString &PropName, QString &Value)
{
    if (!OnBtnClick || !Component)
        return;
    OnBtnClick(this, {Component}, PropName, Value);
}

void TDsnInspector::ShowWindow()
{
    if (!m_designedForm)
        m_designedForm = parent();
    const bool made = !window();
    if (made) {
        // A child window of the designed form, so that a modal node form does not block it.
        auto *form = qobject_cast<QWidget *>(DesignedForm());
        // The parent is the form's top-level window. If the designed form is not a widget, the
        // inspector window has no parent and stands alone.
        m_windowPtr = new TInspectorFm(this, form ? form->window() : nullptr);
        m_windowGuard = m_windowPtr;
        // Qt hides a widget whose window flags change, so this is done before the window is shown.
        if (m_stayOnTop)
            m_windowPtr->setWindowFlag(Qt::WindowStaysOnTopHint);
        if (m_autoStart)
            m_windowPtr->InstallHotKeyHook();
        // The window's top bar carries the palette, showing the controller's page.
        if (TDsnRegister *designer = controller()) {
            auto *palette = new ComponentPalette;
            palette->setObjectName(QStringLiteral("ComponentPalette"));
            m_windowPtr->setPaletteWidget(palette);
            palette->bindController(designer);
        }
    }
    m_windowPtr->show();
    // A window made anew while the form is designed (an undo step reads the layout, which ends
    // design mode and starts it again) stands where the user put the one before, at its size.
    if (made && m_placed)
        m_windowPtr->setGeometry(*m_placed);
    m_windowPtr->raise();
}

void TDsnInspector::toggleWindow()
{
    if (window() && window()->isVisible()) {
        window()->hide();
        return;
    }
    // Without a BeforeShow handler the window is allowed to show.
    bool canShow = true;
    if (BeforeShow)
        BeforeShow(this, canShow);
    if (canShow)
        ShowWindow();
}

void TDsnInspector::ActiveChanged()
{
    // ActiveChanged runs on switching on as well as off, so the attached components are stored
    // both times, before the window goes.
    if (TCustomDBCell *cell = Cell())
        qiv::designer::storeAttachedComponents(cell, DesignedForm());
    if (TInspectorFm *shown = window()) {
        // A hidden window does not overwrite the remembered place, so an earlier one stays in
        // force.
        if (shown->isVisible())
            m_placed = shown->geometry();
        shown->hide();
        // Deletion waits for the event loop, so the guard would stay set until then. Clearing both
        // pointers by hand makes window() null at once, and the next ShowWindow builds a new
        // window.
        shown->deleteLater();
        m_windowGuard = nullptr;
        m_windowPtr = nullptr;
    }
}

void TDsnInspector::UpdateProps()
{
    // A failure to show the selection leaves the window as it was; the design goes on.
    try {
        if (!window())
            ShowWindow();
        TInspectorFm *shown = window();
        TMultiProps *set = propertySet();
        const int count = set ? set->targetCount() : 0;
        if (count >= 2) {
            // The grid needs one value for each name; if the counts differ, the window keeps what
            // it shows.
            if (set->CommonValues().size() == set->CommonNames().size()) {
                shown->showPages(true);
                shown->fillCommonGrid();
            }
            return;
        }
        QObject *first = set && !set->targets().isEmpty() ? set->targets().first() : nullptr;
        // The tree is rebuilt before the selection, so that a newly placed control can be found in
        // it. The flag is cleared last: if a step throws, the next call tries again.
        if (TreeStale) {
            shown->showPages(false);
            shown->RebuildTree();
            shown->selectWithoutEcho(first);
            TreeStale = false;
            return;
        }
        if (shown->syncing())
            return;
        shown->showPages(false);
        // While a delete is reported the tree is only read again, and no component is selected in
        // it.
        if (Deleting)
            shown->RebuildTree();
        else
            shown->selectWithoutEcho(first);
    } catch (...) {
    }
}

void TDsnInspector::GetPropNames(QStringList &Names, QStringList &Captions)
{
    QStringList lines = SelfProps();
    // Whole lines are sorted before they are split, so each caption stays with its name.
    lines.sort(Qt::CaseInsensitive);
    SplitPropList(lines, Names, Captions);
}

void TDsnInspector::SetWindowBounds(int Left, int Top, int Width, int Height)
{
    if (TInspectorFm *shown = window())
        shown->setGeometry(Left, Top, Width, Height);
}
