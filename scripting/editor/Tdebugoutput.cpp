/*
 * Makes a read-only, unwrapped text window once and lets ShowListing replace its text and bring it
 * to the front as often as needed.
 */
#include "scripting/editor/Tdebugoutput.h"

#include "scripting/editor/ScriptEditorFont.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

Tdebugoutput::Tdebugoutput(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("debugoutput"));
    setWindowTitle(QStringLiteral("Debug Output"));
    output = new QPlainTextEdit(this);
    output->setObjectName(QStringLiteral("output"));
    output->setReadOnly(true);
    output->setLineWrapMode(QPlainTextEdit::NoWrap);
    output->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    output->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    output->setFont(qiv::scripting::scriptEditorFont());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(output);
    const QFontMetrics metrics(output->font());
    // Sized from the listing's own font: about 80 average characters wide and 30 lines high.
    resize(metrics.averageCharWidth() * 80, metrics.height() * 30);
}

void Tdebugoutput::ShowListing(const QString &listing)
{
    output->clear();
    output->setPlainText(listing);
    // Showing a window that is already visible does not bring it forward, hence the raise that
    // follows.
    show();
    raise();
}
