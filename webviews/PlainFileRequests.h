#pragma once

#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>

// Lets the engine read a local file only when it is a plain file, asked of the file opened right
// before the engine reads it: a FIFO, a device or a folder that a page names (a picture of the
// document, a page gone back to or reloaded) is never handed to the engine, which would wait on it,
// or read it, without end.
class PlainFileRequests : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
