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
TListView *view(NativeCall &c)
{
    auto *list = qobject_cast<TListView *>(selfOf(c));
    if (!list)
        throw Exception(QStringLiteral("这个列表没有图标排列、工作区和所有者数据"));
    return list;
}
QPoint pointOf(NativeCall &c) { return QPoint(int(c.arg(1).i), int(c.arg(2).i)); }
} // namespace

void hitTests(NativeCall &c) { c.result().i = controls::mainHitTest(controls::listViewHitTests(self<QTreeWidget>(c), pointOf(c))); }
void treeHitTests(NativeCall &c) { c.result().i = controls::mainHitTest(controls::treeViewHitTests(self<TTreeView>(c), pointOf(c))); }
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

// FindData: from StartIndex (itself only when Inclusive), the first item that keeps Value; with
// Wrap the search goes on from the top.
void findData(NativeCall &c)
{
    TListItems *rows = TListItems::of(self<QTreeWidget>(c));
    const qint64 value = pascal::pointerValue(c.arg(2));
    const bool inclusive = c.arg(3).i, wrap = c.arg(4).i;
    const int n = rows->Count();
    // Past the end the search starts from the top (with Wrap) or finds nothing.
    const qint64 from = std::max<qint64>(0, c.arg(1).i + (inclusive ? 0 : 1));
    const int start = from < n ? int(from) : (wrap ? 0 : n);
    for (int k = 0; k < n; ++k) {
        int i = start + k;
        if (i >= n) {
            if (!wrap)
                break;
            i -= n;
        }
        if (rows->Item(i)->Data() == value)
            return putObject(c.result(), rows->Item(i));
    }
    putObject(c.result(), nullptr);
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
    auto *columns = qobject_cast<TListColumns *>(toQObject(c.arg(1)));
    if (!columns)
        throw Exception(QStringLiteral("新列必须属于一个列表视图的列集合"));
    putObject(c.result(), columns->Add());
}

void parentBiDiMode(NativeCall &c) { c.result().i = !static_cast<QWidget *>(selfOf(c))->testAttribute(Qt::WA_SetLayoutDirection); }
void setParentBiDiMode(NativeCall &c)
{
    auto *w = static_cast<QWidget *>(selfOf(c));
    if (c.arg(1).i)
        w->unsetLayoutDirection();
    else
        w->setLayoutDirection(w->layoutDirection());
}

} // namespace qiv::scripting::listview
