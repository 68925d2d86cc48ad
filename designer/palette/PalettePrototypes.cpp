/*
 * Derives the palette from the table of control classes: the rows with a page number, sorted by
 * page and slot, supply the buttons' entries, the class names and the prototypes. Each prototype
 * is made by its class's factory, set up from its row and written to a component stream.
 * loadPalettePrototypes keeps that stream per registry and reads new objects from it into every
 * holder, so palettes do not share prototypes. The prototype's name ties an entry to its object.
 */
#include "designer/palette/PalettePrototypes.h"

#include "controls/ControlClasses.h"
#include "platform/text/Exception.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QMetaProperty>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace qiv::designer {

namespace {

using qiv::vcl::ControlClassInfo;

// The rows that have a palette button, in palette order: page by page, left to right.
const std::vector<const ControlClassInfo *> &paletteRows()
{
    // Built on first use and then kept. The list holds pointers into the class table, so the
    // table's rows must stay where they are for as long as the program runs.
    static const std::vector<const ControlClassInfo *> rows = [] {
        std::vector<const ControlClassInfo *> list;
        for (const ControlClassInfo &info : qiv::controls::controlClassTable()) {
            if (info.palette.page >= 0)
                list.push_back(&info);
        }
        // Pairs compare by page first and by slot only within a page, so page 0 slot 5 comes
        // before page 1 slot 0.
        std::ranges::sort(list, {}, [](const ControlClassInfo *info) {
            return std::pair(info->palette.page, info->palette.slot);
        });
        return list;
    }();
    return rows;
}

const ControlClassInfo *prototypeNamed(const QString &name)
{
    for (const ControlClassInfo *info : paletteRows()) {
        if (QLatin1String(info->palette.prototype) == name)
            return info;
    }
    return nullptr;
}

// A dotted name ("TitleFont.Height") sets a property of a sub-object, as a layout does.
void setValue(QObject *object, const char *name, const QVariant &value)
{
    // For "TitleFont.Height" the loop follows TitleFont and leaves Height as the property to
    // write; a name without a dot skips the loop. A missing or null sub-object sets target to
    // null, which ends the loop and leads to the exception below.
    QObject *target = object;
    const QList<QByteArray> path = QByteArray(name).split('.');
    for (qsizetype i = 0; target && i + 1 < path.size(); ++i) {
        const int index = target->metaObject()->indexOfProperty(path.at(i).constData());
        target = index < 0 ? nullptr : target->metaObject()->property(index).read(target).value<QObject *>();
    }
    const QMetaObject *meta = target ? target->metaObject() : nullptr;
    const int index = meta ? meta->indexOfProperty(path.last().constData()) : -1;
    // A name the class does not publish is a fault of the table, which the tests find.
    if (index < 0 || !meta->property(index).write(target, value))
        throw Exception(QStringLiteral("控件板样板 %1 没有可写的属性 %2")
                            .arg(QString::fromLatin1(object->metaObject()->className()), QString::fromLatin1(name)));
}

// The order of the steps matters: name and size first, then the default text, and the table's
// values last, so that a row can replace the text given before.
QObject *makePrototype(const qiv::vcl::ClassRegistry &registry, const QString &name, QWidget *holder)
{
    const ControlClassInfo *p = prototypeNamed(name);
    const qiv::vcl::ClassRegistry::Entry *entry = p ? registry.FindClass(QString::fromLatin1(p->className)) : nullptr;
    // A class that is not registered has no prototype: its button presses the arrow instead.
    if (!entry)
        return nullptr;
    QObject *object = entry->factory(holder);
    if (!object)
        return nullptr;
    auto *control = qobject_cast<QWidget *>(object);
    object->setObjectName(name);
    // Components that are not widgets have no size and skip this.
    if (control)
        control->setGeometry(QRect(QPoint(0, 0), p->palette.size));
    // A caption or text that the class stores starts as the prototype's own name.
    const QMetaObject *meta = object->metaObject();
    // Caption is tried before Text, and the loop stops after the first one written, so a class
    // with both gets only its Caption set. The type test passes over a property of that name that
    // is not a plain string.
    for (const char *textProperty : {"Caption", "Text"}) {
        const int index = meta->indexOfProperty(textProperty);
        if (index >= 0 && meta->property(index).metaType() == QMetaType::fromType<QString>()
            && meta->property(index).isWritable()) {
            meta->property(index).write(object, name);
            break;
        }
    }
    for (const auto &[property, value] : p->palette.values)
        setValue(object, property, value);
    return object;
}

} // namespace

const QList<PaletteEntry> &paletteEntries()
{
    static const QList<PaletteEntry> entries = [] {
        QList<PaletteEntry> list;
        for (const ControlClassInfo *info : paletteRows()) {
            list.append({info->palette.page, QString::fromLatin1(info->palette.hint),
                         QString::fromLatin1(info->palette.prototype)});
        }
        return list;
    }();
    return entries;
}

// The position in the list is the page number that the table's rows use.
QStringList palettePageCaptions()
{
    return {QStringLiteral("基本控件"), QStringLiteral("基本控件二"), QStringLiteral("数据控件")};
}

// One name per palette row, in the order of paletteEntries; a class with two buttons appears
// twice.
QStringList paletteClassNames()
{
    QStringList names;
    for (const ControlClassInfo *info : paletteRows())
        names << QString::fromLatin1(info->className);
    return names;
}

QByteArray palettePrototypeStream(const qiv::vcl::ClassRegistry &registry)
{
    // The prototypes are real widgets, so the application object must exist before this runs. The
    // root is local and takes the holder with it when the function returns.
    QWidget root;
    root.setObjectName(QStringLiteral("PaletteRoot"));
    auto *holder = new QWidget(&root);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TWriter writer(&buffer);
        writer.setRegistry(&registry);
        writer.SetRoot(&root);
        // Each component gets a signature of its own and a single list end closes the run, which
        // is the sequence ReadComponents goes through when loading. Classes without a prototype
        // are simply left out.
        for (const PaletteEntry &entry : paletteEntries()) {
            QObject *prototype = makePrototype(registry, entry.prototype, holder);
            if (!prototype)
                continue;
            writer.WriteSignature();
            writer.WriteComponent(prototype);
        }
        writer.WriteListEnd();
    }
    return buffer.data();
}

void loadPalettePrototypes(QWidget *holder, const qiv::vcl::ClassRegistry &registry)
{
    // One stream per process and registry: the prototypes never change while the program runs.
    static QHash<const qiv::vcl::ClassRegistry *, QByteArray> streams;
    // The stream is made on the first call for a registry and used again after that, so the
    // classes must be registered before the first palette is built.
    QByteArray &stream = streams[&registry];
    if (stream.isEmpty())
        stream = palettePrototypeStream(registry);
    // Only direct children are collected, since deleting one deletes its descendants too; with
    // those in the list as well, they would be deleted twice.
    const QList<QObject *> old = holder->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(old);
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    reader.setRegistry(&registry);
    // The topmost parent serves as root for the reader, while the holder becomes the parent given
    // for the components.
    QObject *root = holder;
    while (root->parent())
        root = root->parent();
    // Each widget is hidden on its own as it is read, so it stays out of sight even if the holder
    // is shown.
    reader.ReadComponents(root, holder, [](QObject *component) {
        if (auto *control = qobject_cast<QWidget *>(component))
            control->hide();
    });
}

} // namespace qiv::designer
