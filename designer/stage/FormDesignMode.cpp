/*
 * Turns a form's design mode on and off and keeps no state of its own: controller, inspector and
 * palette link are direct children of the form, looked up again when needed. Starting binds the
 * controller to the stage, gives it an inspector or else a palette, switches designing on, records
 * the first undo step and then shows the tools. The separate palette window is made only when
 * there is no inspector. Ending clears the undo steps before designing goes off, then hides the
 * window and, without an inspector, stores the attached components.
 */
#include "designer/stage/FormDesignMode.h"

#include "designer/stage/AttachedComponents.h"
#include "designer/palette/ComponentPalette.h"
#include "designer/inspector/InspectorFactory.h"
#include "designer/inspector/TCustomInspector.h"
#include "designer/inspector/TDsnInspector.h"
#include "designer/inspector/TInspectorFm.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnStage.h"

#include "core/GlobalState.h"
#include "platform/ui/MessageService.h"

#include <QtWidgets/QVBoxLayout>

#include <QtCore/QPointer>

#include <exception>

namespace qiv::designer {

namespace {

const QString controllerName = QStringLiteral("DsnDpRegister1");
const QString inspectorName = QStringLiteral("DsnInspector1");
const QString paletteWindowName = QStringLiteral("DsnPaletteWindow");

} // namespace

// Keeps the form's palette window. The window is the form's child, so that a modal form does not
// block it; unnamed, the link is none of the form's components itself.
class FormPaletteLink : public QObject
{
    Q_OBJECT

public:
    explicit FormPaletteLink(QWidget *form) : QObject(form) {}
    // The form owns the window too and may have destroyed it first; the QPointer is then null and
    // the delete does nothing.
    ~FormPaletteLink() override { delete window.data(); }

    QPointer<QWidget> window;
};

namespace {

FormPaletteLink *paletteLinkOf(QWidget *form)
{
    // The link has no object name, so it is found by its type: a null name matches any child of
    // that type.
    return form->findChild<FormPaletteLink *>(QString(), Qt::FindDirectChildrenOnly);
}

TCustomInspector *formInspector(QWidget *form)
{
    return form->findChild<TCustomInspector *>(inspectorName, Qt::FindDirectChildrenOnly);
}

ComponentPalette *makePaletteWindow(QWidget *form)
{
    auto *link = paletteLinkOf(form);
    if (!link)
        link = new FormPaletteLink(form);
    auto *window = new QWidget(form, Qt::Tool);
    link->window = window;
    window->setObjectName(paletteWindowName);
    window->setWindowTitle(QStringLiteral("控件"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *palette = new ComponentPalette(window);
    layout->addWidget(palette);
    // The width is the stage's hint plus 24, but at most 720: a hint of 500 gives 524, one of 800
    // gives 720.
    window->resize(qMin(palette->DsnStage1->sizeHint().width() + 24, 720), palette->minimumHeight() + 24);
    return palette;
}

} // namespace

TDsnDpRegister *formController(QWidget *Form)
{
    // Only direct children count, so the controller of a form nested in this one is not taken for
    // its own.
    auto *controller = Form->findChild<TDsnDpRegister *>(controllerName, Qt::FindDirectChildrenOnly);
    if (!controller) {
        controller = new TDsnDpRegister(Form);
        controller->setObjectName(controllerName);
    }
    return controller;
}

QWidget *formPaletteWindow(QWidget *Form)
{
    if (!Form)
        return nullptr;
    // Only a TDsnInspector answers with its window; with another kind of inspector the lookup goes
    // on to the palette link.
    if (auto *inspector = qobject_cast<TDsnInspector *>(formInspector(Form)))
        return inspector->window();
    FormPaletteLink *link = paletteLinkOf(Form);
    return link ? link->window.data() : nullptr;
}

ComponentPalette *formPalette(QWidget *Form)
{
    QWidget *window = formPaletteWindow(Form);
    return window ? window->findChild<ComponentPalette *>() : nullptr;
}

TCustomInspector *formInspectorOf(QWidget *Form)
{
    return Form ? formInspector(Form) : nullptr;
}

bool startFormDesign(QWidget *Form, TDsnStage *Stage, TCustomDBCell *Cell)
{
    if (!Form || !Stage)
        return false;
    TDsnDpRegister *controller = formController(Form);
    controller->SetDsnStage(Stage);
    TCustomInspector *inspector = formInspector(Form);
    if (!inspector && inspectorFactory()) {
        // The factory may return null; the palette branch below then serves, just as it does with
        // no factory installed.
        inspector = inspectorFactory()(Form, Cell, appPaths().ExePath);
        if (inspector)
            inspector->setObjectName(inspectorName);
    }
    if (inspector) {
        controller->SetDsnInspector(inspector);
    } else {
        ComponentPalette *palette = formPalette(Form);
        // A palette left from an earlier start is reused and only bound again, so repeated starts
        // do not pile up windows.
        if (!palette)
            palette = makePaletteWindow(Form);
        palette->bindController(controller);
    }
    controller->SetDesigning(true);
    try {
        controller->SaveUndoStep(QStringLiteral("开始设计状态"));
    } catch (const std::exception &e) {
        qiv::ui::showException(Form, e);
    }
    if (inspector) {
        if (auto *dsn = qobject_cast<TDsnInspector *>(inspector)) {
            dsn->Position()->Top = 120;
            dsn->Position()->Left = 10;
            dsn->SetCell(Cell);
            QList<QWidget *> covered;
            // The search goes to any depth below the stage, but only controls for which the
            // controller has an agent count as covered.
            for (QWidget *control : Stage->findChildren<QWidget *>()) {
                if (controller->agentOf(control))
                    covered << control;
            }
            dsn->SetCoveredControls(covered);
            dsn->SetDllPath(appPaths().ExePath);
        }
        inspector->ShowWindow();
    } else if (QWidget *window = formPaletteWindow(Form)) {
        window->move(10, 120);
        window->show();
        window->raise();
    }
    return true;
}

void endFormDesign(QWidget *Form, TCustomDBCell *Cell)
{
    if (!Form)
        return;
    // This makes a controller if the form has none yet, so ending without an earlier start still
    // has an object to work on.
    TDsnDpRegister *controller = formController(Form);
    try {
        controller->ClearUndo();
    } catch (...) {
        // Step files left behind go with the controller's temporary folder.
    }
    controller->SetDesigning(false);
    if (QWidget *window = formPaletteWindow(Form))
        window->hide();
    // The inspector writes them itself when it goes inactive.
    if (!formInspector(Form) && Cell)
        storeAttachedComponents(Cell, Form);
}

void toggleFormDesignTools(QWidget *Form)
{
    if (!Form)
        return;
    if (TCustomInspector *inspector = formInspector(Form)) {
        if (auto *dsn = qobject_cast<TDsnInspector *>(inspector))
            dsn->toggleWindow();
        else
            inspector->ShowWindow();
        return;
    }
    // Without an inspector or a palette window, as before the first start, nothing happens.
    if (QWidget *window = formPaletteWindow(Form))
        window->setVisible(!window->isVisible());
}

} // namespace qiv::designer

#include "FormDesignMode.moc"
