/*
 * Stands in for the browser and the HTML editing view with objects that write the commands they
 * get as text lines into calls and keep just enough state for later answers to follow from them.
 * The browser moves a position through a list of addresses; the editing view keeps a document
 * text, a path and a modified flag. Commands that can fail are recorded before they throw, so a
 * test sees refused ones too. The factory at the end makes both views and remembers the latest of
 * each.
 */
#include "tests/mail/web/FakeWebViews_helper.h"

#include "mail/web/CommandList.h"

#include "platform/text/Exception.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QWidget>

namespace qiv::test {

FakeBrowserView::FakeBrowserView(QWidget *parent) : BrowserView(parent), m_widget(new QWidget(parent)) {}

void FakeBrowserView::goBack()
{
    calls << QStringLiteral("back");
    // The position is -1 before the first page and 0 on it, and both refuse. The throw comes
    // before the position changes, so no locationChanged is sent.
    if (m_at <= 0)
        throw Exception(QStringLiteral("no page before"));
    --m_at;
    emit locationChanged(m_history.at(m_at));
}

void FakeBrowserView::goForward()
{
    calls << QStringLiteral("forward");
    if (m_at + 1 >= m_history.size())
        throw Exception(QStringLiteral("no page after"));
    ++m_at;
    emit locationChanged(m_history.at(m_at));
}

void FakeBrowserView::goHome()
{
    calls << QStringLiteral("home");
    navigate(homePage);
    // navigate has added a line of its own to calls; taking it off leaves just "home" on record.
    // The home page still enters the history like any other address.
    calls.removeLast();
}

void FakeBrowserView::navigate(const QString &address)
{
    calls << QStringLiteral("navigate ") + address;
    // Going to a new address drops the pages ahead of the position: with a, b, c and the position
    // back at a, navigating to d leaves a, d. At -1 nothing is kept and the address becomes the
    // first entry.
    m_history = m_history.mid(0, m_at + 1);
    m_history << address;
    m_at = int(m_history.size()) - 1;
    emit locationChanged(address);
}

FakeEditView::FakeEditView(QWidget *parent) : HtmlEditView(parent), states(wordSelectedStates()), m_widget(new QWidget(parent))
{
    // A plain paragraph in the page's default size and colour.
    values.insert(qiv::web::IDM_GETBLOCKFMT, QStringLiteral("普通"));
    values.insert(qiv::web::IDM_GETFONTSIZE, 3);
    values.insert(qiv::web::IDM_GETFORECOLOR, QStringLiteral("#000000"));
}

QHash<int, int> FakeEditView::wordSelectedStates()
{
    using namespace qiv::web;
    QHash<int, int> states;
    // Editing, formats, the dialogs and inserts, the setters and readers of values; not the table
    // and layer commands (no cell, nothing positioned) and not undo and redo (nothing done yet).
    for (int id : {IDM_CUT, IDM_COPY, IDM_PASTE, IDM_DELETE, IDM_SELECTALL, IDM_FINDTEXT, IDM_IMAGE, IDM_HYPERLINK, IDM_FONT,
                   IDM_BOLD, IDM_ITALIC, IDM_UNDERLINE, IDM_JUSTIFYLEFT, IDM_JUSTIFYCENTER, IDM_JUSTIFYRIGHT, IDM_INDENT, IDM_OUTDENT,
                   IDM_MAKE_ABSOLUTE, IDM_REMOVEFORMAT, IDM_INSERTTABLE, IDM_ORDERLIST, IDM_UNORDERLIST, IDM_SETBACKCOLOR,
                   IDM_SETBLOCKFMT, IDM_SETFONTNAME, IDM_SETFONTSIZE, IDM_SETFORECOLOR, IDM_GETBACKCOLOR, IDM_GETBLOCKFMT,
                   IDM_GETFONTNAME, IDM_GETFONTSIZE, IDM_GETFORECOLOR})
        states.insert(id, StatusEnabled);
    // queryStatus gives an id missing from the table as disabled too, but listing these makes them
    // visible to code that walks the table itself.
    for (int id : {IDM_INSERTROW, IDM_DELETEROWS, IDM_INSERTCOL, IDM_DELETECOLS, IDM_INSERTCELL, IDM_DELETECELLS,
                   IDM_MERGECELLS, IDM_SPLITCELL, IDM_BRING_TO_FRONT, IDM_SEND_TO_BACK, IDM_BRING_FORWARD,
                   IDM_SEND_BACKWARD, IDM_SEND_BELOW_TEXT, IDM_BRING_ABOVE_TEXT, IDM_LOCK_ELEMENT, IDM_UNDO, IDM_REDO})
        states.insert(id, StatusDisabled);
    return states;
}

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
    // Both failures throw before any member but calls is changed, so the former document, path and
    // modified flag stay.
    if (!failLoad.isEmpty())
        throw Exception(failLoad);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot open ") + file);
    document = QString::fromUtf8(f.readAll());
    // A loaded path is made absolute, while saveFile keeps the name exactly as it was given.
    path = QFileInfo(file).absoluteFilePath();
    modified = false;
}

void FakeEditView::loadUrl(const QString &address)
{
    // Nothing is fetched: document keeps its former text, and only the path and the modified flag
    // change.
    calls << QStringLiteral("loadUrl ") + address;
    path = address;
    modified = false;
}

void FakeEditView::saveFile(const QString &file)
{
    calls << QStringLiteral("save ") + file;
    // Checked before the file is opened, because opening it for writing would empty it. A refused
    // save thus leaves the file's contents and the modified flag alone.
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
    // Set for each command id alike, though document itself is not changed.
    modified = true;
}

void FakeEditView::insertTable(int rows, int columns, const QString &tableAttributes, const QString &cellAttributes)
{
    // Both attribute texts go into one arg call, so a "%4" inside the first is not mistaken for
    // the place of the second.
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
    // Runs after editor is set and before the caller gets the view, so a test can set states or
    // failLoad in time for the first use.
    if (onEditView)
        onEditView(editor);
    return editor;
}

} // namespace qiv::test
