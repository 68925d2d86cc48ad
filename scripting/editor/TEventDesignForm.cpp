/*
 * Builds and runs the editor window for the event scripts of one cell. The model holds the events;
 * EventList mirrors it row by row, and Editor shows the script of the current one. Typing flows
 * from Editor into the model through editorTextChanged, while showModelText carries the model's
 * text back with m_loadingText set, so that a load does not count as an edit. Prepare must run
 * before the window is shown, because it creates the real model and the symbol look-up. Completion
 * and call hints work by compiling variants of the script, and closing passes through FormClose
 * once.
 */
#include "scripting/editor/TEventDesignForm.h"

#include "scripting/editor/CompletionPopup.h"
#include "scripting/editor/MarkedLineText.h"
#include "scripting/editor/ScriptEditorFont.h"
#include "scripting/editor/ScriptSymbolLookup.h"
#include "scripting/editor/ScriptTextSearch.h"
#include "scripting/editor/SearchSettings.h"
#include "scripting/editor/TConfirmReplaceDialog.h"
#include "scripting/editor/TTextSearchDialog.h"
#include "scripting/editor/TfmEventsDemo.h"

#include "designer/inspector/InspectorEventHost.h"

#include "platform/widgets/std/TPopupListbox.h"

#include "core/EventDesignerHook.h"
#include "core/GlobalState.h"
#include "core/ListTableFields.h"
#include "core/NodeRepository.h"
#include "core/TCustomDBCell.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"
#include "core/TQueryTableCell.h"
#include "core/TSelectItemForm.h"

#include "platform/pascal/TIFPS3DebugCompExec.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramLook.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/ui/QtWork.h"

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <vector>

#include <QtCore/QEventLoop>
#include <QtCore/QMultiHash>
#include <QtCore/QSet>
#include <QtCore/QScopeGuard>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using qiv::scripting::CompletionPopup;
using qiv::scripting::EventEditorModel;
using qiv::scripting::ScriptSymbolLookup;

namespace {

const QString kCaption = QStringLiteral("编辑事件");
const QString kDesignCaption = QStringLiteral("窗体设计模式");
const QString kOnlyWhileRunning = QStringLiteral("只有在窗体运行时才能使用该项功能!");
const QString kTooManyBreakPoints = QStringLiteral("注意：设置断点不要超过3个！*（临时）");
const QString kNotFound = QStringLiteral("没有发现要查找的");
const QString kNoMembers = QStringLiteral("无法显示属性、方法、函数");

// Shift, Ctrl or Alt pressed alone: no key of the text.
bool modifierAlone(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt;
}
const QString kShortcuts = QStringLiteral("快捷键:Ctrl +F9 编译、+O 函数列表、+P 控件列表、+F 字段列表、+N 节点列表、+T 类名列表、\n"
                                          "+E Excel模板列表、+F1 代码帮助、+F2 查找、+F3、+F4继续查找、+F5替换、+F6显示风格、+F7行号");

// Markers of the editor: the red line of a breakpoint and its sign in the gutter.
constexpr int kBreakLineMarker = 0;
constexpr int kBreakSignMarker = 1;
constexpr int SymbolMargin = 1;

// The pick lists' kinds.
constexpr int FieldKind = 0;
// Also passed when IniFunction is shown; that list's own handler ignores the kind.
constexpr int ClassKind = 2;
constexpr int ControlKind = 3;

// One entry of the add menu: command is the menu text, suffix is what follows the control name the
// user types. Both hold UTF-8, so they are read with fromUtf8.
struct NamedEvent
{
    const char *command;
    const char *suffix;
};

// Control events added by name.
constexpr NamedEvent controlEvents[] = {
    {"添加单击事件", ".OnClick"},        {"添加选择改变事件", ".OnChange"},   {"添加KeyDown事件", ".OnKeyDown"},
    {"添加KeyPress事件", ".OnKeyPress"}, {"添加表格单击事件", ".OnCellClick"}, {"添加表格双击事件", ".OnDblClick"},
    {"添加MouseMove事件", ".OnMouseMove"},
};

// Complete event names: they are added as they stand, without asking for a control.
constexpr const char *formEvents[] = {
    "OnFormShow",       "OnBeforeFormClose",      "OnFormClose",  "OnBeforeFormShow",  "OnAfterFormShow",
    "OnDetailFormShow", "OnBeforeDetailFormShow", "OnFormCreate", "OnAfterFormCreate",
};

// Names put after a "." behind the control name asked for. An empty answer is accepted here and
// gives a name such as ".AfterPost".
constexpr const char *dataSetEvents[] = {
    "BeforeOpen",   "AfterOpen",    "BeforeClose",   "AfterClose",    "OnNewRecord",   "BeforeEdit",
    "AfterEdit",    "BeforePost",   "AfterPost",     "BeforeInsert",  "AfterInsert",   "BeforeRefresh",
    "AfterRefresh", "BeforePostNew", "AfterPostNew", "BeforeCancel",  "AfterCancel",   "BeforeDelete",
    "AfterDelete",  "OnCalcFields", "AfterScroll",   "OnValidate",
};

// An unmarked event gets a transparent picture of the same size, so the captions of marked and
// unmarked rows stay aligned. For side 20 the dot is 12 across and starts 4 from the edge.
QIcon markIcon(bool marked, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    if (marked) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 128, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(side * 0.2, side * 0.2, side * 0.6, side * 0.6));
    }
    return QIcon(pixmap);
}


} // namespace

// The model starts with neither cell nor fields, so handlers that use m_model have an object to
// call before Prepare replaces it. m_lookup stays null until then.
TEventDesignForm::TEventDesignForm(QWidget *parent)
    : QWidget(parent), m_model(std::make_unique<EventEditorModel>(nullptr, nullptr))
{
    setObjectName(QStringLiteral("EventDesignForm"));
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("SeSkinToolBar1"));
    m_pickerBar = new QToolBar(this);
    m_pickerBar->setObjectName(QStringLiteral("SeSkinToolBar2"));
    auto *bars = new QHBoxLayout;
    bars->setSpacing(0);
    bars->addWidget(m_toolBar, 1);
    bars->addWidget(m_pickerBar);
    layout->addLayout(bars);

    auto *split = new QSplitter(Qt::Horizontal, this);
    EventList = new QListWidget(split);
    EventList->setObjectName(QStringLiteral("EventList"));
    EventList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EventList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without mouse tracking itemEntered would come only while a mouse button is held, and the
    // shortcut help below hangs on that signal.
    EventList->setMouseTracking(true);
    EventList->setMinimumWidth(EventList->fontMetrics().horizontalAdvance(QStringLiteral("字段名称@字段值改变(Query)")));

    auto *right = new QSplitter(Qt::Vertical, split);
    // Editor is created with the form as parent and moves into the splitter on the next line, so
    // it has to exist by then.
    buildEditor();
    right->addWidget(Editor);
    Memo1 = new QPlainTextEdit(right);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Bounds the message box: past 200 lines the document drops lines from its beginning.
    Memo1->setMaximumBlockCount(200);
    right->addWidget(Memo1);
    right->setStretchFactor(0, 5);
    right->setStretchFactor(1, 1);
    split->addWidget(EventList);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto *status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(2, 1, 2, 1);
    const int widths[4] = {100, 100, 100, 50};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(status);
        StatusPanels[i]->setFrameShape(QFrame::Panel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        // The panels' widths were given for an 8-pixel character; here they follow the font.
        StatusPanels[i]->setMinimumWidth(widths[i] * fontMetrics().averageCharWidth() / 6);
        statusLayout->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
    }
    layout->addWidget(status);

    CallHint = new QLabel(this, Qt::ToolTip);
    CallHint->setObjectName(QStringLiteral("CallHint"));
    CallHint->setFont(qiv::scripting::scriptHintFont());
    CallHint->setTextFormat(Qt::PlainText);
    CallHint->setAutoFillBackground(true);
    CallHint->setBackgroundRole(QPalette::ToolTipBase);
    CallHint->setForegroundRole(QPalette::ToolTipText);
    // The hint is a window of its own. It must not become active, or the keystrokes that follow
    // the "(" would miss the editor.
    CallHint->setAttribute(Qt::WA_ShowWithoutActivating);
    CallHint->hide();

    SynCom = new CompletionPopup(this);
    SynCom->hide();
    // Covers a choice made in the list itself; Enter and Tab pressed in the editor reach
    // chooseCompletion through completionKey.
    connect(SynCom, &CompletionPopup::activated, this, [this] { qiv::ui::guarded(this, [&] { chooseCompletion(); }); });
    // The list comes a second after the ".", when the typing has stopped there: a name typed on at
    // once costs no compile.
    SynComTimer = new QTimer(this);
    SynComTimer->setSingleShot(true);
    SynComTimer->setInterval(1000);
    connect(SynComTimer, &QTimer::timeout, this, [this] { qiv::ui::guarded(this, [&] { ShowMemberCompletion(); }); });

    Tips = new TPopupListbox(this);
    Tips->setObjectName(QStringLiteral("Tips"));
    IniFunction = new TPopupListbox(this);
    IniFunction->setObjectName(QStringLiteral("IniFunction"));
    Tips->OnGetItems = [this](QObject *, int kind, QStringList &items) { pickItems(kind, items); };
    // The routine names share kind 2 with the class names: this list asks for them alone.
    IniFunction->OnGetItems = [this](QObject *, int, QStringList &items) {
        items = m_lookup ? m_lookup->ScriptFunctionNames(Editor->text()) : QStringList();
        items.sort();
    };
    for (TPopupListbox *list : {Tips, IniFunction}) {
        // Both lists share this handler. It inserts the chosen text itself through
        // InsertPickedText, which replaces a selection and sets the caret, and it clears autoSend.
        list->OnSendValue = [this](QObject *, int, QString &value, int &, bool &autoSend) {
            autoSend = false;
            const QString chosen = value;
            qiv::ui::guarded(this, [&] { InsertPickedText(chosen); });
        };
    }

    PopupMenuName = new QMenu(this);
    PopupMenuName->setObjectName(QStringLiteral("PopupMenuName"));
    excel = new QMenu(this);
    excel->setObjectName(QStringLiteral("excel"));
    // Each action carries its id as data. The script receives that number in decimal, not the
    // caption the user clicked.
    for (QMenu *menu : {PopupMenuName, excel})
        connect(menu, &QMenu::triggered, this, [this](QAction *a) {
            qiv::ui::guarded(this, [&] { InsertPickedText(QString::number(a->data().toInt())); });
        });
    fillIdMenus();

    // The menu comes first because buildToolBars hangs PopupMenu3 on the add button. It also needs
    // EventList, whose context menu it connects.
    buildAddEventMenu();
    buildToolBars(m_toolBar, m_pickerBar);
    // Typing goes to the script, never to the list, which would choose an event by itself.
    setFocusProxy(Editor);

    // Reacts to the current row, so moving through the list by keyboard shows an event just as a
    // click does. Code that rebuilds the list blocks this signal.
    connect(EventList, &QListWidget::currentRowChanged, this, [this] { qiv::ui::guarded(this, [&] { EventListClick(); }); });
    connect(EventList, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) {
        if (item->isSelected())
            Memo1->setPlainText(kShortcuts);
    });
    // Comes when the in-place editor closes, after a commit and after Esc alike. The item's text
    // is then offered to the model, which decides whether the name is accepted.
    connect(EventList->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        qiv::ui::guarded(this, [&] {
            const int row = EventList->currentRow();
            if (row < 0 || row >= m_model->count())
                return;
            const QString edited = EventList->item(row)->text();
            // A refusal is reported only if the text differs from the caption, so leaving the name
            // as it was raises no message.
            if (!m_model->rename(row, edited) && edited.trimmed() != m_model->caption(row))
                qiv::ui::messageBox(this, QStringLiteral("eventEditor.renameRefused"),
                                    QStringLiteral("事件名称不能为空，也不能与已有的事件同名。"), kCaption);
            // Takes the caption from the model again, which puts the old name back after a
            // refusal.
            refreshItem(row);
            setWindowTitle(kCaption + QStringLiteral("   ") + m_model->caption(row));
        });
    });
}

// FormClose sets m_closed, so a window already closed through closeEvent is not closed a second
// time here. Without a closeEvent this is the last chance to reach the model.
TEventDesignForm::~TEventDesignForm()
{
    // Whatever closed the window, the shown event is not lost.
    if (!m_closed)
        qiv::ui::guarded(nullptr, [&] { FormClose(); });
}

// Sets up the text control and the connections that feed the model. It runs inside the constructor
// before the status panels, SynCom and CallHint exist, so nothing here may set text or move the
// caret once the signals are connected.
void TEventDesignForm::buildEditor()
{
    Editor = new QsciScintilla(this);
    Editor->setObjectName(QStringLiteral("SynEdit1"));
    Editor->setUtf8(true);
    m_lexer = new QsciLexerPascal(Editor);
    m_lexer->setDefaultFont(qiv::scripting::scriptEditorFont());
    m_lexer->setFont(qiv::scripting::scriptEditorFont(), -1);
    Editor->setLexer(m_lexer);
    Editor->setFont(qiv::scripting::scriptEditorFont());
    Editor->setMarginType(0, QsciScintilla::NumberMargin);
    Editor->setMarginsFont(qiv::scripting::scriptEditorFont());
    // The width is measured from the sample text, which gives room for five digits. An empty
    // sample gives width 0, and that is how the line number command hides the margin.
    Editor->setMarginWidth(0, QStringLiteral("00000"));
    Editor->setMarginLineNumbers(0, true);
    Editor->setMarginType(SymbolMargin, QsciScintilla::SymbolMargin);
    Editor->setMarginWidth(SymbolMargin, QFontMetrics(qiv::scripting::scriptEditorFont()).height() + 4);
    // The whole gutter, line numbers included, toggles a breakpoint; it never selects lines.
    Editor->setMarginSensitivity(0, true);
    Editor->setMarginSensitivity(SymbolMargin, true);
    // Bit 1, value 2, admits the round sign alone to this margin. The line marker, bit 0, is in
    // the mask of neither margin, and Scintilla paints such a marker as the background of the text
    // line.
    Editor->setMarginMarkerMask(SymbolMargin, 1 << kBreakSignMarker);
    Editor->setMarginMarkerMask(0, 0);
    Editor->markerDefine(QsciScintilla::Background, kBreakLineMarker);
    Editor->setMarkerBackgroundColor(QColor(Qt::red), kBreakLineMarker);
    Editor->markerDefine(QsciScintilla::Circle, kBreakSignMarker);
    Editor->setMarkerBackgroundColor(QColor(Qt::red), kBreakSignMarker);
    Editor->setMarkerForegroundColor(QColor(Qt::darkRed), kBreakSignMarker);
    // A breakpoint's line reads white on red in either display style.
    m_markedText = std::make_unique<qiv::scripting::MarkedLineText>(Editor);
    Editor->setAutoIndent(true);
    Editor->setTabWidth(2);
    Editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // Sends the editor's events through eventFilter first, so a shortcut can be taken before
    // Scintilla acts on the key.
    Editor->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("复制"), this, [this] { copyText(false); });
    PopupMenu1->addAction(QStringLiteral("剪切"), this, [this] { copyText(true); });
    PopupMenu1->addAction(QStringLiteral("粘贴"), this, [this] { Editor->paste(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("设置或取消断点"), this, [this] { qiv::ui::guarded(this, [&] { ToggleBreakPoint(); }); });
    connect(Editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(Editor->mapToGlobal(pos)); });

    connect(Editor, &QsciScintilla::textChanged, this, [this] { editorTextChanged(); });
    // Needed beside textChanged, which does not tell whether lines came or went; this notification
    // carries the number of lines added.
    connect(Editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char *, int, int linesAdded, int, int, int, int, int) { editorModified(type, linesAdded); });
    connect(Editor, &QsciScintilla::cursorPositionChanged, this, [this] { updateStatus(); });
    connect(Editor, &QsciScintilla::marginClicked, this, [this](int, int line, Qt::KeyboardModifiers) {
        qiv::ui::guarded(this, [&] {
            // With text selected a gutter click does nothing, since placing the caret on the
            // clicked line would drop the selection.
            if (Editor->hasSelectedText())
                return;
            Editor->setCursorPosition(line, 0);
            ToggleBreakPoint();
        });
    });
}

// Builds the menu that adds events. The add commands differ in how they compose a name and meet in
// AddEvent: the first control command with Button1 typed in gives "Button1.OnClick". The last
// command instead clears the current event.
void TEventDesignForm::buildAddEventMenu()
{
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    auto add = [this](QMenu *menu, const QString &text, std::function<void()> f) {
        menu->addAction(text, this, [this, f = std::move(f)] { qiv::ui::guarded(this, f); });
    };
    add(PopupMenu3, QStringLiteral("添加自定义事件"), [this] { addNamedEvent(QStringLiteral("请输入事件名称"), QString(), false); });
    // The separator tells the model which events to look for when it works out the fields that
    // have none yet; the suffix, beginning with the same character, completes the new name.
    add(PopupMenu3, QStringLiteral("添加字段改变事件..."),
        [this] { addFieldEvent(QLatin1Char('@'), QStringLiteral("@字段值改变")); });
    add(PopupMenu3, QStringLiteral("添加字段窗口事件..."),
        [this] { addFieldEvent(QLatin1Char('#'), QStringLiteral("#OnEditorClick")); });
    for (const NamedEvent &e : controlEvents) {
        // The text is captured by value below, because the command runs long after this loop and
        // its variables are gone.
        const QString suffix = QString::fromUtf8(e.suffix);
        add(PopupMenu3, QString::fromUtf8(e.command),
            [this, suffix] { addNamedEvent(QStringLiteral("请输入控件名称"), suffix, false); });
    }
    add(PopupMenu3, QStringLiteral("添加Query字段改变事件..."),
        [this] { addNamedEvent(QStringLiteral("请输入字段名称"), QStringLiteral("@字段值改变(Query)"), false); });
    add(PopupMenu3, QStringLiteral("添加表格字段单击事件"),
        [this] { addNamedEvent(QStringLiteral("请输入字段名称"), QStringLiteral(".OnColEnter"), false); });
    QMenu *forms = PopupMenu3->addMenu(QStringLiteral("添加窗体事件"));
    for (const char *name : formEvents) {
        const QString event = QString::fromLatin1(name);
        add(forms, QStringLiteral("添加") + event + QStringLiteral("事件"), [this, event] { AddEvent(event); });
    }
    QMenu *data = PopupMenu3->addMenu(QStringLiteral("添加数据事件"));
    for (const char *name : dataSetEvents) {
        const QString event = QString::fromLatin1(name);
        add(data, QStringLiteral("添加") + event + QStringLiteral("事件"),
            [this, event] { addNamedEvent(QStringLiteral("请输入控件名称"), QLatin1Char('.') + event, true); });
    }
    add(PopupMenu3, QStringLiteral("删除字段事件"), [this] {
        // showModelText loads the cleared text with m_loadingText set, so editorTextChanged does
        // not record it as an edit; the change is therefore flagged explicitly at the end.
        m_model->clearEvent();
        showModelText();
        m_model->setModified(true);
    });
    EventList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EventList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(EventList->viewport()->mapToGlobal(pos)); });
}

void TEventDesignForm::buildToolBars(QToolBar *bar, QToolBar *pickers)
{
    // The callback is moved into the connection and lives as long as the action does, so a
    // callback may capture this but not locals of this method by reference.
    auto action = [&](const QString &text, std::function<void()> f) {
        QAction *a = bar->addAction(text, this, [this, f = std::move(f)] { qiv::ui::guarded(this, f); });
        a->setToolTip(text);
        return a;
    };
    action(QStringLiteral("查找"), [this] { ShowSearchDialog(false); });
    action(QStringLiteral("查找下一个"), [this] { SearchAgain(false, false); });
    action(QStringLiteral("查找上一个"), [this] { SearchAgain(false, true); });
    action(QStringLiteral("替换"), [this] { ShowSearchDialog(true); });
    // The margin's width is itself the on/off state: above 0 it shrinks to nothing, otherwise it
    // gets five digits again. Ctrl+F7 does the same.
    action(QStringLiteral("行号"), [this] { Editor->setMarginWidth(0, Editor->marginWidth(0) > 0 ? QString() : QStringLiteral("00000")); });
    action(QStringLiteral("改变显示风格"), [this] { ToggleDisplayStyle(); });
    action(QStringLiteral("复制事件"), [this] { CopyEvents(); });
    action(QStringLiteral("粘贴事件"), [this] { PasteEvents(); });
    action(QStringLiteral("重命名"), [this] { RenameEvent(); });
    QAction *add = action(QStringLiteral("新增事件"), [this] { addNamedEvent(QStringLiteral("请输入事件名称"), QString(), false); });
    add->setMenu(PopupMenu3);
    // The tool bar makes the button for an action, so it has to be looked up. MenuButtonPopup
    // splits it: the main part runs the command and the arrow opens the menu.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(add)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    action(QStringLiteral("编译"), [this] { CompileEvent(); });
    QAction *show = action(QStringLiteral("显示窗体"), [this] { ShowFormInDesignMode(false); });
    auto *showMenu = new QMenu(this);
    showMenu->addAction(QStringLiteral("运行窗体事件"), this,
                        [this] { qiv::ui::guarded(this, [&] { ShowFormInDesignMode(true); }); });
    show->setMenu(showMenu);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(show)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    action(QStringLiteral("帮助代码"), [this] { ShowCodeSamples(); });
    QAction *tips = action(QStringLiteral("操作提示"), [this] {
        qiv::ui::messageBox(this, QStringLiteral("eventEditor.shortcuts"), kShortcuts, kCaption);
    });
    tips->setToolTip(QStringLiteral("操作提示"));

    ComboBox1 = new QComboBox(pickers);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setPlaceholderText(QStringLiteral("选择控件"));
    ComboBox1->setMinimumContentsLength(10);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox2 = new QComboBox(pickers);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setPlaceholderText(QStringLiteral("选择事件"));
    ComboBox2->setMinimumContentsLength(10);
    ComboBox2->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pickers->addWidget(ComboBox1);
    pickers->addWidget(ComboBox2);
    // activated is sent for a choice by the user, not for changes made in code, so filling or
    // resetting the boxes adds no event.
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) { qiv::ui::guarded(this, [&] { controlChosen(i); }); });
    connect(ComboBox2, &QComboBox::activated, this, [this](int i) { qiv::ui::guarded(this, [&] { controlEventChosen(i); }); });
}

// Binds the window to one cell. The order counts: the list is loaded from the new model, so the
// model comes before LoadEventList. The requested event is only noted here; FormShow selects it at
// the first show.
void TEventDesignForm::Prepare(TCustomDBCell *ACell, TFieldPropList *AFieldProps, TSeSkinEngine *ASkinEngine,
                               const QString &AEventName)
{
    m_cell = ACell;
    m_fields = AFieldProps;
    m_requestedEvent = AEventName;
    // The form running at this moment, or null. The control picker and the control list read from
    // it, whereas formRunning asks the cell anew.
    m_runningForm = ACell ? ACell->CURRENTFORM() : nullptr;
    m_model = std::make_unique<EventEditorModel>(ACell, AFieldProps);
    m_lookup = std::make_unique<ScriptSymbolLookup>(ACell);
    SetSkinEngine(ASkinEngine);
    LoadEventList();
}

void TEventDesignForm::SetSkinEngine(TSeSkinEngine *ASkinEngine)
{
    // Skins draw nothing here; the engine is kept for the dialogs the editor opens.
    m_skinEngine = ASkinEngine;
}

// Asked of the cell at each call because a form may start or end while the editor is open;
// CompileEvent even starts one itself for a moment.
bool TEventDesignForm::formRunning() const
{
    return m_cell && m_cell->CURRENTFORM();
}

void TEventDesignForm::LoadEventList()
{
    m_model->load();
    refreshList();
    showModelText();
}

// An index outside the list returns early, since item() is null for it. Callers can therefore pass
// m_model->current() even when it is -1.
void TEventDesignForm::refreshItem(int index)
{
    QListWidgetItem *item = EventList->item(index);
    if (!item || index >= m_model->count())
        return;
    item->setText(m_model->caption(index));
    item->setIcon(markIcon(m_model->marked(index), EventList->fontMetrics().height()));
}

void TEventDesignForm::refreshList()
{
    // clear() and setCurrentRow would otherwise send currentRowChanged, and EventListClick would
    // make the model select another event in the middle of the rebuild.
    const QSignalBlocker quiet(EventList);
    EventList->clear();
    for (int i = 0; i < m_model->count(); ++i) {
        // The item appends itself to the list on construction, so it already stands at row i when
        // refreshItem looks it up. List rows and model indexes stay equal this way.
        auto *item = new QListWidgetItem(EventList);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        refreshItem(i);
    }
    const int current = m_model->current();
    EventList->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
    if (current < 0)
        EventList->clearSelection();
}

void TEventDesignForm::showModelText()
{
    {
        // The flag silences editorTextChanged and editorModified for the load and falls back at
        // the end of the block, even when an exception leaves it.
        const QScopedValueRollback loading(m_loadingText, true);
        Editor->setText(m_model->text());
        Editor->setModified(false);
    }
    // Runs after the new text is in place, because breakpoints are checked against the number of
    // lines the editor then has.
    refreshBreakPointMarks();
    const int current = m_model->current();
    setWindowTitle(current >= 0 ? kCaption + QStringLiteral("   ") + m_model->caption(current) : kCaption);
    Memo1->clear();
    updateStatus();
}

void TEventDesignForm::refreshBreakPointMarks()
{
    Editor->markerDeleteAll(kBreakLineMarker);
    Editor->markerDeleteAll(kBreakSignMarker);
    QList<int> marked;
    for (const QString &line : m_model->breakPoints()) {
        bool ok = false;
        const int number = line.toInt(&ok);
        if (ok && number >= 1 && number <= Editor->lines()) {
            Editor->markerAdd(number - 1, kBreakLineMarker);
            Editor->markerAdd(number - 1, kBreakSignMarker);
            marked << number - 1;
        }
    }
    m_markedText->show(marked);
}

// Takes each edit into the model at once, so the model is up to date when another event is
// selected or the window closes. Loads by showModelText are left out.
void TEventDesignForm::editorTextChanged()
{
    if (m_loadingText)
        return;
    m_model->setText(Editor->text());
    // Text typed at the end of a breakpoint's line is white as the rest of it.
    if (!m_model->breakPoints().isEmpty())
        refreshBreakPointMarks();
    StatusPanels[1]->setText(m_model->modified() ? QStringLiteral("Modified") : QString());
}

// linesAdded is positive when lines come in and negative when they go: Enter gives 1, joining two
// lines gives -1. An edit within one line gives 0 and needs nothing here.
void TEventDesignForm::editorModified(int modificationType, int linesAdded)
{
    if (m_loadingText || linesAdded == 0)
        return;
    if (modificationType & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) {
        if (!m_model->breakPoints().isEmpty()) {
            // The call says neither where lines changed nor how many; what becomes of the
            // breakpoints is the model's decision, and the marks are then redrawn from it.
            m_model->linesInsertedOrDeleted();
            // After the editor has finished the change it is telling of.
            QTimer::singleShot(0, this, [this] { refreshBreakPointMarks(); });
        }
    }
}

void TEventDesignForm::updateStatus()
{
    int line = 0, index = 0;
    Editor->getCursorPosition(&line, &index);
    // The editor counts lines and columns from 0 and the panel from 1, so a caret at the very
    // start reads 1 and 1.
    StatusPanels[0]->setText(QString::asprintf("%6d:%3d", line + 1, index + 1));
    StatusPanels[1]->setText(m_model->modified() ? QStringLiteral("Modified") : QString());
    StatusPanels[2]->setText(Editor->isReadOnly() ? QStringLiteral("ReadOnly")
                                                  : (Editor->overwriteMode() ? QStringLiteral("Overwrite") : QStringLiteral("Insert")));
}

// Runs the start-up work at the first show only. Hiding the window and showing it again keeps the
// chosen style and the current event.
void TEventDesignForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    qiv::ui::guarded(this, [&] { FormShow(); });
}

void TEventDesignForm::FormShow()
{
    // Starting from Default, the toggle on the next line ends in Classic, so Classic is the look a
    // new window opens with. It also applies the colours for the first time.
    m_style = DisplayStyle::Default;
    ToggleDisplayStyle();
    if (!m_requestedEvent.isEmpty()) {
        SelectEventByName(m_requestedEvent);
        return;
    }
    fillControlPicker();
}

// Shows the event of that name. The model may add it on the way, and a changed count is how that
// is noticed: going from 3 to 4 events rebuilds the list, while an unchanged count only moves the
// selection.
void TEventDesignForm::SelectEventByName(const QString &AName)
{
    const int before = m_model->count();
    const int at = m_model->showEvent(AName);
    if (m_model->count() != before) {
        refreshList();
    } else {
        refreshItem(m_model->current());
        const QSignalBlocker quiet(EventList);
        EventList->setCurrentRow(at, QItemSelectionModel::ClearAndSelect);
    }
    EventList->scrollToItem(EventList->item(at));
    showModelText();
}

// The index of the event being left is read before the model moves on, so that its caption and
// mark can be redrawn afterwards.
void TEventDesignForm::AddEvent(const QString &AName)
{
    const int left = m_model->current();
    SelectEventByName(AName);
    if (left >= 0)
        refreshItem(left);
}

// Follows the list's current row. If the model is already there nothing is reloaded, which keeps
// the caret and undo history of the shown script.
void TEventDesignForm::EventListClick()
{
    const int row = EventList->currentRow();
    if (row == m_model->current())
        return;
    const int left = m_model->current();
    m_model->select(row);
    if (left >= 0)
        refreshItem(left);
    showModelText();
}

void TEventDesignForm::closeEvent(QCloseEvent *event)
{
    qiv::ui::guarded(this, [&] { FormClose(); });
    QWidget::closeEvent(event);
}

void TEventDesignForm::FormClose()
{
    if (m_closed)
        return;
    // Set before the work: closeEvent and the destructor both come here, and whichever is second
    // must find nothing left to do.
    m_closed = true;
    hideCallHint();
    SynCom->hide();
    m_model->close();
}

// Works on the caret's line, which is why the gutter handler moves the caret first. The model
// counts lines from 1, hence line + 1. After a refusal the marks are simply redrawn as they were.
void TEventDesignForm::ToggleBreakPoint()
{
    int line = 0, index = 0;
    Editor->getCursorPosition(&line, &index);
    if (m_model->current() < 0)
        return;
    if (m_model->toggleBreakPoint(line + 1) == EventEditorModel::Toggle::Refused)
        qiv::ui::messageBox(this, QStringLiteral("eventEditor.tooManyBreakPoints"), kTooManyBreakPoints, kCaption);
    refreshBreakPointMarks();
    updateStatus();
}

// Compiles the text as it stands in Editor, lists the compiler's messages in Memo1 and moves the
// caret to the first error that has a position. Nothing is compiled without a cell.
void TEventDesignForm::CompileEvent()
{
    if (!m_cell)
        return;
    // A script sees the objects of its cell's running form. Without one (event-edit mode) the form
    // runs unseen for the compile, so a script gets the same verdict whether its form is open or not.
    QPointer<QWidget> unseen;
    if (!formRunning())
        unseen = runFormUnseen();
    // Declared after unseen, so it runs before that pointer goes out of scope, on each way out
    // including an exception. When the form was already running unseen is null and the call does
    // nothing.
    const auto release = qScopeGuard([&] { releaseUnseenForm(unseen); });
    // Asked again because running the form executes other code, after which the cell may be gone.
    if (!m_cell)
        return;
    Memo1->clear();
    TIFPS3DebugCompExec &engine = m_cell->IFPS3COMPEXEC();
    // The whole script goes in as a single list entry with its line breaks inside.
    engine.Script = QStringList{Editor->text()};
    const bool ok = engine.Compile();
    QStringList lines{ok ? QStringLiteral("成功编译") : QStringLiteral("编译失败！")};
    int errorRow = -1, errorCol = 0;
    for (int i = 0; i < engine.CompilerMessageCount(); ++i) {
        const auto &message = engine.CompilerMessage(i);
        lines << QStringLiteral("Compiler: ") + engine.CompilerErrorToStr(i);
        if (errorRow < 0 && message.kind == qiv::pascal::CompileMessage::Error && message.row > 0) {
            errorRow = message.row;
            errorCol = message.col;
        }
    }
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    if (errorRow > 0) {
        Editor->setCursorPosition(errorRow - 1, std::max(0, errorCol - 1));
        Editor->ensureLineVisible(errorRow - 1);
    }
}

// Runs the cell's form without showing it and returns it, or null when that fails. A returned form
// must go to releaseUnseenForm, otherwise the cell would go on counting it as running.
QWidget *TEventDesignForm::runFormUnseen()
{
    // As an embedded form runs (prepared, not shown modally), with the cell's scripts quiet.
    const QScopedValueRollback quiet(appRuntime().EventEditMode, true);
    QPointer<QWidget> form = m_cell->RunForm(kDesignCaption, m_skinEngine, false);
    // Accepts the form only if it and the cell are still there and the cell names it as its
    // current form, since the compile looks at that one.
    if (!form || !m_cell || m_cell->CURRENTFORM() != form)
        return nullptr;
    // Shown off screen: the designed controls are laid out when a form is shown.
    form->setAttribute(Qt::WA_DontShowOnScreen);
    form->show();
    return form;
}

void TEventDesignForm::releaseUnseenForm(QPointer<QWidget> &form)
{
    if (!form)
        return;
    const QScopedValueRollback quiet(appRuntime().EventEditMode, true);
    // close() may already destroy the window. The guarded pointer is then null, and deleting null
    // does nothing.
    form->close();
    // Not on the call stack: gone at once, so the cell's form no longer counts as running.
    delete form.data();
}

// Without a selection the whole script is taken, so a cut then empties the editor. The clipboard
// gets the text either way.
void TEventDesignForm::copyText(bool cut)
{
    if (!Editor->hasSelectedText())
        Editor->selectAll();
    if (cut)
        Editor->cut();
    else
        Editor->copy();
}

void TEventDesignForm::CopyEvents()
{
    // Several rows may be selected at once. A row number serves directly as the model's index,
    // because refreshList adds one item per event in order.
    QList<int> rows;
    for (QListWidgetItem *item : EventList->selectedItems())
        rows << EventList->row(item);
    m_model->copyEvents(rows);
    refreshItem(m_model->current());
    EventList->clearSelection();
}

void TEventDesignForm::PasteEvents()
{
    // Pasting can add events, so the list is rebuilt as a whole and the text of the current event
    // is loaded anew.
    m_model->paste();
    refreshList();
    showModelText();
}

void TEventDesignForm::RenameEvent()
{
    QListWidgetItem *item = EventList->currentItem();
    if (!item || !item->isSelected())
        return;
    // The triggers stay on from here: after the first rename a double click or the platform's edit
    // key also opens the in-place editor. The typed name comes back through the closeEditor
    // handler in the constructor.
    EventList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    EventList->editItem(item);
}

// No value means the prompt was cancelled, which differs from an empty answer. An answer " Edit1 "
// with the suffix ".OnChange" becomes "Edit1.OnChange"; an answer of blanks counts as empty and
// goes on only where emptyAllowed is set.
void TEventDesignForm::addNamedEvent(const QString &prompt, const QString &suffix, bool emptyAllowed)
{
    const std::optional<QString> answer =
        qiv::ui::inputBox(this, QStringLiteral("eventEditor.eventName"), QString(), prompt, QString());
    if (!answer)
        return;
    const QString name = answer->trimmed();
    if (name.isEmpty() && !emptyAllowed)
        return;
    AddEvent(name + suffix);
}

// Offers the fields the model reports as having no event with this separator yet. A chosen field
// Price with the first suffix becomes "Price@字段值改变"; an empty choice adds nothing.
void TEventDesignForm::addFieldEvent(QChar separator, const QString &suffix)
{
    if (!m_cell)
        return;
    QStringList fields;
    ListTableFields(m_cell->GetDatabaseName(), m_cell->GetDataSetName(), fields);
    const QStringList free = m_model->fieldsWithoutEvent(fields, separator);
    QString chosen;
    SelectItemFromList(free, m_skinEngine, QStringLiteral("选择字段"), chosen);
    if (!chosen.isEmpty())
        AddEvent(chosen + suffix);
}

void TEventDesignForm::fillControlPicker()
{
    ComboBox1->clear();
    ComboBox2->clear();
    if (!m_runningForm)
        return;
    // The form's own controls only: the designer's inspector and palette are windows of their own
    // that the form merely owns, and so are its menus and pick lists; a tab bar's scroll buttons
    // are parts of the bar.
    const QWidget *formWindow = m_runningForm->window();
    for (QWidget *control : m_runningForm->findChildren<QWidget *>()) {
        // An event is tied to its control by name, so controls without one are useless here. Names
        // beginning with "qt_" belong to Qt's own inner widgets.
        if (control->window() == formWindow && !control->objectName().isEmpty()
            && !control->objectName().startsWith(QLatin1String("qt_"))
            && !qobject_cast<QTabBar *>(control->parentWidget()))
            ComboBox1->addItem(control->objectName(), QVariant::fromValue<QObject *>(control));
    }
    // A combo box makes its first added item current. Setting -1 brings back the placeholder, so
    // the user has to choose a control.
    ComboBox1->setCurrentIndex(-1);
}

void TEventDesignForm::controlChosen(int index)
{
    ComboBox2->clear();
    // Found again by name: the form may have gone since the list was filled.
    const QObject *control =
        index < 0 || !m_runningForm ? nullptr : m_runningForm->findChild<QObject *>(ComboBox1->itemText(index));
    if (!control)
        return;
    // The control's published events, as the inspector's events page lists them.
    ComboBox2->addItems(qiv::designer::inspectorEventHost().eventNames(control));
    ComboBox2->setCurrentIndex(-1);
}

void TEventDesignForm::controlEventChosen(int index)
{
    if (index < 0 || ComboBox1->currentIndex() < 0)
        return;
    // Control Button1 and event OnClick give "Button1.OnClick", the same form the add menu
    // produces.
    AddEvent(ComboBox1->currentText() + QLatin1Char('.') + ComboBox2->itemText(index));
}

void TEventDesignForm::ToggleDisplayStyle()
{
    m_style = m_style == DisplayStyle::Default ? DisplayStyle::Classic : DisplayStyle::Default;
    applyDisplayStyle();
}

// Colours lexer, selection, caret and margins for the style in m_style. Since both branches run on
// the same lexer, each has to overwrite what the other left behind.
void TEventDesignForm::applyDisplayStyle()
{
    const bool classic = m_style == DisplayStyle::Classic;
    const QColor navy(0, 0, 128);
    const QColor paper = classic ? navy : QColor(Qt::white);
    m_lexer->setDefaultPaper(paper);
    m_lexer->setPaper(paper, -1);
    if (classic) {
        // Style -1 addresses all styles of the lexer, so this line must come before the single
        // ones; placed after them it would turn comments and keywords yellow too.
        m_lexer->setColor(Qt::yellow, -1);
        for (int style : {QsciLexerPascal::Comment, QsciLexerPascal::CommentLine, QsciLexerPascal::CommentParenthesis,
                          QsciLexerPascal::PreProcessor, QsciLexerPascal::PreProcessorParenthesis})
            m_lexer->setColor(QColor(Qt::lightGray), style);
        m_lexer->setColor(Qt::white, QsciLexerPascal::Keyword);
        m_lexer->setColor(Qt::white, QsciLexerPascal::Asm);
        Editor->setSelectionBackgroundColor(QColor(Qt::lightGray));
        Editor->setSelectionForegroundColor(palette().color(QPalette::Highlight));
        Editor->setCaretForegroundColor(Qt::white);
    } else {
        m_lexer->setColor(Qt::black, -1);
        for (int style : {QsciLexerPascal::Comment, QsciLexerPascal::CommentLine, QsciLexerPascal::CommentParenthesis})
            m_lexer->setColor(navy, style);
        // Keywords, strings and numbers return to the lexer's own colours after the line that made
        // everything black, which also wipes out Classic's yellow and white.
        m_lexer->setColor(m_lexer->defaultColor(QsciLexerPascal::Keyword), QsciLexerPascal::Keyword);
        m_lexer->setColor(m_lexer->defaultColor(QsciLexerPascal::SingleQuotedString), QsciLexerPascal::SingleQuotedString);
        m_lexer->setColor(m_lexer->defaultColor(QsciLexerPascal::Number), QsciLexerPascal::Number);
        Editor->setSelectionBackgroundColor(palette().color(QPalette::Highlight));
        Editor->setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
        Editor->setCaretForegroundColor(Qt::black);
    }
    Editor->setMarginsBackgroundColor(palette().color(QPalette::Window));
}

void TEventDesignForm::ShowFormInDesignMode(bool scriptsActive)
{
    if (!m_cell)
        return;
    // In ordinary use a form that already runs is not started a second time. In event-edit mode
    // this check does not apply.
    if (!appRuntime().EventEditMode && formRunning())
        return;
    const bool quiet = !scriptsActive;
    {
        // EventEditMode keeps the cell's scripts quiet while the form is up. The former mode
        // returns at the end of the block, so the reload below already runs under it.
        const QScopedValueRollback mode(appRuntime().EventEditMode, quiet);
        m_cell->RunForm(kDesignCaption, m_skinEngine, true);
    }
    // The cell may have gone while the form was open. If it is still there, the model steps off
    // its current event before the list is loaded afresh.
    if (m_cell) {
        m_model->select(-1);
        LoadEventList();
    }
}

void TEventDesignForm::ShowCodeSamples()
{
    TfmEventsDemo browser(this);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // The dialog is not run at all if the samples cannot be opened; in that case and after a
    // cancel the script stays untouched.
    if (!browser.OpenSamples(appDatabases().SysDatabaseName) || browser.exec() != QDialog::Accepted)
        return;
    // Takes the place of the selection. With nothing selected Scintilla inserts the text at the
    // caret instead.
    Editor->replaceSelectedText(browser.ChosenText());
}

// ---- find and replace ----

void TEventDesignForm::ShowSearchDialog(bool AReplace)
{
    StatusPanels[3]->clear();
    qiv::scripting::SearchSettings &s = qiv::scripting::searchSettings();
    // The replace dialog is handled as a search dialog, so one path fills and reads the shared
    // choices.
    std::unique_ptr<TTextSearchDialog> dialog(AReplace ? new TTextReplaceDialog(this) : new TTextSearchDialog(this));
    dialog->SetSearchBackwards(s.backwards);
    dialog->SetSearchCaseSensitive(s.caseSensitive);
    dialog->SetSearchFromCursor(s.fromCaret);
    dialog->SetSearchInSelectionOnly(s.selectionOnly);
    dialog->SetSearchTextHistory(s.searchTextHistory);
    dialog->SetSearchText(s.searchText);
    // Null for a plain search; the replace texts are then neither shown nor written back, and
    // those of the last replace survive.
    auto *replace = qobject_cast<TTextReplaceDialog *>(dialog.get());
    if (replace) {
        replace->SetReplaceTextHistory(s.replaceTextHistory);
        replace->SetReplaceText(s.replaceText);
    }
    dialog->SetSearchWholeWords(s.wholeWords);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog->exec() != QDialog::Accepted)
        return;
    // Reached only after the dialog was accepted, so a cancel leaves the shared settings of all
    // event editors as they were.
    s.backwards = dialog->SearchBackwards();
    s.caseSensitive = dialog->SearchCaseSensitive();
    s.fromCaret = dialog->SearchFromCursor();
    s.selectionOnly = dialog->SearchInSelectionOnly();
    s.wholeWords = dialog->SearchWholeWords();
    s.searchText = dialog->SearchText();
    s.searchTextHistory = dialog->SearchTextHistory();
    if (replace) {
        s.replaceText = replace->ReplaceText();
        s.replaceTextHistory = replace->ReplaceTextHistory();
    }
    // The first search covers the whole scope unless the user asked to start at the caret. Once it
    // has run the flag is set, so "find next" continues from the hit instead of finding the first
    // one again.
    m_continueFromCaret = s.fromCaret;
    if (!s.searchText.isEmpty()) {
        SearchAgain(AReplace, s.backwards);
        m_continueFromCaret = true;
    }
}

// Searches with the shared settings and needs no dialog. Direction and replacing come from the
// arguments, so "find previous" does not change the stored direction.
void TEventDesignForm::SearchAgain(bool AReplace, bool ABackwards)
{
    StatusPanels[3]->clear();
    const qiv::scripting::SearchSettings &s = qiv::scripting::searchSettings();
    qiv::scripting::SearchOptions options;
    options.replace = AReplace;
    options.backwards = ABackwards;
    options.caseSensitive = s.caseSensitive;
    options.wholeWord = s.wholeWords;
    options.selectedOnly = s.selectionOnly;
    options.entireScope = !m_continueFromCaret;
    // Called by the replace run for a hit that needs an answer. The dialog is built at the first
    // hit and found again through current() at later ones, so it is one window for the whole run.
    auto confirm = [this](const QString &found, const QString &, int line, int column) {
        TConfirmReplaceDialog *dialog = TConfirmReplaceDialog::current();
        if (!dialog)
            dialog = new TConfirmReplaceDialog(this);
        // Line and index first become a Scintilla position, since the pixel queries below take
        // positions. They yield viewport pixels, which are then mapped to the screen as
        // PrepareShow expects.
        const int position = int(Editor->positionFromLineIndex(line, column));
        const int x = int(Editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(position)));
        const int y = int(Editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(position)));
        const int lineHeight = int(Editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, (unsigned long)line));
        const QPoint hit = Editor->viewport()->mapToGlobal(QPoint(x, y));
        const QRect area(window()->mapToGlobal(QPoint(0, 0)), window()->size());
        dialog->PrepareShow(area, hit.x(), hit.y(), hit.y() + lineHeight);
        return dialog->ask(found);
    };
    const int hits = qiv::scripting::searchReplace(*Editor, options, s.searchText, s.replaceText, confirm);
    if (hits == 0) {
        QApplication::beep();
        StatusPanels[3]->setText(kNotFound);
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        Editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        // getSelection gives -1 when nothing is selected. A selection left from the last hit is
        // collapsed at the end that lies in the search direction: its start going backwards, its
        // end going forwards.
        if (lineFrom >= 0) {
            if (ABackwards)
                Editor->setCursorPosition(lineFrom, indexFrom);
            else
                Editor->setCursorPosition(lineTo, indexTo);
        }
    }
    // Ends the dialog with the run. If no question was asked current() is null, and deleting null
    // has no effect.
    delete TConfirmReplaceDialog::current();
}

// ---- keys, pick lists, completion and call hints ----

QRect TEventDesignForm::caretRect() const
{
    // The rectangle is in viewport pixels, one pixel wide and one text line high. Callers must map
    // it through Editor->viewport() before placing a window.
    const long position = Editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = Editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)position);
    const int x = int(Editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(Editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    const int height = int(Editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, (unsigned long)line));
    return {x, y, 1, height};
}

// Returning true keeps the key from the editor. If a handler does not get to set handled, the key
// is passed on as usual. Losing focus hides the completion list, except while the mouse is over
// it: the click that takes the focus may be the one that chooses an entry.
bool TEventDesignForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Editor)
        return QWidget::eventFilter(watched, event);
    bool handled = false;
    if (event->type() == QEvent::KeyPress)
        qiv::ui::guarded(this, [&] { handled = editorKeyPress(static_cast<QKeyEvent *>(event)); });
    else if (event->type() == QEvent::KeyRelease)
        qiv::ui::guarded(this, [&] { handled = editorKeyRelease(static_cast<QKeyEvent *>(event)); });
    else if (event->type() == QEvent::FocusOut && SynCom->isVisible() && !SynCom->underMouse())
        SynCom->hide();
    return handled || QWidget::eventFilter(watched, event);
}

// Returns true for keys used up here. An open completion list gets the key before the shortcuts
// do, so Enter, Esc and the arrows work in it. Keys that type something return false and reach the
// text afterwards.
bool TEventDesignForm::editorKeyPress(QKeyEvent *event)
{
    // Any other key in between disarms an F key pressed with Ctrl.
    if (!event->isAutoRepeat() && !modifierAlone(event->key()))
        m_armedKey = 0;
    if (SynCom->isVisible() && completionKey(event))
        return true;
    // Typing on after the "." (or moving away) before the list came calls it off.
    if (!modifierAlone(event->key()))
        SynComTimer->stop();
    // Other modifier bits, such as the one for the keypad, are masked out. The comparison below is
    // exact, so Ctrl+Shift+F is not taken for Ctrl+F.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_F: showPickList(Tips, FieldKind, false); return true;
        case Qt::Key_T: showPickList(Tips, ClassKind, false); return true;
        case Qt::Key_P:
            if (!formRunning()) {
                qiv::ui::messageBox(this, QStringLiteral("eventEditor.formNotRunning"), kOnlyWhileRunning, kCaption);
                return true;
            }
            showPickList(Tips, ControlKind, true);
            return true;
        // This list and the control list ask for a refresh at each opening, since their contents
        // follow the script's text and the running form.
        case Qt::Key_O: showPickList(IniFunction, ClassKind, true); return true;
        case Qt::Key_N: showIdMenu(PopupMenuName); return true;
        case Qt::Key_E: showIdMenu(excel); return true;
        default: break;
        }
        if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12) {
            // Acted on when the key is released, whether Ctrl is still held then or was let go first.
            if (!event->isAutoRepeat())
                m_armedKey = event->key();
            // Ctrl with F1 to F12 is kept from the editor as a whole, also for keys such as F8
            // that have no action on release.
            return true;
        }
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape && CallHint->isVisible()) {
        hideCallHint();
        return true;
    }
    const QString typed = event->text();
    // The character is not in the text yet, so ShowCallHint sees the routine's name ending right
    // at the caret. If a hint is already open, either bracket just closes it. The key is typed in
    // both cases.
    if (typed == QLatin1String("(") || typed == QLatin1String(")")) {
        if (CallHint->isVisible())
            hideCallHint();
        else if (typed == QLatin1String("("))
            ShowCallHint();
        return false;
    }
    if (typed == QLatin1String(".")) {
        SynCom->hide();
        // Starting a running timer begins its second anew. By the time it fires the "." is in the
        // text, which ShowMemberCompletion relies on.
        SynComTimer->start();
        return false;
    }
    return false;
}

// Acts only on the key armed by editorKeyPress. With Ctrl down, F9 down, Ctrl up, F9 up the script
// is still compiled, as the modifiers are not looked at again.
bool TEventDesignForm::editorKeyRelease(QKeyEvent *event)
{
    if (event->isAutoRepeat() || event->key() != m_armedKey)
        return false;
    // Cleared before acting, because several of these actions open a dialog with an event loop of
    // its own.
    m_armedKey = 0;
    switch (event->key()) {
    case Qt::Key_F1: ShowCodeSamples(); return true;
    case Qt::Key_F2: ShowSearchDialog(false); return true;
    case Qt::Key_F3: SearchAgain(false, false); return true;
    case Qt::Key_F4: SearchAgain(false, true); return true;
    case Qt::Key_F5: ShowSearchDialog(true); return true;
    case Qt::Key_F6: ToggleDisplayStyle(); return true;
    case Qt::Key_F7: Editor->setMarginWidth(0, Editor->marginWidth(0) > 0 ? QString() : QStringLiteral("00000")); return true;
    case Qt::Key_F9: CompileEvent(); return true;
    case Qt::Key_F12:
        if (appRuntime().EventEditMode)
            ShowFormInDesignMode(false);
        return true;
    default: return false;
    }
}

void TEventDesignForm::showPickList(TPopupListbox *list, int kind, bool refresh)
{
    list->Popup(Editor, Editor, refresh, kind);
}

// Fills both id menus once, at construction: PopupMenuName from the tree of cells, excel from the
// flat list of templates. With no platform database name both stay empty, and showIdMenu then
// opens nothing.
void TEventDesignForm::fillIdMenus()
{
    if (appDatabases().SysDatabaseName.isEmpty())
        return;
    // The lists only help typing ids: a platform database without these tables leaves them
    // empty, and the editor works on.
    try {
        qiv::core::NodeRepository nodes(appDatabases().SysDatabaseName, appDatabases().SysDatabaseName + QStringLiteral("_Cells"));
        const QList<qiv::core::NodeRow> rows = nodes.allRows();
        QMultiHash<int, int> childrenOf; // parent id -> row indexes, in the tree's sibling order
        // QMultiHash::values returns the last inserted value first, so rows go in backwards. With
        // siblings in rows 4 and 7, 7 is inserted before 4 and values() yields 4, 7.
        for (int i = rows.size() - 1; i >= 0; --i)
            childrenOf.insert(rows[i].parentId, i);
        struct Pending
        {
            int row;
            int level;
        };
        // An explicit stack walks the tree depth first, so a node's children follow directly below
        // it in the menu. pushChildren pushes them in reverse: of rows 4 and 7 it pushes 7 first,
        // and 4 is popped first.
        std::vector<Pending> stack;
        const auto pushChildren = [&](int parentId, int level) {
            // values() gives the last inserted first: here the first row, the first sibling.
            const QList<int> kids = childrenOf.values(parentId);
            for (int k = int(kids.size()) - 1; k >= 0; --k)
                stack.push_back({kids[k], level});
        };
        // Top-level nodes are those whose parent id is 0.
        pushChildren(0, 0);
        QSet<int> seen; // a ring of parents in the table must not make the walk endless
        while (!stack.empty()) {
            const Pending p = stack.back();
            stack.pop_back();
            const qiv::core::NodeRow &row = rows[p.row];
            if (seen.contains(row.id))
                continue;
            seen.insert(row.id);
            // A node without a display text gets no entry, yet its children are still listed. The
            // indent shows the depth: 3 blanks at level 0, 9 at level 2.
            if (!row.display.isEmpty())
                PopupMenuName->addAction(QString((p.level + 1) * 3, QLatin1Char(' ')) + row.display)->setData(row.id);
            pushChildren(row.id, p.level + 1);
        }
    } catch (const std::exception &) {
        // Entries added before the failure are dropped, so no partial tree is offered.
        PopupMenuName->clear();
    }
    // A separate try, so that a failure with one table leaves the other menu usable.
    try {
        qiv::core::NodeRepository templates(appDatabases().SysDatabaseName, appDatabases().SysDatabaseName + QStringLiteral("_ExcelTemp"));
        for (const qiv::core::NodeRow &row : templates.allRows())
            excel->addAction(row.display)->setData(row.id);
    } catch (const std::exception &) {
        excel->clear();
    }
}

void TEventDesignForm::showIdMenu(QMenu *menu)
{
    if (menu->isEmpty())
        return;
    const QRect caret = caretRect();
    menu->popup(Editor->viewport()->mapToGlobal(caret.bottomLeft()));
}

// Fills Tips at its request; without a cell the list stays empty. m_lookup needs no check of its
// own, because Prepare creates it along with setting the cell.
void TEventDesignForm::pickItems(int kind, QStringList &items)
{
    items.clear();
    if (!m_cell)
        return;
    switch (kind) {
    case FieldKind:
        // A query cell lists the names from its field properties; other cells have the fields read
        // from their table.
        if (qobject_cast<TQueryTableCell *>(m_cell.data())) {
            if (m_fields)
                for (int i = 0; i < m_fields->Count(); ++i)
                    items << m_fields->GetProp(i)->NAME();
        } else {
            ListTableFields(m_cell->GetDatabaseName(), m_cell->GetDataSetName(), items);
        }
        break;
    case ClassKind:
        items = m_lookup->ClassNames();
        break;
    case ControlKind:
        // Takes named objects of any class, unlike the combo box, which lists widgets of the
        // form's own window only.
        if (m_runningForm)
            for (QObject *child : m_runningForm->findChildren<QObject *>())
                if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
                    items << child->objectName();
        break;
    default: break;
    }
}

// Puts picked text at the caret in place of a selection. insertAt leaves the caret where it was,
// so the caret is moved behind the new text by hand.
void TEventDesignForm::InsertPickedText(const QString &AText)
{
    if (Editor->hasSelectedText())
        Editor->removeSelectedText();
    int line = 0, index = 0;
    Editor->getCursorPosition(&line, &index);
    QString lineText = Editor->text(line);
    // text(line) includes the line ending, which would make the line look longer than it is in the
    // comparison below.
    while (lineText.endsWith(QLatin1Char('\n')) || lineText.endsWith(QLatin1Char('\r')))
        lineText.chop(1);
    // A caret beyond the end of the line is reached by padding with blanks: line length 2 and
    // caret index 5 insert 3 blanks at index 2.
    if (index > lineText.size())
        Editor->insertAt(QString(index - int(lineText.size()), QLatin1Char(' ')), line, int(lineText.size()));
    Editor->insertAt(AText, line, index);
    Editor->setCursorPosition(line, index + int(AText.size()));
}

void TEventDesignForm::ShowMemberCompletion()
{
    SynCom->hide();
    int line = 0, caret = 0;
    Editor->getCursorPosition(&line, &caret);
    // The path is the text before the "." the caret stands after; elsewhere there is none.
    if (caret < 1 || Editor->text(line).mid(caret - 1, 1) != QLatin1String("."))
        return;
    const int index = caret - 1;
    const QStringList parts = ScriptSymbolLookup::GetPathBeforeCaret(Editor->text(line), index);
    if (!formRunning())
        return;
    // "end." closes a program and is no path to an object.
    if (parts.size() == 1 && parts.first().compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
        return;
    QString title = kNoMembers;
    QStringList shown, names;
    // Column where the path starts. For "  Form1.Edit1." the caret is 14 and the dot has index 13;
    // the parts Form1 and Edit1 join to 11 characters, so the path starts at 2.
    const int from = index - int(parts.join(QLatin1Char('.')).size());
    for (const QString &text : lookupTexts(line, from)) {
        if (m_lookup->ListPathMembers(text, parts)) {
            shown = m_lookup->shown;
            names = m_lookup->names;
            title = m_lookup->typeName + QStringLiteral("的属性、方法、函数");
            break;
        }
        // A variant that compiled but knows no such path settles the matter; the remaining
        // variants would declare the same. Only after a failed compile is the next one tried.
        if (m_lookup->compiled())
            break;
    }
    // Runs even when no members were found: the box then shows the title that says so, with no
    // entries.
    SynCom->setEntries(title, shown, names);
    // Remembers where the word after the "." begins. Filtering and choosing both measure from
    // here, and both give up if the caret has left that line or moved in front of this column.
    m_completionLine = line;
    m_completionColumn = caret;
    if (!Editor->hasFocus() && !Editor->isVisible())
        return;
    const QRect caretBox = caretRect();
    SynCom->showAt(Editor->viewport()->mapToGlobal(caretBox.bottomLeft() + QPoint(0, 2)));
}

// Handles a key while the list is open and returns true if the list has used it up. The editor
// keeps the focus throughout, so movement keys have to be passed to the list from here.
bool TEventDesignForm::completionKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up: SynCom->moveChoice(-1); return true;
    case Qt::Key_Down: SynCom->moveChoice(1); return true;
    case Qt::Key_PageUp: SynCom->moveChoice(-8); return true;
    case Qt::Key_PageDown: SynCom->moveChoice(8); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        chooseCompletion();
        return true;
    case Qt::Key_Escape: SynCom->hide(); return true;
    default: break;
    }
    const QString typed = event->text();
    const bool identifier = !typed.isEmpty() && (typed.at(0).isLetterOrNumber() || typed.at(0) == QLatin1Char('_'));
    if (event->key() == Qt::Key_Backspace || identifier) {
        // The editor takes the key first; the list then follows the word typed since the ".".
        QTimer::singleShot(0, this, [this] {
            int line = 0, index = 0;
            Editor->getCursorPosition(&line, &index);
            if (line != m_completionLine || index < m_completionColumn) {
                SynCom->hide();
                return;
            }
            // The text from the remembered column to the caret is the filter: column 14 and caret
            // 16 after typing "Te" give "Te". Deleting back to column 14 gives an empty filter.
            SynCom->filter(Editor->text(line).mid(m_completionColumn, index - m_completionColumn));
        });
        return false;
    }
    // Any other character ends the word: the list goes, the key is typed.
    if (!typed.isEmpty())
        SynCom->hide();
    return false;
}

// Replaces whatever was typed since the "." with the chosen name. The caret is checked again
// because it can have moved since the list came up.
void TEventDesignForm::chooseCompletion()
{
    const QString name = SynCom->chosenName();
    SynCom->hide();
    if (name.isEmpty() || m_completionLine < 0)
        return;
    int line = 0, index = 0;
    Editor->getCursorPosition(&line, &index);
    if (line != m_completionLine || index < m_completionColumn)
        return;
    Editor->setSelection(line, m_completionColumn, line, index);
    Editor->removeSelectedText();
    Editor->insertAt(name, line, m_completionColumn);
    Editor->setCursorPosition(line, m_completionColumn + int(name.size()));
    // A choice by mouse can have taken the focus away, and typing should go on in the script.
    Editor->setFocus();
}

// Finds the declaration to show for the call being typed, or an empty text if there is none.
QString TEventDesignForm::callHintText() const
{
    int line = 0, index = 0;
    Editor->getCursorPosition(&line, &index);
    QStringList parts = ScriptSymbolLookup::GetCallBeforeCaret(Editor->text(line), index);
    // The first entry is the routine's name, the rest the path of its owner. takeFirst needs a
    // non-empty list, so GetCallBeforeCaret has to return an empty name rather than no entry at
    // all.
    const QString name = parts.takeFirst();
    if (name.isEmpty())
        return QString();
    // Column where the call starts, its owner path included. For "  Edit1.SetFocus" with the caret
    // at 16, "Edit1." takes 6 and the name 8 characters, which leaves 2.
    const int from = index - int((parts.isEmpty() ? QString() : parts.join(QLatin1Char('.')) + QLatin1Char('.')).size())
                     - int(name.size());
    for (const QString &text : lookupTexts(line, from)) {
        QString declaration;
        if (m_lookup->FindCallDeclaration(text, name, parts, declaration))
            return declaration;
        if (m_lookup->compiled())
            break;
    }
    return QString();
}

// Gives the script in three variants, in the order to try them: the caret's line cut off at from,
// the script unchanged, and the caret's line empty. The number of lines stays the same in all of
// them. A line outside the text yields the unchanged script alone.
QStringList TEventDesignForm::lookupTexts(int line, int from) const
{
    const QString text = Editor->text();
    QStringList lines = text.split(QLatin1Char('\n'));
    if (line < 0 || line >= lines.size())
        return {text};
    QStringList cut = lines;
    cut[line] = lines[line].left(std::max(0, from));
    QStringList blank = lines;
    blank[line].clear();
    // A look-up follows a "." or "(" just typed, so the statement at the caret is mostly unfinished:
    // the script without it compiles first time, where the script as it stands would fail only at
    // its end. Both give the same declarations whenever both compile.
    return {cut.join(QLatin1Char('\n')), text, blank.join(QLatin1Char('\n'))};
}

// Shows the hint just under the caret's line, sized to its text with a small margin. Needs a
// running form; without one, or without a declaration, nothing appears.
void TEventDesignForm::ShowCallHint()
{
    if (!formRunning())
        return;
    const QString text = callHintText();
    if (text.isEmpty())
        return;
    CallHint->setText(text);
    const QFontMetrics hint(CallHint->font());
    const int h = fontMetrics().boundingRect(QStringLiteral("国")).height();
    const QRect caret = caretRect();
    const QPoint at = Editor->viewport()->mapToGlobal(QPoint(caret.left(), caret.top() + h + 2));
    CallHint->setGeometry(QRect(at, QSize(hint.horizontalAdvance(text) + 6, std::max(h, hint.height()) + 2)));
    CallHint->show();
}

void TEventDesignForm::hideCallHint()
{
    CallHint->hide();
}

// ---- entries ----

namespace qiv::scripting {

// Creates and prepares an editor without showing it. The caller owns the result. If Prepare
// throws, the unique_ptr destroys the half-prepared window and the caller gets null.
TEventDesignForm *CreateEventDesigner(TCustomDBCell *ACell, TFieldPropList *AFieldProps, TSeSkinEngine *ASkinEngine,
                                      const QString &AEventName)
{
    auto form = std::make_unique<TEventDesignForm>();
    try {
        form->Prepare(ACell, AFieldProps, ASkinEngine, AEventName);
    } catch (const std::exception &) {
        return nullptr;
    }
    return form.release();
}

// Shows the editor and waits until it is closed. The result is false in each case, so it does not
// tell whether the window could be opened.
bool ShowEventDesigner(TCustomDBCell *ACell, TFieldPropList *AFieldProps, TSeSkinEngine *ASkinEngine,
                       const QString &AEventName)
{
    std::unique_ptr<TEventDesignForm> form(CreateEventDesigner(ACell, AFieldProps, ASkinEngine, AEventName));
    if (!form)
        return false;
    QPointer<TEventDesignForm> guard(form.get());
    // Has to be set before show(), as Qt does not apply a new modality to a window already
    // visible.
    form->setWindowModality(Qt::ApplicationModal);
    form->resize(form->fontMetrics().averageCharWidth() * 120, form->fontMetrics().height() * 40);
    QEventLoop loop;
    form->show();
    // Stands in for a modal exec, which a plain QWidget does not have. Between events the loop
    // sleeps, and it ends when the window is hidden or gone.
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    // The editor sets no modal result of its own.
    return false;
}

void installEventDesigner()
{
    // The factory hands out an editor that is sized but not shown, or null when it could not be
    // prepared. The bool argument is ignored here. Showing and deleting the window are left to the
    // caller.
    core::setEventDesignerFactory([](TCustomDBCell &cell, TFieldPropList *fields, TSeSkinEngine *skin, bool,
                                     const QString &eventName) -> QWidget * {
        TEventDesignForm *form = CreateEventDesigner(&cell, fields, skin, eventName);
        if (form)
            form->resize(form->fontMetrics().averageCharWidth() * 120, form->fontMetrics().height() * 40);
        return form;
    });
}

} // namespace qiv::scripting
