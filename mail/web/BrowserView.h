#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QWidget;

// The browser as the web node's form uses it: history, navigation and the browser's own open and
// save-as commands. The form's logic talks only to this, so that it can be tested on a fake; the
// real one is a web view. Going back or forward with no page to go to throws.
class BrowserView : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QWidget *widget() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void goHome() = 0;
    virtual void navigate(const QString &address) = 0;
    virtual void refresh() = 0;
    virtual void stop() = 0;
    // The browser's open command: asks for a page address or a file and shows it.
    virtual void openCommand() = 0;
    // The browser's save-as command: asks where, then saves the page shown.
    virtual void saveAsCommand() = 0;
    virtual QString locationUrl() = 0;

signals:
    // The page shown has changed: a link, the open command, back or forward.
    void locationChanged(const QString &address);
    // A local page's link to another local file was not followed: a local page opens no other
    // local file, so that nothing in it reaches the user's files. Typed or chosen, it opens.
    void localLinkRefused(const QString &address);
};
