/*
 * Lists the tables of a chosen database through a file-style mask and keeps the name picked.
 * Showing the dialog, choosing a database, changing the mask and SetDatabaseName all lead to
 * loadTables, which refills the list from the combo's text and the mask. The chosen name lives in
 * the read-only line edit rather than in the list selection, so it survives a reload that no
 * longer shows it. Selecting a row writes that name at once, even if the dialog is cancelled
 * afterwards, so callers must check how the dialog ended.
 */
#include "core/TSelectTableDlg.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace {

const QString allTables = QStringLiteral("*.*");

QString databaseNameOf(const DBRecord &record)
{
    return DatabaseObjectName(record.Database);
}

// The first record of that name wins; a name that no record carries gives an empty section.
QString sectionOf(const QString &databaseName)
{
    for (const DBRecord *record : std::as_const(appDatabases().DatabaseList))
        if (record && databaseNameOf(*record) == databaseName)
            return record->SectionName;
    return QString();
}

// A file mask as the table list of a database engine takes it: "*" any run, "?" one character, every
// other character itself. Brackets are no character class here, so a "[" in a table name is found
// rather than making the whole pattern invalid and the list silently empty.
QRegularExpression maskExpression(const QString &mask)
{
    QString expression;
    for (const QChar c : mask) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchored, so the mask must cover the whole name: "a?" becomes "a." and takes "A1" but not
    // "A12".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TSelectTableDlg::TSelectTableDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择数据表"));

    m_databases = new QComboBox(this);
    m_databases->setObjectName(QStringLiteral("cmbDatabase"));
    // Editable so a database can be named before the list is filled; only the list chooses.
    m_databases->setEditable(true);
    m_databases->lineEdit()->setReadOnly(true);
    m_databases->setCompleter(nullptr);
    m_tableName = new QLineEdit(this);
    m_tableName->setObjectName(QStringLiteral("edtTableName"));
    m_tableName->setReadOnly(true);
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("lstTables"));
    m_tables->setViewMode(QListView::ListMode);
    m_tables->setFlow(QListView::TopToBottom);
    m_tables->setWrapping(true);
    m_tables->setIconSize(QSize(18, 15));
    m_tables->installEventFilter(this);
    m_pattern = new QLineEdit(allTables, this);
    m_pattern->setObjectName(QStringLiteral("edtPattern"));
    m_pattern->installEventFilter(this);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("数据库"), this), 0, 0);
    grid->addWidget(m_databases, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("表名"), this), 0, 2);
    grid->addWidget(m_tableName, 0, 3);
    grid->addWidget(m_tables, 1, 0, 1, 4);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("显示条件"), this));
    bottom->addWidget(m_pattern);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    grid->addLayout(bottom, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    resize(460, 289);

    // activated comes only from the user's own choice, not from setCurrentIndex or setEditText;
    // that is why fillDatabases and SetDatabaseName call loadTables themselves.
    connect(m_databases, &QComboBox::activated, this, [this] { qiv::ui::guarded(this, [this] { loadTables(); }); });
    connect(m_tables, &QListWidget::itemSelectionChanged, this, &TSelectTableDlg::takeSelected);
    connect(m_tables, &QListWidget::itemDoubleClicked, this, &TSelectTableDlg::takeSelectedAndAccept);
    connect(m_pattern, &QLineEdit::editingFinished, this, &TSelectTableDlg::patternEdited);
    // OK also accepts without a selected row; the name given through SetTableName or picked
    // earlier then stands.
    connect(ok, &QPushButton::clicked, this, [this] {
        takeSelected();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The two catch-all masks are answered first, since "*.*" taken literally would demand a dot in
// the name. Other masks get up to two tries: "ord*.*" does not match "orders" as it stands, but
// with its last two characters cut off it is "ord*", which does.
bool TSelectTableDlg::matchesPattern(const QString &tableName, const QString &pattern)
{
    if (pattern == allTables || pattern == QLatin1String("*"))
        return true;
    if (maskExpression(pattern).match(tableName).hasMatch())
        return true;
    // As "*.*" does, a pattern ending in ".*" also takes names without an extension.
    return pattern.endsWith(QLatin1String(".*")) && maskExpression(pattern.chopped(2)).match(tableName).hasMatch();
}

// Naming the database already shown does nothing, so the list is not read again. The load is not
// wrapped in guarded here, unlike the ones started from the dialog itself, so that a failure
// reaches the caller.
void TSelectTableDlg::SetDatabaseName(const QString &name)
{
    if (m_databases->currentText() == name)
        return;
    m_databases->setEditText(name);
    loadTables();
}

// The text is set first and stays as given when the list has no such table. When a row is found,
// making it current changes the selection and takeSelected replaces the text with the list's
// spelling: "orders" turns into "ORDERS" if the table is listed that way.
void TSelectTableDlg::SetTableName(const QString &name)
{
    m_tableName->setText(name);
    const QList<QListWidgetItem *> found = m_tables->findItems(name, Qt::MatchFixedString); // any case
    if (found.isEmpty()) {
        m_tables->clearSelection();
        return;
    }
    m_tables->setCurrentItem(found.constFirst());
    m_tables->scrollToItem(found.constFirst());
}

QString TSelectTableDlg::GetTableName() const
{
    return m_tableName->text();
}

void TSelectTableDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fillDatabases();
}

void TSelectTableDlg::fillDatabases()
{
    // Read before the refill, because clearing and adding items replaces the combo's text. It may
    // also be a name set by SetDatabaseName before the first showing, when the combo had no items
    // yet.
    const QString remembered = m_databases->currentText();
    m_databases->clear();
    for (const DBRecord *record : std::as_const(appDatabases().DatabaseList))
        if (record && record->Database)
            m_databases->addItem(databaseNameOf(*record));
    const int found = m_databases->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A remembered name that is no longer listed falls back to the first database. With no
    // database at all the text is empty and loadTables stops early.
    m_databases->setCurrentIndex(found >= 0 ? found : 0);
    qiv::ui::guarded(this, [this] { loadTables(); });
}

void TSelectTableDlg::loadTables()
{
    if (m_pattern->text().isEmpty())
        m_pattern->setText(allTables);
    // The mask, the emptied list and the section are settled before the connection is used. If
    // listing then raises, the list stays empty but DBSecName already belongs to the database
    // shown, and no rows of the former one remain to be picked.
    m_loadedPattern = m_pattern->text();
    m_tables->clear();
    const QString name = m_databases->currentText();
    m_dbSecName = sectionOf(name);
    if (name.isEmpty())
        return;

    // Our engines report no extensions and no synonyms: every caption is the bare name, every image a table.
    QStringList captions;
    qiv::core::withConnectionOf(name, [&](qiv::data::SqlConnection &connection) {
        for (const QString &table : connection.tableNames()) // views included, system tables not
            if (matchesPattern(table, m_loadedPattern))
                captions << table;
    });
    std::sort(captions.begin(), captions.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const QIcon tableIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString &caption : captions)
        new QListWidgetItem(tableIcon, caption, m_tables);
}

void TSelectTableDlg::patternEdited()
{
    // editingFinished also comes when the field merely loses the focus. Without this comparison,
    // clicking from the mask into the list would reload it and drop the selection.
    if (m_pattern->text() != m_loadedPattern)
        qiv::ui::guarded(this, [this] { loadTables(); });
}

QListWidgetItem *TSelectTableDlg::selectedTable() const
{
    const QList<QListWidgetItem *> selected = m_tables->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

void TSelectTableDlg::takeSelected()
{
    // Without a selection the name is left alone; clearing the list on a reload must not wipe the
    // chosen table.
    if (const QListWidgetItem *item = selectedTable())
        m_tableName->setText(item->text());
}

// Double click and Enter in the list need a selected row, unlike the OK button; without one the
// dialog stays open.
void TSelectTableDlg::takeSelectedAndAccept()
{
    if (!selectedTable())
        return;
    takeSelected();
    accept();
}

bool TSelectTableDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Reloads even when the mask is unchanged, so Enter here also refreshes the list.
    if (watched == m_pattern && isEnter(event)) {
        // Enter reloads the list and is used up here, so it never reaches the default button.
        qiv::ui::guarded(this, [this] { loadTables(); });
        return true;
    }
    if (watched == m_tables && isEnter(event)) {
        takeSelectedAndAccept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
