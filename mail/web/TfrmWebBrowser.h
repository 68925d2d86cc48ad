#pragma once

#include "core/TDBTemplate.h"

#include <QtCore/QPointer>

class BrowserView;
class QComboBox;
class QLabel;
class QToolButton;
class TUserDefinedCell;

// The run form of web nodes (template "Web浏览器"): a browser over the addresses of the node's
// list, with back, forward, refresh, stop, open, save as and "编辑", which opens the address in the
// HTML editor. Pages are shown, never run as programs; a download asks where to save it.
class TfrmWebBrowser : public TDBTemplate
{
    Q_OBJECT

public:
    static const QString &templateName();

    Q_INVOKABLE TfrmWebBrowser(QWidget *Owner, TCustomDBCell *ACell);
    ~TfrmWebBrowser() override;

    // Shows the form modally; it is released when closed.
    void Execute() override;

    QWidget *CoolBar1;
    QWidget *ToolBar;
    QToolButton *BtnBack;
    QToolButton *BtnForward;
    QToolButton *BtnRefresh;
    QToolButton *BtnStop;
    QToolButton *BtnOpen;
    QToolButton *BtnSave;
    QToolButton *sbEdit;
    QWidget *AddressBar;
    QLabel *lblAddr;
    QComboBox *CombAddr;
    QToolButton *SpdBtnGoTo;
    BrowserView *Browser;

    // Fills the address box from the node's list and shows the first page, or the home page.
    void FormShow();
    void goToAddress();
    void editClicked();
    // Tells why a local page's link to another local file was not followed.
    void tellLocalLinkRefused(const QString &address);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TUserDefinedCell> m_cell;
    bool m_shown = false;
    bool m_telling = false;
};

namespace qiv::web {
// Registers the web node's form under its template name; called once at start-up.
void registerWebForms();
}
