/*
 * Builds a main window around an HTML edit view and turns menu, tool bar, combo and colour palette
 * choices into numbered commands for that view. Actions are made once and kept by name in
 * m_actions, and each carries a "Tag" property that leads a shared slot to its command, snippet,
 * tool bar or variant. Control flows from a triggered action through execIfAvailable or a direct
 * call into DHTMLEdit, and the view's displayChanged signal brings UpdateControls back to repaint
 * enabled and checked states. m_fileName and m_readOnly are the shared state: the first decides
 * where a save goes, and both form the title. Steps that would replace or leave the page first ask
 * CheckSave and stop when it returns false.
 */
#include "mail/web/TDHTMLEditForm.h"

#include "mail/web/AppComm.h"
#include "mail/web/BrowserView.h"
#include "mail/web/WebViewFactory.h"
#include "mail/web/CommandList.h"
#include "mail/web/HTMLObjectList.h"
#include "mail/web/HtmlEditView.h"
#include "mail/web/TColorBox.h"
#include "mail/web/TColorToolButton.h"
#include "mail/web/TDocumentPropertyForm.h"
#include "mail/web/TPopupPanel.h"
#include "mail/web/TTablePropertyForm.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/vcl/TDialogs.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

using namespace qiv::web;

namespace {

// Window title prefix; updateTitle adds the file name and the read-only mark behind it.
const QString kTitle = QStringLiteral("动态网页编辑 - ");

// What an action does beyond the command and snippet tables.
enum class Handler {
    None, // shown disabled: no effect of its own
    FileNew,
    FileOpen,
    FileSave,
    FilePrint,
    Exit,
    Browse,
    ViewBar,
    InsertTable,
    InsertImage,
    FontSize,
    LargeFont,
    NumberList,
    Colour,
    PageProperty,
};

// One row per action. The name is also the key by which the menus and tool bars fetch the action,
// so renaming a row means renaming it there too.
struct ActionRow
{
    const char *name;
    const char16_t *caption;
    // The meaning depends on the handler: 201 to 204 choose a tool bar, while for saving, colours,
    // font steps and lists only zero or non-zero counts, as with -1 for "larger" and 0 for
    // "smaller".
    int tag;
    Handler handler;
};

// The actions outside the two tables.
const ActionRow kActions[] = {
    {"actFileNew", u"新建(&N)", 0, Handler::FileNew},
    {"actFileOpen", u"打开(&O)", 0, Handler::FileOpen},
    {"actFileClose", u"关闭(&C)", 0, Handler::None},
    {"actFileSave", u"保存", -1, Handler::FileSave},
    {"actFileSaveAs", u"另存为...", 0, Handler::FileSave},
    {"actPrintSetup", u"打印设置(&U)", 0, Handler::None},
    {"actPrintPreview", u"打印预览(&V)", 0, Handler::None},
    {"actFilePrint", u"打印(&P)", 0, Handler::FilePrint},
    {"actExit", u"退出(&X)", 0, Handler::Exit},
    {"actFindNext", u"查找下一个(&N)", 0, Handler::None},
    {"actReplace", u"替换(&R)", 0, Handler::None},
    {"actBookmark", u"书签(&B)", 0, Handler::None},
    {"actViewStandard", u"标准", 201, Handler::ViewBar},
    {"actViewFormat", u"格式", 202, Handler::ViewBar},
    {"actViewTools", u"工具条", 203, Handler::ViewBar},
    {"actViewTable", u"表格(&T)", 204, Handler::ViewBar},
    {"actBrowse", u"浏览(&V)", 0, Handler::Browse},
    {"actToolbox", u"工具箱(&X)", 0, Handler::None},
    {"actSymbol", u"符号", 0, Handler::None},
    {"actInsertImage", u"图形", 112, Handler::InsertImage},
    {"actLayer", u"图层(&Y)", 0, Handler::None},
    {"actHTML", u"HTM&L", 0, Handler::None},
    {"actScript", u"脚本(&S)...", 0, Handler::None},
    {"actBulletsNumbering", u"项目符号和编号(&N)", 0, Handler::None},
    {"actTextColor", u"文字颜色(&T)", -1, Handler::Colour},
    {"actBGColor", u"文字背景(&B)", 0, Handler::Colour},
    {"actBackgroundPicture", u"背景图(&P)", 0, Handler::None},
    {"actPageProperty", u"页面属性(&P)", 0, Handler::PageProperty},
    {"actDrawTable", u"画表格(&D)", 0, Handler::None},
    {"actInsertTable", u"插入表格(&T)", 0, Handler::InsertTable},
    {"actFontSize", u"字体大小", 0, Handler::FontSize},
    {"actLargeFont", u"增大字体", -1, Handler::LargeFont},
    {"actSmallFont", u"减小字体", 0, Handler::LargeFont},
    {"actNumberList", u"编号列表", -1, Handler::NumberList},
    {"actBulletList", u"项目符号列表", 0, Handler::NumberList},
    {"actNudgeElement", u"NudgeElement", 0, Handler::None},
};

// What a read-only editor still offers: nothing of it changes the page or writes a file.
const QStringList kReadingActions = {QStringLiteral("actFileOpen"),      QStringLiteral("actFilePrint"),
                                     QStringLiteral("actExit"),          QStringLiteral("actViewStandard"),
                                     QStringLiteral("actViewFormat"),    QStringLiteral("actViewTools"),
                                     QStringLiteral("actViewTable"),     QStringLiteral("actEditCopy"),
                                     QStringLiteral("actEditSelectAll"), QStringLiteral("actFindText")};

// A menu caption without its accelerator ("剪切(&I)" gives "剪切"), for the tool bars' tips.
QString plainCaption(QString caption)
{
    // Cutting at "(&" also drops whatever follows the accelerator, so "脚本(&S)..." gives "脚本". The
    // two removals below serve captions without brackets: "另存为..." gives "另存为" and "HTM&L" gives
    // "HTML".
    const qsizetype open = caption.indexOf(QStringLiteral("(&"));
    if (open >= 0)
        caption.truncate(open);
    caption.remove(QStringLiteral("..."));
    return caption.remove(QLatin1Char('&'));
}

// An action without the property reads as 0, which is also a real tag (save as, background colour,
// smaller font).
int tagOf(const QAction *action)
{
    return action->property("Tag").toInt();
}

// The control's names of paragraph formats are looked up by text; the size list by position.
const QStringList kFontSizes = {QStringLiteral("1 (8pt)"), QStringLiteral("2 (10pt)"), QStringLiteral("3 (12pt)"),
                                QStringLiteral("4 (14pt)"), QStringLiteral("5 (18pt)"), QStringLiteral("6 (24pt)"),
                                QStringLiteral("7 (36pt)")};

} // namespace

// The view is created first because later steps connect to it. The combos and the block format
// menu stay without entries from the view until its first documentComplete.
TDHTMLEditForm::TDHTMLEditForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("DHTMLEditForm"));
    // ShowHtmlEditor keeps the form on the stack and still asks isVisible() after the close, so
    // closing must hide the window and not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    DHTMLEdit = webViewFactory().createEditView(this);
    DHTMLEdit->setObjectName(QStringLiteral("DHTMLEdit"));
    setCentralWidget(DHTMLEdit->widget());
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    PopupColors = new TPopupPanel(this);
    PopupColors->setObjectName(QStringLiteral("PopupColors"));
    Colors = new TColorBox(PopupColors);
    Colors->setObjectName(QStringLiteral("Colors"));
    // The minimum sizes hold for small fonts. With a font 20 high the box becomes 200 wide and 160
    // plus the automatic row high, and the popup then takes exactly that size.
    const QFontMetrics fm(font());
    // Cells large enough to hit with the program's font.
    Colors->resize(std::max(144, fm.height() * 10), std::max(153, fm.height() * 8) + Colors->autoRowHeight());
    PopupColors->resize(Colors->size());
    // The two callbacks split the work: a change applies the colour to the page, a click only
    // closes the popup.
    Colors->OnChange = [this](QObject *) { ColorsChange(); };
    Colors->OnClick = [this](QObject *) { ColorsClick(); };
    PopupColors->OnClose = [this](QObject *) { PopupColorsClose(); };

    // Actions come before bars and menus, since both look them up by name while they are being
    // filled.
    buildActions();
    buildToolBars();
    buildMenus();

    connect(DHTMLEdit, &HtmlEditView::documentComplete, this, [this] { documentComplete(); });
    // The view reports a moved caret or changed formatting here, and the controls are read again
    // from it instead of being tracked by the form.
    connect(DHTMLEdit, &HtmlEditView::displayChanged, this, [this] { UpdateControls(); });
    connect(DHTMLEdit, &HtmlEditView::loadFailed, this, [this](const QString &address) { loadFailed(address); });
    connect(DHTMLEdit, &HtmlEditView::contextMenuRequested, this, [this](const QPoint &at) { pmAttrib->popup(at); });

    m_fileName.clear();
    updateTitle();
    // Sized by the font but never below 713 by 465: a font whose M is 12 wide asks for 840, one of
    // 8 would give 560 and so gets 713.
    resize(std::max(713, fm.horizontalAdvance(QLatin1Char('M')) * 70), std::max(465, fm.height() * 30));
}

TDHTMLEditForm::~TDHTMLEditForm() = default;

void TDHTMLEditForm::buildActions()
{
    // Registers the action in m_actions under its object name. A second action of the same name
    // would replace the first in that map, so names must stay unique across the three tables.
    auto make = [this](const QString &name, const QString &caption, int tag) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        a->setProperty("Tag", tag);
        a->setToolTip(plainCaption(caption));
        a->setIconText(plainCaption(caption));
        m_actions.insert(name, a);
        return a;
    };
    const auto &commands = commandList();
    for (int i = 0; i < CommandCount; ++i) {
        const CommandEntry &entry = commands[size_t(i)];
        // Table entries with an empty name have no action, but they keep their place, so the tags
        // of later entries don't shift.
        if (!*entry.action)
            continue;
        // The tag is the table index plus 1, which actionOfTag reverses: entry 0 gets tag 1, and 0
        // never names a command.
        QAction *a = make(QLatin1String(entry.action), QString::fromUtf16(entry.caption), i + 1);
        connect(a, &QAction::triggered, this, [this, a] { qiv::ui::guarded(this, [&] { actViewExecute(a); }); });
    }
    for (int n = 0; n < HTMLObjectCount; ++n) {
        const THTMLObjectType &object = HTMLObjectList()[n];
        if (!*object.action)
            continue;
        // Snippets count from 101, and actInsertHTMLObjectExecute takes the 101 off again: the
        // third snippet has tag 103 and index 2.
        QAction *a = make(QLatin1String(object.action), QString::fromUtf16(object.caption), 101 + n);
        connect(a, &QAction::triggered, this, [this, a] { qiv::ui::guarded(this, [&] { actInsertHTMLObjectExecute(a); }); });
    }
    for (const ActionRow &row : kActions) {
        QAction *a = make(QLatin1String(row.name), QString::fromUtf16(row.caption), row.tag);
        // The callable is copied into the connection because the lambdas passed in are temporaries
        // that end with the statement. They capture the action pointer by value for the same
        // reason: the loop variable is gone when the user clicks.
        auto on = [this, a](auto f) { connect(a, &QAction::triggered, this, [this, f] { qiv::ui::guarded(this, f); }); };
        switch (row.handler) {
        case Handler::None:
            // The entry stays visible but grey. UpdateControls enables only command table actions
            // and the two list actions, so nothing turns it on later.
            a->setEnabled(false);
            break;
        case Handler::FileNew:
            on([this] { actFileNewExecute(); });
            break;
        case Handler::FileOpen:
            on([this] { actFileOpenExecute(); });
            break;
        // Serves both "save" (tag -1) and "save as" (tag 0); the tag is read when the action
        // fires.
        case Handler::FileSave:
            on([this, a] { actFileSaveExecute(a); });
            break;
        case Handler::FilePrint:
            on([this] { DHTMLEdit->print(); });
            break;
        case Handler::Exit:
            on([this] { close(); });
            break;
        case Handler::Browse:
            // The check mark follows the mode, which changes only when the document may be left.
            a->setCheckable(true);
            on([this, a] { actBrowseExecute(a); });
            break;
        case Handler::ViewBar:
            // The bars start visible, so the mark starts set. setChecked does not emit triggered,
            // so no handler runs here.
            a->setCheckable(true);
            a->setChecked(true);
            on([this, a] { actViewFileExecute(a); });
            break;
        case Handler::InsertTable:
            on([this] { actInsertTableExecute(); });
            break;
        case Handler::InsertImage:
            on([this] { actInsertImageExecute(); });
            break;
        case Handler::FontSize:
            on([this] { actFontSizeExecute(); });
            break;
        case Handler::LargeFont:
            on([this, a] { actLargeFontExecute(a); });
            break;
        case Handler::NumberList:
            on([this, a] { actNumberListExecute(a); });
            break;
        case Handler::Colour:
            on([this, a] { actBGColorExecute(tagOf(a)); });
            break;
        case Handler::PageProperty:
            on([this] { actPagePropertyExecute(); });
            // Offered by the menu but, as the page has no way to reach it, never enabled.
            a->setEnabled(false);
            break;
        }
    }
    // The action still exists because buildMenus asks for it by name; hidden, it takes no room in
    // the menu.
    action(QStringLiteral("actNudgeElement"))->setVisible(false);
}

// Needs the actions of buildActions. The combos are created with tbFormat as parent and then added
// to it in display order, between groups of actions.
void TDHTMLEditForm::buildToolBars()
{
    auto bar = [this](const char *name) {
        auto *t = new QToolBar(this);
        t->setObjectName(QLatin1String(name));
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return t;
    };
    auto add = [this](QToolBar *t, std::initializer_list<const char *> names) {
        for (const char *n : names)
            t->addAction(action(QLatin1String(n)));
    };
    tbFile = bar("tbFile");
    add(tbFile, {"actFileNew", "actFileSave", "actFileOpen", "actFilePrint", "actPrintPreview", "actEditCut", "actEditCopy",
                 "actEditPaste", "actEditUndo", "actEditRedo", "actFindText"});
    tbTable = bar("tbTable");
    add(tbTable, {"actInsertTable", "actInsertRow", "actInsertColumn", "actDeleteCells", "actMergeCells", "actSplitCells",
                  "actDeleteRows", "actDeleteColumns"});

    tbFormat = bar("tbFormat");
    cbStyle = new QComboBox(tbFormat);
    cbStyle->setObjectName(QStringLiteral("cbStyle"));
    cbStyle->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbFont = new QComboBox(tbFormat);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    // The width follows the 12 characters set below and not the longest font name, so filling the
    // list on each load does not change the bar's layout.
    cbFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbFont->setMinimumContentsLength(12);
    cbFontSize = new QComboBox(tbFormat);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    // The sizes are fixed and their order matters: entry n stands for HTML size n + 1.
    cbFontSize->addItems(kFontSizes);
    tbFormat->addWidget(cbStyle);
    tbFormat->addWidget(cbFont);
    tbFormat->addWidget(cbFontSize);
    add(tbFormat, {"actFontBold", "actFontITalic", "actFontUnderline"});
    btnTextColor = new TColorToolButton(tbFormat);
    btnTextColor->setObjectName(QStringLiteral("btnTextColor"));
    btnTextColor->setText(QStringLiteral("文字颜色"));
    // The same tags as actTextColor (-1) and actBGColor (0), so the button and the menu entry take
    // the same branch in actBGColorExecute.
    btnTextColor->Tag = -1;
    btnBGColor = new TColorToolButton(tbFormat);
    btnBGColor->setObjectName(QStringLiteral("btnBGColor"));
    btnBGColor->setText(QStringLiteral("背景颜色"));
    btnBGColor->Tag = 0;
    // The bar starts white for the background; the text button keeps the class's initial 0, black.
    btnBGColor->SetColor(0xFFFFFF);
    // Arrow and face both open the palette. A left press on the arrow is handled before
    // QToolButton sees it, so clicked comes from the face only and the palette is not opened
    // twice.
    for (TColorToolButton *b : {btnTextColor, btnBGColor}) {
        b->OnDropDown = [this](QObject *sender) { actBGColorExecute(static_cast<TColorToolButton *>(sender)->Tag); };
        connect(b, &QToolButton::clicked, this, [this, b] { qiv::ui::guarded(this, [&] { actBGColorExecute(b->Tag); }); });
        tbFormat->addWidget(b);
    }
    add(tbFormat, {"actClearFormat", "actAlignmentLeft", "actAlignmentCenter", "actAlignmentRight", "actNumberList",
                   "actBulletList", "actIndent", "actOutdent", "actLargeFont", "actSmallFont"});

    tbTools = bar("tbTools");
    add(tbTools, {"actInsertHLine", "actInsertTextBox", "actInsertTextArea", "actInsertPasswordBox", "actInsertFileSelectBox",
                  "actInsertButton", "actInsertResetButton", "actInsertSubmitButton", "actInsertCheckBox",
                  "actInserRadioButton", "actInsertListBox", "actInsertComboBox", "actInsertImage"});

    // The breaks make three rows: file and table bars share the first, the format bar takes the
    // second and the tools bar the third.
    addToolBar(Qt::TopToolBarArea, tbFile);
    addToolBar(Qt::TopToolBarArea, tbTable);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tbFormat);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tbTools);

    // activated fires only for a choice by the user. Selections made by UpdateControls therefore
    // don't send a command back to the page, which currentIndexChanged would do.
    connect(cbStyle, &QComboBox::activated, this, [this] { qiv::ui::guarded(this, [&] { OnBlockFmtClick(cbStyle->currentText()); }); });
    connect(cbFont, &QComboBox::activated, this, [this] { qiv::ui::guarded(this, [&] { cbFontChange(); }); });
    connect(cbFontSize, &QComboBox::activated, this, [this] { qiv::ui::guarded(this, [&] { actFontSizeExecute(); }); });
}

void TDHTMLEditForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // An empty name in the list stands for a separator.
    auto add = [this](QMenu *menu, std::initializer_list<const char *> names) {
        for (const char *n : names) {
            if (!*n)
                menu->addSeparator();
            else
                menu->addAction(action(QLatin1String(n)));
        }
    };
    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    add(file, {"actFileNew", "actFileOpen", "actFileClose", "", "actFileSave", "actFileSaveAs", "", "actPrintSetup",
               "actPrintPreview", "actFilePrint", "", "actExit"});
    QMenu *edit = bar->addMenu(QStringLiteral("编辑(&E)"));
    add(edit, {"actEditUndo", "actEditRedo", "", "actEditCut", "actEditCopy", "actEditPaste", "actEditDelete", "",
               "actEditSelectAll", "", "actFindText", "actFindNext", "actReplace", "", "actBookmark"});
    QMenu *view = bar->addMenu(QStringLiteral("查看(&V)"));
    add(view, {"actViewStandard", "actViewFormat", "actViewTools", "actViewTable", "", "actBrowse", "", "actToolbox"});
    QMenu *insert = bar->addMenu(QStringLiteral("插入(&I)"));
    // A submenu lands where addMenu is called, so the insert and format menus are filled in
    // several steps; moving one of these calls moves the entry.
    QMenu *breaks = insert->addMenu(QStringLiteral("换行"));
    add(breaks, {"actLineBreakNormal", "actLBClearLMargin", "actLBClearRMargin", "actLBClearLRMargin"});
    add(insert, {"actInsertHLine", "actSymbol", "", "actInsertImage", "actLayer", ""});
    QMenu *boxes = insert->addMenu(QStringLiteral("文本框"));
    add(boxes, {"actInsertTextBox", "actInsertTextArea", "actInsertPasswordBox", "actInsertFileSelectBox"});
    QMenu *buttons = insert->addMenu(QStringLiteral("按钮"));
    add(buttons, {"actInsertButton", "actInsertResetButton", "actInsertSubmitButton"});
    add(insert, {"actInsertCheckBox", "actInserRadioButton", "actInsertListBox", "actInsertComboBox", "", "actInsertAnchor",
                 "actHTML", "actScript"});
    QMenu *format = bar->addMenu(QStringLiteral("格式(&S)"));
    add(format, {"actFont"});
    // Left empty here: ReadFormatNames fills it when a document has loaded, as the names come from
    // the view.
    mnuBlockFormats = format->addMenu(QStringLiteral("段落格式(&S)"));
    mnuBlockFormats->setObjectName(QStringLiteral("mnuBlockFormats"));
    QMenu *align = format->addMenu(QStringLiteral("对齐方式"));
    add(align, {"actAlignmentLeft", "actAlignmentCenter", "actAlignmentRight"});
    add(format, {"actBulletsNumbering", "", "actTextColor", "actBGColor", "", "actClearFormat", "", "actIndent", "actOutdent",
                 "", "actPageProperty"});
    QMenu *table = bar->addMenu(QStringLiteral("表格(&G)"));
    add(table, {"actDrawTable", "actInsertTable", "", "actInsertRow", "actDeleteRows", "", "actInsertColumn", "actDeleteColumns",
                "", "actInsertCell", "actDeleteCells", "", "actMergeCells", "actSplitCells"});
    QMenu *plane = bar->addMenu(QStringLiteral("平面(&P)"));
    add(plane, {"actMakeAbsolute", "", "actBringFront", "actSendBack", "actBringForward", "actSendBackward",
                "actBringAboveText", "actSendBelowText", "", "actLockElement", "actNudgeElement"});

    // Belongs to no menu bar; it pops up where the view's contextMenuRequested signal says.
    pmAttrib = new QMenu(this);
    pmAttrib->setObjectName(QStringLiteral("pmAttrib"));
    add(pmAttrib, {"actEditCut", "actEditCopy", "actEditPaste", ""});
}

// Turns a tag back into its action, with nullptr for a tag outside 1 to CommandCount or an entry
// without a name. Callers must check for that.
QAction *TDHTMLEditForm::actionOfTag(int tag) const
{
    if (tag < 1 || tag > CommandCount)
        return nullptr;
    const char *name = commandList()[size_t(tag - 1)].action;
    return *name ? action(QLatin1String(name)) : nullptr;
}

// Must be called after each change of m_fileName or m_readOnly, since nothing else keeps the title
// in step. An empty name shows as "未命名.htm".
void TDHTMLEditForm::updateTitle()
{
    setWindowTitle(kTitle + (m_fileName.isEmpty() ? QStringLiteral("未命名.htm") : m_fileName)
                   + (m_readOnly ? QStringLiteral("（只读）") : QString()));
}

// Read-only implies browse mode, so it is switched on when needed. Passing false lifts the
// restriction but leaves the browse mode as it is.
void TDHTMLEditForm::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (readOnly && !DHTMLEdit->browseMode())
        DHTMLEdit->setBrowseMode(true);
    action(QStringLiteral("actBrowse"))->setChecked(DHTMLEdit->browseMode());
    updateTitle();
    UpdateControls();
}

// Decides whether OpenDocument loads from an address or a file, and whether SaveFile needs a new
// name. The tests run in order and the first match wins. It guesses from the text alone, apart
// from the look at the disk.
bool TDHTMLEditForm::LooksLikeURL(const QString &Text)
{
    // A file of that name on this machine is what the user means, whatever the name looks like.
    if (!Text.isEmpty() && QFileInfo(Text).isFile())
        return false;
    if (Text.size() < 5 || Text.endsWith(QLatin1Char('.')) || Text.contains(QStringLiteral("..")))
        return false;
    // Only printable ASCII without the space (33 to 126) passes, so a path with Chinese characters
    // or blanks is taken as a file.
    for (const QChar c : Text)
        if (c.unicode() < 33 || c.unicode() > 126)
            return false;
    const QString lower = Text.toLower();
    if (lower.startsWith(QStringLiteral("www.")))
        return true;
    // Needs at least two characters behind the prefix: "news:ab" has 7 and passes, "news:a" has 6
    // and does not.
    if (lower.startsWith(QStringLiteral("news:")) && lower.size() > 6)
        return true;
    // Beyond this point the text has 5 to 12 characters, so the tests below settle only short
    // ones.
    if (Text.size() > 12)
        return true;
    // Positions count from 1, as the rules were written.
    const qsizetype at = lower.indexOf(QLatin1Char('@')) + 1;
    // A missing character gives indexOf -1 and so 0 here, which fails each "greater than" test
    // below.
    const qsizetype dot = lower.indexOf(QLatin1Char('.')) + 1;
    if (lower.startsWith(QStringLiteral("mailto:")) && at > 1 && dot > 4 && dot > at + 1)
        return true;
    if (lower.contains(QStringLiteral("http://")))
        return true;
    if (lower.contains(QStringLiteral("ftp://")) && lower.size() > 10 && dot > 7)
        return true;
    return false;
}

// Replaces the page without asking about unsaved changes, so a caller with a page in use must run
// CheckSave first.
void TDHTMLEditForm::OpenDocument(const QString &Address)
{
    // The browser's blank page, or no address at all, is a new document to write.
    const QString trimmed = Address.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QStringLiteral("about:blank"), Qt::CaseInsensitive) == 0) {
        DHTMLEdit->newDocument();
        m_fileName.clear();
        updateTitle();
        return;
    }
    // m_fileName changes only after the load call has returned. If it throws, the old name and
    // title stay.
    try {
        if (LooksLikeURL(Address))
            DHTMLEdit->loadUrl(Address);
        else
            DHTMLEdit->loadFile(Address);
        // The name is taken from the view and not from Address, so the title and later saves use
        // the path as the view holds it.
        m_fileName = DHTMLEdit->documentPath();
        updateTitle();
    } catch (const std::exception &e) {
        sayFailed(QStringLiteral("htmlEditor.openFailed"), QStringLiteral("打开文档\"%1\"失败").arg(Address),
                  QStringLiteral("错误"), e);
    }
}

void TDHTMLEditForm::sayFailed(const QString &context, const QString &what, const QString &caption,
                               const std::exception &e)
{
    // The reason (a FIFO or a device named as the page, a folder that may not be written) is what
    // the user can act on: it follows the failure, as every reader of files says it.
    const QString reason = qiv::ui::exceptionMessage(e);
    qiv::ui::messageBox(this, context, reason.isEmpty() ? what : what + QLatin1Char('\n') + reason, caption,
                        qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
}

// For failures the view reports by signal and not by exception; there is no exception text to add,
// so only the address is named. The file name is left alone.
void TDHTMLEditForm::loadFailed(const QString &address)
{
    qiv::ui::messageBox(this, QStringLiteral("htmlEditor.openFailed"), QStringLiteral("打开文档\"%1\"失败").arg(address),
                        QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
}

// True means the caller may go on and replace or leave the page. With Ask false it is a plain save
// command that ignores both the modified state and the outcome of SaveFile.
bool TDHTMLEditForm::CheckSave(bool UseName, bool Ask)
{
    // Browsing changes nothing, and nothing may be saved.
    if (m_readOnly)
        return true;
    if (!Ask) {
        SaveFile(UseName);
        return true;
    }
    // An unchanged page can be left without a question.
    if (!DHTMLEdit->isModified())
        return true;
    const int answer = qiv::ui::messageBox(this, QStringLiteral("htmlEditor.saveChanges"),
                                           QStringLiteral("文件的内容已经改变\n要保存文件吗？"), QStringLiteral("提示"),
                                           qiv::ui::Buttons::YesNoCancel, qiv::ui::Icon::Question);
    // The three answers: cancel stops the caller, yes lets it go on only if the save worked, and
    // no goes on and drops the changes. Cancelling the file dialog after "yes" therefore also
    // keeps the page open.
    if (answer == qiv::ui::IDCANCEL)
        return false;
    if (answer == qiv::ui::IDYES)
        return SaveFile(true);
    return true;
}

// Returns true only when the file was written; a cancelled dialog, a failed write and a read-only
// editor give false.
bool TDHTMLEditForm::SaveFile(bool UseName)
{
    if (m_readOnly)
        return false;
    // A page opened from an address has no file to be saved back into: it is saved under a name.
    if (!UseName || m_fileName.isEmpty() || LooksLikeURL(m_fileName) || m_fileName.contains(QStringLiteral("://"))) {
        TSaveDialog dialog(this);
        dialog.SetFilter(QStringLiteral("HTML Documents(*.htm,*.html)|*.htm;*.html"));
        dialog.SetDefaultExt(QStringLiteral("htm"));
        dialog.SetOptions(TOpenDialog::ofOverwritePrompt);
        // An address with "://" is no usable file name, so the dialog then opens without a
        // suggestion. Otherwise the present name is offered.
        if (!m_fileName.contains(QStringLiteral("://")))
            dialog.SetFileName(m_fileName);
        if (!dialog.Execute())
            return false;
        // Set before the write, so the catch below has to take it back if the write fails.
        m_fileName = dialog.FileName();
    }
    try {
        DHTMLEdit->saveFile(m_fileName);
        updateTitle();
        return true;
    } catch (const std::exception &e) {
        sayFailed(QStringLiteral("htmlEditor.saveFailed"), QStringLiteral("保存文件出错"), windowTitle(), e);
        // Forgetting the name makes the next save open the dialog, even a plain "save", instead of
        // trying the same path again. The page itself stays in the view.
        m_fileName.clear();
        updateTitle();
        return false;
    }
}

// The question about changes comes before the mode switch and newDocument, since afterwards the
// old text is gone.
void TDHTMLEditForm::actFileNewExecute()
{
    if (m_readOnly || !CheckSave(true, true))
        return;
    // A new page is one to write: browsing ends with the page it was on.
    if (DHTMLEdit->browseMode())
        DHTMLEdit->setBrowseMode(false);
    action(QStringLiteral("actBrowse"))->setChecked(false);
    DHTMLEdit->newDocument();
    m_fileName.clear();
    updateTitle();
}

// Also offered to a read-only editor, where CheckSave lets it through at once. The changes are
// settled before the file dialog appears.
void TDHTMLEditForm::actFileOpenExecute()
{
    if (!CheckSave(true, true))
        return;
    TOpenDialog dialog(this);
    dialog.SetFilter(QStringLiteral("HTML Documents(*.htm,*.html)|*.htm;*.html|所有文件(*.*)|*.*"));
    // A cancelled or failed open leaves the page shown as it was, still saved under its own name.
    if (!dialog.Execute())
        return;
    try {
        DHTMLEdit->loadFile(dialog.FileName());
        m_fileName = DHTMLEdit->documentPath();
    } catch (const std::exception &e) {
        sayFailed(QStringLiteral("htmlEditor.openFailed"), QStringLiteral("打开文档失败"), QStringLiteral("错误"), e);
    }
    updateTitle();
}

void TDHTMLEditForm::actFileSaveExecute(QAction *Sender)
{
    // Tag -1 of "save" gives UseName true; tag 0 of "save as" gives false and so forces the
    // dialog.
    CheckSave(tagOf(Sender) != 0, false);
}

// Qt has already flipped the check mark of a checkable action when triggered arrives. The mark is
// therefore set explicitly on both paths, to the old mode on refusal and to the new one otherwise.
void TDHTMLEditForm::actBrowseExecute(QAction *Sender)
{
    // Read before CheckSave so both paths work from the mode in force when the user clicked.
    const bool browsing = DHTMLEdit->browseMode();
    if (m_readOnly || !CheckSave(true, true)) {
        Sender->setChecked(browsing);
        return;
    }
    Sender->setChecked(!browsing);
    DHTMLEdit->setBrowseMode(!browsing);
    UpdateControls();
}

void TDHTMLEditForm::actViewFileExecute(QAction *Sender)
{
    // The order must match the tags 201 to 204: actViewTable with tag 204 reaches bars[3], the
    // table bar.
    QToolBar *bars[] = {tbFile, tbFormat, tbTools, tbTable};
    const int tag = tagOf(Sender);
    if (tag >= 201 && tag <= 204)
        bars[tag - 201]->setVisible(Sender->isChecked());
}

// Asks the view first and silently drops a command it does not offer at the moment. The combos and
// the palette rely on this, as they can fire while the state has changed.
void TDHTMLEditForm::execIfAvailable(int commandId, const QVariant &input)
{
    if (isAvailable(DHTMLEdit->queryStatus(commandId)))
        DHTMLEdit->exec(commandId, 0, input);
}

// The controls are read again even when nothing was run. Qt has toggled a checkable action by now,
// and this puts its mark back to what the view reports.
void TDHTMLEditForm::actViewExecute(QAction *Sender)
{
    const int command = commandOfTag(tagOf(Sender));
    if (command)
        execIfAvailable(command);
    UpdateControls();
}

void TDHTMLEditForm::actInsertTableExecute()
{
    if (DHTMLEdit->queryStatus(IDM_INSERTTABLE) != StatusEnabled)
        return;
    TTablePropertyForm dialog(this);
    // Stands before exec(), which runs an event loop of its own.
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog is a local that outlives exec(), so its fields can still be read here.
    DHTMLEdit->insertTable(dialog.edtNumRows->value(), dialog.edtNumCols->value(), dialog.tableAttributes(),
                           dialog.cellAttributes());
}

void TDHTMLEditForm::actInsertImageExecute()
{
    if (DHTMLEdit->queryStatus(IDM_IMAGE) == StatusEnabled)
        DHTMLEdit->exec(IDM_IMAGE, 0);
}

void TDHTMLEditForm::actInsertHTMLObjectExecute(QAction *Sender)
{
    // The tag less 101 is the index into the snippet table, as buildActions assigned it.
    DHTMLEdit->pasteHtml(GetHTMLObject(tagOf(Sender) - 101));
}

void TDHTMLEditForm::OnBlockFmtClick(const QString &name)
{
    execIfAvailable(IDM_SETBLOCKFMT, name);
}

void TDHTMLEditForm::cbFontChange()
{
    execIfAvailable(IDM_SETFONTNAME, cbFont->currentText());
}

// The list index plus 1 is the HTML size: "3 (12pt)" is at index 2 and sends 3. Index -1, shown
// for mixed sizes, sends nothing.
void TDHTMLEditForm::actFontSizeExecute()
{
    if (isAvailable(DHTMLEdit->queryStatus(IDM_GETFONTSIZE)) && cbFontSize->currentIndex() >= 0)
        DHTMLEdit->exec(IDM_SETFONTSIZE, 0, cbFontSize->currentIndex() + 1);
}

// Steps the combo by one and applies the result. At the largest entry growing stops, at the first
// shrinking stops. With nothing selected (-1) growing selects size 1 and shrinking does nothing.
void TDHTMLEditForm::actLargeFontExecute(QAction *Sender)
{
    const int at = cbFontSize->currentIndex();
    if (tagOf(Sender) != 0) {
        if (at >= cbFontSize->count() - 1)
            return;
        cbFontSize->setCurrentIndex(at + 1);
    } else {
        if (at <= 0)
            return;
        cbFontSize->setCurrentIndex(at - 1);
    }
    // setCurrentIndex does not emit activated, so the new size must be sent by hand.
    actFontSizeExecute();
}

void TDHTMLEditForm::actNumberListExecute(QAction *Sender)
{
    execIfAvailable(tagOf(Sender) != 0 ? IDM_ORDERLIST : IDM_UNORDERLIST);
}

// One palette serves both buttons. The button it pops up under is remembered by the popup, and
// ColorsChange asks for it to know which colour is meant.
void TDHTMLEditForm::actBGColorExecute(int tag)
{
    PopupColors->Popup(tag != 0 ? btnTextColor : btnBGColor, 0);
}

void TDHTMLEditForm::ColorsChange()
{
    // Without an open popup there is no button the colour could belong to, so a change made then
    // must not touch the page.
    if (!PopupColors->isPoppedUp())
        return;
    auto *button = qobject_cast<TColorToolButton *>(PopupColors->button());
    if (!button)
        return;
    const TColor colour = Colors->selectedColor();
    button->SetColor(colour);
    // "Auto" takes the colour off rather than painting white.
    const QString html = colour == clNoneColor ? QString() : ColorToHtml(colour);
    // An empty string goes along for "Auto"; the button decides between text and background
    // colour.
    execIfAvailable(button == btnTextColor ? IDM_SETFORECOLOR : IDM_SETBACKCOLOR, html);
}

void TDHTMLEditForm::ColorsClick()
{
    PopupColors->ClosePopup();
}

// Runs through the popup's OnClose and gives the keyboard back to the page, so the user can go on
// typing.
void TDHTMLEditForm::PopupColorsClose()
{
    if (QWidget *w = DHTMLEdit->widget())
        w->setFocus();
}

void TDHTMLEditForm::actPagePropertyExecute()
{
    ShowDocumentProperty(this, DHTMLEdit);
}

// The lists are filled before UpdateControls runs, since that looks up the current font and
// paragraph format in them; in the other order it would find nothing.
void TDHTMLEditForm::documentComplete()
{
    {
        const QSignalBlocker block(cbFont);
        cbFont->clear();
        cbFont->addItems(FontList());
    }
    ReadFormatNames();
    // Browsing, a followed link brings another page: the title names it.
    if (DHTMLEdit->browseMode() && !DHTMLEdit->documentPath().isEmpty() && DHTMLEdit->documentPath() != m_fileName) {
        m_fileName = DHTMLEdit->documentPath();
        updateTitle();
    }
    UpdateControls();
}

// Fills the menu and cbStyle from the same names but in different order: the combo keeps the
// view's order, the menu moves the two list formats to its end.
void TDHTMLEditForm::ReadFormatNames()
{
    // Built afresh on every load: a second load must not add a second set.
    mnuBlockFormats->clear();
    const QSignalBlocker block(cbStyle);
    cbStyle->clear();
    // The group is exclusive, so checking one format clears the mark of the one before.
    auto *group = new QActionGroup(mnuBlockFormats);
    const QStringList names = DHTMLEdit->paragraphFormatNames();
    QList<QAction *> entries;
    for (int i = 0; i < names.size(); ++i) {
        QAction *entry = nullptr;
        // Positions 9 and 10 are the numbered and bulleted lists. The form's own actions are
        // reused there, so menu and tool bar share one state; being children of the form they
        // survive the menu's clear().
        if (i == 9) {
            entry = action(QStringLiteral("actNumberList"));
        } else if (i == 10) {
            entry = action(QStringLiteral("actBulletList"));
        } else {
            // Owned by the menu, so the clear() of the next load deletes it.
            entry = new QAction(names.at(i), mnuBlockFormats);
            entry->setCheckable(true);
            group->addAction(entry);
            // Copied for the lambda, as the list of names ends with this method.
            const QString name = names.at(i);
            connect(entry, &QAction::triggered, this, [this, name] { qiv::ui::guarded(this, [&] { OnBlockFmtClick(name); }); });
        }
        // Names after 10 go in at index 9, ahead of the lists, each before the one added last.
        // With 13 names the menu reads 0 to 8, 12, 11, then 9 and 10.
        if (i <= 10)
            entries.append(entry);
        else
            entries.insert(9, entry);
        cbStyle->addItem(names.at(i));
    }
    for (int i = 0; i < entries.size(); ++i) {
        // The separator falls before the last two entries, which are the lists once there are at
        // least 11 names.
        if (entries.size() >= 2 && i == entries.size() - 2)
            mnuBlockFormats->addSeparator();
        mnuBlockFormats->addAction(entries.at(i));
    }
    cbStyle->setCurrentIndex(cbStyle->count() > 0 ? 0 : -1);
}

// Copies the view's state into the actions, combos and colour buttons. It changes nothing in the
// page, so it may run after any command or signal.
void TDHTMLEditForm::UpdateControls()
{
    // A page being browsed takes nothing inserted.
    const bool browsing = DHTMLEdit->browseMode();
    tbFormat->setEnabled(!browsing);
    tbTools->setEnabled(!browsing);
    tbTable->setEnabled(!browsing);
    // Whatever the control reports, a read-only editor offers only what reads.
    const auto keepReadOnly = qScopeGuard([this] {
        // The guard runs on each way out, including the early return while busy and an exception,
        // so no path leaves a writing action enabled. It must come after the states are set, or
        // the loop would enable them again.
        if (!m_readOnly)
            return;
        for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
            if (!kReadingActions.contains(it.key()))
                it.value()->setEnabled(false);
        mnuBlockFormats->setEnabled(false);
        for (QToolBar *bar : {tbFormat, tbTools, tbTable})
            bar->setEnabled(false);
    });
    // A busy view is not queried; the actions keep their last state until the next call.
    if (DHTMLEdit->isBusy())
        return;
    // The states are only shown: a control that cannot answer leaves them as they are.
    try {
        for (int tag = 1; tag <= CommandCount; ++tag) {
            QAction *a = actionOfTag(tag);
            if (!a)
                continue;
            // Enabled first and switched off again below unless the status is enabled or latched.
            a->setEnabled(true);
            const int status = DHTMLEdit->queryStatus(commandOfTag(tag));
            if (status == StatusEnabled) {
                a->setChecked(false);
            } else if (status == StatusLatched) {
                // Made checkable only once the view reports the command as latched, because a mark
                // has effect only on a checkable action.
                a->setCheckable(true);
                a->setChecked(true);
            } else {
                a->setEnabled(false);
            }
        }
        {
            const QSignalBlocker block(cbFont);
            const int status = DHTMLEdit->queryStatus(IDM_GETFONTNAME);
            if (status == StatusEnabled) {
                // A font missing from the list gives -1 and an empty box instead of a wrong name.
                cbFont->setCurrentIndex(cbFont->findText(fontFamilyName(DHTMLEdit->queryValue(IDM_GETFONTNAME).toString())));
                cbFont->setEnabled(true);
            } else {
                // With mixed fonts in the selection the box stays usable, so that one font can be
                // applied to all of it. The name shown before is left standing.
                cbFont->setEnabled(status == StatusMixed);
            }
        }
        {
            const QSignalBlocker block(cbFontSize);
            const int status = DHTMLEdit->queryStatus(IDM_GETFONTSIZE);
            if (status == StatusEnabled) {
                const int size = DHTMLEdit->queryValue(IDM_GETFONTSIZE).toInt();
                // Size 3 selects index 2; 0 or 8 lies outside the seven entries and clears the
                // selection.
                cbFontSize->setCurrentIndex(size >= 1 && size <= cbFontSize->count() ? size - 1 : -1);
                cbFontSize->setEnabled(true);
            } else if (status == StatusMixed) {
                cbFontSize->setCurrentIndex(-1);
                cbFontSize->setEnabled(true);
            } else {
                cbFontSize->setEnabled(false);
            }
        }
        if (DHTMLEdit->queryStatus(IDM_GETBLOCKFMT) == StatusEnabled) {
            const QString name = DHTMLEdit->queryValue(IDM_GETBLOCKFMT).toString();
            const QSignalBlocker block(cbStyle);
            const int at = cbStyle->findText(name);
            // An unknown format clears the combo; the menu marks are then left as they are.
            cbStyle->setCurrentIndex(at);
            if (at >= 0)
                for (QAction *entry : mnuBlockFormats->actions())
                    if (entry->isCheckable() && entry->text() == name)
                        entry->setChecked(true);
        }
        // These two are not in the command table, so the loop above does not reach them.
        for (const auto &[name, command] : {std::pair{"actNumberList", IDM_ORDERLIST}, std::pair{"actBulletList", IDM_UNORDERLIST}}) {
            QAction *a = action(QLatin1String(name));
            const int status = DHTMLEdit->queryStatus(command);
            a->setEnabled(status == StatusEnabled || status == StatusLatched);
            a->setCheckable(true);
            // Set on each pass, which also undoes the toggle Qt made when the user clicked.
            a->setChecked(status == StatusLatched);
        }
        for (const auto &[button, command] : {std::pair{btnTextColor, IDM_GETFORECOLOR}, std::pair{btnBGColor, IDM_GETBACKCOLOR}}) {
            const int status = DHTMLEdit->queryStatus(command);
            // Only "disabled" switches the button off; a selection of mixed colours can still be
            // given one.
            button->setEnabled(status != StatusDisabled);
            if (status != StatusDisabled) {
                const QString value = DHTMLEdit->queryValue(command).toString();
                // An empty answer keeps the colour last shown on the button.
                if (!value.isEmpty())
                    button->SetColor(HtmlToColor(value));
            }
        }
    } catch (const std::exception &) {
    }
}

void TDHTMLEditForm::closeEvent(QCloseEvent *event)
{
    // Stays false unless CheckSave returns true, so a save that breaks off keeps the window and
    // its text open.
    bool mayClose = false;
    qiv::ui::guarded(this, [&] { mayClose = CheckSave(true, true); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

// Blocks the caller until the editor is closed, which lets the form live on the stack. A page that
// fails to open is reported first, and the editor still appears.
void ShowHtmlEditor(const QString &Address, bool readOnly)
{
    TDHTMLEditForm editor;
    // Read-only before the page comes, so that not even its first moments are editable.
    editor.setReadOnly(readOnly);
    editor.OpenDocument(Address);
    QEventLoop loop;
    // The modality must be set before the window is shown; Qt does not apply it to a visible one.
    editor.setWindowModality(Qt::ApplicationModal);
    // Shown before the loop below, whose test would otherwise end it at once. The loop sleeps
    // between events instead of spinning.
    editor.showMaximized();
    // Runs until the editor has been closed (a refused close keeps it open).
    while (editor.isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}
