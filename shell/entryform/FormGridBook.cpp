/*
 * Builds the widgets that node forms share: the two-page book, tool bar buttons and menu entries.
 * buildFormGridBook writes each widget into the form's own member as it creates it, through the
 * references in FormGridBookMembers. Widgets made without a parent get one when they are put into
 * a layout, scroll area or tab widget, so the whole tree hangs from the book and goes with it.
 */
#include "shell/entryform/FormGridBook.h"

#include "shell/entryform/TNodeForm.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "designer/stage/TDsnStage.h"

#include "controls/grid/TQivDBGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/widgets/skin/TSeSkinMenus.h"

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace qiv::shell {

void buildFormGridBook(QWidget *parent, TNodeForm *form, const FormGridBookNames &names, const FormGridBookMembers &members)
{
    QTabWidget *book = members.book = new QTabWidget(parent);
    book->setObjectName(QLatin1String(names.book));
    book->tabBar()->hide();
    book->setDocumentMode(true);
    // A page whose one child fills it.
    const auto addPage = [book](const char *name, const QString &caption, QWidget *content) {
        // The page has no parent until addTab takes it, and the layout makes the content a child
        // of the page. The order of the calls sets the tab indexes: the form page is 0, the grid
        // page 1.
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(name));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        book->addTab(page, caption);
        return page;
    };

    QScrollArea *scrollBox = members.scrollBox = new QScrollArea;
    scrollBox->setObjectName(QLatin1String(names.scrollBox));
    scrollBox->setWidgetResizable(true);
    scrollBox->setBackgroundRole(QPalette::Base);
    // The stage is the form page's content: the designed layout, or the automatic one, is its
    // children.
    TDsnStage *stage = members.stage = new TDsnStage;
    stage->setObjectName(QLatin1String(names.stage));
    stage->setForm(form);
    // The stage keeps this handler, so the form is held by a QPointer: a read after the form is
    // gone attaches nothing.
    stage->setControlsReadHandler([owner = QPointer<TNodeForm>(form)](TDsnStage &read) {
        if (owner)
            owner->attachToControls(read);
    });
    stage->setAutoFillBackground(true);
    stage->setBackgroundRole(QPalette::Base);
    scrollBox->setWidget(stage);
    members.formPage = addPage(names.formPage, QStringLiteral("表单"), scrollBox);

    TQivDBGrid *grid = members.grid = new TQivDBGrid;
    grid->setObjectName(QLatin1String(names.grid));
    grid->SetlineColor(13948116);
    grid->setViewsBlobsReadOnly(true);
    members.gridPage = addPage(names.gridPage, QStringLiteral("表格"), grid);
}

TSeSkinSpeedButton *makeFormButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *button = new TSeSkinSpeedButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->SetShowHint(true);
    button->SetHint(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

TSeSkinItem *addMenuItem(TSeSkinMenuBar *bar, QWidget *form, const char *name, const QString &caption,
                         const std::function<void()> &handler)
{
    auto *item = new TSeSkinItem(form);
    item->setObjectName(QLatin1String(name));
    item->SetCaption(caption);
    // The handler is copied into the callback, so the caller may pass a temporary. The form is
    // captured as a bare pointer, which holds because the item belongs to the form.
    item->OnClick = [form, handler](QObject *) { qiv::ui::guarded(form, handler); };
    bar->Items()->Add(item);
    return item;
}

} // namespace qiv::shell
