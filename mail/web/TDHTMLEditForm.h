#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

#include <exception>

class HtmlEditView;
class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class TColorBox;
class TColorToolButton;
class TPopupPanel;

// The HTML editor "动态网页编辑": a page edited in place, with file commands, a browse mode, the
// editing commands of the control by their ids (CommandList.h), the HTML snippets
// (HTMLObjectList.h), tables, paragraph formats, fonts, colours from a palette and switchable tool
// bars. A changed document is never dropped unasked: new, open, browse and closing ask first.
class TDHTMLEditForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TDHTMLEditForm(QWidget *parent = nullptr);
    ~TDHTMLEditForm() override;

    // Whether a text is a web address rather than a local file. An existing local file is always
    // a file.
    static bool LooksLikeURL(const QString &Text);

    void OpenDocument(const QString &Address);
    // Read-only for a person who may only browse the page's node: the page is shown in browse mode
    // and nothing that changes it or writes a file (new, save, save as, the editing commands and
    // insertions, leaving browse mode) is offered; opening, printing, copying and finding stay.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Whether the caller may go on: without Ask it saves; with Ask a changed document is offered
    // for saving (Yes saves, No goes on, Cancel stops).
    bool CheckSave(bool UseName, bool Ask);
    // Saves under the file name when UseName and there is a local one, else asks for a name; false
    // when cancelled or failed (the file name is then forgotten).
    bool SaveFile(bool UseName);
    void ReadFormatNames();
    void UpdateControls();

    QString fileName() const { return m_fileName; }
    QAction *action(const QString &name) const { return m_actions.value(name); }
    // The action with this tag among the command-table actions (1 to 36), or nullptr.
    QAction *actionOfTag(int tag) const;

    QToolBar *tbFile;
    QToolBar *tbFormat;
    QToolBar *tbTools;
    QToolBar *tbTable;
    QComboBox *cbStyle;
    QComboBox *cbFont;
    QComboBox *cbFontSize;
    TColorToolButton *btnTextColor;
    TColorToolButton *btnBGColor;
    HtmlEditView *DHTMLEdit;
    TPopupPanel *PopupColors;
    TColorBox *Colors;
    QMenu *pmAttrib;
    QMenu *mnuBlockFormats;

    // The handlers, by the action that runs them.
    void actFileNewExecute();
    void actFileOpenExecute();
    void actFileSaveExecute(QAction *Sender);
    void actBrowseExecute(QAction *Sender);
    void actViewFileExecute(QAction *Sender);
    void actViewExecute(QAction *Sender);
    void actInsertTableExecute();
    void actInsertImageExecute();
    void actInsertHTMLObjectExecute(QAction *Sender);
    void OnBlockFmtClick(const QString &name);
    void cbFontChange();
    void actFontSizeExecute();
    void actLargeFontExecute(QAction *Sender);
    void actNumberListExecute(QAction *Sender);
    void actBGColorExecute(int tag);
    void ColorsChange();
    void ColorsClick();
    void PopupColorsClose();
    void actPagePropertyExecute();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void updateTitle();
    void documentComplete();
    void loadFailed(const QString &address);
    // Says that an open or a save failed, and why.
    void sayFailed(const QString &context, const QString &what, const QString &caption, const std::exception &e);
    // Runs the command when its status allows.
    void execIfAvailable(int commandId, const QVariant &input = QVariant());

    QHash<QString, QAction *> m_actions;
    QString m_fileName;
    bool m_readOnly = false;
};

// Opens the editor on an address or file and shows it modally until it is closed; read-only (above)
// when readOnly.
void ShowHtmlEditor(const QString &Address, bool readOnly = false);
