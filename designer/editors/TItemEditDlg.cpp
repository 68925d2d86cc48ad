/*
 * Edits a string list as plain text, one entry per line. ExecuteItemEditDlg fills the memo through
 * setLines, runs the dialog and reads the result back with lines() only when it was accepted.
 * Loading a file goes through setLines as well, so typed, passed and loaded text all reach the
 * line count by the memo's textChanged signal. Saving to a file writes the memo's present text and
 * neither closes the dialog nor touches the caller's list.
 */
#include "designer/editors/TItemEditDlg.h"

#include "designer/editors/EditorButtons.h"
#include "designer/editors/EditorFiles.h"
#include "designer/editors/Tf_StrListEd.h"
#include "platform/ui/QtWork.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("Text files (*.txt *.TXT);;Config files (*.sys *.ini *.SYS *.INI);;"
                                       "Batch files (*.bat *.BAT);;All files (*)");

} // namespace

TItemEditDlg::TItemEditDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ItemEditDlg"));
    setWindowTitle(QStringLiteral("String List editor"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The window's menu, not the memo's own edit menu, is what a right click offers.
    Memo->setContextMenuPolicy(Qt::NoContextMenu);
    LineCount = new QLabel(QStringLiteral("0 lines"), this);
    LineCount->setObjectName(QStringLiteral("LineCount"));
    OKButton = qiv::designer::editorButton(this, QStringLiteral("确定"), "OKButton");
    CancelButton = qiv::designer::editorButton(this, QStringLiteral("取消"), "CancelButton");
    FileOpen = new QAction(QStringLiteral("&Load..."), this);
    FileOpen->setObjectName(QStringLiteral("FileOpen"));
    FileSave = new QAction(QStringLiteral("&Save..."), this);
    FileSave->setObjectName(QStringLiteral("FileSave"));
    // The memo defers its right click to this dialog, which builds the menu from its own actions;
    // an action left out of addAction() would not appear there.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(FileOpen);
    addAction(FileSave);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addLayout(qiv::designer::buttonRow({LineCount}, {OKButton, CancelButton}));
    const QFontMetrics fm(font());
    resize(qMax(430, fm.averageCharWidth() * 56), qMax(279, fm.lineSpacing() * 14));

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { UpdateStatus(); });
    connect(FileOpen, &QAction::triggered, this, [this] { FileOpenClick(); });
    connect(FileSave, &QAction::triggered, this, [this] { FileSaveClick(); });
}

void TItemEditDlg::setLines(const QStringList &lines)
{
    // An entry that itself holds a line break becomes several lines here, and an empty list gives
    // an empty memo.
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TItemEditDlg::lines() const
{
    return memoLines(Memo->toPlainText());
}

void TItemEditDlg::UpdateStatus()
{
    // Counts text blocks, not list entries: "a\nb" shows 2, a line break at the end adds one more,
    // and an emptied memo still has one block and shows 1.
    LineCount->setText(QStringLiteral("%1 %2").arg(Memo->document()->blockCount()).arg(QStringLiteral("行")));
}

void TItemEditDlg::FileOpenClick()
{
    const auto file = qiv::designer::chooseFileToOpen(this, QStringLiteral("Load string list"), kFilter);
    if (!file)
        return;
    // Remembered before the read, so the save dialog is offered this file even when reading it
    // fails.
    m_lastFile = *file;
    // A failed read gives no value and leaves the memo's text as it was; a successful one replaces
    // all of it.
    if (const auto read = qiv::designer::readLines(this, *file))
        setLines(*read);
}

void TItemEditDlg::FileSaveClick()
{
    if (const auto file = qiv::designer::chooseFileToSave(this, QStringLiteral("Save string list"), kFilter,
                                                          QStringLiteral("txt"), m_lastFile))
        qiv::designer::writeLines(this, *file, lines());
}

bool ExecuteItemEditDlg(QStringList &List, TSeSkinEngine *SkinEngine)
{
    Q_UNUSED(SkinEngine);
    TItemEditDlg dialog;
    dialog.setLines(List);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Assigned only on this path, so a cancelled dialog leaves the caller's list untouched,
    // whatever was typed or loaded.
    List = dialog.lines();
    return true;
}
