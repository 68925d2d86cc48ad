#pragma once

#include "scripting/editor/EventEditorModel.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>

class QComboBox;
class QTimer;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class QsciLexerPascal;
class QsciScintilla;

class TCustomDBCell;
class TFieldPropList;
class TPopupListbox;
class TSeSkinEngine;

namespace qiv::scripting {
class CompletionPopup;
class MarkedLineText;
class ScriptSymbolLookup;
}

// The event editor "编辑事件": the events of one cell in a list, the shown event's script in a
// Pascal editor with up to three breakpoints, compiling, pick lists, member completion after "."
// and call hints after "(", find and replace. Every save writes into the cell's event list at
// once (EventEditorModel); closing the window (or the host's close()) saves the shown event and
// sets the cell's changed mark when anything changed. The cell is not owned and may go first.
// Look-ups compile on an engine of their own, so the cell's loaded programs stay loaded.
class TEventDesignForm : public QWidget
{
    Q_OBJECT

public:
    enum class DisplayStyle { Default, Classic };

    explicit TEventDesignForm(QWidget *parent = nullptr);
    ~TEventDesignForm() override;

    // Takes the cell, its field list (or none) and the event to show first (none when empty), and
    // the cell's form when it runs; then lists the events.
    void Prepare(TCustomDBCell *ACell, TFieldPropList *AFieldProps, TSeSkinEngine *ASkinEngine,
                 const QString &AEventName);
    void SetSkinEngine(TSeSkinEngine *ASkinEngine);
    void LoadEventList();
    // Shows the listed event of that name, or a new item of that name.
    void SelectEventByName(const QString &AName);
    // Adds (or shows) the event of that name, as the add-event commands do.
    void AddEvent(const QString &AName);
    // Compiles the shown script on the cell's first engine; the memo shows "成功编译" or "编译失败！"
    // and the compiler's messages. Works with or without the cell's form running.
    void CompileEvent();
    void ShowSearchDialog(bool AReplace);
    void SearchAgain(bool AReplace, bool ABackwards);
    void ToggleDisplayStyle();
    DisplayStyle displayStyle() const { return m_style; }
    void ToggleBreakPoint();
    // The code-sample browser; on OK its chosen text replaces the editor's selection.
    void ShowCodeSamples();
    void InsertPickedText(const QString &AText);
    void CopyEvents();
    void PasteEvents();
    void RenameEvent();
    // Runs the cell's form for a look at it; scriptsActive runs its events too.
    void ShowFormInDesignMode(bool scriptsActive);
    // Lists the members of the path before the "." that the caret stands after (the "." typed a
    // second ago: SynComTimer calls it); nothing elsewhere.
    void ShowMemberCompletion();
    // The "(" typed at the caret: shows the declaration of the call before it.
    void ShowCallHint();

    // Whether the cell's form runs (look-ups and compiling need its objects).
    bool formRunning() const;
    qiv::scripting::EventEditorModel &model() { return *m_model; }

    QListWidget *EventList = nullptr;
    QsciScintilla *Editor = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QComboBox *ComboBox1 = nullptr; // 选择控件
    QComboBox *ComboBox2 = nullptr; // 选择事件
    QLabel *StatusPanels[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel *CallHint = nullptr;
    qiv::scripting::CompletionPopup *SynCom = nullptr;
    // The list's own timer: started by a ".", stopped by any other key before it runs out.
    QTimer *SynComTimer = nullptr;
    TPopupListbox *Tips = nullptr;
    TPopupListbox *IniFunction = nullptr;
    QMenu *PopupMenuName = nullptr; // Ctrl+N: the nodes of the tree, each inserting its id
    QMenu *excel = nullptr;         // Ctrl+E: the spreadsheet templates, each inserting its id
    QMenu *PopupMenu1 = nullptr; // the editor's
    QMenu *PopupMenu3 = nullptr; // the add-event commands

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBars(QToolBar *bar, QToolBar *pickers);
    void buildAddEventMenu();
    void buildEditor();
    void FormShow();
    void FormClose();
    void EventListClick();
    void refreshItem(int index);
    void refreshList();
    void showModelText();
    void refreshBreakPointMarks();
    void editorTextChanged();
    void editorModified(int modificationType, int linesAdded);
    void updateStatus();
    bool editorKeyPress(QKeyEvent *event);
    bool editorKeyRelease(QKeyEvent *event);
    bool completionKey(QKeyEvent *event);
    void chooseCompletion();
    void showPickList(TPopupListbox *list, int kind, bool refresh);
    void pickItems(int kind, QStringList &items);
    void fillIdMenus();
    void showIdMenu(QMenu *menu);
    void addNamedEvent(const QString &prompt, const QString &suffix, bool emptyAllowed);
    void addFieldEvent(QChar separator, const QString &suffix);
    void fillControlPicker();
    void controlChosen(int index);
    void controlEventChosen(int index);
    void applyDisplayStyle();
    void copyText(bool cut);
    QString callHintText() const;
    // The script as the look-ups compile it: without the unfinished statement at the caret, which
    // cannot compile while it is typed ("Edit1" before its "." is no statement), then as it stands,
    // then without the caret's line. from is where the statement's path starts.
    QStringList lookupTexts(int line, int from) const;
    void hideCallHint();
    // The cell's form, run unseen and with its scripts quiet for a compile; released afterwards.
    QWidget *runFormUnseen();
    void releaseUnseenForm(QPointer<QWidget> &form);
    // The caret in the editor's viewport.
    QRect caretRect() const;

    std::unique_ptr<qiv::scripting::EventEditorModel> m_model;
    std::unique_ptr<qiv::scripting::ScriptSymbolLookup> m_lookup;
    QPointer<TCustomDBCell> m_cell;
    QPointer<TFieldPropList> m_fields;
    QPointer<TSeSkinEngine> m_skinEngine;
    QPointer<QWidget> m_runningForm;
    QString m_requestedEvent;
    QsciLexerPascal *m_lexer = nullptr;
    std::unique_ptr<qiv::scripting::MarkedLineText> m_markedText;
    QToolBar *m_toolBar = nullptr;
    QToolBar *m_pickerBar = nullptr;
    DisplayStyle m_style = DisplayStyle::Default;
    bool m_shownOnce = false;
    bool m_closed = false;
    bool m_loadingText = false;
    bool m_continueFromCaret = false;
    // The F key pressed with Ctrl alone, acted on when it is released.
    int m_armedKey = 0;
    // Where the member list was asked: the caret just after the ".".
    int m_completionLine = -1;
    int m_completionColumn = -1;
};

namespace qiv::scripting {

// Makes the editor for the cell, shows it modally and frees it; true only when it closed with OK,
// which the editor itself never sets.
bool ShowEventDesigner(TCustomDBCell *ACell, TFieldPropList *AFieldProps, TSeSkinEngine *ASkinEngine,
                       const QString &AEventName);
// The editor prepared and not shown, or nullptr when preparing it failed; the host shows it and
// calls close() before freeing it.
TEventDesignForm *CreateEventDesigner(TCustomDBCell *ACell, TFieldPropList *AFieldProps, TSeSkinEngine *ASkinEngine,
                                      const QString &AEventName);
// Makes the cells' node views and forms open this editor; called once at start-up.
void installEventDesigner();

} // namespace qiv::scripting
