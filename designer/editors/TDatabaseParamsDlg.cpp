/*
 * Copies a database object's name, driver and parameter lines into edit fields and back. Loading
 * splits the password line off into its own field and storing appends it again as the last line,
 * both recognising it by the same test. OK only closes the dialog: nothing reaches the database
 * object until the caller calls store.
 */
#include "designer/editors/TDatabaseParamsDlg.h"

#include "platform/data/TDatabase.h"
#include "platform/ui/PasswordEcho.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kPassword = QStringLiteral("PASSWORD");

// Only the part before the first '=' counts, trimmed and in any case: " password = x" matches and
// "PASSWORD2=x" does not.
bool isPasswordLine(const QString &line)
{
    return line.section(QLatin1Char('='), 0, 0).trimmed().compare(kPassword, Qt::CaseInsensitive) == 0;
}

} // namespace

TDatabaseParamsDlg::TDatabaseParamsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabaseParamsDlg"));
    setWindowTitle(QStringLiteral("数据库参数"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    databaseName = new QLineEdit(this);
    driverName = new QLineEdit(this);
    params = new QPlainTextEdit(this);
    password = new QLineEdit(this);
    qiv::ui::echoAsStars(password);
    const QFontMetrics metrics(font());
    params->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('M')) * 32, metrics.height() * 6);
    form->addRow(QStringLiteral("数据库名称："), databaseName);
    form->addRow(QStringLiteral("驱动程序："), driverName);
    form->addRow(QStringLiteral("参数（每行“名称=值”）："), params);
    form->addRow(QStringLiteral("密码："), password);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TDatabaseParamsDlg::load(const TDatabase &database)
{
    databaseName->setText(database.DatabaseName());
    driverName->setText(database.DriverName());
    QStringList lines;
    for (const QString &line : database.Params()) {
        // Everything after the first '=' is the password, so "PASSWORD=a=b" gives "a=b"; of
        // several such lines the last one stays.
        if (isPasswordLine(line))
            password->setText(line.section(QLatin1Char('='), 1));
        else
            lines << line;
    }
    params->setPlainText(lines.join(QLatin1Char('\n')));
}

void TDatabaseParamsDlg::store(TDatabase &database) const
{
    database.SetDatabaseName(databaseName->text().trimmed());
    database.SetDriverName(driverName->text().trimmed());
    QStringList lines;
    for (const QString &line : params->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A password line typed among the parameters is dropped, which leaves the masked field as
        // the one source of the password.
        if (!isPasswordLine(line))
            lines << line.trimmed();
    }
    // Unlike the other values the password is not trimmed, so spaces in it count; an empty field
    // writes no password line.
    if (!password->text().isEmpty())
        lines << kPassword + QLatin1Char('=') + password->text();
    database.SetParams(lines);
}
