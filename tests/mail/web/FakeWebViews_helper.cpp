#include "tests/mail/web/FakeWebViews_helper.h"

#include "platform/text/Exception.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QWidget>

namespace qiv::test {

FakeBrowserView::FakeBrowserView(QWidget *parent) : BrowserView(parent), m_widget(new QWidget(parent)) {}

void FakeBrowserView::goBack()
{
    calls << QStringLiteral("back");
    if (m_at <= 0)
        throw Exception(QStringLiteral("no page before"));
    --m_at;
}

void FakeBrowserView::goForward()
{
    calls << QStringLiteral("forward");
    if (m_at + 1 >= m_history.size())
        throw Exception(QStringLiteral("no page after"));
    ++m_at;
}

void FakeBrowserView::goHome()
{
    calls << QStringLiteral("home");
    navigate(homePage);
    calls.removeLast();
}

void FakeBrowserView::navigate(const QString &address)
{
    calls << QStringLiteral("navigate ") + address;
    m_history = m_history.mid(0, m_at + 1);
    m_history << address;
    m_at = int(m_history.size()) - 1;
}

FakeEditView::FakeEditView(QWidget *parent) : HtmlEditView(parent), m_widget(new QWidget(parent)) {}

void FakeEditView::newDocument()
{
    calls << QStringLiteral("new");
    document.clear();
    path.clear();
    modified = false;
}

void FakeEditView::loadFile(const QString &file)
{
    calls << QStringLiteral("loadFile ") + file;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot open ") + file);
    document = QString::fromUtf8(f.readAll());
    path = QFileInfo(file).absoluteFilePath();
    modified = false;
}

void FakeEditView::loadUrl(const QString &address)
{
    calls << QStringLiteral("loadUrl ") + address;
    path = address;
    modified = false;
}

void FakeEditView::saveFile(const QString &file)
{
    calls << QStringLiteral("save ") + file;
    if (failSave)
        throw Exception(QStringLiteral("cannot write"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("cannot write ") + file);
    f.write(document.toUtf8());
    path = file;
    modified = false;
}

void FakeEditView::exec(int commandId, int option, const QVariant &input)
{
    calls << QStringLiteral("exec %1 %2 %3").arg(commandId).arg(option).arg(input.toString());
    modified = true;
}

void FakeEditView::insertTable(int rows, int columns, const QString &tableAttributes, const QString &cellAttributes)
{
    calls << QStringLiteral("table %1x%2 [%3] [%4]").arg(rows).arg(columns).arg(tableAttributes, cellAttributes);
    modified = true;
}

void FakeEditView::pasteHtml(const QString &html)
{
    calls << QStringLiteral("paste ") + html;
    document += html;
    modified = true;
}

BrowserView *FakeWebViews::createBrowserView(QWidget *parent)
{
    browser = new FakeBrowserView(parent);
    return browser;
}

HtmlEditView *FakeWebViews::createEditView(QWidget *parent)
{
    editor = new FakeEditView(parent);
    if (onEditView)
        onEditView(editor);
    return editor;
}

} // namespace qiv::test
