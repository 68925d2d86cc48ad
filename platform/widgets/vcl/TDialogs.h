#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>

Q_MOC_INCLUDE("platform/widgets/vcl/TFont.h")

class QComboBox;
class QDialog;
class QFontDialog;
class QWidget;
class TFont;

// The common dialogs: each Execute shows a modal Qt dialog over the active window and reports
// whether the user accepted it, leaving what was chosen in the object. OnShow runs before the
// dialog shows, OnClose after it closed.
class TCommonDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)

public:
    explicit TCommonDialog(QObject *AOwner = nullptr) : QObject(AOwner) {}

    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value) { m_ctl3D = value; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int value) { m_helpContext = value; }

    virtual bool Execute() = 0;
    // Ends the Execute that runs, as Cancel would (the dialog component is going); nothing when
    // none runs.
    void CancelExecute();
    // The window of the dialog while Execute shows it, 0 otherwise.
    qint64 Handle() const;

    std::function<void(QObject *Sender)> OnShow;
    std::function<void(QObject *Sender)> OnClose;

protected:
    // Runs the dialog modally between OnShow and OnClose; true when accepted.
    bool run(QDialog &dialog);
    static QWidget *ownerWindow();

private:
    int m_helpContext = 0;
    bool m_ctl3D = true;
    bool m_running = false;
    bool m_cancelled = false;
    QPointer<QObject> m_dialog; // the QDialog of the running Execute
};

// Chooses files to open. Filter holds pairs "description|patterns" separated by "|"
// ("文本文件|*.txt|所有文件|*.*"), FilterIndex counts them from 1.
class TOpenDialog : public TCommonDialog
{
    Q_OBJECT
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(int FilterIndex READ FilterIndex WRITE SetFilterIndex)
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(int Options READ Options WRITE SetOptions)

public:
    // The option bits scripts set (ofAllowMultiSelect lets several files be chosen).
    enum : int { ofReadOnly = 1 << 0, ofOverwritePrompt = 1 << 1, ofAllowMultiSelect = 1 << 9, ofFileMustExist = 1 << 12 };

    Q_INVOKABLE explicit TOpenDialog(QObject *AOwner = nullptr);

    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString &value) { m_defaultExt = value; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString &value) { m_filter = value; }
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int value) { m_filterIndex = value; }
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString &value) { m_initialDir = value; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &value) { m_title = value; }
    int Options() const { return m_options; }
    void SetOptions(int value) { m_options = value; }
    // 0 an edit box, 1 a combo box with the history.
    int FileEditStyle() const { return m_fileEditStyle; }
    void SetFileEditStyle(int value) { m_fileEditStyle = value; }
    // The files chosen by the last Execute.
    QStringList Files() const { return m_files; }
    QStringList HistoryList() const { return m_history; }
    void SetHistoryList(const QStringList &value) { m_history = value; }

    bool Execute() override;

    // Asked before the dialog closes with a choice: setting CanClose false keeps it open.
    std::function<void(QObject *Sender, bool &CanClose)> OnCanClose;
    std::function<void(QObject *Sender)> OnFolderChange;
    std::function<void(QObject *Sender)> OnSelectionChange;
    std::function<void(QObject *Sender)> OnTypeChange;
    // Asked for every file the dialog would list, with its full path: Include false leaves it out.
    // Folders are always listed, so that the user can still move through them.
    std::function<void(QObject *Sender, const QString &FileName, bool &Include)> OnIncludeItem;

    // The Qt name filters of Filter ("文本文件 (*.txt)").
    QStringList nameFilters() const;

protected:
    virtual bool saving() const { return false; }
    virtual QString defaultTitle() const { return QStringLiteral("打开"); }

private:
    QString m_defaultExt;
    QString m_fileName;
    QString m_filter;
    QString m_initialDir;
    QString m_title;
    QStringList m_files;
    QStringList m_history;
    int m_filterIndex = 1;
    int m_options = 0;
    int m_fileEditStyle = 0;
};

// Chooses the name to save a file under; an existing file is confirmed when ofOverwritePrompt.
class TSaveDialog : public TOpenDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TSaveDialog(QObject *AOwner = nullptr) : TOpenDialog(AOwner) {}

protected:
    bool saving() const override { return true; }
    QString defaultTitle() const override { return QStringLiteral("另存为"); }
};

// Opens a picture: without a Filter of its own it offers the picture formats.
class TOpenPictureDialog : public TOpenDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TOpenPictureDialog(QObject *AOwner = nullptr);
};

// Chooses a colour (a TColor).
class TColorDialog : public TCommonDialog
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Options READ Options WRITE SetOptions)

public:
    Q_INVOKABLE explicit TColorDialog(QObject *AOwner = nullptr) : TCommonDialog(AOwner) {}

    int Color() const { return m_color; }
    void SetColor(int value) { m_color = value; }
    int Options() const { return m_options; }
    void SetOptions(int value) { m_options = value; }
    bool Execute() override;

private:
    int m_color = 0;
    int m_options = 0;
};

// Chooses a font: the chosen one is copied into Font. With fdEffects the dialog offers the
// font's colour too (the combo "fontColor" among the effects). OnApply is kept for scripts (the
// dialog here has no Apply button).
class TFontDialog : public TCommonDialog
{
    Q_OBJECT
    Q_PROPERTY(int Device READ Device WRITE SetDevice)
    Q_PROPERTY(TFont *Font READ Font)
    Q_PROPERTY(int MaxFontSize READ MaxFontSize WRITE SetMaxFontSize)
    Q_PROPERTY(int MinFontSize READ MinFontSize WRITE SetMinFontSize)
    Q_PROPERTY(int Options READ Options WRITE SetOptions)

public:
    enum : int { fdEffects = 1 << 2 };

    Q_INVOKABLE explicit TFontDialog(QObject *AOwner = nullptr);

    int Device() const { return m_device; }
    void SetDevice(int value) { m_device = value; }
    TFont *Font() const { return m_font; }
    int MaxFontSize() const { return m_maxFontSize; }
    void SetMaxFontSize(int value) { m_maxFontSize = value; }
    int MinFontSize() const { return m_minFontSize; }
    void SetMinFontSize(int value) { m_minFontSize = value; }
    int Options() const { return m_options; }
    void SetOptions(int value) { m_options = value; }
    // A size outside MinFontSize..MaxFontSize (where set) is brought inside.
    bool Execute() override;

    std::function<void(QObject *Sender, qint64 Wnd)> OnApply;

private:
    static QComboBox *addColorChoice(QFontDialog &dialog, int current);

    TFont *m_font;
    int m_device = 0;
    int m_maxFontSize = 0;
    int m_minFontSize = 0;
    int m_options = 0;
};
