/*
 * Carries script calls on list views, tree views and tab controls over to the native widgets.
 * Except for columnCreate, a routine takes its object from self, reads the script's arguments from
 * index 1 up and leaves an answer, if it has one, in the result slot. The two searches differ in
 * the test they hand to findRow, which owns the start, wrap and not-found rules. No state is kept
 * here between calls; it lives in the widgets.
 */
#include "scripting/bindings/ListViewBinding.h"

#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/std/ItemHitTests.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TListItems.h"
#include "platform/widgets/std/TWorkAreas.h"
#include "platform/text/Exception.h"

#include <QtWidgets/QTabBar>

#include <algorithm>

namespace qiv::scripting::listview {

using pascal::NativeCall;
using namespace binding;

namespace {
// For members that only TListView has. The searches and hitTests take self as a QTreeWidget
// instead, so they also work on lists this refuses.
TListView *view(NativeCall &c)
{
    auto *list = qobject_cast<TListView *>(selfOf(c));
    if (!list)
        throw Exception(QStringLiteral("这个列表没有图标排列、工作区和所有者数据"));
    return list;
}
QPoint pointOf(NativeCall &c) { return toPoint(c.arg(1).i, c.arg(2).i); }
} // namespace

void hitTests(NativeCall &c) { c.result().i = controls::mainHitTest(controls::listViewHitTests(self<QTreeWidget>(c), pointOf(c))); }
void treeHitTests(NativeCall &c) { c.result().i = controls::mainHitTest(controls::treeViewHitTests(self<TTreeView>(c), pointOf(c))); }
// The casts to QWidget are unchecked, so this may only be bound to classes whose self is a widget.
void tabHitTests(NativeCall &c)
{
    QObject *o = selfOf(c);
    QTabBar *bar = nullptr;
    if (auto *pages = qobject_cast<TPageControl *>(o))
        bar = pages->tabBar();
    else if (auto *tabs = qobject_cast<TTabControl *>(o))
        bar = tabs->tabBar();
    else
        bar = static_cast<QWidget *>(o)->findChild<QTabBar *>();
    if (!bar)
        throw Exception(QStringLiteral("这个控件没有选项卡"));
    c.result().i = controls::mainHitTest(controls::tabHitTests(static_cast<QWidget *>(o), bar, pointOf(c)));
}

void arrange(NativeCall &c) { view(c)->Arrange(int(c.arg(1).i)); }

namespace {
// From StartIndex (itself only when Inclusive), the first row that matches; with Wrap the search
// goes on from the top. Past the end it starts from the top (with Wrap) or finds nothing.
template <class Matches>
void findRow(NativeCall &c, TListItems *rows, bool inclusive, bool wrap, Matches matches)
{
    const int n = rows->Count();
    // Added in 64 bits and held at 0, so a StartIndex of -1 starts at the first row whether
    // Inclusive or not.
    const qint64 from = std::max<qint64>(0, c.arg(1).i + (inclusive ? 0 : 1));
    // With 5 rows and StartIndex 4, not Inclusive, from is 5: Wrap restarts at 0, otherwise start
    // is 5 and the loop ends at once.
    const int start = from < n ? int(from) : (wrap ? 0 : n);
    // Counting rows instead of positions visits a row at most once. With 5 rows, StartIndex 2, not
    // Inclusive, and Wrap, the order is 3, 4, 0, 1, 2, so the starting row itself is still tried
    // last.
    for (int k = 0; k < n; ++k) {
        int i = start + k;
        if (i >= n) {
            if (!wrap)
                break;
            i -= n;
        }
        if (matches(rows->Item(i)))
            return putObject(c.result(), rows->Item(i));
    }
    putObject(c.result(), nullptr);
}
} // namespace

// FindData: the first item that keeps Value.
void findData(NativeCall &c)
{
    const qint64 value = pascal::pointerValue(c.arg(2));
    findRow(c, TListItems::of(self<QTreeWidget>(c)), c.arg(3).i, c.arg(4).i,
            [value](TListItem *row) { return row->Data() == value; });
}

// FindCaption: the first item whose caption is Value (begins with it when Partial), in any case.
void findCaption(NativeCall &c)
{
    const QString value = toQString(c.arg(2));
    const bool partial = c.arg(3).i;
    // Partial sits at argument 3, so Inclusive and Wrap come one place later than in findData.
    findRow(c, TListItems::of(self<QTreeWidget>(c)), c.arg(4).i, c.arg(5).i, [&value, partial](TListItem *row) {
        const QString caption = row->Caption();
        return partial ? caption.startsWith(value, Qt::CaseInsensitive) : caption.compare(value, Qt::CaseInsensitive) == 0;
    });
}

void searchString(NativeCall &c) { putString(c.result(), view(c)->searchString()); }

void hotTrackStyles(NativeCall &c) { putSetBits(c.result(), std::uint32_t(view(c)->HotTrackStyles())); }
void setHotTrackStyles(NativeCall &c) { view(c)->SetHotTrackStyles(int(toSetBits(c.arg(1)))); }

void workAreas(NativeCall &c) { putObject(c.result(), view(c)->WorkAreas()); }
void workAreasDelete(NativeCall &c) { self<TWorkAreas>(c)->Delete(int(c.arg(1).i)); }

void itemLeft(NativeCall &c) { c.result().i = self<TListItem>(c)->Left(); }
void itemSetLeft(NativeCall &c) { self<TListItem>(c)->SetLeft(int(c.arg(1).i)); }
void itemTop(NativeCall &c) { c.result().i = self<TListItem>(c)->Top(); }
void itemSetTop(NativeCall &c) { self<TListItem>(c)->SetTop(int(c.arg(1).i)); }

// A new column at the end of the list view whose column collection is given.
void columnCreate(NativeCall &c)
{
    // A nil argument comes out of toQObject as nullptr, which the cast passes on, so it gets the
    // same message as an object of another class.
    auto *columns = qobject_cast<TListColumns *>(toQObject(c.arg(1)));
    if (!columns)
        throw Exception(QStringLiteral("新列必须属于一个列表视图的列集合"));
    putObject(c.result(), columns->Add());
}

void parentBiDiMode(NativeCall &c) { c.result().i = !static_cast<QWidget *>(selfOf(c))->testAttribute(Qt::WA_SetLayoutDirection); }
void setParentBiDiMode(NativeCall &c)
{
    auto *w = static_cast<QWidget *>(selfOf(c));
    // Turning it off sets the direction the control already has: nothing moves on screen, but the
    // explicit setting marks WA_SetLayoutDirection, and later changes of the parent no longer
    // reach it.
    if (c.arg(1).i)
        w->unsetLayoutDirection();
    else
        w->setLayoutDirection(w->layoutDirection());
}

} // namespace qiv::scripting::listview
