/*
 * Builds and runs a modal options dialog whose tab bar and stacked pages are separate widgets tied
 * together only by index. The constructor calls build, which creates the controls with their
 * starting values and connects the signals last. From then on a change of tab runs
 * TabControlChange, which brings the page of the same index forward. ShowMailOptions ignores the
 * dialog's result, so what was set on the pages is gone once it closes.
 */
#include "mail/email/TfmEMailOption.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

namespace {

QSpinBox *numberEdit(const char *name, int value, QWidget *parent)
{
    // Digits only: a spin box from 0 drops every other key.
    auto *edit = new QSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    // The range has to come before the value: a new spin box runs from 0 to 99 and setValue clamps
    // to the range in force, so a start value of 120 would end up as 99.
    edit->setRange(0, 9999);
    edit->setValue(value);
    return edit;
}

QCheckBox *check(QVBoxLayout *layout, const QString &text, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // A push button in a dialog is auto-default unless told otherwise and would take Enter while
    // it has the focus. Switching that off leaves Enter to the dialog's default button, which
    // build makes BtnOK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfmEMailOption::TfmEMailOption(QWidget *parent) : QDialog(parent)
{
    build();
    TabControl->setCurrentIndex(0);
    Notebook->setCurrentIndex(0);
}

void TfmEMailOption::build()
{
    setObjectName(QStringLiteral("fmEMailOption"));
    setWindowTitle(QStringLiteral("选项"));
    auto *layout = new QVBoxLayout(this);
    TabControl = new QTabBar(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->setExpanding(false);
    // The order of these texts ties each tab to its page: index 2, "发送", shows the third page made
    // below. A new tab needs its page at the same place in the order.
    for (const char *tab : {"常规", "阅读", "发送", "撰写"})
        TabControl->addTab(QString::fromUtf8(tab));
    layout->addWidget(TabControl);
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    layout->addWidget(Notebook, 1);
    const auto page = [this] {
        auto *w = new QWidget(Notebook);
        Notebook->addWidget(w);
        return std::pair{w, new QVBoxLayout(w)};
    };

    auto [general, g] = page();
    auto *every = new QHBoxLayout;
    auto *everyLabel = new QLabel(QStringLiteral("每(&C)"), general);
    EdtGeneral = numberEdit("EdtGeneral", 30, general);
    everyLabel->setBuddy(EdtGeneral);
    every->addWidget(everyLabel);
    every->addWidget(EdtGeneral);
    every->addWidget(new QLabel(QStringLiteral("分钟检查一次新邮件(&I)"), general));
    every->addStretch();
    g->addLayout(every);
    check(g, QStringLiteral("自动显示含有未读邮件的文件夹(&D)"), true, general);
    check(g, QStringLiteral("邮件到达时发出声音(&P)"), true, general);
    check(g, QStringLiteral("启动时发送和接收邮件(&S)"), false, general);
    check(g, QStringLiteral("退出时清空“已删除邮件”组中的邮件"), false, general);
    g->addStretch();

    auto [reading, r] = page();
    auto *after = new QHBoxLayout;
    auto *showMail = new QCheckBox(QStringLiteral("显示邮件(&M)"), reading);
    showMail->setChecked(true);
    EdtRead = numberEdit("EdtRead", 5, reading);
    after->addWidget(showMail);
    after->addWidget(EdtRead);
    after->addWidget(new QLabel(QStringLiteral("秒后，将其标记为已读"), reading));
    after->addStretch();
    r->addLayout(after);
    r->addWidget(new QLabel(QStringLiteral("单击此处以便更改阅读邮件时使用的字体和默认编码"), reading));
    auto *fonts = new QHBoxLayout;
    fonts->addWidget(plainButton(QStringLiteral("字体(&F)..."), reading));
    fonts->addWidget(plainButton(QStringLiteral("国际设置(&I)..."), reading));
    fonts->addStretch();
    r->addLayout(fonts);
    r->addStretch();

    auto [sending, s] = page();
    for (const char *text : {"在“已发送邮件”中保存已发送邮件的副本(&V)", "立即发送邮件(&I)", "在撰写邮件时自动完成电子邮件地址(&U)",
                             "回复时包含原邮件(&C)", "使用邮件的发送格式回复邮件(&R)"})
        check(s, QString::fromUtf8(text), true, sending);
    auto *international = new QHBoxLayout;
    international->addWidget(plainButton(QStringLiteral("国际设置(&G)..."), sending));
    international->addStretch();
    s->addLayout(international);
    auto *format = new QGroupBox(QStringLiteral("邮件发送格式"), sending);
    auto *f = new QHBoxLayout(format);
    auto *formats = new QVBoxLayout;
    formats->addWidget(new QRadioButton(QStringLiteral("HTML(&H)"), format));
    auto *plain = new QRadioButton(QStringLiteral("纯文本(&P)"), format);
    // Radio buttons with the same parent exclude each other, so checking this one is enough to
    // leave HTML off.
    plain->setChecked(true);
    formats->addWidget(plain);
    f->addLayout(formats);
    auto *settings = new QVBoxLayout;
    settings->addWidget(plainButton(QStringLiteral("HTML设置(&G)..."), format));
    settings->addWidget(plainButton(QStringLiteral("纯文本设置(&G)..."), format));
    f->addLayout(settings);
    s->addWidget(format);
    s->addStretch();

    auto [composing, c] = page();
    auto *fontBox = new QGroupBox(QStringLiteral("撰写用字体"), composing);
    auto *fontRow = new QHBoxLayout(fontBox);
    auto *fontName = new QLineEdit(fontBox);
    fontName->setEnabled(false);
    fontRow->addWidget(fontName, 1);
    fontRow->addWidget(plainButton(QStringLiteral("字体设置(&F)..."), fontBox));
    c->addWidget(fontBox);
    c->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnCancel = plainButton(QStringLiteral("取消"), this);
    BtnApply = plainButton(QStringLiteral("应用(&A)"), this);
    BtnApply->setEnabled(false);
    BtnOK->setDefault(true);
    for (QPushButton *b : {BtnOK, BtnCancel, BtnApply})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    const QFontMetrics fm(font());
    // The size is meant for a font 12 pixels high and grows with the real one: at height 16 it
    // becomes 601 by 393. Multiplying before dividing keeps the integer division from losing the
    // fraction early.
    resize(451 * fm.height() / 12, 295 * fm.height() / 12);

    // Adding the first tab already emits currentChanged, at a time when Notebook is still null.
    // Connecting here, after the pages exist, keeps TabControlChange from running too early.
    connect(TabControl, &QTabBar::currentChanged, this, &TfmEMailOption::TabControlChange);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmEMailOption::TabControlChange()
{
    // A tab bar without a current tab reports -1, which the clamp turns into page 0; with four
    // pages the highest index let through is 3.
    Notebook->setCurrentIndex(qBound(0, TabControl->currentIndex(), Notebook->count() - 1));
}

void ShowMailOptions(QWidget *parent)
{
    TfmEMailOption dialog(parent);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    dialog.exec();
}
