/*
 * Turns the general node form into a page of buttons without data. The constructor takes away the
 * data source, toolbar and grid and places one starting button on the design stage. FormShow then
 * makes the node's cell current, runs the script before showing, applies stored properties, loads
 * the stored layout and runs the show event, in that order. The script declarations offer the
 * form's objects and its components, so that the buttons can be scripted.
 */
#include "shell/userforms/TAPNavigatorForm.h"

#include "designer/stage/TDsnStage.h"

#include "platform/widgets/std/TExplorerButton.h"

#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"
#include "core/TWaitCursor.h"

#include "platform/data/TDataSource.h"
#include "platform/pascal/TIFPS3CompExec.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/vcl/TApplication.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

// The string is a function-local static, so the returned reference stays valid for the rest of the
// program.
const QString &TAPNavigatorForm::templateName()
{
    static const QString name = QStringLiteral("导航编辑");
    return name;
}

TAPNavigatorForm::TAPNavigatorForm(QWidget *Owner, TCustomDBCell *ACell) : TNodeForm(Owner, ACell)
{
    setObjectName(QStringLiteral("APNavigatorForm"));
    // A page of buttons: no data source, no record toolbar, no grid.
    delete DataSource1;
    // Cleared so that a null test finds no data source instead of a deleted one.
    DataSource1 = nullptr;
    PanelToolBar->hide();
    // Taking out the tab does not delete the page in Qt, so GridPage stays a valid pointer and
    // only has to be hidden.
    Book->removeTab(Book->indexOf(GridPage));
    GridPage->hide();
    for (CaptionButton hidden : {ResetButton, ExcelButton}) {
        captionButton(hidden)->hide();
        disconnect(captionButton(hidden), &QToolButton::clicked, nullptr, nullptr);
    }
    captionButton(ResetButton)->setText(QStringLiteral("编辑"));

    Panel1 = FormPage;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Its parent is the stage, where a stored layout may replace it; btn1 is a QPointer and turns
    // null then.
    btn1 = new TExplorerButton(DsnStage1);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setText(QStringLiteral("导航按钮"));
    btn1->SetDropDownStyle(TExplorerButton::ddsExplorer);
    btn1->SetOptions(TExplorerButton::boPopupMark | TExplorerButton::boShowBevel | TExplorerButton::boShowDownPattern);
    btn1->SetShadingType(1);
    // Comes after the caption and options, because the size hint depends on them.
    btn1->resize(btn1->sizeHint());
    const QFontMetrics fm(font());
    btn1->move(fm.height(), fm.height());
}

TAPNavigatorForm::~TAPNavigatorForm() = default;

int TAPNavigatorForm::PrepareData()
{
    return 1;
}

void TAPNavigatorForm::FormShow()
{
    TWaitCursor wait;
    // The script run below may close and destroy the form. The guard turns null then, and no
    // member may be touched after that.
    QPointer<TAPNavigatorForm> self(this);
    // Set before the first script, so that code asking for the current cell finds this node.
    qiv::core::currentCell().setCell(CELL());
    Captionbtn->setVisible(appUser().IsAdmin);
    runCellEvent(QStringLiteral("OnBeforeFormShow"));
    if (!self)
        return;
    applyTemplateProps();
    loadStoredLayout();
    runFormShowEvent();
}

void TAPNavigatorForm::applyTemplateProps()
{
    // The exception ends here after the message, so FormShow still goes on to the layout and the
    // show event.
    try {
        TNodeForm::applyTemplateProps();
    } catch (const std::exception &e) {
        // The page still opens: its buttons and their scripts do not depend on these properties.
        qiv::ui::messageBox(this, QStringLiteral("navigatorForm.templateProps"),
                            QStringLiteral("导航页保存的组件属性读取出错，已按默认属性打开：\n") + qiv::ui::exceptionMessage(e),
                            windowTitle(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
    }
}

bool TAPNavigatorForm::handlePreviewKey(QWidget *, QKeyEvent *)
{
    return false;
}

QList<qiv::shell::FormScriptObject> TAPNavigatorForm::scriptObjects()
{
    return {{"Application", "TApplication", TApplication::instance()}, {"Self", "TForm", this}, {"Cell", "TTableCell", CELL()}};
}

void TAPNavigatorForm::DeclareScriptObjects(TIFPSPascalCompiler &ACompiler)
{
    // The inner call runs first and returns the names it declared; declareComponents gets them as
    // the names already taken.
    declareComponents(ACompiler, qiv::shell::declareFormObjects(ACompiler, scriptObjects()));
}
