/*
 * Runs the window in which a report layout is edited, saved and loaded. The layout lives in the
 * form the designer is given; canvas, tabs and panel only show it. An edit copies the layout,
 * changes the copy and passes it to changeLayout, which pushes a before-and-after pair on the undo
 * stack; the push runs applyLayout, which writes the form's layout and refreshes the three views.
 * The page, object and band indices are the selection they share. Loading bypasses and empties the
 * stack, saving marks it clean, and the title and the question on closing follow from that state.
 */
#include "design-tools/report/ReportDesigner.h"

#include "design-tools/report/ReportCanvas.h"
#include "design-tools/report/ReportPreview.h"
#include "design-tools/report/RichTextEdit.h"
#include "design-tools/report/TReportDlgForm.h"

#include "core/DesignStore.h"
#include "core/DesignVersion.h"
#include "core/ReportFileDialog.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/Values.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/RichTextBound.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QTextCharFormat>
#include <QtGui/QUndoStack>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace qiv::report;

namespace qiv::designtools {

namespace {

const QString kLayoutFilter = QStringLiteral("报表文件 (*.qrp);;所有文件 (*)");

// One change of the layout: the layout before and after it, which the designer swaps in, showing
// the page the change was made on.
class LayoutCommand : public QUndoCommand
{
public:
    // Both layouts are held whole, so undoing needs no knowledge of what kind of edit it was.
    LayoutCommand(ReportDesigner *designer, ReportLayout before, ReportLayout after, int page, const QString &text)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)), m_after(std::move(after)), m_page(page)
    {
    }
    void undo() override { m_designer->applyLayout(m_before, m_page); }
    // QUndoStack::push calls redo at once, so this is also how a change is applied the first time;
    // the code that pushes must not apply it as well.
    void redo() override { m_designer->applyLayout(m_after, m_page); }

private:
    ReportDesigner *m_designer;
    ReportLayout m_before;
    ReportLayout m_after;
    // The page to show after either direction. It may not exist in one of the two layouts, as
    // after undoing an added page; applyLayout clamps it.
    int m_page;
};

// The dataset's fields; a drag carries the field's name.
class ReportFieldList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        // Replaces the list's standard drag data with the one format that ReportCanvas::dropEvent
        // looks for first. The object has no parent, as Qt's drag takes it over.
        auto *data = new QMimeData;
        if (!items.isEmpty())
            data->setData(ReportCanvas::fieldMimeType(), items.first()->text().toUtf8());
        return data;
    }
};

struct AlignChoice
{
    const char *caption;
    // Align flags combined with OR; 0 is left and top, which have no flag set in this table.
    int code;
};
// An object's alignment is matched against these codes as a whole, so a combination missing here
// shows as no choice in the panel rather than as a near one.
const AlignChoice kAlignChoices[] = {
    {"左上", 0}, {"居中", AlignHCenter | AlignVCenter}, {"左中", AlignVCenter}, {"右中", AlignRight | AlignVCenter},
    {"中上", AlignHCenter}, {"右上", AlignRight}, {"左下", AlignBottom}, {"中下", AlignHCenter | AlignBottom},
    {"右下", AlignRight | AlignBottom},
};

// The fill colours the panel offers; the first is none (transparent).
struct FillChoice
{
    const char *caption;
    // Alpha first, as 0xAARRGGBB. Opaque black is 0xff000000 and so differs from 0, which the
    // panel turns into no colour at all.
    QRgb rgb;
};
const FillChoice kFillChoices[] = {
    {"无", 0}, {"白色", 0xffffffff}, {"浅灰", 0xffd0d0d0}, {"红色", 0xffff0000}, {"黄色", 0xffffff00},
    {"绿色", 0xff00a000}, {"蓝色", 0xff0000ff}, {"黑色", 0xff000000},
};

// Each entry carries its enum value as item data. The panel finds and reads entries by that data,
// so the order of the table may change without changing what a choice means.
template<typename Enum>
QComboBox *enumBox(QWidget *parent, const char *name, const QList<EnumName<Enum>> &table)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const EnumName<Enum> &entry : table)
        box->addItem(QString::fromUtf8(entry.caption), int(entry.value));
    return box;
}

// Asks for rich text as the user sees it, with bold, italic and underline; the HTML of it, or
// nothing when cancelled.
std::optional<QString> editRichText(QWidget *parent, const QString &html)
{
    // The dialog lives on the stack and owns the widgets made below, so they are gone when this
    // function returns; the text has to be taken before that.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("richTextEditor"));
    dialog.setWindowTitle(QStringLiteral("编辑富文本"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *bar = new QToolBar(&dialog);
    auto *edit = new RichTextEdit(&dialog);
    edit->setObjectName(QStringLiteral("richText"));
    // Why the text shows as plain text, when it nests too deep for the rich-text engine.
    auto *notice = new QLabel(&dialog);
    notice->setObjectName(QStringLiteral("richTextNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: #b00000"));
    notice->hide();
    // Connected before the text is set below, because setting it may already give the notice.
    QObject::connect(edit, &RichTextEdit::notice, notice, [notice](const QString &text) {
        notice->setText(text);
        notice->show();
    });
    edit->setBoundedHtml(html);
    // The button's change is written into an empty format and merged, so only the property it
    // names changes in the selected text and a bold word keeps its italic. The present format is
    // passed along so that each button can toggle.
    auto style = [&](const QString &caption, const char *name, auto apply) {
        QAction *a = bar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, edit, [edit, apply] {
            QTextCharFormat format;
            apply(format, edit->currentCharFormat());
            edit->mergeCurrentCharFormat(format);
        });
    };
    // Any weight above normal counts as bold, so semi-bold text goes to normal on the first press.
    style(QStringLiteral("粗体"), "bold", [](QTextCharFormat &f, const QTextCharFormat &now) {
        f.setFontWeight(now.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    });
    style(QStringLiteral("斜体"), "italic", [](QTextCharFormat &f, const QTextCharFormat &now) { f.setFontItalic(!now.fontItalic()); });
    style(QStringLiteral("下划线"), "underline", [](QTextCharFormat &f, const QTextCharFormat &now) { f.setFontUnderline(!now.fontUnderline()); });
    layout->addWidget(bar);
    layout->addWidget(notice);
    layout->addWidget(edit);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // Cancelling gives no value rather than an empty string, which is what lets the caller tell it
    // from a text that was deliberately emptied.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // This is the HTML the editor writes from its document, not the string it was handed, so it
    // can differ from that string even when nothing was typed.
    return edit->toHtml();
}

// Shows whole units only: a position of 40.4 reads as 40, and 40 is what panelEdited then reads
// back from the box.
QDoubleSpinBox *unitBox(QWidget *parent, double low)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(low, 100000);
    box->setDecimals(0);
    return box;
}

} // namespace

ReportDesigner::ReportDesigner(TReportDlgForm *form, const QString &folder, QWidget *parent)
    : QDialog(parent), m_form(form), m_folder(folder)
{
    setObjectName(QStringLiteral("frDesigner1"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    m_undo = new QUndoStack(this);
    // page() indexes the list without a check, so there has to be a page before anything below
    // reads it. It is added outside the undo stack and so cannot be undone.
    if (m_form->AfrReport().pages.isEmpty())
        m_form->AfrReport().pages.append(ReportPage());

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    root->addWidget(tools);
    // The palette of objects has a row of its own, so that every button shows.
    auto *palette = new QToolBar(this);
    palette->setObjectName(QStringLiteral("palette"));
    palette->setToolButtonStyle(Qt::ToolButtonTextOnly);
    root->addWidget(palette);
    // Makes a tool bar button whose slot runs inside guarded. The slot is copied into the
    // connection, since it outlives this constructor.
    auto actionOn = [this](QToolBar *bar, const char *name, const QString &caption, auto slot, const QKeySequence &keys = {}) {
        QAction *a = bar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, [this, slot] { qiv::ui::guarded(this, [&] { slot(); }); });
        return a;
    };
    auto action = [&actionOn, tools](const char *name, const QString &caption, auto slot, const QKeySequence &keys = {}) {
        return actionOn(tools, name, caption, slot, keys);
    };
    action("open", QStringLiteral("打开"), [this] { openClicked(); }, QKeySequence::Open);
    action("save", QStringLiteral("保存"), [this] { saveClicked(); }, QKeySequence::Save);
    action("saveAs", QStringLiteral("另存为"), [this] { saveAsClicked(); });
    tools->addSeparator();
    // The buttons keep their captions and name the step on their tips: a caption that grew with
    // the step's name moved every button after it away from under the mouse.
    const auto stepAction = [this, tools](const char *name, const QString &caption, const QKeySequence &keys,
                                          auto canChanged, auto textChanged, auto can, auto text, auto run) {
        auto *a = new QAction(caption, tools);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        const auto refresh = [this, a, caption, can, text] {
            // The members of QUndoStack come in as pointers, so undo and redo share this code: can
            // tells whether there is a step, text gives its name.
            a->setEnabled((m_undo->*can)());
            const QString step = (m_undo->*text)();
            a->setToolTip(step.isEmpty() ? caption : caption + QLatin1Char(' ') + step);
        };
        // Whether a step exists and what it is called change separately: a second edit leaves undo
        // enabled but renames it. Either signal therefore refreshes both.
        connect(m_undo, canChanged, a, refresh);
        connect(m_undo, textChanged, a, refresh);
        connect(a, &QAction::triggered, m_undo, run);
        // The stack signals changes only, so the buttons need this first call to start out
        // disabled.
        refresh();
        tools->addAction(a);
    };
    stepAction("undo", QStringLiteral("撤销"), QKeySequence::Undo, &QUndoStack::canUndoChanged,
               &QUndoStack::undoTextChanged, &QUndoStack::canUndo, &QUndoStack::undoText, &QUndoStack::undo);
    stepAction("redo", QStringLiteral("重做"), QKeySequence::Redo, &QUndoStack::canRedoChanged,
               &QUndoStack::redoTextChanged, &QUndoStack::canRedo, &QUndoStack::redoText, &QUndoStack::redo);
    tools->addSeparator();
    auto *bandButton = new QToolButton(tools);
    bandButton->setText(QStringLiteral("插入栏"));
    bandButton->setObjectName(QStringLiteral("addBand"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    for (const BandTypeInfo &info : bandTypes()) {
        // The value is copied so that the menu action keeps its own type and does not refer to the
        // loop's variable.
        const BandType type = info.type;
        bandMenu->addAction(QString::fromUtf8(info.caption), this, [this, type] { addBand(type); });
    }
    bandButton->setMenu(bandMenu);
    tools->addWidget(bandButton);
    tools->addSeparator();
    action("addPage", QStringLiteral("添加页"), [this] { addPage(); });
    action("removePage", QStringLiteral("删除页"), [this] { removePage(); });
    tools->addSeparator();
    for (const EnumName<ObjectKind> &kind : objectKinds()) {
        const ObjectKind value = kind.value;
        const QByteArray name = QByteArray("add") + kind.name;
        // No position is given, so addObject looks for a free place in the selected band; a drop
        // on the canvas passes the point instead.
        actionOn(palette, name.constData(), QString::fromUtf8(kind.caption), [this, value] { addObject(value, std::nullopt); });
    }
    action("delete", QStringLiteral("删除"), [this] { deleteSelected(); }, QKeySequence::Delete);
    tools->addSeparator();
    action("preview", QStringLiteral("预览"), [this] { previewClicked(); });
    // accept ends in done, which asks about unsaved changes first, so the button and the window's
    // own close follow one path.
    action("close", QStringLiteral("关闭"), [this] { accept(); });

    auto *split = new QSplitter(this);
    root->addWidget(split, 1);
    m_fields = new ReportFieldList(split);
    m_fields->setObjectName(QStringLiteral("fields"));
    m_fields->setDragEnabled(true);
    m_fields->setToolTip(QStringLiteral("把字段拖到页面上，或双击加入选中的栏"));
    // The list is filled once, here. buildPanel and addObject read the field names from it, so it
    // has to be ready before buildPanel runs; without a dataset it stays empty.
    if (TDataSet *ds = m_form->dataSet())
        for (int i = 0; i < ds->FieldCount(); ++i)
            m_fields->addItem(ds->Fields()->Fields(i)->FieldName());
    connect(m_fields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        addObject(ObjectKind::Memo, std::nullopt, QStringLiteral("[\"%1\"]").arg(item->text()));
    });
    auto *pageArea = new QWidget(split);
    auto *pageLayout = new QVBoxLayout(pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    m_pageTabs = new QTabBar(pageArea);
    m_pageTabs->setObjectName(QStringLiteral("pageTabs"));
    m_pageTabs->setExpanding(false);
    pageLayout->addWidget(m_pageTabs);
    auto *scroll = new QScrollArea(pageArea);
    scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new ReportCanvas(this);
    // The scroll area takes the canvas over and leaves its size alone; layoutChanged sets that
    // size from the paper.
    scroll->setWidget(m_canvas);
    pageLayout->addWidget(scroll, 1);
    buildPanel();
    // Adding the three in turn fixes their order from left to right. The stretch factor below
    // counts on the page area being number 1, the part that grows with the window.
    split->addWidget(m_fields);
    split->addWidget(pageArea);
    split->addWidget(m_panel);
    split->setStretchFactor(1, 1);
    // Sizes are counted in the width of an M, so the window keeps its proportions with a larger
    // font.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    split->setSizes({12 * em, 60 * em, 22 * em});
    refreshPageTabs();
    // refreshPageTabs also changes the current tab; the flag keeps that from coming back as a
    // choice of the user, and -1 means that no tab is current.
    connect(m_pageTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_refreshing && index >= 0)
            setCurrentPage(index);
    });
    // The page was not applied through applyLayout, so the views are filled by hand this once.
    m_canvas->layoutChanged();
    refreshPanel();
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });
    updateTitle();
    resize(96 * em, 50 * fontMetrics().height());
    // Once the designer shows, it says which of the layout's rich texts show as plain text.
    QTimer::singleShot(0, this, [this] { sayWhatShowsAsPlainText(layout()); });
}

ReportDesigner::~ReportDesigner()
{
    // The undo stack is destroyed after this object's own part and says it is clean as it goes:
    // that must not reach the title of a window that is already gone, nor the step buttons, whose
    // refresh reads this object's stack.
    disconnect(m_undo, nullptr, nullptr, nullptr);
    // Nor what the panel's boxes say as the window hides and takes their focus (editingFinished):
    // an edit then would reach this object's part that is gone.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

// This refers to the form's live layout, whose content applyLayout replaces. An edit starts from a
// copy of it; changing it in place would leave the undo stack without a before.
const ReportLayout &ReportDesigner::layout() const
{
    return m_form->AfrReport();
}

const ReportPage &ReportDesigner::page() const
{
    // Not range-checked: it relies on m_page being valid, which setCurrentPage and applyLayout
    // ensure by clamping and by keeping at least one page.
    return layout().pages[m_page];
}

void ReportDesigner::setCurrentPage(int index)
{
    index = std::clamp(index, 0, int(layout().pages.size()) - 1);
    // Object and band numbers count within one page, so on another page they would point at
    // something else. Choosing the page already shown keeps the selection.
    if (index != m_page) {
        m_page = index;
        m_object = m_band = -1;
    }
    refreshPageTabs();
    m_canvas->layoutChanged();
    refreshPanel();
}

void ReportDesigner::refreshPageTabs()
{
    // Adding, removing and choosing tabs emits currentChanged; the flag mutes it and gets its
    // former value back on return, so nested refreshes do no harm.
    const QScopedValueRollback<bool> quiet(m_refreshing, true);
    const int count = int(layout().pages.size());
    while (m_pageTabs->count() > count)
        m_pageTabs->removeTab(m_pageTabs->count() - 1);
    while (m_pageTabs->count() < count)
        m_pageTabs->addTab(QString());
    // Tabs are added and removed at the end and then renamed by position, so removing page 2 of 3
    // leaves the titles for pages 1 and 2.
    for (int i = 0; i < count; ++i)
        m_pageTabs->setTabText(i, QStringLiteral("第 %1 页").arg(i + 1));
    m_pageTabs->setCurrentIndex(m_page);
}

// Returns the top left corner for a new object and may enlarge a band of p to make room. p must
// therefore be the copy being edited, so that the growth and the object become one undo step, or
// vanish together if the object is refused.
QPointF ReportDesigner::placeIn(ReportPage &p, ObjectKind kind, const QSizeF &size) const
{
    // Into the selected band, the band of the selected object, else the page's first: an object
    // outside every band never prints.
    int band = m_band;
    if (band < 0 && m_object >= 0 && m_object < p.objects.size())
        band = p.bandOf(p.objects[m_object]);
    if (band < 0)
        band = p.bands.isEmpty() ? -1 : 0;
    // Without a band there is no right place; the point returned lies in no band, so addObject
    // refuses it and tells the user to insert one.
    if (band < 0)
        return QPointF(40, 40);
    // Clear of what the band holds: the first place from the left, at the band's top, that meets
    // no object and stays on the paper.
    const ReportBand &b = p.bands[band];
    const double top = b.top + 2;
    ReportObject probe;
    probe.kind = kind;
    probe.rect = QRectF(QPointF(), size);
    const QSizeF shown = ReportCanvas::shownRect(probe).size();
    const double right = p.widthUnits() - p.rightMm * kUnitsPerMm;
    // The places tried are the left start at 40 and one just right of each object on the page. In
    // a band at 100 with a height of 25 the first 100 by 20 text goes to (40, 102); its widened
    // edge is 140.5, so the next is tried at 145.
    QList<double> lefts{40};
    QList<QRectF> taken;
    double lowest = top;
    for (const ReportObject &o : std::as_const(p.objects)) {
        // As the page shows it (a cross-tab its table); a line has no height: it takes its own
        // thin strip.
        const QRectF r = ReportCanvas::shownRect(o).adjusted(-0.5, -0.5, 0.5, 0.5);
        // All objects of the page count as taken, whatever band they are on, because one may reach
        // over into this band.
        taken.append(r);
        lefts.append(std::round(r.right() + 4));
        // Only the band's own objects decide how far down a new row starts.
        if (p.bandOf(o) == band)
            lowest = std::max(lowest, std::ceil(r.bottom() + 2));
    }
    std::sort(lefts.begin(), lefts.end());
    for (const double left : std::as_const(lefts)) {
        // The height is cut to what the band has left, as addObject will cut the object itself;
        // otherwise a tall object could be turned away by something below the band.
        const QRectF place(left, top, std::max(1.0, shown.width()), std::min(shown.height(), b.top + b.height - top - 1));
        if (left < 40 || place.right() > right)
            continue;
        if (std::none_of(taken.begin(), taken.end(), [&place](const QRectF &r) { return r.intersects(place); }))
            return place.topLeft();
    }
    // The band is full across the paper: it grows by the object's height, which goes under what it
    // holds, and the bands below it move down with their objects.
    const double bottom = b.top + b.height;
    // How much is missing below the lowest object, with one unit to spare. A band from 100 to 125
    // holding texts from 102 to 122 has its lowest place at 125, so a text 20 high needs 21 more;
    // a result of 0 or less means the room is there.
    const double grow = lowest + shown.height() + 1 - bottom;
    if (grow > 0) {
        // Objects and bands are both compared with the bottom edge of before, so what lies below
        // moves by one and the same distance and keeps its band. The band itself grows last.
        for (ReportObject &o : p.objects)
            if (o.rect.top() >= bottom)
                o.rect.translate(0, grow);
        for (ReportBand &other : p.bands)
            if (other.top >= bottom)
                other.top += grow;
        p.bands[band].height += grow;
    }
    return QPointF(40, lowest);
}

void ReportDesigner::refuseOutsideBands()
{
    // Two texts, because on a page without bands moving the object would not help.
    const QString text = page().bands.isEmpty()
                             ? QStringLiteral("这一页还没有栏。对象只有放在栏内才会打印，请先用“插入栏”加一个栏。")
                             : QStringLiteral("对象只有放在栏内才会打印，这里不在任何栏内。请把它放进一个栏。");
    qiv::ui::messageBox(this, QStringLiteral("reportDesigner.outsideBands"), text, windowTitle(), qiv::ui::Buttons::Ok,
                        qiv::ui::Icon::Information);
}

void ReportDesigner::changeLayout(const ReportLayout &after, const QString &what)
{
    // Lets callers pass a layout without checking whether they changed it: leaving a box that was
    // not altered adds no step and does not discard the steps that could be redone.
    if (after == layout())
        return;
    // The push applies the change before it returns, so a caller may read layout() right
    // afterwards and find the new content, as addBand and addObject do.
    m_undo->push(new LayoutCommand(this, layout(), after, m_page, what));
}

// The one place that swaps the layout and brings everything shown into line with it; undo, redo
// and loading all come through here. It pushes nothing, since it runs from within the stack's own
// commands.
void ReportDesigner::applyLayout(const ReportLayout &next, int pageIndex)
{
    m_form->AfrReport() = next;
    // A layout always has a page to show.
    if (m_form->AfrReport().pages.isEmpty())
        m_form->AfrReport().pages.append(ReportPage());
    // Undoing an added third page asks for page index 2 of a layout with two pages and gets 1.
    const int shown = std::clamp(pageIndex, 0, int(layout().pages.size()) - 1);
    if (shown != m_page)
        m_object = m_band = -1;
    m_page = shown;
    // An index that is still in range is kept, though it may now mean a different object. Code
    // that removes something must clear the selection first, as deleteSelected does.
    if (m_object >= page().objects.size())
        m_object = -1;
    if (m_band >= page().bands.size())
        m_band = -1;
    // The views read the page and the selection from this object, so they are refreshed only now
    // that both are valid.
    refreshPageTabs();
    m_canvas->layoutChanged();
    refreshPanel();
}

void ReportDesigner::select(int object, int band)
{
    m_object = object;
    // At most one of the two indices is set; the other methods rely on this and test the object
    // first.
    m_band = object >= 0 ? -1 : band;
    m_canvas->update();
    refreshPanel();
}

void ReportDesigner::addBand(BandType type)
{
    ReportLayout next = layout();
    ReportPage &page = next.pages[m_page];
    // The new band goes 10 units below the lowest one: after a band from 100 to 125 it starts at
    // 135. On an empty page it starts at the top margin.
    double top = std::round(page.topMm * kUnitsPerMm);
    for (const ReportBand &band : page.bands)
        top = std::max(top, band.top + band.height + 10);
    ReportBand band;
    band.type = type;
    band.top = top;
    band.height = 25;
    // A master data band gets the main dataset's name at once; for other types it stays empty
    // until one is entered in the panel.
    if (type == BandType::MasterData)
        band.dataSet = QStringLiteral("AfrDBDataset");
    page.bands.append(band);
    changeLayout(next, QStringLiteral("插入栏"));
    // Selected only after the change is applied, because the index does not exist before. The
    // local name page hides the method and is the copy, hence this->.
    select(-1, int(this->page().bands.size()) - 1);
}

// With a position, as from a drop, the object goes exactly there; without one placeIn finds room.
// An empty text is replaced by a sample for the kinds that would otherwise show nothing.
void ReportDesigner::addObject(ObjectKind kind, std::optional<QPointF> at, const QString &text)
{
    ReportLayout next = layout();
    ReportObject object;
    object.kind = kind;
    QSizeF size(100, 20);
    object.text = text;
    // The dataset's fields, for the objects that read them: the first labels, a number is summed.
    QStringList fields;
    QStringList numbers;
    for (int i = 0; i < m_fields->count(); ++i) {
        fields << m_fields->item(i)->text();
        // A field whose dataset is gone or no longer knows the name is still offered, just not as
        // a number.
        const TField *field = m_form->dataSet() ? m_form->dataSet()->FindField(fields.last()) : nullptr;
        if (field && qiv::data::isNumericFieldType(field->DataType()))
            numbers << fields.last();
    }
    switch (kind) {
    case ObjectKind::Memo:
        object.frame = FrameAll;
        object.align = AlignVCenter;
        if (text.isEmpty())
            object.text = QStringLiteral("文本");
        break;
    // The height of 0 makes the line horizontal; the height limit further down leaves lines out so
    // that it stays so.
    case ObjectKind::Line: size = QSizeF(200, 0); break;
    case ObjectKind::Rectangle: object.frame = FrameAll; break;
    case ObjectKind::Picture: break;
    case ObjectKind::RichText:
        size = QSizeF(200, 40);
        if (text.isEmpty())
            object.text = QStringLiteral("<b>富文本</b>");
        break;
    case ObjectKind::CheckBox: size = QSizeF(20, 20); break;
    case ObjectKind::Shape: size = QSizeF(100, 60); break;
    case ObjectKind::BarCode:
        size = QSizeF(200, 60);
        if (text.isEmpty())
            object.text = QStringLiteral("12345678");
        break;
    case ObjectKind::Chart:
    case ObjectKind::CrossTab:
        size = kind == ObjectKind::Chart ? QSizeF(400, 250) : QSizeF(80, 20);
        object.frame = kind == ObjectKind::CrossTab ? FrameAll : 0;
        object.align = AlignHCenter | AlignVCenter;
        object.dataSet = QStringLiteral("AfrDBDataset");
        // Without fields the three names stay empty for the user to fill in.
        if (!fields.isEmpty()) {
            object.rowField = fields.first();
            if (kind == ObjectKind::CrossTab)
                object.columnField = fields.value(1, fields.first());
            // The first number that is neither the rows nor the columns, else the first number: a
            // date or a name sums to nothing. Without a number, the last field.
            const auto value = std::find_if(numbers.cbegin(), numbers.cend(), [&object](const QString &f) {
                return f != object.rowField && f != object.columnField;
            });
            // With the fields Name, Date, Quantity and Price a cross-tab gets rows by Name,
            // columns by Date and sums of Quantity. With only Quantity and Name, Quantity already
            // makes the rows and is summed as well, as no other number exists.
            object.valueField = value != numbers.cend() ? *value : numbers.isEmpty() ? fields.last() : numbers.first();
        }
        break;
    }
    ReportPage &target = next.pages[m_page];
    // This may enlarge a band of next, so the band's height must be read after it, as is done
    // below.
    const QPointF place = at ? *at : placeIn(target, kind, size);
    object.rect = QRectF(QPointF(std::round(place.x()), std::round(place.y())), size);
    const int into = target.bandOf(object);
    // Returning here drops next, and with it anything placeIn moved.
    if (into < 0) {
        refuseOutsideBands();
        return;
    }
    // An object stays within the height of the band it is put into.
    if (kind != ObjectKind::Line) {
        // Dropped at y = 110 into a band from 100 to 125, a text 20 high is cut to 14 and ends one
        // unit above the band's edge; the least height is 1.
        const ReportBand &band = target.bands[into];
        object.rect.setHeight(std::max(1.0, std::min(size.height(), band.top + band.height - object.rect.top() - 1)));
    }
    target.objects.append(object);
    changeLayout(next, QStringLiteral("插入"));
    // Objects are appended, so the new one has the last index.
    select(int(page().objects.size()) - 1, -1);
}

void ReportDesigner::deleteSelected()
{
    ReportLayout next = layout();
    ReportPage &page = next.pages[m_page];
    // The object comes first because select never leaves both set; with neither set there is
    // nothing to delete and no undo step is made.
    if (m_object >= 0) {
        page.objects.removeAt(m_object);
    } else if (m_band >= 0) {
        // A band goes with the objects on it.
        const ReportPage before = page;
        // The copy is asked because the list of page is being changed while the question is put.
        page.objects.removeIf([&](const ReportObject &o) { return before.bandOf(o) == m_band; });
        page.bands.removeAt(m_band);
    } else {
        return;
    }
    // Cleared before the change is applied: applyLayout keeps an index that is in range, which
    // would leave the next object selected, and a second press of the delete key would remove that
    // too.
    m_object = m_band = -1;
    changeLayout(next, QStringLiteral("删除"));
}

void ReportDesigner::addPage()
{
    ReportLayout next = layout();
    // This points into the list that the insert below may move in memory, so everything needed
    // from it is copied into the new page first.
    const ReportPage &current = next.pages[m_page];
    ReportPage added;
    added.widthMm = current.widthMm;
    added.heightMm = current.heightMm;
    added.landscape = current.landscape;
    added.leftMm = current.leftMm;
    added.topMm = current.topMm;
    added.rightMm = current.rightMm;
    added.bottomMm = current.bottomMm;
    // The new page takes over paper and margins, but no bands or objects.
    next.pages.insert(m_page + 1, added);
    // Pushed directly, since changeLayout would name the current page and the new one should show.
    // Undoing asks for the same index and gets the page that followed, or the last one if there is
    // none.
    m_undo->push(new LayoutCommand(this, layout(), next, m_page + 1, QStringLiteral("添加页")));
}

void ReportDesigner::removePage()
{
    // At least one page has to remain, as page() and the canvas read the current page without a
    // check.
    if (layout().pages.size() <= 1) {
        qiv::ui::messageBox(this, QStringLiteral("reportDesigner.lastPage"), QStringLiteral("报表至少要有一页，这一页不能删除。"), windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
        return;
    }
    ReportLayout next = layout();
    next.pages.removeAt(m_page);
    // The page after the removed one takes over its number, so applyLayout would see no change of
    // page and keep the old selection.
    m_object = m_band = -1;
    m_undo->push(new LayoutCommand(this, layout(), next, m_page, QStringLiteral("删除页")));
}

// Returns true only when the layout was written. A refusal, an error and taking over the other
// program's version all give false, which keeps maySaveChanges from letting the window close.
bool ReportDesigner::saveTo(const QString &fileName)
{
    using qiv::core::DesignStore;
    using qiv::text::FileStamp;
    ReportLayout stored = layout();
    // The title is the caller's, set anew on every call; the file keeps none.
    stored.title.clear();
    // The layout's own file is written only over the version read or last saved here, so that what
    // another program saved meanwhile is asked about; another name is one the user chose in the
    // file dialog, which asked before replacing what stands there.
    const auto cleanName = [](const QString &name) { return QDir::cleanPath(QFileInfo(name).absoluteFilePath()); };
    // Both names are made absolute and cleaned first, so that the same file written in two ways,
    // such as with a \"..\" in the path, still counts as the layout's own.
    const bool ownFile = !m_form->FileName().isEmpty() && cleanName(fileName) == cleanName(m_form->FileName());
    FileStamp expected = FileStamp::fromBytes(m_form->FileVersion().read());
    DesignStore::Settle settle;
    // The stamp is captured by reference: agreeing to overwrite moves it to the version now in the
    // file, so a further attempt passes unless the file changes once more.
    settle.keepMine = [&expected](const QByteArray &now) { expected = FileStamp::fromBytes(now); };
    // The other program's layout is loaded once the question is over (loadFrom).
    settle.takeTheirs = [] {};
    const QString what = QStringLiteral("报表“%1”").arg(QFileInfo(fileName).fileName());
    // On success it holds the version just written. When saveOver returns false it describes what
    // stands in the file instead, and that goes into the exception.
    FileStamp saved;
    // Nothing counts as stored until settleChanged says so.
    DesignStore::Outcome outcome = DesignStore::Outcome::NotStored;
    try {
        // The layout's own file was chosen too (in 打开 or an earlier 另存为): its folder is held for
        // every save of it, so that a link put in place of that folder since leads nowhere.
        const qiv::text::ChosenFileFolder folder(fileName);
        if (!folder.isHeld())
            throw qiv::report::EReportError(QStringLiteral("无法保存报表文件“%1”：%2").arg(fileName, folder.errorString()));
        outcome = DesignStore::settleChanged(this, what, settle, [&] {
            if (!ReportLayoutFile::saveOver(stored, fileName, ownFile ? &expected : nullptr, saved))
                throw qiv::core::EDesignChanged(qiv::core::designChangedMessage(what), saved.bytes(), saved.isNone());
        });
    } catch (const std::exception &e) {
        qiv::ui::messageBox(this, QStringLiteral("reportDesigner.saveFailed"), qiv::ui::exceptionMessage(e), windowTitle(), qiv::ui::Buttons::Ok,
                            qiv::ui::Icon::Error);
        return false;
    }
    // Loading replaces the user's layout with the other program's; the method still returns false,
    // as nothing was written.
    if (outcome == DesignStore::Outcome::TheirsTaken)
        loadFrom(fileName);
    if (outcome != DesignStore::Outcome::Stored)
        return false;
    // The new version is noted as the one read, so the next save of this file does not take our
    // own write for another program's.
    m_form->FileVersion().setRead(saved.bytes());
    // The name is set before the stack is marked clean, because that may update the title, which
    // shows the name.
    m_form->SetFileName(fileName);
    m_undo->setClean();
    // Called even so, since a stack that was already clean gives no signal and the name may be
    // new, as after saving an unchanged layout elsewhere.
    updateTitle();
    return true;
}

// Reading comes first and is the step expected to fail; until it succeeds nothing of the present
// layout, name or version is touched, so a bad file leaves the designer as it was.
bool ReportDesigner::loadFrom(const QString &fileName)
{
    ReportLayout loaded;
    qiv::text::FileStamp stamp;
    try {
        loaded = ReportLayoutFile::load(fileName, &stamp);
    } catch (const std::exception &e) {
        qiv::ui::messageBox(this, QStringLiteral("report.loadFailed"), layoutLoadFailure(qiv::ui::exceptionMessage(e)), windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return false;
    }
    // The file keeps no title, so the caller's is carried over; otherwise opening a file would
    // blank it.
    loaded.title = layout().title;
    sayWhatShowsAsPlainText(loaded);
    // The steps hold whole layouts of the previous file, and undoing one would bring that content
    // back under the new name. An emptied stack is also clean, so the loaded layout counts as
    // unmodified.
    m_undo->clear();
    // The first page may already be the one shown, in which case applyLayout would keep the old
    // selection.
    m_object = m_band = -1;
    applyLayout(loaded, 0);
    m_form->SetFileName(fileName);
    m_form->FileVersion().setRead(stamp.bytes());
    updateTitle();
    return true;
}

void ReportDesigner::sayWhatShowsAsPlainText(const ReportLayout &loaded)
{
    // All objects concerned are gathered into one message, one line each, so that the user is not
    // stopped once per object.
    QStringList lines;
    for (int p = 0; p < loaded.pages.size(); ++p)
        for (int i = 0; i < loaded.pages[p].objects.size(); ++i) {
            // Page and object are counted from 1 in the message; the object's number is its place
            // in the page's list, which is also the order of drawing.
            const ReportObject &o = loaded.pages[p].objects[i];
            if (o.kind == ObjectKind::RichText)
                if (const QString refusal = qiv::report::RichTextBound::refusal(o.text); !refusal.isEmpty())
                    lines.append(QStringLiteral("第 %1 页第 %2 个对象（富文本）：%3").arg(p + 1).arg(i + 1).arg(refusal));
        }
    if (lines.isEmpty())
        return;
    qiv::ui::messageBox(this, QStringLiteral("reportDesigner.richTextAsPlainText"), lines.join(QLatin1Char('\n')), windowTitle(),
                        qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
}

// Answers whether closing or opening another file would lose something, which is more than the
// stack knows: a layout with content counts as unsaved when its file does not exist, even without
// a single edit here.
bool ReportDesigner::isModified() const
{
    if (!m_undo->isClean())
        return true;
    // A layout built here and never written lives nowhere else; an empty one holds nothing.
    if (QFileInfo(m_form->FileName()).isFile())
        return false;
    for (const ReportPage &p : layout().pages)
        if (!p.bands.isEmpty() || !p.objects.isEmpty())
            return true;
    return false;
}

bool ReportDesigner::saveClicked()
{
    if (m_form->FileName().isEmpty())
        return saveAsClicked();
    return saveTo(m_form->FileName());
}

bool ReportDesigner::saveAsClicked()
{
    // Returns false so that each refusal below can show its message and leave in one statement.
    const auto refused = [this](const QString &name, const QString &why) {
        qiv::ui::messageBox(this, QStringLiteral("reportDesigner.saveFailed"), QStringLiteral("无法保存报表文件“%1”：%2").arg(name, why),
                            windowTitle(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return false;
    };
    // The report folder is made (or taken) as any file in the data folder is reached: a FIFO, a
    // file or a link in its place is refused here, before a dialog would open somewhere else.
    QString why;
    if (!qiv::text::makeFolder(m_folder, &why))
        return refused(m_folder, why);
    // The dialog opens at the present file, or in the report folder for a layout without a name.
    QString start = m_form->FileName().isEmpty() ? m_folder : m_form->FileName();
    // Only a name with a problem leads round again; cancelling, a refused folder and an attempt to
    // save all leave the loop.
    for (;;) {
        QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("保存报表"), start, kLayoutFilter);
        if (fileName.isEmpty())
            return false;
        // The extension is added only where there is none: \"a\" becomes \"a.qrp\", \"a.bak\"
        // stays as typed. This comes before the check, which must see the final name.
        if (QFileInfo(fileName).suffix().isEmpty())
            fileName += QStringLiteral(".qrp");
        // The report folder's lists and the cells show layouts by their file names: none may show
        // as another's or break over lines. The dialog comes back with the name to mend it.
        const QString problem = qiv::core::reportFileNameProblem(fileName);
        if (problem.isEmpty()) {
            // The folder chosen is held for the save: a link swapped in its place leads nowhere,
            // and a name that counts from wherever the program stands is none.
            const qiv::text::ChosenFileFolder folder(fileName);
            // Asked here as well as in saveTo, so the folder is held without a gap from the check
            // until the write has ended.
            if (!folder.isHeld())
                return refused(fileName, folder.errorString());
            return saveTo(fileName);
        }
        qiv::ui::messageBox(this, QStringLiteral("reportDesigner.badFileName"), problem, windowTitle(), qiv::ui::Buttons::Ok,
                            qiv::ui::Icon::Warning);
        start = fileName;
    }
}

// True means that the caller may discard the layout. After a yes this is so only if the save
// succeeded, so a failed or cancelled save keeps the work; after a no it is so at once, and
// cancelling gives false.
bool ReportDesigner::maySaveChanges()
{
    if (!isModified())
        return true;
    const int answer = qiv::ui::messageBox(this, QStringLiteral("reportDesigner.saveChanges"), QStringLiteral("报表已修改，是否保存？"),
                                           windowTitle(), qiv::ui::Buttons::YesNoCancel, qiv::ui::Icon::Question);
    if (answer == qiv::ui::IDYES)
        return saveClicked();
    return answer == qiv::ui::IDNO;
}

// QDialog leads accept, reject and the window's close button here, so overriding this one method
// covers every way of closing.
void ReportDesigner::done(int result)
{
    // Starts as false, so if the question or the save breaks off with an error the window stays
    // open.
    bool close = false;
    qiv::ui::guarded(this, [&] { close = maySaveChanges(); });
    if (close)
        QDialog::done(result);
}

void ReportDesigner::openClicked()
{
    // Another layout takes this one's place: what is not saved is asked about first.
    if (!maySaveChanges())
        return;
    // The chooser gives an empty name when cancelled, and the present layout stays.
    const QString fileName = qiv::ui::chooseFileToRead(this, QStringLiteral("打开报表"), m_folder, kLayoutFilter);
    if (!fileName.isEmpty())
        loadFrom(fileName);
}

void ReportDesigner::previewClicked()
{
    // Neither saved nor copied first: the form's own layout is the one being edited here.
    if (m_form->ShowPreparedReport()) {
        qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
        m_form->exec();
    }
}

void ReportDesigner::updateTitle()
{
    const QString name = m_form->FileName().isEmpty() ? QStringLiteral("未命名") : QFileInfo(m_form->FileName()).fileName();
    // The star follows the undo stack alone, so a layout that was never written but not edited
    // here shows none, although isModified still reports it.
    setWindowTitle(QStringLiteral("报表设计 - %1%2").arg(name, m_undo->isClean() ? QString() : QStringLiteral(" *")));
}

// Builds the stack of three pages that refreshPanel and panelEdited address by number: 0 the hint,
// 1 the object, 2 the band. Adding one in between shifts these numbers. The signals are connected
// at the very end, so filling the boxes here edits nothing.
void ReportDesigner::buildPanel()
{
    m_panel = new QStackedWidget(this);
    m_panel->setObjectName(QStringLiteral("properties"));
    m_panel->addWidget(new QLabel(QStringLiteral("选中一个对象或栏以编辑它的属性。"), m_panel));

    auto *objectPage = new QWidget(m_panel);
    auto *form = new QFormLayout(objectPage);
    // Kept because refreshPanel hides and shows whole rows, label included, which only the form
    // layout can do.
    m_objectForm = form;
    m_text = new QPlainTextEdit(objectPage);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setMaximumHeight(5 * fontMetrics().height());
    form->addRow(QStringLiteral("内容"), m_text);
    m_richEdit = new QPushButton(QStringLiteral("编辑富文本…"), objectPage);
    m_richEdit->setObjectName(QStringLiteral("editRichText"));
    // Enter in a box of the panel confirms the box; it presses no button.
    m_richEdit->setAutoDefault(false);
    form->addRow(QString(), m_richEdit);
    m_richNotice = new QLabel(objectPage);
    m_richNotice->setObjectName(QStringLiteral("richTextNotice"));
    m_richNotice->setTextFormat(Qt::PlainText);
    m_richNotice->setWordWrap(true);
    m_richNotice->setStyleSheet(QStringLiteral("color: #b00000"));
    form->addRow(QString(), m_richNotice);
    connect(m_richEdit, &QPushButton::clicked, this, [this] {
        qiv::ui::guarded(this, [this] {
            // The button can only act on a selected object, and the index is used for the layout
            // without further checks.
            if (m_object < 0)
                return;
            if (const std::optional<QString> html = editRichText(this, page().objects[m_object].text)) {
                // The copy is taken after the dialog has closed, so the new text goes into the
                // layout as it stands then.
                ReportLayout next = layout();
                next.pages[m_page].objects[m_object].text = *html;
                changeLayout(next, QStringLiteral("修改富文本"));
            }
        });
    });
    m_shape = enumBox(objectPage, "shape", shapeTypes());
    form->addRow(QStringLiteral("形状"), m_shape);
    m_barcode = enumBox(objectPage, "symbology", barcodeTypes());
    form->addRow(QStringLiteral("条码类型"), m_barcode);
    m_chartType = enumBox(objectPage, "chartType", chartTypes());
    form->addRow(QStringLiteral("图表类型"), m_chartType);
    m_objectDataSet = new QComboBox(objectPage);
    m_objectDataSet->setObjectName(QStringLiteral("objectDataSet"));
    // Editable, so that a dataset name outside this list can be typed and one already stored in
    // the layout can be shown.
    m_objectDataSet->setEditable(true);
    m_objectDataSet->addItems({QStringLiteral("AfrDBDataset"), QStringLiteral("frDBDataSet1"), QStringLiteral("frDBDataSet2"),
                               QStringLiteral("frDBDataSet3")});
    form->addRow(QStringLiteral("数据集"), m_objectDataSet);
    // The empty first entry lets the user choose no field.
    QStringList fieldNames{QString()};
    for (int i = 0; i < m_fields->count(); ++i)
        fieldNames << m_fields->item(i)->text();
    auto fieldBox = [&](const char *name, const QString &caption) {
        auto *box = new QComboBox(objectPage);
        box->setObjectName(QLatin1String(name));
        box->setEditable(true);
        box->addItems(fieldNames);
        form->addRow(caption, box);
        return box;
    };
    m_rowField = fieldBox("rowField", QStringLiteral("行字段"));
    m_columnField = fieldBox("columnField", QStringLiteral("列字段"));
    m_valueField = fieldBox("valueField", QStringLiteral("数值字段"));
    m_left = unitBox(objectPage, -100000);
    m_top = unitBox(objectPage, -100000);
    // Width and height may be negative here because a layout may hold such rectangles; the canvas
    // normalizes them for drawing the selection and for hit tests.
    m_width = unitBox(objectPage, -100000);
    m_height = unitBox(objectPage, -100000);
    m_left->setObjectName(QStringLiteral("left"));
    m_top->setObjectName(QStringLiteral("top"));
    m_width->setObjectName(QStringLiteral("width"));
    m_height->setObjectName(QStringLiteral("height"));
    form->addRow(QStringLiteral("左"), m_left);
    form->addRow(QStringLiteral("上"), m_top);
    form->addRow(QStringLiteral("宽"), m_width);
    form->addRow(QStringLiteral("高"), m_height);
    m_font = new QFontComboBox(objectPage);
    m_font->setObjectName(QStringLiteral("font"));
    form->addRow(QStringLiteral("字体"), m_font);
    m_size = new QSpinBox(objectPage);
    m_size->setObjectName(QStringLiteral("size"));
    m_size->setRange(1, 500);
    form->addRow(QStringLiteral("字号"), m_size);
    m_bold = new QCheckBox(QStringLiteral("粗体"), objectPage);
    m_bold->setObjectName(QStringLiteral("bold"));
    form->addRow(QString(), m_bold);
    m_align = new QComboBox(objectPage);
    m_align->setObjectName(QStringLiteral("align"));
    for (const AlignChoice &choice : kAlignChoices)
        m_align->addItem(QString::fromUtf8(choice.caption), choice.code);
    form->addRow(QStringLiteral("对齐"), m_align);
    m_frame = new QCheckBox(QStringLiteral("边框"), objectPage);
    m_frame->setObjectName(QStringLiteral("frame"));
    form->addRow(QString(), m_frame);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), objectPage);
    m_wrap->setObjectName(QStringLiteral("wrap"));
    form->addRow(QString(), m_wrap);
    m_fill = new QComboBox(objectPage);
    m_fill->setObjectName(QStringLiteral("fill"));
    // No colour is stored as an empty value, from which panelEdited reads an invalid QColor, the
    // same mark of no fill that refreshPanel tests for.
    for (const FillChoice &choice : kFillChoices)
        m_fill->addItem(QString::fromUtf8(choice.caption), choice.rgb ? QVariant(QColor::fromRgba(choice.rgb)) : QVariant());
    form->addRow(QStringLiteral("填充"), m_fill);
    m_panel->addWidget(objectPage);

    auto *bandPage = new QWidget(m_panel);
    auto *bandForm = new QFormLayout(bandPage);
    m_bandType = new QComboBox(bandPage);
    m_bandType->setObjectName(QStringLiteral("bandType"));
    for (const BandTypeInfo &info : bandTypes())
        m_bandType->addItem(QString::fromUtf8(info.caption), int(info.type));
    bandForm->addRow(QStringLiteral("类型"), m_bandType);
    m_bandTop = unitBox(bandPage, -100000);
    m_bandTop->setObjectName(QStringLiteral("bandTop"));
    // Unlike an object's, a band's height starts at 0: bandAt looks from the top downwards and
    // could never find a band of negative height.
    m_bandHeight = unitBox(bandPage, 0);
    m_bandHeight->setObjectName(QStringLiteral("bandHeight"));
    bandForm->addRow(QStringLiteral("上"), m_bandTop);
    bandForm->addRow(QStringLiteral("高"), m_bandHeight);
    m_bandDataSet = new QComboBox(bandPage);
    m_bandDataSet->setObjectName(QStringLiteral("bandDataSet"));
    m_bandDataSet->setEditable(true);
    m_bandDataSet->addItems({QString(), QStringLiteral("AfrDBDataset"), QStringLiteral("frDBDataSet1"), QStringLiteral("frDBDataSet2"),
                             QStringLiteral("frDBDataSet3")});
    bandForm->addRow(QStringLiteral("数据集"), m_bandDataSet);
    m_bandCondition = new QLineEdit(bandPage);
    m_bandCondition->setObjectName(QStringLiteral("bandCondition"));
    bandForm->addRow(QStringLiteral("分组条件"), m_bandCondition);
    m_panel->addWidget(bandPage);

    // All boxes share one handler, which reads the whole page of the panel, so it need not know
    // which box sent the signal.
    auto edited = [this] { qiv::ui::guarded(this, [this] { panelEdited(); }); };
    // Sent for each change of the text, so the canvas follows the typing; each change becomes an
    // undo step of its own, as LayoutCommand merges nothing.
    connect(m_text, &QPlainTextEdit::textChanged, this, edited);
    // Sent when Enter is pressed or the box is left, so a number is not applied half-typed: on the
    // way to 120 the object does not jump to 1 and 12.
    for (QDoubleSpinBox *box : {m_left, m_top, m_width, m_height, m_bandTop, m_bandHeight})
        connect(box, &QDoubleSpinBox::editingFinished, this, edited);
    connect(m_font, &QFontComboBox::currentFontChanged, this, edited);
    connect(m_size, &QSpinBox::editingFinished, this, edited);
    for (QCheckBox *box : {m_bold, m_frame, m_wrap})
        connect(box, &QCheckBox::toggled, this, edited);
    // activated comes from a choice of the user only, not from setCurrentIndex.
    for (QComboBox *box : {m_align, m_bandType, m_shape, m_barcode, m_chartType, m_fill})
        connect(box, &QComboBox::activated, this, edited);
    // These boxes can be typed into, so the text signal is needed. It also comes when refreshPanel
    // sets the text, which m_refreshing filters out.
    for (QComboBox *box : {m_objectDataSet, m_rowField, m_columnField, m_valueField})
        connect(box, &QComboBox::currentTextChanged, this, edited);
    connect(m_bandDataSet, &QComboBox::currentTextChanged, this, edited);
    connect(m_bandCondition, &QLineEdit::editingFinished, this, edited);
}

void ReportDesigner::refreshPanel()
{
    // Several of the setters below send the signals that lead to panelEdited. Unmuted, it would
    // read boxes still holding the previous object's values and write them into this one.
    const QScopedValueRollback<bool> quiet(m_refreshing, true);
    const ReportPage &page = this->page();
    if (m_object >= 0) {
        const ReportObject &o = page.objects[m_object];
        // Each kind shows the rows it reads.
        const ObjectKind k = o.kind;
        const bool data = k == ObjectKind::Chart || k == ObjectKind::CrossTab;
        const bool text = k != ObjectKind::Line && k != ObjectKind::Rectangle && k != ObjectKind::Shape;
        m_objectForm->setRowVisible(m_text, text);
        m_objectForm->setRowVisible(m_richEdit, k == ObjectKind::RichText);
        // An empty refusal means that the text can be shown as rich text; otherwise its reason
        // appears below the button.
        const QString richRefusal = k == ObjectKind::RichText ? qiv::report::RichTextBound::refusal(o.text) : QString();
        m_richNotice->setText(richRefusal);
        m_objectForm->setRowVisible(m_richNotice, !richRefusal.isEmpty());
        m_objectForm->setRowVisible(m_shape, k == ObjectKind::Shape);
        m_objectForm->setRowVisible(m_barcode, k == ObjectKind::BarCode);
        m_objectForm->setRowVisible(m_chartType, k == ObjectKind::Chart);
        m_objectForm->setRowVisible(m_objectDataSet, data);
        m_objectForm->setRowVisible(m_rowField, data);
        // A chart has no rows: the same field supplies the labels of its points, so only the
        // caption changes.
        if (auto *label = qobject_cast<QLabel *>(m_objectForm->labelForField(m_rowField)))
            label->setText(k == ObjectKind::Chart ? QStringLiteral("标签字段") : QStringLiteral("行字段"));
        m_objectForm->setRowVisible(m_columnField, k == ObjectKind::CrossTab);
        m_objectForm->setRowVisible(m_valueField, data);
        // Looked up by the enum value stored with each entry. The boxes of hidden rows are filled
        // as well, because panelEdited reads these three whatever the object's kind.
        m_shape->setCurrentIndex(m_shape->findData(int(o.shape)));
        m_barcode->setCurrentIndex(m_barcode->findData(int(o.barcode)));
        m_chartType->setCurrentIndex(m_chartType->findData(int(o.chart)));
        m_objectDataSet->setCurrentText(o.dataSet);
        m_rowField->setCurrentText(o.rowField);
        m_columnField->setCurrentText(o.columnField);
        m_valueField->setCurrentText(o.valueField);
        // 0 is the entry for no fill, so the search starts at 1, and still finding 0 for a valid
        // colour means that the list lacks it. A grey of 0xff808080 thus gives -1, an empty box
        // that panelEdited leaves alone.
        int fill = 0;
        for (int i = 1; i < m_fill->count(); ++i)
            if (o.fill.isValid() && m_fill->itemData(i).value<QColor>() == o.fill)
                fill = i;
        // A colour the list lacks stays as it is until another is chosen.
        m_fill->setCurrentIndex(o.fill.isValid() && fill == 0 ? -1 : fill);
        // Each keystroke comes back here by way of applyLayout; setting the same text again would
        // send the cursor to the start while the user types.
        if (m_text->toPlainText() != o.text)
            m_text->setPlainText(o.text);
        m_left->setValue(o.rect.left());
        m_top->setValue(o.rect.top());
        m_width->setValue(o.rect.width());
        m_height->setValue(o.rect.height());
        m_font->setCurrentFont(QFont(o.fontName));
        // Read back from the box after setting it, since a font that is not installed shows as
        // another. panelEdited compares with this to tell a choice of the user from such a
        // replacement.
        m_shownFont = m_font->currentFont().family();
        m_size->setValue(o.fontSize);
        m_bold->setChecked(o.bold);
        // Ticked for a full frame only; a partial one shows as unticked and is kept by the
        // comparison in panelEdited.
        m_frame->setChecked(o.frame == FrameAll);
        m_wrap->setChecked(o.wordWrap);
        // A combination that is not offered gives -1; the box shows nothing and the object keeps
        // its alignment.
        const int align = m_align->findData(o.align);
        m_align->setCurrentIndex(align);
        m_panel->setCurrentIndex(1);
    } else if (m_band >= 0) {
        const ReportBand &b = page.bands[m_band];
        m_bandType->setCurrentIndex(m_bandType->findData(int(b.type)));
        m_bandTop->setValue(b.top);
        m_bandHeight->setValue(b.height);
        m_bandDataSet->setCurrentText(b.dataSet);
        m_bandCondition->setText(b.condition);
        m_panel->setCurrentIndex(2);
    } else {
        m_panel->setCurrentIndex(0);
    }
}

// Copies every box of the shown page into the selected object or band, not just the one that
// changed. That works because refreshPanel has filled them all from the same object; a new
// property needs a line in both methods.
void ReportDesigner::panelEdited()
{
    if (m_refreshing)
        return;
    ReportLayout next = layout();
    ReportPage &page = next.pages[m_page];
    // The panel's page is checked too, so that boxes filled for a band are never read into an
    // object, or the other way round.
    if (m_object >= 0 && m_panel->currentIndex() == 1) {
        ReportObject &o = page.objects[m_object];
        o.shape = ShapeType(m_shape->currentData().toInt());
        o.barcode = BarcodeType(m_barcode->currentData().toInt());
        o.chart = ChartType(m_chartType->currentData().toInt());
        // Other kinds do not show these rows, so their stored names are left as they are. A
        // chart's column field is emptied, since its box is hidden and only a cross-tab has
        // columns.
        if (o.kind == ObjectKind::Chart || o.kind == ObjectKind::CrossTab) {
            o.dataSet = m_objectDataSet->currentText().trimmed();
            o.rowField = m_rowField->currentText().trimmed();
            o.columnField = o.kind == ObjectKind::CrossTab ? m_columnField->currentText().trimmed() : QString();
            o.valueField = m_valueField->currentText().trimmed();
        }
        // No choice means a colour outside the list, which must survive an edit of some other
        // property.
        if (m_fill->currentIndex() >= 0)
            o.fill = m_fill->currentData().value<QColor>();
        o.text = m_text->toPlainText();
        o.rect = QRectF(m_left->value(), m_top->value(), m_width->value(), m_height->value());
        // The box shows the nearest installed font; the object keeps its own until another is chosen.
        if (m_font->currentFont().family() != m_shownFont)
            o.fontName = m_font->currentFont().family();
        o.fontSize = m_size->value();
        o.bold = m_bold->isChecked();
        // A frame of some lines only stays as it is until the box is changed.
        if (m_frame->isChecked() != (o.frame == FrameAll))
            o.frame = m_frame->isChecked() ? FrameAll : 0;
        o.wordWrap = m_wrap->isChecked();
        if (m_align->currentIndex() >= 0)
            o.align = m_align->currentData().toInt();
        // Asked only when the rectangle changed, so an object that already lies outside the bands
        // can still have its text or font edited.
        if (o.rect != layout().pages[m_page].objects[m_object].rect && page.bandOf(o) < 0) {
            // Refused as the mouse refuses it: outside every band it would never print. The boxes
            // show the place of before first, so the focus the message takes edits nothing again.
            refreshPanel();
            refuseOutsideBands();
            // next is dropped here with all that was read from the boxes, so the refused place
            // never reaches the layout or the undo stack.
            return;
        }
    } else if (m_band >= 0 && m_panel->currentIndex() == 2) {
        ReportBand &b = page.bands[m_band];
        b.type = BandType(m_bandType->currentData().toInt());
        b.top = m_bandTop->value();
        b.height = m_bandHeight->value();
        b.dataSet = m_bandDataSet->currentText().trimmed();
        b.condition = m_bandCondition->text();
    } else {
        return;
    }
    // Leaving a number box sends its signal even if nothing was typed; changeLayout finds the two
    // layouts equal then and adds no step.
    changeLayout(next, QStringLiteral("修改属性"));
}

} // namespace qiv::designtools
