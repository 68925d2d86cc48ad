/*
 * Builds a dialog for a page's colours, background picture and default fonts, and writes part of
 * it into an HTML view. The constructor creates and wires the controls, and ShowDocumentProperty
 * then fills in the current background before running the dialog modally. The apply and OK buttons
 * both go through apply(), which gathers the colours and picture into one PageProperties and hands
 * it to the view. The view is held by a guarded pointer, so the dialog can outlive it.
 */
#include "mail/web/TDocumentPropertyForm.h"

#include "mail/web/AppComm.h"
#include "mail/web/HtmlEditView.h"
#include "mail/web/TColorComboBox.h"
#include "mail/web/TTablePropertyForm.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Presets are TColor values with red in the lowest byte, the reverse of HTML order: 0xFF0000 is
// blue and 0x0000FF is red. The preset serves both as the default entry and as the initial
// selection, so an untouched combo still has a colour to apply.
TColorComboBox *pageColorCombo(QWidget *parent, const char *name, TColor preset)
{
    auto *combo = new TColorComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    qiv::web::addDefaultColorItem(combo, preset);
    combo->SetColorValue(preset);
    return combo;
}

// The entries follow the HTML font sizes 1 to 7 in order, so an entry's index is its size minus
// one: index 2 is "3 (12pt)".
QComboBox *sizeList(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems({QStringLiteral("1 (8pt)"), QStringLiteral("2 (10pt)"), QStringLiteral("3 (12pt)"), QStringLiteral("4 (14pt)"),
                   QStringLiteral("5 (18pt)"), QStringLiteral("6 (24pt)"), QStringLiteral("7 (36pt)")});
    return box;
}

} // namespace

TDocumentPropertyForm::TDocumentPropertyForm(QWidget *parent, HtmlEditView *document) : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("DocumentPropertyForm"));
    setWindowTitle(QStringLiteral("文档属性"));
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("常规"));

    edtTitle = new QLineEdit(page);
    auto *colours = new QGroupBox(QStringLiteral("颜色"), page);
    ccbBG = pageColorCombo(colours, "ccbBG", 0xFFFFFF);
    ccbText = pageColorCombo(colours, "ccbText", 0x000000);
    ccbLink = pageColorCombo(colours, "ccbLink", 0xFF0000);
    ccbLinked = pageColorCombo(colours, "ccbLinked", 0x800080);
    ccbLinking = pageColorCombo(colours, "ccbLinking", 0x0000FF);
    cbUseBGPicture = new QCheckBox(QStringLiteral("使用背景图象"), page);
    cbUseBGPicture->setObjectName(QStringLiteral("cbUseBGPicture"));
    edtBGPicture = new QLineEdit(page);
    edtBGPicture->setObjectName(QStringLiteral("edtBGPicture"));
    sbBGPicture = new QToolButton(page);
    sbBGPicture->setText(QStringLiteral("..."));
    auto *fonts = new QGroupBox(QStringLiteral("缺省字体"), page);
    cbCharset = new QComboBox(fonts);
    cbPropFont = new QComboBox(fonts);
    cbFixedFont = new QComboBox(fonts);
    // Fetched once, because both font combos offer the same list.
    const QStringList installed = FontList();
    cbPropFont->addItems(installed);
    cbFixedFont->addItems(installed);
    cbPropSize = sizeList(fonts);
    cbFixedSize = sizeList(fonts);

    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply = new QPushButton(QStringLiteral("应用(&A)"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));

    auto *c = new QGridLayout(colours);
    // The labels are char16_t literals, which is why they pass through fromUtf16 below. The order
    // here is the order of the rows on screen.
    const std::pair<const char16_t *, TColorComboBox *> rows[] = {
        {u"背景：", ccbBG}, {u"文字：", ccbText}, {u"超级链接：", ccbLink}, {u"已访问的超级链接：", ccbLinked}, {u"当前超级链接：", ccbLinking}};
    int row = 0;
    for (const auto &[label, combo] : rows) {
        c->addWidget(new QLabel(QString::fromUtf16(label), colours), row, 0);
        // The row advances only here, after the label has used it, so that label and combo share a
        // row.
        c->addWidget(combo, row++, 1);
    }
    auto *f = new QGridLayout(fonts);
    f->addWidget(new QLabel(QStringLiteral("语言（字符集）："), fonts), 0, 0);
    f->addWidget(cbCharset, 0, 1, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("缺省比例字体："), fonts), 1, 0);
    f->addWidget(cbPropFont, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("字号："), fonts), 1, 2);
    f->addWidget(cbPropSize, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("缺省等宽字体："), fonts), 2, 0);
    f->addWidget(cbFixedFont, 2, 1);
    f->addWidget(new QLabel(QStringLiteral("字号："), fonts), 2, 2);
    f->addWidget(cbFixedSize, 2, 3);

    auto *p = new QGridLayout(page);
    p->addWidget(new QLabel(QStringLiteral("标题："), page), 0, 0);
    p->addWidget(edtTitle, 0, 1, 1, 2);
    p->addWidget(colours, 1, 0, 1, 3);
    p->addWidget(cbUseBGPicture, 2, 0, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("背景图："), page), 3, 0);
    p->addWidget(edtBGPicture, 3, 1);
    p->addWidget(sbBGPicture, 3, 2);
    p->addWidget(fonts, 4, 0, 1, 3);

    // Created without a parent; addLayout below gives it to the dialog's main layout.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto *all = new QVBoxLayout(this);
    all->addWidget(tabs);
    all->addLayout(buttons);

    // The check box starts unchecked and toggled fires only on a change, so the matching state of
    // the picture controls has to be set by hand once.
    qiv::web::enablePicture(edtBGPicture, sbBGPicture, false);
    connect(cbUseBGPicture, &QCheckBox::toggled, this,
            [this](bool on) { qiv::web::enablePicture(edtBGPicture, sbBGPicture, on); });
    connect(sbBGPicture, &QToolButton::clicked, this, &TDocumentPropertyForm::choosePicture);
    connect(btnApply, &QPushButton::clicked, this, &TDocumentPropertyForm::apply);
    // Applies before closing. Cancel only closes, so it does not take back what the apply button
    // has already written.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The current text is passed to the chooser as its starting value. When no file comes back, the
// field keeps what it had.
void TDocumentPropertyForm::choosePicture()
{
    if (const auto file = qiv::web::choosePictureFile(this, edtBGPicture->text()))
        edtBGPicture->setText(*file);
}

void TDocumentPropertyForm::apply()
{
    // An unchecked box means no picture, so the field is emptied first and the background below
    // then comes out empty. This happens even when the view is gone.
    if (!cbUseBGPicture->isChecked())
        edtBGPicture->clear();
    // The QPointer turns null once the view is destroyed, and there is then nothing to write to.
    if (!m_document)
        return;
    PageProperties page;
    page.bgColor = ColorToHtml(ccbBG->ColorValue());
    page.textColor = ColorToHtml(ccbText->ColorValue());
    page.linkColor = ColorToHtml(ccbLink->ColorValue());
    page.visitedLinkColor = ColorToHtml(ccbLinked->ColorValue());
    page.activeLinkColor = ColorToHtml(ccbLinking->ColorValue());
    // An empty field gives a null string without going through pictureUrl; other text is converted
    // to a URL first.
    page.background = edtBGPicture->text().isEmpty() ? QString() : qiv::web::pictureUrl(edtBGPicture->text());
    m_document->setPageProperties(page);
}

bool ShowDocumentProperty(QWidget *parent, HtmlEditView *document)
{
    if (!document)
        return false;
    TDocumentPropertyForm dialog(parent, document);
    // The background is read from the body attribute and also decides the check box. With "bg.gif"
    // the box becomes checked, and toggled enables the picture controls; with an empty value
    // nothing toggles and they stay as the constructor left them.
    const QString background = document->bodyAttribute(QStringLiteral("background"));
    dialog.edtBGPicture->setText(background);
    dialog.cbUseBGPicture->setChecked(!background.isEmpty());
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // Blocks until the dialog closes. Changes reach the document through apply() meanwhile, so the
    // dialog's result is not needed here.
    dialog.exec();
    return false;
}
