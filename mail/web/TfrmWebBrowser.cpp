/*
 * Shows a browser view below a bar of buttons and an address box, and feeds it from the address
 * list of a table cell. The constructor builds and wires the widgets, the first showEvent calls
 * FormShow to load a page, and after that the buttons, the Enter key and the view's signals drive
 * the form. The address box is the state they share: goToAddress and editClicked read its text,
 * and locationChanged writes the shown page back into it. registerWebForms ties the class to its
 * template name.
 */
#include "mail/web/TfrmWebBrowser.h"

#include "mail/web/BrowserView.h"
#include "mail/web/WebViewFactory.h"
#include "mail/web/TDHTMLEditForm.h"

#include "core/TUserDefinedCell.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QDir>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

// The string is made on the first call and lives until the program ends, so the returned reference
// can be kept.
const QString &TfrmWebBrowser::templateName()
{
    static const QString name = QStringLiteral("Web浏览器");
    return name;
}

namespace {

// The minimum size follows the font, with one font height added to the caption width as padding. A
// caption 24 wide in a font 15 high stays at 66 x 25; one 80 wide in a font 20 high gets 100 x 28.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    const QFontMetrics fm(button->font());
    // At least the face the buttons were drawn with (66 x 25), wider for a wider font.
    button->setMinimumSize(std::max(66, fm.horizontalAdvance(caption) + fm.height()), std::max(25, fm.height() + 8));
    return button;
}

} // namespace

// ACell may be null or of another kind; m_cell is then null and the form works as a plain browser
// without an address list. The later uses of m_cell test it first, also because a QPointer turns
// null when its object is destroyed.
TfrmWebBrowser::TfrmWebBrowser(QWidget *Owner, TCustomDBCell *ACell)
    : TDBTemplate(Owner, ACell), m_cell(qobject_cast<TUserDefinedCell *>(ACell))
{
    setObjectName(QStringLiteral("frmWebBrowser"));
    setWindowTitle(QStringLiteral("WEB浏览器"));
    if (ACell)
        ACell->SetCURRENTFORM(this);

    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    ToolBar = new QWidget(CoolBar1);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    BtnBack = toolButton(ToolBar, "BtnBack", QStringLiteral("后退"));
    BtnForward = toolButton(ToolBar, "BtnForward", QStringLiteral("前进"));
    BtnRefresh = toolButton(ToolBar, "BtnRefresh", QStringLiteral("刷新"));
    BtnStop = toolButton(ToolBar, "BtnStop", QStringLiteral("停止"));
    BtnOpen = toolButton(ToolBar, "BtnOpen", QStringLiteral("打开"));
    BtnSave = toolButton(ToolBar, "BtnSave", QStringLiteral("另存"));
    sbEdit = toolButton(ToolBar, "sbEdit", QStringLiteral("编辑"));
    auto *tools = new QHBoxLayout(ToolBar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    for (QToolButton *b : {BtnBack, BtnForward, BtnRefresh, BtnStop, BtnOpen, BtnSave, sbEdit})
        tools->addWidget(b);
    tools->addStretch();

    AddressBar = new QWidget(CoolBar1);
    AddressBar->setObjectName(QStringLiteral("AddressBar"));
    lblAddr = new QLabel(QStringLiteral("地址(&D)："), AddressBar);
    lblAddr->setObjectName(QStringLiteral("lblAddr"));
    CombAddr = new QComboBox(AddressBar);
    CombAddr->setObjectName(QStringLiteral("CombAddr"));
    CombAddr->setEditable(true);
    // Typed addresses are not added to the list, which keeps it to the entries FormShow took from
    // the cell.
    CombAddr->setInsertPolicy(QComboBox::NoInsert);
    CombAddr->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The buddy makes Alt+D, from the &D in the label, move the focus to the address box.
    lblAddr->setBuddy(CombAddr);
    SpdBtnGoTo = toolButton(AddressBar, "SpdBtnGoTo", QStringLiteral("转到"));
    auto *address = new QHBoxLayout(AddressBar);
    address->setContentsMargins(2, 0, 0, 0);
    address->addWidget(lblAddr);
    address->addWidget(CombAddr, 1);
    // The button stays at the right end of the bar, whatever the width.
    address->addWidget(SpdBtnGoTo);

    auto *bands = new QVBoxLayout(CoolBar1);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(1);
    bands->addWidget(ToolBar);
    bands->addWidget(AddressBar);

    // The factory may have to load the web view library here, and raises an exception if it
    // cannot, so constructing this form can fail.
    Browser = webViewFactory().createBrowserView(this);
    Browser->setObjectName(QStringLiteral("Browser"));

    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addWidget(CoolBar1);
    all->addWidget(Browser->widget(), 1);
    const QFontMetrics fm(font());
    // The width is 60 letters M but at least 536: an M 12 wide gives 720, one 8 wide would give
    // 480 and so gets 536.
    resize(std::max(536, fm.horizontalAdvance(QLatin1Char('M')) * 60), 348 + fm.height() * 2);

    // Back and forward with no page to go to are no error for the user.
    connect(BtnBack, &QToolButton::clicked, this, [this] {
        try {
            Browser->goBack();
        } catch (const std::exception &) {
        }
    });
    connect(BtnForward, &QToolButton::clicked, this, [this] {
        try {
            Browser->goForward();
        } catch (const std::exception &) {
        }
    });
    connect(BtnRefresh, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { Browser->refresh(); }); });
    connect(BtnStop, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { Browser->stop(); }); });
    connect(BtnOpen, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { Browser->openCommand(); }); });
    connect(BtnSave, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { Browser->saveAsCommand(); }); });
    connect(sbEdit, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { editClicked(); }); });
    connect(SpdBtnGoTo, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { goToAddress(); }); });
    // The combo box holds the focus and hands keys to its line edit by a direct call, past the
    // line edit's filters: Enter is taken where it arrives first.
    CombAddr->installEventFilter(this);
    CombAddr->lineEdit()->installEventFilter(this);
    // The address box names the page shown, so that "编辑" edits that page; not while the user
    // is typing an address.
    connect(Browser, &BrowserView::locationChanged, this, [this](const QString &address) {
        // The line edit has the combo as its focus proxy and hasFocus follows it, so this is true
        // as well when the combo itself holds the focus.
        if (!CombAddr->lineEdit()->hasFocus())
            CombAddr->setEditText(address);
    });
    connect(Browser, &BrowserView::localLinkRefused, this, [this](const QString &address) {
        qiv::ui::guarded(this, [&] { tellLocalLinkRefused(address); });
    });
}

TfrmWebBrowser::~TfrmWebBrowser() = default;

void TfrmWebBrowser::Execute()
{
    ShowModal();
}

// Qt sends a show event each time the window appears, but the list is filled and the first page
// loaded just once.
void TfrmWebBrowser::showEvent(QShowEvent *event)
{
    TDBTemplate::showEvent(event);
    if (m_shown)
        return;
    // The flag is set before FormShow runs, so a show event that arrives meanwhile does not start
    // it again; a failed FormShow is not repeated either.
    m_shown = true;
    qiv::ui::guarded(this, [&] { FormShow(); });
}

// For a web cell the list is rebuilt and its first address loaded: a list of A and B shows A, an
// empty list the home page. For other cells, text already in the box makes the method return
// without loading.
void TfrmWebBrowser::FormShow()
{
    if (m_cell && m_cell->CELLTYPE() == ct_Web) {
        CombAddr->clear();
        for (const QString &line : m_cell->URLLIST)
            CombAddr->addItem(line);
        // Adding the first item to an empty combo selects it and fills the edit. Without this
        // reset the text would not be empty, and the test below would return before a page is
        // loaded.
        CombAddr->setCurrentIndex(-1);
        CombAddr->setEditText(QString());
    }
    if (!CombAddr->currentText().isEmpty())
        return;
    if (CombAddr->count() == 0) {
        Browser->goHome();
        CombAddr->setEditText(Browser->locationUrl());
    } else {
        CombAddr->setCurrentIndex(0);
        Browser->navigate(CombAddr->itemText(0));
    }
}

// Serves both the button and the Enter key; the text is passed on as typed, neither trimmed nor
// tested for being empty.
void TfrmWebBrowser::goToAddress()
{
    Browser->navigate(CombAddr->currentText());
}

// With an empty box and a filled list, the first click only loads the first address, and the next
// one opens the editor on it. If both are empty, the editor is opened with an empty address.
void TfrmWebBrowser::editClicked()
{
    if (CombAddr->currentText().isEmpty() && CombAddr->count() > 0) {
        CombAddr->setCurrentIndex(0);
        Browser->navigate(CombAddr->itemText(0));
        return;
    }
    // 编辑 is everybody's, but only a person who may change the node may change its pages.
    ShowHtmlEditor(CombAddr->currentText(), m_cell && m_cell->readOnlyRun());
    // The editor may have stored the page: show what is there now, not what was loaded before.
    Browser->refresh();
}

void TfrmWebBrowser::tellLocalLinkRefused(const QString &address)
{
    // A page that keeps following such links gets one message at a time.
    if (m_telling)
        return;
    // The rollback resets the flag on every way out, an exception included. Refusals that arrive
    // while the message is open are dropped, not queued.
    const QScopedValueRollback telling(m_telling, true);
    const QUrl url(address);
    qiv::ui::messageBox(this, QStringLiteral("webBrowser.localLinkRefused"),
                        QStringLiteral("为了保护您的文件，本地网页中的链接不能打开另一个本地文件：\n%1\n"
                                       "要查看它，请在地址栏中输入这个地址，再按“转到”。")
                            .arg(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : address),
                        QStringLiteral("提示"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
}

// Watches the combo and its line edit. Return and the keypad's Enter load the address and are
// consumed, so neither the combo nor a default button acts on them as well; everything else goes
// on to the base class.
bool TfrmWebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CombAddr || watched == CombAddr->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                qiv::ui::guarded(this, [&] { goToAddress(); });
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress && watched != CombAddr) {
            // The press is not consumed, so the line edit still handles the click itself.
            CombAddr->setFocus();
        }
    }
    return TDBTemplate::eventFilter(watched, event);
}

namespace qiv::web {

// The name comes from templateName(), so the registration and other users of that function cannot
// drift apart.
void registerWebForms()
{
    RegisterTableTemplate(TfrmWebBrowser::templateName(), TDBTemplateClass::of<TfrmWebBrowser>());
}

} // namespace qiv::web
