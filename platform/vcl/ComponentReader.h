#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <functional>
#include <optional>

class QObject;
class TReader;

namespace qiv::vcl {

struct PublishedProperty;

// The walk that reads component records and properties through a TReader's values, keeping the
// reader's component path for messages and its list of references to resolve. Property errors go
// to the reader's OnError; when it handles them, the value is skipped from where it began.
class ComponentReader
{
public:
    explicit ComponentReader(TReader &reader) : m_reader(reader) {}

    QObject *readComponent(QObject *component);
    QObject *readRootComponent(QObject *root);
    void readComponents(QObject *owner, QObject *parent, const std::function<void(QObject *)> &proc);
    // The records readComponents reads, walked without making anything.
    void checkComponents();
    // The vaCollection marker first unless the caller has read it (as the VCL's ReadCollection expects).
    void readCollection(const std::function<QObject *()> &addItem, bool withMarker = true);
    void fixupReferences();
    void placeTabOrders();

private:
    struct Header
    {
        int flags = 0;
        QString className;
        QString name;
    };

    Header readHeader();
    QObject *makeComponent(const Header &header, QObject *parent, qint64 offset);
    void nameComponent(QObject *component, QString name, qint64 offset);
    // The part of that name and class that a component made by this read made itself (a skin
    // engine's skin source), which the stream's record fills instead of making a second one.
    QObject *ownPart(const Header &header, QObject *parent) const;
    // Properties up to the list end, then child records up to the list end.
    void readBody(QObject *component);
    void checkComponent();
    void readProperties(QObject *object, bool component);
    void readProperty(QObject *object, bool component);
    void readPropertyValue(QObject *object, bool component, const QString &name, qint64 offset);
    void readValueInto(QObject *object, const PublishedProperty &property, qint64 offset);

    TReader &m_reader;
    // The components this read has made.
    QSet<const QObject *> m_made;
};

} // namespace qiv::vcl
