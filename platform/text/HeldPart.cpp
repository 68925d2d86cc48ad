#include "platform/text/HeldPart.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

namespace qiv::text {

namespace {
constexpr char heldPartProperty[] = "qivHeldPart";
constexpr char itemHolderProperty[] = "qivItemHolder";
constexpr char leavesHolderProperty[] = "qivLeavesHolder";
} // namespace

void markHeldPart(QObject *object) { object->setProperty(heldPartProperty, true); }

bool isHeldPart(const QObject *object) { return object->property(heldPartProperty).toBool(); }

void markLeavesHolder(QObject *part) { part->setProperty(leavesHolderProperty, true); }

bool leavesHolder(const QObject *part) { return part->property(leavesHolderProperty).toBool(); }

void markItemHolder(QObject *holder) { holder->setProperty(itemHolderProperty, true); }

bool isItemHolder(const QObject *holder) { return holder->property(itemHolderProperty).toBool(); }

} // namespace qiv::text
