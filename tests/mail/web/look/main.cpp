// Opens the web node's form or the HTML editor on a Chinese page on the display the session has,
// for looking at it and driving it by hand (not a test):
//   mail_web_look browser|editor
// The page is written to a temporary folder; the browser lists it with a second address.

#include "mail/web/TDHTMLEditForm.h"
#include "mail/web/TfrmWebBrowser.h"
#include "mail/web/WebViewFactory.h"

#include "core/TUserDefinedCell.h"

#include "platform/ui/ProgramLook.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("browser");

    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("公司简介.htm"));
    QFile f(page);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>公司简介</title></head><body>"
                           "<h1>北京示例科技有限公司</h1><p>我们为中小企业提供<b>信息平台</b>的建设与维护服务。</p>"
                           "<table border=\"1\" cellpadding=\"4\"><tr><td>部门</td><td>电话</td></tr>"
                           "<tr><td>销售部</td><td>010-62345678</td></tr></table></body></html>")
                .toUtf8());
    f.close();

    if (which == QLatin1String("editor")) {
        ShowHtmlEditor(page);
        return 0;
    }
    TUserDefinedCell cell;
    cell.SetCELLTYPE(ct_Web);
    cell.URLLIST = {page, QStringLiteral("about:blank")};
    TfrmWebBrowser form(nullptr, &cell);
    form.show();
    return app.exec();
}
