// The second peer of bench_startup: what the program's main window shows, in plain Qt, linked with Qt
// Widgets and Qt Sql alone. The program's font and locale with Qt's Chinese texts, a menu bar, a tool
// bar, a status bar and a tree of the nodes read from the application folder's platform database.
// Against the bare window it shows what any Qt program pays for that content (the CJK font's glyphs,
// HarfBuzz and FreeType, SQLite, more of Qt's widgets); against it, what the program itself adds.
// It reports "shown" and its peak resident memory as the program's start does.

#include "bench/PeerComparison.h"

#include <QtCore/QHash>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    QTranslator translator;
    if (translator.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    QMainWindow window;
    window.resize(1024, 700);
    for (const char *title : {"文件(&F)", "编辑(&E)", "查看(&V)", "设置(&S)", "窗口(&W)", "帮助(&H)"}) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromUtf8(title));
        menu->addAction(QStringLiteral("新建"));
        menu->addAction(QStringLiteral("打开"));
        menu->addAction(QStringLiteral("退出"));
    }
    QToolBar *tools = window.addToolBar(QStringLiteral("工具栏"));
    for (const char *text : {"新建", "删除", "刷新", "设计", "退出"})
        tools->addAction(QString::fromUtf8(text));
    auto *tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    window.setCentralWidget(tree);
    window.statusBar()->showMessage(QStringLiteral("当前用户：操作员"));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nodes"));
        db.setDatabaseName(QCoreApplication::arguments().value(1) + QStringLiteral("/aq.db"));
        if (!db.open()) {
            std::fprintf(stderr, "no platform database in %s\n", argc > 1 ? argv[1] : "");
            return 2;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT NodeID, ParentID, Display FROM aq_Cells ORDER BY NodeIndex"));
        QHash<int, QTreeWidgetItem *> items;
        while (q.next()) {
            QTreeWidgetItem *parent = items.value(q.value(1).toInt());
            auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            item->setText(0, q.value(2).toString());
            items.insert(q.value(0).toInt(), item);
        }
    }
    window.show();
    QApplication::processEvents();
    std::printf("shown %ld\n", qiv::bench::statusKb("VmHWM"));
    std::fflush(stdout);
    return 0;
}
