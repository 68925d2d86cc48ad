/*
 * Builds components from a binary stream through a TReader, whose position, owner, parent, name
 * path and pending lists it works on. A record is a header, a list of properties and a list of
 * child records, so readComponent and readBody call each other down the tree. References and tab
 * orders may concern components not read yet: they are queued as values are read and settled in
 * fixupReferences, which is why reading runs between BeginReferences and EndReferences.
 * checkComponents walks the same format without making anything.
 */
#include "platform/vcl/ComponentReader.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTabProperties.h"
#include "platform/vcl/DefinedProperties.h"
#include "platform/vcl/EFilerError.h"
#include "platform/vcl/EventBindings.h"
#include "platform/vcl/GlobalComponents.h"
#include "platform/vcl/PropertyCodec.h"
#include "platform/vcl/PublishedProperties.h"
#include "platform/vcl/TReader.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QObject>

#include <algorithm>
#include <memory>

namespace qiv::vcl {

namespace {

// Deeper nesting than this is taken for a damaged stream: it would only exhaust the call stack.
constexpr int maxComponentNesting = 256;

// Keeps one name on the reader's path for as long as something is read under it, so that every
// message raised meanwhile says where it happened.
class PathGuard
{
public:
    // Guards must end in the reverse order of their making, as scopes do, since the destructor
    // removes whatever name is last. While a caption is read the path may hold "Form1", "Button1",
    // "Caption".
    PathGuard(QStringList &path, QString part) : m_path(path) { m_path.append(std::move(part)); }
    ~PathGuard() { m_path.removeLast(); }
    PathGuard(const PathGuard &) = delete;
    PathGuard &operator=(const PathGuard &) = delete;

private:
    QStringList &m_path;
};

// Puts a variable back to the value it had when the guard was made, on a normal return and on an
// exception alike. Make the guard before changing the variable, or the changed value is what gets
// restored.
template <typename T>
class RestoreGuard
{
public:
    explicit RestoreGuard(T &value) : m_value(value), m_saved(value) {}
    ~RestoreGuard() { m_value = m_saved; }
    RestoreGuard(const RestoreGuard &) = delete;
    RestoreGuard &operator=(const RestoreGuard &) = delete;

private:
    T &m_value;
    T m_saved;
};

// Returns the enumerator's value, not its index. Absence is an empty optional because 0 and -1 can
// both be values of an enumeration.
std::optional<int> enumValue(const QMetaEnum &enumerator, QStringView key)
{
    for (int i = 0, n = enumerator.keyCount(); i < n; ++i) {
        if (key.compare(QLatin1StringView(enumerator.key(i)), Qt::CaseInsensitive) == 0)
            return enumerator.value(i);
    }
    return std::nullopt;
}

bool isIntegerTag(TValueType tag)
{
    return tag == vaInt8 || tag == vaInt16 || tag == vaInt32;
}

} // namespace

// The fields must be read in just this order, flags first; afterwards the stream stands at the
// record's property list.
ComponentReader::Header ComponentReader::readHeader()
{
    Header header;
    int childPos = 0; // our parents keep their children in stream order; the position is not needed
    m_reader.ReadPrefix(header.flags, childPos);
    header.className = m_reader.ReadStr();
    header.name = m_reader.ReadStr();
    return header;
}

// The offset is where the record began, so that an error points there and not behind the header
// already read. Returns a component lying somewhere inside parent, or raises; it never returns
// null.
QObject *ComponentReader::makeComponent(const Header &header, QObject *parent, qint64 offset)
{
    const ClassRegistry::Entry *entry = m_reader.registry().FindClass(header.className);
    if (!entry)
        throw EClassNotFound(m_reader.errorMessage(QStringLiteral("Class %1 not found").arg(header.className), offset));
    QObject *component = entry->factory ? entry->factory(parent) : nullptr;
    // A page control takes a new page into its own page stack: inside the parent is enough.
    const auto inside = [parent](const QObject *o) {
        // This test also accepts a root: with a null parent, a component without a parent matches
        // here, while the loop below could never match null.
        if (o->parent() == parent)
            return true;
        for (o = o->parent(); o; o = o->parent())
            if (o == parent)
                return true;
        return false;
    };
    // A component that settled outside the parent is freed here, as no caller would learn of it,
    // and is then reported like one that could not be made.
    if (component && !inside(component)) {
        delete component;
        component = nullptr;
    }
    if (!component) {
        m_reader.raiseError(QStringLiteral("Cannot create a %1 inside a %2")
                                .arg(header.className, QLatin1String(parent ? parent->metaObject()->className() : "nil")),
                            offset);
    }
    return component;
}

// Finds a part that the parent's constructor built by itself, so that its record is read into it
// instead of making a twin. The parent must come from this reader, the part must not, and the
// class must match exactly. A second record of the same name therefore gets no part here once the
// first has made a component, and meets the name check in nameComponent. A root handed in by the
// caller is not in m_made, so its existing children are not matched either.
QObject *ComponentReader::ownPart(const Header &header, QObject *parent) const
{
    if (!parent || header.name.isEmpty() || !m_made.contains(parent))
        return nullptr;
    const ClassRegistry::Entry *entry = m_reader.registry().FindClass(header.className);
    QObject *part = parent->findChild<QObject *>(header.name, Qt::FindDirectChildrenOnly);
    if (!entry || !part || m_made.contains(part) || part->metaObject() != entry->metaObject)
        return nullptr;
    return part;
}

// The name is taken by value because OnSetName may change it; the check for a duplicate comes
// after, on the name really given. An empty name matches nothing in findOwnedComponent, so many
// components may stay unnamed.
void ComponentReader::nameComponent(QObject *component, QString name, qint64 offset)
{
    if (m_reader.OnSetName)
        m_reader.OnSetName(m_reader, component, name);
    if (findOwnedComponent(m_reader.Owner(), name, component)) {
        throw EComponentError(
            m_reader.errorMessage(QStringLiteral("A component named %1 already exists").arg(name), offset));
    }
    component->setObjectName(name);
}

// With a component given, the record is read into it; with nullptr, the record's flags and names
// decide whether one is found or made. Returns the component read.
QObject *ComponentReader::readComponent(QObject *component)
{
    // Saved before the increment, so siblings all start from the same depth. Depth 256 is still
    // read; 257 raises.
    RestoreGuard depthGuard(m_reader.m_componentDepth);
    if (++m_reader.m_componentDepth > maxComponentNesting)
        m_reader.raiseError(QStringLiteral("Invalid stream format: components nested too deeply"), m_reader.Position());

    // Only the outermost call finds the path empty, so the root's name is put in front once. It is
    // declared ahead of the record's own guard and so is removed after it.
    std::optional<PathGuard> rootPath;
    if (m_reader.m_path.isEmpty() && m_reader.Root() && component != m_reader.Root())
        rootPath.emplace(m_reader.m_path, m_reader.Root()->objectName());

    const qint64 offset = m_reader.Position();
    const Header header = readHeader();
    PathGuard path(m_reader.m_path, header.name.isEmpty() ? header.className : header.name);

    // Owns only a component made in this call: if reading its body raises, it is freed with what
    // lies in it, while a component found or passed in is left alone.
    std::unique_ptr<QObject> made;
    if (!component) {
        // An inherited record is matched by name alone among the owner's components; its class
        // name is not compared. Without a name nothing is found, and the record is refused.
        if (header.flags & ffInherited) {
            component = findOwnedComponent(m_reader.Owner(), header.name);
            if (!component)
                m_reader.raiseError(QStringLiteral("Ancestor for '%1' not found").arg(header.name), offset);
        } else {
            QObject *parent = m_reader.Parent() ? m_reader.Parent() : m_reader.Owner();
            component = ownPart(header, parent);
            if (!component) {
                made.reset(makeComponent(header, parent, offset));
                component = made.get();
                m_made.insert(component);
                nameComponent(component, header.name, offset);
            }
        }
    }
    readBody(component);
    // Everything was read, so the component now belongs to its parent, or to the caller when it
    // has none.
    made.release();
    return component;
}

// Reads one whole form, into root when given, else into a new component without a parent. The
// references are settled before the new root is released, so an error there still frees it.
QObject *ComponentReader::readRootComponent(QObject *root)
{
    m_reader.ReadSignature();
    m_reader.BeginReferences();
    const qint64 offset = m_reader.Position();
    const Header header = readHeader();
    PathGuard path(m_reader.m_path, header.name.isEmpty() ? header.className : header.name);

    std::unique_ptr<QObject> made;
    if (!root) {
        made.reset(makeComponent(header, nullptr, offset));
        root = made.get();
        m_made.insert(root);
    }
    // Set before the body is read: children are named among the owner's components, and references
    // are later looked up from the root.
    m_reader.SetRoot(root);
    m_reader.SetOwner(root);
    m_reader.SetParent(nullptr);
    QString name = header.name;
    if (m_reader.OnSetName)
        m_reader.OnSetName(m_reader, root, name);
    // A root passed in keeps its own name when the stream, after OnSetName, gives none.
    if (made || !name.isEmpty())
        root->setObjectName(name);
    readBody(root);
    m_reader.FixupReferences();
    m_reader.EndReferences();
    made.release();
    return root;
}

// Reads a list of components, each behind a signature of its own, and resolves references only
// after the last, so that they may point forwards in the list. When proc runs, the references and
// tab orders of its component are still pending.
void ComponentReader::readComponents(QObject *owner, QObject *parent, const std::function<void(QObject *)> &proc)
{
    m_reader.SetRoot(owner);
    m_reader.SetOwner(owner);
    m_reader.SetParent(parent);
    m_reader.BeginReferences();
    std::optional<PathGuard> rootPath;
    if (owner)
        rootPath.emplace(m_reader.m_path, owner->objectName());
    while (!m_reader.EndOfList()) {
        m_reader.ReadSignature();
        QObject *component = readComponent(nullptr);
        if (proc)
            proc(component);
    }
    m_reader.ReadListEnd();
    m_reader.FixupReferences();
    m_reader.EndReferences();
}

// A dry run over the list that readComponents reads: it raises on a broken structure or an unknown
// class before anything is made. Property names and values are skipped, not judged.
void ComponentReader::checkComponents()
{
    while (!m_reader.EndOfList()) {
        m_reader.ReadSignature();
        checkComponent();
    }
    m_reader.ReadListEnd();
}

void ComponentReader::checkComponent()
{
    RestoreGuard depthGuard(m_reader.m_componentDepth);
    if (++m_reader.m_componentDepth > maxComponentNesting)
        m_reader.raiseError(QStringLiteral("Invalid stream format: components nested too deeply"), m_reader.Position());
    const qint64 offset = m_reader.Position();
    const Header header = readHeader();
    PathGuard path(m_reader.m_path, header.name.isEmpty() ? header.className : header.name);
    // An inherited record names a component the owner has already; nothing is made for it.
    if (!(header.flags & ffInherited) && !m_reader.registry().FindClass(header.className))
        throw EClassNotFound(m_reader.errorMessage(QStringLiteral("Class %1 not found").arg(header.className), offset));
    while (!m_reader.EndOfList()) {
        m_reader.ReadStr();
        m_reader.SkipValue();
    }
    m_reader.ReadListEnd();
    // Child records follow the property list and are closed by a list end of their own, as in
    // readBody.
    while (!m_reader.EndOfList())
        checkComponent();
    m_reader.ReadListEnd();
}

void ComponentReader::readBody(QObject *component)
{
    readProperties(component, true);
    // The parent goes back to what it was after the children, so the next sibling lands beside
    // this component and not inside it. The saved copy is a QPointer and reads null should that
    // parent be deleted meanwhile.
    RestoreGuard<QPointer<QObject>> parentGuard(m_reader.m_parent);
    m_reader.SetParent(component);
    while (!m_reader.EndOfList())
        readComponent(nullptr);
    m_reader.ReadListEnd();
}

// Pass withMarker as false when the vaCollection tag has been read already. Each item is an
// optional integer, a list begin, its properties and a list end; one more list end closes the
// collection.
void ComponentReader::readCollection(const std::function<QObject *()> &addItem, bool withMarker)
{
    if (withMarker)
        m_reader.CheckValue(vaCollection);
    for (int index = 0; !m_reader.EndOfList(); ++index) {
        if (isIntegerTag(m_reader.NextValue()))
            m_reader.ReadInteger(); // the item's order index; items are kept in stream order
        m_reader.ReadListBegin();
        PathGuard path(m_reader.m_path, QStringLiteral("Items[%1]").arg(index));
        QObject *item = addItem();
        if (!item) {
            m_reader.raiseError(QStringLiteral("Invalid property value: no collection item to read into"),
                                m_reader.Position());
        }
        // An item is not a component, so a name such as an event's gets no binding here and raises
        // if the item does not know it.
        readProperties(item, false);
    }
    m_reader.ReadListEnd();
}

void ComponentReader::readProperties(QObject *object, bool component)
{
    while (!m_reader.EndOfList())
        readProperty(object, component);
    m_reader.ReadListEnd();
}

// A value that fails with EReadError can be given up alone: when OnError marks the error handled,
// reading goes on with the next property. Other exceptions pass straight through. For properties
// read within another property's value, the inner one asks first, and an unhandled error is
// offered again at each level on its way out.
void ComponentReader::readProperty(QObject *object, bool component)
{
    const QString name = m_reader.ReadStr();
    PathGuard path(m_reader.m_path, name);
    // Taken after the name, so that SkipValue later starts at the value's tag.
    const qint64 valueOffset = m_reader.Position();
    try {
        readPropertyValue(object, component, name, valueOffset);
    } catch (const EReadError &error) {
        bool handled = false;
        if (m_reader.OnError)
            m_reader.OnError(m_reader, error.Message, handled);
        if (!handled)
            throw;
        // Whatever part of the value was read, skip it whole from its first byte.
        m_reader.SetPosition(valueOffset);
        m_reader.SkipValue();
    }
}

// Follows a dotted name one part at a time. For "Font.Name", where Font is a sub-object, the first
// pass moves the target to the font and the second reads Name into it. A break means the path led
// nowhere and ends in the error at the bottom, unless the name is an event's.
void ComponentReader::readPropertyValue(QObject *object, bool component, const QString &name, qint64 offset)
{
    const QList<QStringView> parts = QStringView(name).split(QLatin1Char('.'));
    QObject *target = object;
    bool targetIsComponent = component;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<PublishedProperty> property = findPublishedProperty(target, parts[i], targetIsComponent);
        // The parts are views into name, so the pointer difference is the part's index: for
        // "A.B.C" failing at B, the object reached through A is asked for "B.C".
        if (!property) {
            // What the object stores beyond its published properties ("Items.Data", "Glyph.Data").
            const QStringView rest = QStringView(name).sliced(parts[i].constData() - name.constData());
            if (auto *defined = dynamic_cast<DefinedProperties *>(target); defined && defined->readDefinedProperty(m_reader, rest))
                return;
            break;
        }
        const bool last = i == parts.size() - 1;
        if (property->kind == PublishedProperty::Kind::SubObject && last) {
            // A name that ends on a sub-object hands it the whole value, marked by an empty
            // property name. If the sub-object declines, readValueInto raises, as a sub-object has
            // no value of its own.
            auto *defined = dynamic_cast<DefinedProperties *>(property->subObject(target));
            if (defined && defined->readDefinedProperty(m_reader, QStringView()))
                return;
        }
        if (property->kind == PublishedProperty::Kind::SubObject && !last) {
            target = property->subObject(target);
            if (!target)
                break;
            // Tells findPublishedProperty that what lies below a sub-object is no component.
            targetIsComponent = false;
            continue;
        }
        const char *suffix = property->kind == PublishedProperty::Kind::Value ? property->codec->suffix : nullptr;
        // A codec with a suffix wants exactly one more part: with the suffix "Data", "Glyph.Data"
        // is complete at Glyph, while "Glyph" alone is not. Without a suffix the property itself
        // must be the last part.
        const bool complete = suffix ? i == parts.size() - 2
                                           && parts[i + 1].compare(QLatin1StringView(suffix), Qt::CaseInsensitive) == 0
                                     : last;
        if (!complete)
            break;
        readValueInto(target, *property, offset);
        return;
    }
    // An event property names a handler of the form; the control keeps the name for the form to
    // wire and for the layout to be written back.
    if (component && parts.size() == 1 && isEventPropertyName(name) && m_reader.NextValue() == vaIdent) {
        // NextValue only looked at the tag, so the identifier is still there to be read. An event
        // name with any other kind of value falls to the error below.
        setEventBinding(object, name, m_reader.ReadIdent());
        return;
    }
    m_reader.raiseError(QStringLiteral("Property %1 does not exist").arg(name), offset);
}

// Reads one value as the property's kind demands and writes it at the end. Tab orders and
// references to a component return early, as they are only queued.
void ComponentReader::readValueInto(QObject *object, const PublishedProperty &property, qint64 offset)
{
    using Kind = PublishedProperty::Kind;
    QVariant value;
    switch (property.kind) {
    case Kind::Value:
        value = property.codec->read(m_reader);
        break;
    case Kind::Tag:
        value = m_reader.ReadInteger();
        break;
    case Kind::TabOrder:
        // A place among controls that are not read yet: given once the whole form is there.
        m_reader.m_tabOrders.push_back({object, m_reader.ReadInteger()});
        return;
    case Kind::TabStop:
        value = m_reader.ReadBoolean();
        break;
    case Kind::Enum: {
        // An enumeration may be stored as a number or as an identifier; both end as the number.
        if (isIntegerTag(m_reader.NextValue())) {
            const int number = m_reader.ReadInteger();
            // A number the enumeration does not name would leave the property out of its range.
            if (!property.meta.enumerator().valueToKey(number))
                m_reader.raiseError(QStringLiteral("Invalid property value: %1").arg(number), offset);
            value = number;
            break;
        }
        const QString ident = m_reader.ReadIdent();
        const std::optional<int> number = enumValue(property.meta.enumerator(), ident);
        if (!number)
            m_reader.raiseError(QStringLiteral("Invalid property value: %1").arg(ident), offset);
        value = *number;
        break;
    }
    case Kind::Flags: {
        int bits = 0;
        const QStringList names = m_reader.ReadSet();
        for (const QString &element : names) {
            const std::optional<int> number = enumValue(property.meta.enumerator(), element);
            if (!number)
                m_reader.raiseError(QStringLiteral("Invalid property value: %1").arg(element), offset);
            // Elements are joined by their values: those worth 1 and 4 give 5, and an empty set
            // gives 0.
            bits |= *number;
        }
        value = bits;
        break;
    }
    case Kind::Reference: {
        const QString ident = m_reader.ReadIdent();
        if (ident.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0) {
            // A null pointer of the property's own type, so that the write needs no conversion.
            value = QVariant(property.meta.metaType(), nullptr);
            break;
        }
        // Queued even if the target exists already, so that all references are resolved by the
        // same rules.
        m_reader.m_fixups.push_back({object, property.meta, ident});
        return;
    }
    case Kind::SubObject:
    case Kind::Unsupported:
        m_reader.raiseError(
            QStringLiteral("Invalid property type: %1").arg(QLatin1String(property.meta.metaType().name())), offset);
    }
    if (!property.write(object, value))
        m_reader.raiseError(QStringLiteral("Invalid property value"), offset);
}

// Runs when the last component has been read. The lists are swapped out before use, so a second
// call finds them empty and does not apply an entry twice.
void ComponentReader::fixupReferences()
{
    placeTabOrders();
    QObject *root = m_reader.Root();
    std::vector<TReader::Fixup> fixups;
    fixups.swap(m_reader.m_fixups);
    for (const TReader::Fixup &fixup : fixups) {
        if (!fixup.instance || !root)
            continue;
        QString name = fixup.name;
        if (m_reader.OnReferenceName)
            m_reader.OnReferenceName(m_reader, name);
        // The search goes from near to far: the root's components, then the root itself, which
        // findOwnedComponent never returns, then the global components.
        QObject *target = findOwnedComponent(root, name);
        if (!target && root->objectName().compare(name, Qt::CaseInsensitive) == 0)
            target = root;
        if (!target)
            target = findGlobalComponent(name);
        const QMetaType type = fixup.property.metaType();
        // The type must be checked here because the QVariant below takes the bare pointer as that
        // type without looking. A reference that is not found or does not fit is passed over
        // without an error, and the property keeps the value it has.
        if (!target || (type.metaObject() && !target->metaObject()->inherits(type.metaObject())))
            continue;
        fixup.property.write(fixup.instance, QVariant(type, &target));
    }
}

void ComponentReader::placeTabOrders()
{
    // Controls with the same place keep the order in which they were read, since the sort is
    // stable. Places 2, 0, 1 are handed out as 0, 1, 2.
    std::vector<TReader::TabPlace> places;
    places.swap(m_reader.m_tabOrders);
    // Lowest first: each control then moves to a place that the ones placed later leave alone.
    std::stable_sort(places.begin(), places.end(), [](const auto &a, const auto &b) { return a.place < b.place; });
    for (const TReader::TabPlace &p : places)
        if (p.control)
            setControlTabOrder(p.control, p.place);
}

} // namespace qiv::vcl
