/*
 * Builds a dialog with one multi-line text box that takes a connection string and gives it back as
 * a single line. The caller sets the text before showing the dialog and reads it after OK; Cancel
 * leaves whatever was typed in the box, so the dialog's result decides whether to read it.
 */
#include "designer/editors/TConnectionStringDlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TConnectionStringDlg::TConnectionStringDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConnectionStringDlg"));
    setWindowTitle(QStringLiteral("连接字符串"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("连接字符串（以分号分隔的“名称=值”）："), this));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("connectionString"));
    const QFontMetrics metrics(font());
    m_text->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('M')) * 40, metrics.height() * 5);
    layout->addWidget(m_text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Empty lines are dropped and the rest joined with nothing between them: "A=1;" and "B=2" on two
// lines give "A=1;B=2". A semicolon left out at the end of a line is not added.
QString TConnectionStringDlg::connectionString() const
{
    // One string, as the dataset keeps it: line breaks typed for reading go.
    return m_text->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QString()).trimmed();
}

void TConnectionStringDlg::setConnectionString(const QString &text)
{
    m_text->setPlainText(text);
}
