#pragma once

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class QWidget;

// The page colours and picture the page property dialog writes into a document; colours are
// "#RRGGBB" texts.
struct PageProperties
{
    QString bgColor;
    QString textColor;
    QString linkColor;
    QString visitedLinkColor;
    QString activeLinkColor;
    QString background; // the body's picture, empty for none
};

// The HTML editing control as the editor uses it: a document that is edited in place, commands by
// their ids (CommandList.h) with the status each reports, and the document's own properties. The
// editor's logic talks only to this, so that it can be tested on a fake; the real one is a web view
// in design mode. Loads may finish later: documentComplete follows each completed load.
class HtmlEditView : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // What the editor places in its window.
    virtual QWidget *widget() = 0;

    virtual void newDocument() = 0;
    // Loads a local file without asking; an error is thrown with its text.
    virtual void loadFile(const QString &path) = 0;
    virtual void loadUrl(const QString &address) = 0;
    // Writes the document to the file; an error is thrown with its text.
    virtual void saveFile(const QString &path) = 0;
    virtual void print() = 0;

    // 1 disabled, 3 enabled, 7 enabled and on, 11 enabled with mixed values.
    virtual int queryStatus(int commandId) = 0;
    // The values of the reading commands: font name, font size, paragraph format name, colours.
    virtual QVariant queryValue(int commandId) = 0;
    // Option 0 lets the control ask for what the command needs (a picture, an address), 2 does not.
    virtual void exec(int commandId, int option, const QVariant &input = QVariant()) = 0;
    // The insert-table command with its parameters (attribute texts as the table dialog builds them).
    virtual void insertTable(int rows, int columns, const QString &tableAttributes, const QString &cellAttributes) = 0;
    // Replaces the current selection by the HTML text.
    virtual void pasteHtml(const QString &html) = 0;
    virtual QStringList paragraphFormatNames() = 0;

    virtual bool isModified() = 0;
    virtual QString documentPath() = 0;
    virtual bool browseMode() = 0;
    virtual void setBrowseMode(bool on) = 0;
    virtual bool isBusy() = 0;

    virtual QString bodyAttribute(const QString &name) = 0;
    virtual void setPageProperties(const PageProperties &properties) = 0;

signals:
    void documentComplete();
    // The selection or the content changed: the editor reads the command states again.
    void displayChanged();
    void contextMenuRequested(const QPoint &globalPos);
    // A page address could not be loaded.
    void loadFailed(const QString &address);
};
