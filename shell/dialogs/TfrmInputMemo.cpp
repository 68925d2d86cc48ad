#include "shell/dialogs/TfrmInputMemo.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

// The filter reads "所有文件 (*.*)" and lists every file: "*.*" alone would hide the files without
// an extension here, so the pattern is "*" and the dialog shows the text without it.
const QString kFilter = QStringLiteral("所有文件 (*.*) (*)");

} // namespace

TfrmInputMemo::TfrmInputMemo(QWidget *parent)
    : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmInputMemo"));
    setWindowTitle(QStringLiteral("路径输入对话框"));
    Label1 = new QLabel(QStringLiteral("输入路径："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    SpeedButton1 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setFixedWidth(SpeedButton1->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("放弃"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Memo1, 1, 0);
    grid->addWidget(SpeedButton1, 1, 1, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // The designed size, unless the program's font needs more for the prompt and the buttons; the
    // memo takes the room left and scrolls what does not fit.
    const QFontMetrics fm(Memo1->font());
    Memo1->setMinimumSize(fm.averageCharWidth() * 20, fm.lineSpacing() * 3);
    fitSize();
    // The frame offers close and the system menu, and no resizing.
    qiv::controls::CaptionBar::install(this, qiv::controls::CaptionBar::CloseAndSystemMenu);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TfrmInputMemo::setBrowseAllowed(bool allowed)
{
    m_browseAllowed = allowed;
    SpeedButton1->setVisible(allowed);
}

void TfrmInputMemo::setValue(const QString &value, bool preset)
{
    m_initialValue = preset ? value : QString();
    Memo1->setPlainText(m_initialValue);
}

void TfrmInputMemo::setSkinEngine(TSeSkinEngine *skinEngine)
{
    m_skinEngine = skinEngine;
}

QString TfrmInputMemo::text() const
{
    return Memo1->toPlainText();
}

void TfrmInputMemo::fitSize()
{
    setFixedSize((QSize(304, 186) + qiv::controls::CaptionBar::frameExtra(this)).expandedTo(minimumSizeHint()));
}

void TfrmInputMemo::showEvent(QShowEvent *event)
{
    // The caller's prompt is in by now.
    fitSize();
    QDialog::showEvent(event);
    Memo1->setFocus();
}

void TfrmInputMemo::BitBtn1Click()
{
    // An unchanged preset value is not a confirmation.
    if (!m_initialValue.isEmpty() && text() == m_initialValue)
        reject();
    else
        accept();
}

void TfrmInputMemo::SpeedButton1Click()
{
    if (!m_browseAllowed)
        return;
    QFileDialog dialog(this, QString(), text().trimmed(), kFilter);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    qiv::ui::makeReadOnlyChooser(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Memo1->setPlainText(dialog.selectedFiles().constFirst());
}

bool InputMemoQuery(const QString &caption, const QString &prompt, QString &value, TSeSkinEngine *skinEngine,
                    bool showBrowse, bool preset)
{
    TfrmInputMemo form;
    form.setBrowseAllowed(showBrowse);
    form.setValue(value, preset);
    form.setWindowTitle(caption);
    form.Label1->setText(prompt);
    form.setSkinEngine(skinEngine);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted)
        return false;
    value = form.text();
    return true;
}
