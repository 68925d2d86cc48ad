#pragma once

#include <QtWebEngineCore/QWebEnginePage>

// A page of the program's web views: a file a page asks for (an upload's <input type=file>) is picked
// in the program's read-only chooser, which changes no file, and a page never asks for a file to
// write (the file system access of its scripts gets no name).
class ReadingPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles, const QStringList &acceptedMimeTypes) override;
};
