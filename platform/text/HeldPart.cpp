/*
 * Keeps three independent yes-or-no marks on a QObject as dynamic properties, so they live and go
 * with the object, and supplies the text for refusing to free a held part.
 */
#include "platform/text/HeldPart.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qiv::text {

namespace {
constexpr char heldPartProperty[] = "qivHeldPart";
constexpr char itemHolderProperty[] = "qivItemHolder";
constexpr char leavesHolderProperty[] = "qivLeavesHolder";
} // namespace

void markHeldPart(QObject *object) { object->setProperty(heldPartProperty, true); }

// An object that was never marked has no such property; the invalid QVariant it returns reads as
// false.
bool isHeldPart(const QObject *object) { return object->property(heldPartProperty).toBool(); }

QString heldPartRefusal(const QString &label)
{
    return QStringLiteral("“%1”由程序自己持有，随程序一起释放，脚本不能释放它").arg(label);
}

void markLeavesHolder(QObject *part) { part->setProperty(leavesHolderProperty, true); }

bool leavesHolder(const QObject *part) { return part->property(leavesHolderProperty).toBool(); }

void markItemHolder(QObject *holder) { holder->setProperty(itemHolderProperty, true); }

bool isItemHolder(const QObject *holder) { return holder->property(itemHolderProperty).toBool(); }

} // namespace qiv::text
