/*
 * Builds both pages of a fixed-size dialog up front and shows the one that a setup call picks. The
 * query functions create the dialog on the stack, set it up, run it modally and copy the result
 * back only after acceptance. Setup must come before exec, because it chooses the page and default
 * button that showEvent and the Enter key depend on. Edits on the list page touch only the list
 * widget, and its add button asks for the new line through a second dialog of the same class.
 */
#include "core/TfrmInput.h"

#include "platform/os/Shell.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

namespace {

constexpr int clientWidth = 304;
constexpr int clientHeight = 198;
// The one-value form is 168 high with its caption and borders; this is what is left inside.
constexpr int valueClientHeight = 168 - 34;

// "*.*" would hide every file without an extension here; all files is what is meant.
const QString fileFilter = QStringLiteral("所有文件 (*)");

} // namespace

TfrmInput::TfrmInput(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("路径输入对话框"));
    // Over a window that stays on top (the debugger) the dialog must stay on top as well, or the
    // window it was asked from covers it.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint);
    m_pages = new QStackedWidget(this);
    m_pages->setGeometry(0, 0, clientWidth, clientHeight);
    buildValuePage();
    buildListPage();
    setFixedSize(clientWidth, clientHeight);
}

QPushButton *TfrmInput::addButton(QWidget *page, const QString &text, const QRect &geometry, const char *name)
{
    auto *button = new QPushButton(text, page);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Push buttons in a QDialog are auto-default, so Enter would press whichever one has the
    // focus. With that off, Enter goes to the OK button that the setup method makes the default.
    button->setAutoDefault(false);
    return button;
}

void TfrmInput::buildValuePage()
{
    m_valuePage = new QWidget(m_pages);
    m_valuePrompt = new QLabel(QStringLiteral("输入路径："), m_valuePage);
    m_valuePrompt->setGeometry(12, 12, 280, 16);
    m_edit = new QLineEdit(m_valuePage);
    m_edit->setObjectName(QStringLiteral("edtValue"));
    m_edit->setGeometry(12, 34, 252, 22);
    m_browse = addButton(m_valuePage, QStringLiteral("..."), QRect(268, 33, 24, 24), "btnBrowse");
    m_ok = addButton(m_valuePage, QStringLiteral("确定"), QRect(136, 96, 75, 25), "btnOk");
    QPushButton *cancel = addButton(m_valuePage, QStringLiteral("放弃"), QRect(217, 96, 75, 25), "btnCancel");
    connect(m_browse, &QPushButton::clicked, this, &TfrmInput::browse);
    // OK accepts without checking the text, so an empty value is a valid answer too.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pages->addWidget(m_valuePage);
}

void TfrmInput::buildListPage()
{
    m_listPage = new QWidget(m_pages);
    m_listPrompt = new QLabel(QStringLiteral("输入路径："), m_listPage);
    m_listPrompt->setGeometry(12, 12, 280, 16);
    m_list = new QListWidget(m_listPage);
    m_list->setObjectName(QStringLiteral("lstValues"));
    m_list->setGeometry(12, 34, 200, 152);
    QPushButton *add = addButton(m_listPage, QStringLiteral("+"), QRect(220, 34, 34, 25), "btnAdd");
    QPushButton *remove = addButton(m_listPage, QStringLiteral("-"), QRect(258, 34, 34, 25), "btnDelete");
    m_test = addButton(m_listPage, QStringLiteral("测试"), QRect(220, 66, 72, 25), "btnTest");
    m_listOk = addButton(m_listPage, QStringLiteral("确定"), QRect(220, 129, 72, 25), "btnListOk");
    QPushButton *cancel = addButton(m_listPage, QStringLiteral("放弃"), QRect(220, 161, 72, 25), "btnListCancel");
    m_test->hide(); // shown by the list query only
    connect(add, &QPushButton::clicked, this, &TfrmInput::addLine);
    connect(remove, &QPushButton::clicked, this, &TfrmInput::deleteLine);
    connect(m_test, &QPushButton::clicked, this, &TfrmInput::testLine);
    connect(m_listOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pages->addWidget(m_listPage);
}

void TfrmInput::setupValuePage(const QString &caption, const QString &prompt, const QString &value,
                               bool showBrowseButton)
{
    m_pages->setCurrentWidget(m_valuePage);
    // Each page has its own OK button, so the default is chosen together with the page.
    m_ok->setDefault(true);
    // isHidden is false for a button that was never hidden explicitly, even before the dialog is
    // shown, whereas isVisible would be false then as well. The test also keeps a repeated call
    // from widening the edit twice: 252 + 24 = 276 once, and no more.
    if (!showBrowseButton && !m_browse->isHidden()) {
        m_browse->hide();
        m_edit->resize(m_edit->width() + m_browse->width(), m_edit->height());
    }
    // The page stack stays 198 high and is cut off at 168 - 34 = 134. The buttons end at 96 + 25 =
    // 121, so they remain in sight.
    setFixedSize(clientWidth, valueClientHeight);
    m_edit->setText(value);
    setWindowTitle(caption);
    m_valuePrompt->setText(prompt);
}

void TfrmInput::setupListPage(const QString &caption, const QString &prompt, const QStringList &lines)
{
    m_pages->setCurrentWidget(m_listPage);
    m_listOk->setDefault(true);
    m_test->show();
    // Clearing first makes a repeated setup replace the rows instead of appending to them.
    m_list->clear();
    m_list->addItems(lines);
    setWindowTitle(caption);
    m_listPrompt->setText(prompt);
}

// The engine is held through a QPointer, so it reads as null if the engine is destroyed while the
// dialog is open. Here it is only passed on by addLine.
void TfrmInput::setSkinEngine(TSeSkinEngine *skinEngine)
{
    m_skinEngine = skinEngine;
}

QString TfrmInput::value() const
{
    return m_edit->text();
}

// Rows come back in list order, with empty and duplicate ones kept.
QStringList TfrmInput::lines() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void TfrmInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Selecting the preset text lets the first keystroke replace it. The list page only takes the
    // focus, without selecting a row here.
    if (m_pages->currentWidget() == m_valuePage) {
        m_edit->setFocus();
        m_edit->selectAll();
    } else {
        m_list->setFocus();
    }
}

void TfrmInput::browse()
{
    // The chooser starts from the text now in the edit, and cancelling leaves that text alone.
    QFileDialog dialog(this, QString(), m_edit->text(), fileFilter);
    qiv::ui::makeReadOnlyChooser(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_edit->setText(dialog.selectedFiles().constFirst());
}

// Returns null when no row is selected. The list keeps Qt's default single selection, so the first
// entry is the only one.
QListWidgetItem *TfrmInput::selectedLine() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

// The selected row only supplies the starting text. A confirmed entry is appended as a new row and
// the selected row stays as it was.
void TfrmInput::addLine()
{
    const QListWidgetItem *selected = selectedLine();
    QString line = selected ? selected->text() : QString();
    if (InputPathQuery(QStringLiteral("输入"), QStringLiteral("请键入Internet地址："), line, m_skinEngine, true))
        m_list->addItem(line);
}

// Without a selected line there is nothing to delete or open.
void TfrmInput::deleteLine()
{
    // Deleting an item also takes it out of its list widget, and deleting null does nothing, so no
    // test is needed.
    delete selectedLine();
}

void TfrmInput::testLine()
{
    // Only the text handed to the shell is trimmed; the row keeps its spaces.
    if (const QListWidgetItem *selected = selectedLine())
        qiv::os::shellExecute(QStringLiteral("Open"), selected->text().trimmed());
}

bool InputPathQuery(const QString &caption, const QString &prompt, QString &value, TSeSkinEngine *skinEngine,
                    bool showBrowseButton, QWidget *parent)
{
    TfrmInput form(parent);
    form.setSkinEngine(skinEngine);
    form.setupValuePage(caption, prompt, value, showBrowseButton);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted)
        return false;
    value = form.value();
    return true;
}

bool InputPathListQuery(const QString &caption, const QString &prompt, QStringList &lines, TSeSkinEngine *skinEngine)
{
    TfrmInput form;
    form.setSkinEngine(skinEngine);
    form.setupListPage(caption, prompt, lines);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted)
        return false;
    // Accepting an empty list empties the caller's list as well.
    lines = form.lines();
    return true;
}
