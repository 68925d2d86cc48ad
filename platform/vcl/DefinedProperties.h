#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

class TReader;
class TWriter;

namespace qiv::vcl {

// What a component stores beyond its published properties, as the VCL's DefineProperties lets a
// class do: the items of a list view or the nodes of a tree view, kept as a binary value under a
// name of their own ("Items.Data"), or the pixels of a button's glyph ("Glyph.Data"). A class
// offering such values derives from this interface too: the component streams write a
// component's after its published properties and events, a sub-object's or a collection item's
// after its published properties, and hand every property name the object does not publish to
// readDefinedProperty before calling it unknown.
class DefinedProperties
{
public:
    virtual ~DefinedProperties() = default;

    // Writes each defined property that has data: the prefix ("Glyph." for a sub-object, empty for
    // a component) and its name (one WriteStr), then its value.
    virtual void writeDefinedProperties(TWriter &writer, const QString &prefix) const = 0;
    // False when the name (any case, without the prefix) is none of this class's; otherwise reads
    // the value, raising the reader's error when it is damaged (the value is then skipped whole).
    // The empty name stands for a sub-object's own value: a collection such as a grid's Columns is
    // written under the sub-object's name ("Columns") with the prefix's dot left off.
    virtual bool readDefinedProperty(TReader &reader, QStringView name) = 0;
};

} // namespace qiv::vcl
