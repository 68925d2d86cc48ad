#pragma once

#include "platform/data/TField.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolBar;
class QToolButton;
class TDataSource;

// The modal window in which the user looks at, and where allowed changes, one BLOB field: text in
// memo mode, a picture in image mode, stored object data in OLE mode. 确定 writes into the field
// (putting the dataset into edit state) but never posts: the form that owns the dataset posts.
// This platform has no OLE: OLE mode shows, replaces, deletes and saves the stored bytes (kept
// compressed in the field) but cannot run, link or insert objects.
class TfrmGridAux : public QDialog
{
    Q_OBJECT

public:
    enum TModalResult { mrOk = 1, mrCancel = 2, mrYes = 6 };
    enum class Mode { None, Memo, Image, Ole, Auto };

    explicit TfrmGridAux(QWidget *parent = nullptr);
    ~TfrmGridAux() override;

    // Set by the caller before showing.
    QString CaptionText;
    QPointer<TField> Field;
    QPointer<TDataSource> DataSource;
    bool ReadOnly = false;

    void SetMemoMode(bool Value);
    void SetImageMode(bool Value);
    void SetOleMode(bool Value);
    Mode mode() const { return m_mode; }

    // The mode a field of that type opens in: memo and formatted memo as text, graphic as a
    // picture, BCD and the binary and BLOB types as stored object data; None for the others.
    static Mode modeForFieldType(TFieldType type);
    // Creates the viewer over the field, shows it modally and frees it.
    static void Execute(QWidget *parent, const QString &caption, TField *field, TDataSource *source, bool readOnly,
                        Mode mode);
    // The viewer a data control opens on its field ("查看"): read-only when the control is, or
    // when the field's dataset cannot be modified.
    static void ExecuteForControl(QWidget *control, TField *field, TDataSource *source, bool controlReadOnly,
                                  Mode mode);

    // The buttons' actions; dataset errors and "数据源没有被激活！" are raised to the caller.
    void Confirm();
    void DeleteContent();
    void OpenContent();
    void SaveContentAs();
    void ContentChanged();

    // The name of the OLE content: a file name, "NewOleObject", "ole", or empty for none.
    QString oleContentName() const { return m_oleName; }
    // Whether the OLE content is a link to its file (a ".ppt" file) rather than embedded data.
    bool oleLinked() const { return m_oleLinked; }
    QByteArray oleData() const { return m_oleData; }
    // How many OLE displays failed since the viewer was shown (shared by all viewers).
    static int oleFailures();

    QToolButton *ToolBtnNew = nullptr;
    QToolButton *ToolBtnOpen = nullptr;
    QToolButton *ToolBtnSaveAs = nullptr;
    QToolButton *ToolBtnDelete = nullptr;
    QToolButton *ToolBtnAutoZoom = nullptr;
    QToolButton *ToolBtnExitEdit = nullptr;
    QToolButton *btnVolta = nullptr;
    QToolButton *btnConf = nullptr;
    QToolButton *btnCanc = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *OleContainer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;
    // The file dialogs; empty when cancelled. Tests answer them by overriding.
    virtual QString chooseOpenFile(const QString &filter, const QString &defaultExt);
    virtual QString chooseSaveFile(const QString &filter, const QString &defaultExt);

private:
    void FormShow();
    void ShowMemo();
    void ShowImage();
    void ShowOle();
    void ShowAuto();
    void SaveOle();
    void setMode(Mode mode);
    void checkDataSource() const;
    void showImageBytes(const QByteArray &bytes);
    void showOleData();
    void placeButtons();
    void runGuarded(void (TfrmGridAux::*action)());

    QAction *m_separator = nullptr;
    QWidget *m_panel = nullptr;
    Mode m_mode = Mode::None;
    QString m_oleName;
    QByteArray m_oleData;
    bool m_oleLinked = false;
    QByteArray m_imageBytes;
    bool m_shown = false;
    bool m_memoBound = false; // the memo's changes count once it shows the field
};
