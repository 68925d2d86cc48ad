/*
 * Blocks a local-file request whose path does not open as a regular file; other URLs pass.
 */
#include "webviews/PlainFileRequests.h"

#include "platform/text/RegularFile.h"

#include <QtCore/QUrl>

void PlainFileRequests::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    if (url.isLocalFile() && !qiv::text::RegularFile(url.toLocalFile()).isOpen())
        info.block(true);
}
