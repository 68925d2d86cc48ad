/*
 * Runs a node whose records come from a query instead of a table. PrepareData builds the SQL, asks
 * for its parameters and opens the dataset, and the base class then shows and closes the form as
 * it does any other. The layout lives in the query cell, reached through layoutStream and
 * setLayoutStream. The constructor adds a menu bar for the design commands and wraps the base
 * class's ONCLOSE, so that design mode ends before the base close and the dataset closes after it.
 */
#include "shell/entryform/TCellQueryForm.h"

#include "shell/dialogs/TParamDialog.h"
#include "shell/entryform/FormGridBook.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "core/GlobalState.h"
#include "core/TQueryTableCell.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/skin/TSeSkinMenus.h"

#include <QtGui/QAction>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

const QString &TCellQueryForm::templateName()
{
    static const QString name = QStringLiteral("浏览编辑");
    return name;
}

TCellQueryForm::TCellQueryForm(QWidget *Owner, TCustomDBCell *ACell) : TNodeForm(Owner, ACell)
{
    setObjectName(QStringLiteral("CellQueryForm"));
    SeSkinMenuBar1 = new TSeSkinMenuBar(this);
    SeSkinMenuBar1->setObjectName(QStringLiteral("SeSkinMenuBar1"));
    // The handler type names this class, yet base class methods such as SpeedButton1Click can be
    // passed too: C++ converts a pointer to a base member into one to a derived member.
    const auto item = [this](const char *name, const QString &caption, void (TCellQueryForm::*handler)()) {
        return qiv::shell::addMenuItem(SeSkinMenuBar1, this, name, caption, [this, handler] { (this->*handler)(); });
    };
    CustomItem1aa = item("CustomItem1aa", QStringLiteral("编辑事件"), &TNodeForm::SpeedButton1Click);
    start = item("start", QStringLiteral("开始设计"), &TCellQueryForm::StartMenuClick);
    // Leaving design mode without storing the layout is a command of scripts, not of the menu.
    Cancel = item("Cancel", QStringLiteral("撤销设计"), &TCellQueryForm::CancelClick);
    Cancel->SetVisible(false);
    Cancel->SetEnabled(false);
    CustomItem5 = item("CustomItem5", QStringLiteral("工具栏"), &TNodeForm::CustomItem2Click);
    CustomItem1 = new TSeSkinItem(this);
    CustomItem1->setObjectName(QStringLiteral("CustomItem1"));
    CustomItem1->SetCaption(QStringLiteral("恢复窗体布局"));
    CustomItem1->OnClick = [this](QObject *) { qiv::ui::guarded(this, [&] { resetQueryLayout(); }); };
    SeSkinMenuBar1->Items()->Add(CustomItem1);
    // The same command as an item of a submenu, for the forms whose reset has more than one target.
    CustomItem1Reset = new TSeSkinItem(this);
    CustomItem1Reset->setObjectName(QStringLiteral("CustomItem1Reset"));
    CustomItem1Reset->SetCaption(QStringLiteral("恢复窗体布局"));
    CustomItem1Reset->OnClick = CustomItem1->OnClick;
    // Index 0 puts the menu bar above the title panel that buildForm placed in the same layout.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(0, SeSkinMenuBar1);

    // The refresh button and its menu serve only the engine's query; the ADO road hides them.
    ButRefresh = qiv::shell::makeFormButton(PanelToolBar, "ButRefresh", QStringLiteral("刷新"));
    SeSkinPopupMenu1 = new TSeSkinPopupMenu(this);
    SeSkinPopupMenu1->setObjectName(QStringLiteral("SeSkinPopupMenu1"));
    const auto menuItem = [this](const char *name, const QString &caption) {
        auto *entry = new TSeSkinItem(this);
        entry->setObjectName(QLatin1String(name));
        entry->SetCaption(caption);
        SeSkinPopupMenu1->SkinItems()->Add(entry);
        return entry;
    };
    ItemAuto = menuItem("ItemAuto", QStringLiteral("自动提交"));
    ItemAuto->SetChecked(true);
    NoAutoItem = menuItem("NoAutoItem", QStringLiteral("手工提交"));
    btnParam = menuItem("btnParam", QStringLiteral("改变参数"));
    ButRefresh->SetShowChevron(true);
    ButRefresh->SetChevronMenu(SeSkinPopupMenu1);
    ButRefresh->hide();

    // Design mode does not hold the form open: a design not ended is stored as an ended one.
    const TCloseEvent close = ONCLOSE;
    // The base constructor has already set ONCLOSE, so its handler is copied and called from the
    // new one. Design mode has to end first, because FormClose answers caNone while it is on. The
    // dataset is closed only on caFree: after a refused close, for example when the design could
    // not be stored, the form goes on showing its records.
    ONCLOSE = [this, close](QObject *Sender, TCloseAction &Action) {
        if (designMode())
            qiv::ui::guarded(this, [&] { StartMenuClick(); });
        close(Sender, Action);
        if (Action == caFree)
            if (TDataSet *ds = dataSet())
                qiv::ui::guarded(this, [&] { ds->Close(); });
    };
}

TCellQueryForm::~TCellQueryForm() = default;

TQueryTableCell *TCellQueryForm::queryCell() const
{
    return qobject_cast<TQueryTableCell *>(CELL());
}

QByteArray TCellQueryForm::layoutStream() const
{
    // The base version reads table cells only and would give an empty stream for a query cell, so
    // reading and writing are overridden as a pair.
    TQueryTableCell *cell = queryCell();
    return cell ? cell->DESIGNSTREAM() : QByteArray();
}

void TCellQueryForm::setLayoutStream(const QByteArray &AStream)
{
    if (TQueryTableCell *cell = queryCell())
        cell->SetDESIGNSTREAM(AStream);
}

bool TCellQueryForm::prepareQuery(TQueryTableCell &ACell)
{
    // The order matters: the SQL text and the parameter count are read only after PrepareQuery has
    // built the query. A query with no parameters skips the dialog; one with two, say, asks, and a
    // cancelled dialog gives false before anything is opened.
    ACell.PrepareQuery();
    if (ACell.SQLText().trimmed().isEmpty())
        return false;
    if (ACell.ParamCount() > 0 && !EditQueryTableCellParams(&ACell))
        return false;
    return !ACell.GetDatabaseName().isEmpty() && ACell.DATASET();
}

int TCellQueryForm::PrepareData()
{
    TQueryTableCell *cell = queryCell();
    if (!cell || !prepareQuery(*cell))
        return 3;
    try {
        // The first false lets an open error through to the catch below, where an entry form would
        // swallow it; the second keeps a stored layout from being replaced.
        return prepareFields(false, false) ? 1 : 3;
    } catch (const std::exception &e) {
        // A query that does not open shows why, and no form.
        qiv::ui::showException(this, e);
        return 3;
    }
}

void TCellQueryForm::ArrangeToolBar(TSeSkinNavigator *, QFrame *, QFrame *)
{
    // FormShow has already shown the caption buttons to an administrator through applyAdminLook;
    // the menu bar takes their place, so they are hidden again here.
    Captionbtn->hide();
    SeSkinMenuBar1->setVisible(appUser().IsAdmin);
    TQueryTableCell *cell = queryCell();
    btnParam->SetEnabled(cell && cell->ParamCount() > 0);
    ButRefresh->hide();
}

void TCellQueryForm::StartMenuClick()
{
    StartClick();
    // Read back from designMode() instead of being toggled, because StartClick can return without
    // switching, for instance when the designer does not start.
    start->SetCaption(designMode() ? QStringLiteral("结束设计") : QStringLiteral("开始设计"));
    Cancel->SetEnabled(designMode());
}

void TCellQueryForm::CancelClick()
{
    if (!appUser().IsAdmin)
        return;
    // This also clears the mark that the layout changed, so FormClose does not write the abandoned
    // design into the cell.
    cancelDesign();
    start->SetCaption(QStringLiteral("开始设计"));
    Cancel->SetEnabled(false);
}

void TCellQueryForm::resetQueryLayout()
{
    // Hidden menus are not the only guard: scripts reach the handlers too.
    if (!appUser().IsAdmin)
        return;
    TQueryTableCell *cell = queryCell();
    if (!cell)
        return;
    // Both questions answer No when Enter is pressed: the layout goes only when the user says so.
    const auto askNoByDefault = [this](const QString &context, const QString &text) {
        qiv::ui::Question question;
        question.context = context;
        question.text = text;
        question.caption = QStringLiteral("请求确认");
        question.icon = qiv::ui::Icon::Question;
        question.buttons = qiv::ui::buttonIds(qiv::ui::Buttons::YesNo);
        question.defaultButton = qiv::ui::IDNO;
        return qiv::ui::ask(this, question) == qiv::ui::IDYES;
    };
    if (askNoByDefault(QStringLiteral("nodeForm.resetLayout"), QStringLiteral("要把窗体布局恢复为默认值吗？"))) {
        cell->SetDESIGNING(false);
        // Cancelling the parameters leaves at once: the default layout is not rebuilt and the
        // question about saving is not asked.
        if (cell->ParamCount() > 0 && !EditQueryTableCellParams(cell))
            return;
        putDefaultLayoutBack();
    }
    if (askNoByDefault(QStringLiteral("nodeForm.saveLayoutReset"), QStringLiteral("是否保存？"))) {
        // Emptying the stream is how the default gets stored: without a layout, prepareFields
        // generates the controls at the next opening. The ISDESIGN mark makes an administrator's
        // close write the cell back.
        setLayoutStream(QByteArray());
        cell->SetISDESIGN(true);
    }
}
