// Shows each control over fixture data and writes a picture of it (name.png) into the folder
// given on the command line, for looking at the controls without running the program:
//   QT_QPA_PLATFORM=offscreen controls_gallery /tmp/gallery
// It runs with the program's font and locale, so the pictures show what users see.
// A control is added with one line in galleryEntries(). With a control's name after the folder the
// program keeps that control's window open, for looking at it on a real display.

#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/db/TAdvButton.h"
#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/db/TAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TAdvDBLookupList.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/std/TUpDown.h"
#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/db/TBiDiDBNavigator.h"
#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/widgets/std/TAdvDateTimeEdit.h"
#include "platform/widgets/std/TAdvDateTimePanel.h"
#include "platform/widgets/db/TAtdbedit.h"
#include "platform/widgets/db/TDBEditBtn.h"
#include "platform/widgets/db/TNewAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "platform/widgets/db/TDBNavToolBtn.h"
#include "platform/widgets/db/TNewAdvDBText.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/db/TOleDBEdit.h"
#include "platform/widgets/std/TResizer.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/std/TCustomGrid.h"
#include "controls/TCustomSQLDBTreeView.h"
#include "controls/TCustomWoxDBTreeView.h"
#include "controls/TWoxDBComboBox.h"
#include "platform/widgets/db/TfrmGridAux.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/ui/ProgramLook.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

#include <cstdio>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// The fixture every entry builds on: the people table, open, with a data source.
struct Gallery
{
    // Declared before owner and so destroyed after it: the tables, which are children of owner, go
    // while the database still exists.
    qiv::test::NavFixture db;
    QObject owner;
    // These pointers do not own: the tables belong to owner, and the sources come from the tables.
    TTable *table = nullptr;
    TDataSource *source = nullptr;
    TTable *events = nullptr;
    TDataSource *eventSource = nullptr;
    TTable *nodes = nullptr;
    TDataSource *nodeSource = nullptr;

    // Fills each table before opening it, so the open data sets already hold the rows and the
    // picture that the controls show.
    Gallery()
    {
        db.createPeople();
        QImage picture(48, 32, QImage::Format_RGB32);
        picture.fill(QColor(70, 130, 180));
        // The painter is a temporary and ends with this statement, so the image is no longer being
        // painted on when it is saved. The yellow square off centre makes scaling or mirroring
        // visible in the pictures.
        QPainter(&picture).fillRect(8, 8, 16, 16, Qt::yellow);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // Only the first person gets a photo; the bytes are bound as a parameter, since a PNG
        // cannot be written into the SQL text.
        db.exec(QStringLiteral("UPDATE people SET photo = ? WHERE id = 1"), {png});
        table = db.openTable(QStringLiteral("people"), &owner);
        source = qiv::test::NavFixture::sourceFor(table);
        // One row with a full time and a bare date, for the date edits, which are bound to this
        // table instead of people.
        db.exec(QStringLiteral("CREATE TABLE events (id INTEGER PRIMARY KEY, happened DATETIME, day DATE)"));
        db.exec(QStringLiteral("INSERT INTO events VALUES (1, '2024-12-31 23:59:58', '2024-12-31')"));
        events = db.openTable(QStringLiteral("events"), &owner);
        eventSource = qiv::test::NavFixture::sourceFor(events);
        // A node table: regions and their reports, two levels of query folders.
        db.exec(QStringLiteral("CREATE TABLE nodes (id INTEGER PRIMARY KEY, pid INTEGER, caption VARCHAR(40), "
                               "kind INTEGER, blob BLOB, upd VARCHAR(4), lvl INTEGER)"));
        // pid holds the parent's id, 0 at the root, and lvl the depth: 上海门店月报 (3) lies under 华东地区
        // (2), which lies under 销售统计 (1), so its lvl is 2. blob is not listed and stays null.
        db.exec(QStringLiteral("INSERT INTO nodes (id, pid, caption, kind, upd, lvl) VALUES "
                               "(1, 0, '销售统计', 2, '1', 0), (2, 1, '华东地区', 2, '1', 1), (3, 2, '上海门店月报', 3, '1', 2), "
                               "(4, 2, '杭州门店', 2, '1', 2), (5, 1, '客户录入', 1, '1', 1), (6, 1, '华北地区', 2, '1', 1), "
                               "(7, 6, '北京门店日报', 3, '1', 2)"));
        nodes = db.openTable(QStringLiteral("nodes"), &owner);
        nodeSource = qiv::test::NavFixture::sourceFor(nodes);
    }

    // Binds a node tree to the node table.
    template <class T>
    T *nodeTree(T *tree, bool withKinds)
    {
        // Works for both tree classes, which share these setters. It returns the tree it was
        // given, so an entry can create and bind in one expression.
        tree->SetFieldDataID(QStringLiteral("id"));
        tree->SetFieldParent(QStringLiteral("pid"));
        tree->SetFieldDisplay(QStringLiteral("caption"));
        // if constexpr drops these two calls when T is not a TCustomSQLDBTreeView; with a plain
        // if, the template would not compile for a tree without the setters.
        if constexpr (std::is_base_of_v<TCustomSQLDBTreeView, T>) {
            tree->SetFieldType(QStringLiteral("kind"));
            tree->SetFieldCell(QStringLiteral("blob"));
        }
        // The flag picks the column: upd, which is '1' in every row, or lvl, which runs from 0 to
        // 2.
        tree->SetFieldIsButton(withKinds ? QStringLiteral("upd") : QStringLiteral("lvl"));
        // The source comes after the column names, and expandAll after the source, since there are
        // no nodes to expand before the data is there.
        tree->SetDataSource(nodeSource);
        tree->expandAll();
        return tree;
    }

    // Binds a control with DataSource/DataField properties to a field of the people table.
    template <class T>
    T *bound(T *control, const char *field)
    {
        // For fields of people only; entries that show a date set the events source themselves.
        // The control is returned with its own type, so its other setters can still be called.
        control->SetDataSource(source);
        control->SetDataField(QString::fromLatin1(field));
        return control;
    }
};

// The name is both the file name of the picture and the word given on the command line, so it must
// be unique. A suffix allows several pictures of one class, as with TAdvDBCheckBox_flat. The
// widget that build returns has no parent and belongs to the caller.
struct GalleryEntry
{
    const char *name;
    std::function<QWidget *(Gallery &)> build;
};

// Takes and returns a plain QWidget, which also gives the short lambdas below the return type an
// entry needs.
QWidget *withSize(QWidget *w, int width, int height)
{
    w->resize(width, height);
    return w;
}

const std::vector<GalleryEntry> &galleryEntries()
{
    // Built once, on the first call. This stores only the functions; no control exists until build
    // is called, by which time main has made the application and the gallery.
    static const std::vector<GalleryEntry> entries = {
        {"TSQLDBTreeView", [](Gallery &g) {
             auto *tree = g.nodeTree(new TSQLDBTreeView, true);
             tree->SelectNode(4);
             return withSize(tree, 200, 170);
         }},
        {"TWoxDBTreeView", [](Gallery &g) {
             auto *tree = g.nodeTree(new TWoxDBTreeView, false);
             tree->SelectNode(3);
             return withSize(tree, 200, 170);
         }},
        {"TStringGrid", [](Gallery &) {
             auto *grid = new TStringGrid;
             grid->SetColCount(4);
             grid->SetRowCount(4);
             // The empty first title keeps the index equal to the column, as column 0 is left
             // without a heading.
             const char *titles[] = {"", "品名", "数量", "单价"};
             for (int c = 1; c < 4; ++c)
                 grid->SetCells(c, 0, QString::fromUtf8(titles[c]));
             // SetCells takes the column first, then the row: (2, 1) is the 数量 of 苹果. The 单价
             // column and the last row stay empty, so the picture also shows blank cells.
             grid->SetCells(1, 1, QStringLiteral("苹果"));
             grid->SetCells(2, 1, QStringLiteral("12"));
             grid->SetCells(1, 2, QStringLiteral("西瓜"));
             grid->SetCells(2, 2, QStringLiteral("3"));
             return withSize(grid, 280, 120);
         }},
        {"TAdvCheckBox", [](Gallery &) {
             auto *box = new TAdvCheckBox;
             box->SetCaption(QStringLiteral("记住密码(&R)"));
             box->SetChecked(true);
             return box;
         }},
        {"TAdvDBCheckBox", [](Gallery &g) {
             auto *box = g.bound(new TAdvDBCheckBox, "active");
             box->SetCaption(QStringLiteral("有效"));
             return withSize(box, 120, 20);
         }},
        {"TAdvDBCheckBox_flat", [](Gallery &g) {
             auto *box = g.bound(new TAdvDBCheckBox, "active");
             box->SetCaption(QStringLiteral("有效"));
             // The same check box and data as the entry before; only this setting differs, so the
             // two pictures can be compared.
             box->SetUnderLine(false);
             return withSize(box, 120, 20);
         }},
        {"TAdvDBComboBox", [](Gallery &g) { return withSize(g.bound(new TAdvDBComboBox, "city"), 140, 22); }},
        {"TWoxDBComboBox", [](Gallery &g) { return withSize(g.bound(new TWoxDBComboBox, "city"), 140, 22); }},
        {"TSeSkinNavigator", [](Gallery &g) {
             auto *nav = new TSeSkinNavigator;
             // Navigators need a data source but no field, so bound does not fit them. Without
             // withSize the control keeps the size it gives itself.
             nav->SetDataSource(g.source);
             return nav;
         }},
        {"TBiDiDBNavigator_rtl", [](Gallery &g) {
             auto *nav = new TBiDiDBNavigator;
             nav->SetDataSource(g.source);
             nav->SetBiDiMode(TBiDiDBNavigator::bdRightToLeft);
             return nav;
         }},
        {"TDBNavToolBtn", [](Gallery &g) {
             auto *button = new TDBNavToolBtn;
             button->SetBtnFunction(TDBNavToolBtn::nbNext);
             button->setText(QStringLiteral("后面"));
             button->SetDataSource(g.source);
             return button;
         }},
        {"TAdvLabel", [](Gallery &) {
             auto *label = new TAdvLabel;
             label->setText(QStringLiteral("姓名"));
             label->SetBorderStyle(TAdvLabel::bsSingle);
             return withSize(label, 80, 20);
         }},
        {"TAdvButton", [](Gallery &g) {
             auto *button = new TAdvButton;
             button->SetDataSource(g.source);
             button->SetDatafield(QStringLiteral("photo"));
             return withSize(button, 100, 22);
         }},
        {"TAdvGraphicButton", [](Gallery &) { return withSize(new TAdvGraphicButton, 24, 22); }},
        {"TAdvmemoButton", [](Gallery &) { return withSize(new TAdvmemoButton, 24, 22); }},
        {"TNewAdvDBCheckBox", [](Gallery &g) {
             auto *box = g.bound(new TNewAdvDBCheckBox, "active");
             box->SetCaption(QStringLiteral("有效"));
             return withSize(box, 120, 20);
         }},
        {"TNewAdvDBImage", [](Gallery &g) { return withSize(g.bound(new TNewAdvDBImage, "photo"), 80, 60); }},
        {"TAdvDBText", [](Gallery &g) { return withSize(g.bound(new TAdvDBText, "name"), 100, 20); }},
        {"TNewAdvDBText", [](Gallery &g) { return withSize(g.bound(new TNewAdvDBText, "name"), 120, 22); }},
        {"TOleDBEdit", [](Gallery &g) { return withSize(g.bound(new TOleDBEdit, "photo"), 120, 22); }},
        {"TNewDBMemo", [](Gallery &g) { return withSize(g.bound(new TNewDBMemo, "notes"), 160, 60); }},
        {"TNewAdvDBMemo", [](Gallery &g) { return withSize(g.bound(new TNewAdvDBMemo, "notes"), 160, 60); }},
        {"TNewDBImage", [](Gallery &g) { return withSize(g.bound(new TNewDBImage, "photo"), 80, 60); }},
        {"TfrmGridAux_memo", [](Gallery &g) {
             auto *viewer = new TfrmGridAux;
             viewer->CaptionText = QStringLiteral("查看");
             // The field belongs to the gallery's open table, which outlives the viewer.
             viewer->Field = g.table->FieldByName(QStringLiteral("notes"));
             viewer->DataSource = g.source;
             viewer->SetMemoMode(true);
             return viewer;
         }},
        {"TResizer", [](Gallery &) {
             // The entry returns the form and not the resizer, so that the picture shows the label
             // being resized in its surroundings. The form has to be there first, as the label is
             // its child and the resizer is given it as its group.
             auto *form = new QWidget;
             form->resize(200, 100);
             auto *label = new QLabel(QStringLiteral("可移动的标签"), form);
             label->setGeometry(40, 30, 100, 24);
             auto *resizer = new TResizer(form);
             resizer->SetResizeGroup(form);
             resizer->SetResizeControl(label);
             return form;
         }},
        // The drop-down, date, hint, lookup and pick-list edits.
        {"TAdvDateTimeEdit", [](Gallery &) {
             auto *edit = new TAdvDateTimeEdit;
             edit->setText(QStringLiteral("2003-05-07 14:05:09"));
             return withSize(edit, 160, 22);
         }},
        {"TAdvDateTimePanel", [](Gallery &) -> QWidget * {
             auto *panel = new TAdvDateTimePanel;
             panel->SetDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
             return panel;
         }},
        {"TNewAdvDBDateTimeEdit", [](Gallery &g) {
             auto *edit = new TNewAdvDBDateTimeEdit;
             // Set before the binding, so the date arrives in an edit that already shows dates
             // only.
             edit->SetDateOnly(true);
             edit->SetDataSource(g.eventSource);
             edit->SetDataField(QStringLiteral("day"));
             return withSize(edit, 160, 22);
         }},
        {"TNewDBEdit", [](Gallery &g) { return withSize(g.bound(new TNewDBEdit, "name"), 120, 22); }},
        {"TDBEditBtn", [](Gallery &g) {
             auto *edit = g.bound(new TDBEditBtn, "name");
             // The button is shown explicitly here, so that the picture has it without the user's
             // entering the edit.
             edit->Button()->show();
             return withSize(edit, 120, 22);
         }},
        {"TAtdbedit", [](Gallery &g) {
             auto *edit = g.bound(new TAtdbedit, "city");
             edit->SetItems({QStringLiteral("A"), QStringLiteral("B")});
             // The arrow button, as after the user first entered the edit.
             edit->SetEditorEnabled(true);
             edit->SetEditorVisible(true);
             return withSize(edit, 120, 22);
         }},
        {"TAdvCalendar", [](Gallery &) { return withSize(new TAdvCalendar, 200, 160); }},
        {"TUpDown", [](Gallery &) { return withSize(new TUpDown, 16, 22); }},
        {"TAdvDBDateTimeEdit", [](Gallery &g) {
             auto *edit = new TAdvDBDateTimeEdit;
             edit->SetDataSource(g.eventSource);
             edit->SetDataField(QStringLiteral("happened"));
             return withSize(edit, 160, 22);
         }},
        {"TDBEdit", [](Gallery &g) { return withSize(g.bound(new TDBEdit, "name"), 120, 22); }},
        {"TAdvDBLookupList", [](Gallery &g) {
             // A code and a name, as entry forms show their lookup records.
             auto *list = new TAdvDBLookupList;
             // The lookup list gets a table from a separate openTable call instead of g.table, so
             // that moving through the lookup records need not move the record the bound controls
             // show. It belongs to owner and stays open until the gallery ends.
             list->SetLookupDataset(g.db.openTable(QStringLiteral("people"), &g.owner));
             list->SetLookupField(QStringLiteral("id"));
             // Several display fields are given in one string, separated by semicolons.
             list->SetLookupDisplay(QStringLiteral("id;name"));
             return withSize(list, 160, 90);
         }},
        {"TAdvDBLookupCombo", [](Gallery &g) {
             auto *combo = new TAdvDBLookupCombo;
             combo->SetLookupDataset(g.db.openTable(QStringLiteral("people"), &g.owner));
             combo->SetLookupField(QStringLiteral("city"));
             combo->SetLookupDisplay(QStringLiteral("city;name"));
             // Binding comes last, so the lookup table and its fields are set when the combo
             // receives the city of the current record.
             return withSize(g.bound(combo, "city"), 140, 22);
         }},
    };
    return entries;
}

} // namespace

// Returns 0 when every picture was written, 1 when the folder or a picture could not be, and 2 for
// a missing argument or an unknown control name.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Applied before any control is created, so each one is built with the program's font and
    // locale.
    qiv::ui::applyProgramLook();
    if (argc < 2) {
        std::fprintf(stderr, "usage: controls_gallery <output folder>\n");
        return 2;
    }
    // Arguments come in the system's local encoding, so a folder name with other than ASCII
    // letters needs this conversion.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Also succeeds if the folder exists. It runs before the control name is looked at, so the
    // folder is made even when only one window is to be opened.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Lives longer than any widget below: each widget is held in an inner scope and deleted while
    // the tables and sources it is bound to still exist.
    Gallery gallery;
    if (argc > 2) {
        for (const GalleryEntry &entry : galleryEntries()) {
            // The whole name must match, including case and suffix: TBiDiDBNavigator finds
            // nothing, TBiDiDBNavigator_rtl does.
            if (qstrcmp(entry.name, argv[2]) == 0) {
                std::unique_ptr<QWidget> widget(entry.build(gallery));
                widget->show();
                // Runs until the window is closed; only then is the widget deleted.
                return QApplication::exec();
            }
        }
        std::fprintf(stderr, "no control named %s\n", argv[2]);
        return 2;
    }
    // A picture that cannot be written is counted and the loop goes on, so one run reports all the
    // failures.
    int failures = 0;
    for (const GalleryEntry &entry : galleryEntries()) {
        // A new widget for each entry, deleted at the end of its turn. The gallery is shared, so
        // an entry that moved the current record or changed data would alter the pictures after
        // it.
        std::unique_ptr<QWidget> widget(entry.build(gallery));
        widget->show();
        // Lets the pending show, layout and paint events run, so that the control has settled
        // before it is grabbed.
        QApplication::processEvents();
        // With /tmp/gallery as the folder, the entry TUpDown becomes /tmp/gallery/TUpDown.png. The
        // suffix also tells save which format to write.
        const QString file = out.filePath(QString::fromLatin1(entry.name) + QStringLiteral(".png"));
        if (!widget->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
