/*
 * Gives collection classes without a common base one set of operations by turning each class's own
 * members into a table of function pointers. A lookup by Qt meta-object finds the table for a
 * collection or an item, and CollectionRef pairs that table with the object and forwards to it,
 * adding bounds checks, errors and the restructure check. A CollectionRef is only two pointers and
 * owns nothing, so item ids and update depth live as dynamic properties on the Qt objects, where
 * separate refs to one collection share them.
 */
#include "scripting/bindings/CollectionAdapter.h"

#include "controls/grid/TColumn.h"
#include "controls/grid/TColumnFooterEh.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TListItems.h"
#include "platform/widgets/std/TWorkAreas.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TParameters.h"
#include "platform/data/TAggregates.h"
#include "platform/data/TParams.h"
#include "platform/text/ObjectHold.h"
#include "platform/vcl/EListError.h"

#include <QtCore/QVariant>

#include <type_traits>
#include <utility>

namespace qiv::scripting::binding {

// One collection class seen through plain function pointers. The entries cast their QObject
// without checking it, so a table may only be used with an object that its meta or itemMeta has
// matched.
struct CollectionOps {
    const QMetaObject *meta;
    const QMetaObject *itemMeta;
    const char *propertyName; // the owner's property that holds the collection
    int (*count)(QObject *);
    QObject *(*item)(QObject *, int);
    QObject *(*add)(QObject *);
    void (*remove)(QObject *, int);
    void (*clear)(QObject *);
    void (*move)(QObject *, int, int); // null where the items keep their places
    void (*assignItem)(QObject *, QObject *);
    void (*beginUpdate)(QObject *); // null where the collection has no update notice of its own
    void (*endUpdate)(QObject *);
    QObject *(*collectionOf)(QObject *);
    QString (*displayName)(QObject *);
    void (*setDisplayName)(QObject *, const QString &);
};

namespace {

// Dynamic property names: the id sits on the item, the next free id and the update depth on the
// collection.
const char kItemId[] = "qivCollectionItemId";
const char kNextId[] = "qivCollectionNextId";
const char kUpdateCount[] = "qivCollectionUpdateCount";

// Builds the table for collection class C at compile time. The requires tests pick whichever
// member the class really has, and Add is passed in because the classes name and parameterize that
// call differently.
template <class C, auto Add>
CollectionOps opsOf(const char *propertyName)
{
    using Item = std::remove_pointer_t<decltype(std::declval<C *>()->Items(0))>;
    // Value-initialized, so move, beginUpdate and endUpdate stay null unless a branch below fills
    // them; callers test for that.
    CollectionOps ops{};
    ops.meta = &C::staticMetaObject;
    ops.itemMeta = &Item::staticMetaObject;
    ops.propertyName = propertyName;
    ops.count = [](QObject *c) { return static_cast<C *>(c)->Count(); };
    ops.item = [](QObject *c, int i) -> QObject * { return static_cast<C *>(c)->Items(i); };
    ops.add = [](QObject *c) -> QObject * { return Add(static_cast<C *>(c)); };
    ops.remove = [](QObject *c, int i) { static_cast<C *>(c)->Delete(i); };
    ops.clear = [](QObject *c) { static_cast<C *>(c)->Clear(); };
    // Either the collection moves its items or an item takes a new index itself; with neither,
    // move stays null and the order is fixed.
    if constexpr (requires(C *c) { c->Move(0, 0); })
        ops.move = [](QObject *c, int from, int to) { static_cast<C *>(c)->Move(from, to); };
    else if constexpr (requires(Item *i) { i->SetIndex(0); })
        ops.move = [](QObject *c, int from, int to) { static_cast<C *>(c)->Items(from)->SetIndex(to); };
    // The source is checked because a script may pass any object, nil included. The target needs
    // no check, since it comes from this same collection.
    ops.assignItem = [](QObject *dst, QObject *src) {
        auto *source = qobject_cast<Item *>(src);
        if (!source)
            throw EListError(QStringLiteral("不能把 %1 赋给 %2").arg(
                QString::fromLatin1(src ? src->metaObject()->className() : "nil"),
                QString::fromLatin1(Item::staticMetaObject.className())));
        // Without an Assign member only the display name carries over.
        if constexpr (requires(Item *i) { i->Assign(i); })
            static_cast<Item *>(dst)->Assign(source);
        else
            static_cast<Item *>(dst)->SetDisplayName(source->DisplayName());
    };
    if constexpr (requires(C *c) { c->BeginUpdate(); }) {
        ops.beginUpdate = [](QObject *c) { static_cast<C *>(c)->BeginUpdate(); };
        ops.endUpdate = [](QObject *c) { static_cast<C *>(c)->EndUpdate(); };
    }
    // An item that cannot name its collection is traced through its QObject parent, giving null
    // when that parent is not a C.
    ops.collectionOf = [](QObject *item) -> QObject * {
        auto *it = static_cast<Item *>(item);
        if constexpr (requires { it->Collection(); })
            return it->Collection();
        else
            return qobject_cast<C *>(it->parent());
    };
    // The first member that exists is chosen at compile time, not the first that returns text: an
    // item with an empty DisplayName() falls to its class name even if it also has a Name().
    ops.displayName = [](QObject *item) {
        auto *it = static_cast<Item *>(item);
        QString name;
        if constexpr (requires { it->DisplayName(); })
            name = it->DisplayName();
        else if constexpr (requires { it->Name(); })
            name = it->Name();
        else if constexpr (requires { it->Caption(); })
            name = it->Caption();
        else if constexpr (requires { it->Text(); })
            name = it->Text();
        return name.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : name;
    };
    // Only named items take a display name; for the others it stays what their settings make it.
    ops.setDisplayName = [](QObject *item, const QString &value) {
        auto *it = static_cast<Item *>(item);
        if constexpr (requires { it->SetDisplayName(value); })
            it->SetDisplayName(value);
        else if constexpr (requires { it->SetName(value); })
            it->SetName(value);
    };
    return ops;
}

// Searched from the top and the first match wins. Since a derived class also matches its base's
// entry, an entry for a derived class would have to stand before that of its base.
const CollectionOps kCollections[] = {
    opsOf<TParams, [](TParams *c) { return c->CreateParam(ftUnknown, QString(), ptUnknown); }>("Params"),
    opsOf<TParameters, [](TParameters *c) { return c->AddParameter(); }>("Parameters"),
    opsOf<TFieldDefs, [](TFieldDefs *c) { return c->AddFieldDef(); }>("FieldDefs"),
    opsOf<TIndexDefs, [](TIndexDefs *c) { return c->AddIndexDef(); }>("IndexDefs"),
    opsOf<TDBGridColumns, [](TDBGridColumns *c) { return c->Add(); }>("Columns"),
    opsOf<TColumnFootersEh, [](TColumnFootersEh *c) { return c->Add(); }>("Footers"),
    opsOf<TListColumns, [](TListColumns *c) { return c->Add(); }>("Columns"),
    opsOf<TStatusPanels, [](TStatusPanels *c) { return c->Add(); }>("Panels"),
    opsOf<TWorkAreas, [](TWorkAreas *c) { return c->Add(); }>("WorkAreas"),
    opsOf<TAggregates, [](TAggregates *c) { return c->Add(); }>("Aggregates"),
};

// Returns null for a null object as well as for one of an unlisted class, so callers need no null
// test of their own.
const CollectionOps *opsFor(const QObject *object)
{
    if (object)
        for (const CollectionOps &ops : kCollections)
            if (ops.meta->cast(object))
                return &ops;
    return nullptr;
}
const CollectionOps *itemOpsFor(const QObject *item)
{
    if (item)
        for (const CollectionOps &ops : kCollections)
            if (ops.itemMeta->cast(item))
                return &ops;
    return nullptr;
}

} // namespace

bool CollectionRef::isCollection(const QObject *object) { return opsFor(object) != nullptr; }

CollectionRef CollectionRef::of(QObject *collection)
{
    if (const CollectionOps *ops = opsFor(collection))
        return {collection, ops};
    if (!collection)
        throw EListError(QStringLiteral("集合为空"));
    throw EListError(QStringLiteral("%1 不是集合").arg(QString::fromLatin1(collection->metaObject()->className())));
}

CollectionRef CollectionRef::ofItem(QObject *item)
{
    // A known item class is not enough: an item standing outside a collection yields null here and
    // raises the same error as an unknown object.
    const CollectionOps *ops = itemOpsFor(item);
    QObject *collection = ops ? ops->collectionOf(item) : nullptr;
    if (!collection)
        throw EListError(QStringLiteral("该项目不属于任何集合"));
    return {collection, ops};
}

int CollectionRef::count() const { return m_ops->count(m_object); }

QObject *CollectionRef::item(int index) const
{
    if (index < 0 || index >= count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_ops->item(m_object, index);
}

int CollectionRef::indexOf(const QObject *item) const
{
    // Reads through the table directly, since the loop already keeps the index in range.
    for (int i = 0, n = count(); i < n; ++i)
        if (m_ops->item(m_object, i) == item)
            return i;
    return -1;
}

QObject *CollectionRef::add() const
{
    text::ObjectHold::refuseRestructure(m_object, "Add");
    // Numbering before the add gives items made by native code their ids first: with two
    // unnumbered items they get 0 and 1, and the new one gets 2.
    numberItems();
    QObject *made = m_ops->add(m_object);
    // Numbers the new item at once, before insert() can move it away from its place in joining
    // order.
    numberItems();
    return made;
}

QObject *CollectionRef::insert(int index) const
{
    text::ObjectHold::refuseRestructure(m_object, "Insert");
    if (index < 0 || index > count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // Refused before anything is added, so a failed insert leaves no stray item at the end.
    // Inserting at Count needs no move and is allowed.
    if (!m_ops->move && index < count())
        throw EListError(QStringLiteral("%1 的项目不能插在中间").arg(QString::fromLatin1(m_object->metaObject()->className())));
    QObject *made = add();
    // add() has raised the count by now. With three items, insert(1) makes the new one at 3 and
    // moves it to 1, while insert(3) leaves it where it is.
    if (index < count() - 1)
        m_ops->move(m_object, count() - 1, index);
    return made;
}

void CollectionRef::remove(int index) const
{
    text::ObjectHold::refuseRestructure(m_object, "Delete");
    // Called only for its bounds check, which raises before the native Delete sees a bad index.
    item(index);
    m_ops->remove(m_object, index);
}

void CollectionRef::clear() const
{
    text::ObjectHold::refuseRestructure(m_object, "Clear");
    m_ops->clear(m_object);
}

void CollectionRef::move(int from, int to) const
{
    text::ObjectHold::refuseRestructure(m_object, "Move");
    // Raises on a bad source index, and so also on an empty collection, which keeps the upper
    // bound of the clamp below from being -1.
    item(from);
    // As in the VCL, an index past the end puts the item last.
    to = std::clamp(to, 0, count() - 1);
    // Tested after the clamp: with three items, move(2, 9) becomes 2 to 2 and succeeds even where
    // items cannot be moved.
    if (from == to)
        return;
    if (!m_ops->move)
        throw EListError(QStringLiteral("%1 的项目不能移动").arg(QString::fromLatin1(m_object->metaObject()->className())));
    m_ops->move(m_object, from, to);
}

void CollectionRef::assignItem(int index, QObject *source) const { m_ops->assignItem(item(index), source); }

void CollectionRef::assign(QObject *source) const
{
    text::ObjectHold::refuseRestructure(m_object, "Assign");
    // Assigning a collection to itself must stop here, or clear() would empty the source before it
    // is read.
    if (source == m_object)
        return;
    // Item classes are compared, not collection classes, and a null source fails here too. The
    // check precedes clear(), so a refused source leaves the target's items alone.
    const CollectionOps *from = opsFor(source);
    if (!from || from->itemMeta != m_ops->itemMeta)
        throw EListError(QStringLiteral("不能把 %1 赋给 %2").arg(
            QString::fromLatin1(source ? source->metaObject()->className() : "nil"),
            QString::fromLatin1(m_object->metaObject()->className())));
    beginUpdate();
    try {
        clear();
        for (int i = 0, n = from->count(source); i < n; ++i)
            m_ops->assignItem(add(), from->item(source, i));
    } catch (...) {
        // Keeps the update depth balanced when a step throws; items copied before the failure stay
        // in the collection.
        endUpdate();
        throw;
    }
    endUpdate();
}

void CollectionRef::beginUpdate() const
{
    // An absent property reads as 0, so the first call stores 1. The depth is counted even for
    // classes without a native notice.
    m_object->setProperty(kUpdateCount, m_object->property(kUpdateCount).toInt() + 1);
    if (m_ops->beginUpdate)
        m_ops->beginUpdate(m_object);
}

// An EndUpdate without its BeginUpdate changes nothing.
void CollectionRef::endUpdate() const
{
    // The native EndUpdate is reached only while the depth counted here is above zero, so a
    // surplus call never gets through to the collection.
    const int depth = m_object->property(kUpdateCount).toInt();
    if (depth <= 0)
        return;
    m_object->setProperty(kUpdateCount, depth - 1);
    if (m_ops->endUpdate)
        m_ops->endUpdate(m_object);
}

QObject *CollectionRef::owner() const { return m_object->parent(); }

QString CollectionRef::namePath() const
{
    // For an owner named Query1 holding a TParams the path is "Query1.Params"; an unnamed owner
    // gives the class name, like no owner at all.
    const QObject *o = owner();
    if (!o || o->objectName().isEmpty())
        return QString::fromLatin1(m_object->metaObject()->className());
    return o->objectName() + QLatin1Char('.') + QLatin1String(m_ops->propertyName);
}

// Items made before a script first asked are numbered in their order when it does.
void CollectionRef::numberItems() const
{
    // Starts at 0 when unset. The counter only grows: after items 0, 1 and 2 lose item 1, the next
    // one gets 3.
    int next = m_object->property(kNextId).toInt();
    for (int i = 0, n = count(); i < n; ++i) {
        // Tests whether the property exists, not its value, because 0 is a real id. An item
        // already numbered keeps its id through moves.
        QObject *it = m_ops->item(m_object, i);
        if (!it->property(kItemId).isValid())
            it->setProperty(kItemId, next++);
    }
    m_object->setProperty(kNextId, next);
}

int CollectionRef::idOf(QObject *item) const
{
    numberItems();
    return item->property(kItemId).toInt();
}

QObject *CollectionRef::findItemId(int id) const
{
    // Must come first: an unnumbered item would read as id 0 and be found wrongly.
    numberItems();
    for (int i = 0, n = count(); i < n; ++i)
        if (QObject *it = m_ops->item(m_object, i); it->property(kItemId).toInt() == id)
            return it;
    return nullptr;
}

QString CollectionRef::displayName(QObject *item)
{
    if (const CollectionOps *ops = itemOpsFor(item))
        return ops->displayName(item);
    return QString::fromLatin1(item->metaObject()->className());
}

void CollectionRef::setDisplayName(QObject *item, const QString &value)
{
    // An object that is no known collection item is passed over without an error.
    if (const CollectionOps *ops = itemOpsFor(item))
        ops->setDisplayName(item, value);
}

} // namespace qiv::scripting::binding
