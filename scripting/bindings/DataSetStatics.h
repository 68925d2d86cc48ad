#pragma once

#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/TADOBlobStream.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TBlobField.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

// What the engine's datasets and the client dataset bind alike: their members run the dataset
// class's own code (the statically bound Post, Cancel, Locate and Lookup of TDataSet, not a
// descendant's additions, which scripts reach through TDataset), the blob stream over a field,
// and the index field written at a position.
namespace qiv::scripting::binding {

// Values of "array of const" as the list the dataset takes (nil gives Null).
QVariantList constArray(pascal::NativeCall &c, int i);
// GetDetailLinkFields(MasterFields, DetailFields: TList): the dataset's own link fields (its
// virtual member) into the two script lists, emptied first.
void detailLinkFields(pascal::NativeCall &c);

template <class D>
void staticPost(pascal::NativeCall &c)
{
    self<D>(c)->TDataSet::Post();
}
template <class D>
void staticCancel(pascal::NativeCall &c)
{
    self<D>(c)->TDataSet::Cancel();
}
template <class D>
void staticLocate(pascal::NativeCall &c)
{
    c.result().i = self<D>(c)->TDataSet::Locate(toQString(c.arg(1)), toQVariant(c, c.arg(2)), take<TLocateOptions>(c, c.arg(3)));
}
template <class D>
void staticLookup(pascal::NativeCall &c)
{
    putVariant(c, c.result(), self<D>(c)->TDataSet::Lookup(toQString(c.arg(1)), toQVariant(c, c.arg(2)), toQString(c.arg(3))));
}
template <class D>
void staticUpdateStatus(pascal::NativeCall &c)
{
    c.result().i = int(self<D>(c)->UpdateStatus());
}
template <class D, class Stream>
void blobStreamOf(pascal::NativeCall &c)
{
    self<D>(c);
    auto *field = qobject_cast<TBlobField *>(toQObject(c.arg(1)));
    if (!field)
        throw EDatabaseError(QStringLiteral("字段不是BLOB字段"));
    putObject(c.result(), new Stream(field, TBlobStreamMode(c.arg(2).i)), true);
}
// INDEXFIELDS: reading gives the field at that position of the current index; writing a field
// there replaces that column of IndexFieldNames.
template <class D>
void indexFieldAt(pascal::NativeCall &c)
{
    putObject(c.result(), self<D>(c)->IndexFields(int(c.arg(1).i)));
}
template <class D>
void setIndexFieldAt(pascal::NativeCall &c)
{
    D *ds = self<D>(c);
    auto *field = take<TField *>(c, c.arg(1));
    const int index = int(c.arg(2).i);
    if (index < 0 || index >= ds->IndexFieldCount())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    QStringList names;
    for (int i = 0; i < ds->IndexFieldCount(); ++i)
        names << ds->IndexFields(i)->FieldName();
    names[index] = field ? field->FieldName() : QString();
    names.removeAll(QString());
    ds->SetIndexFieldNames(names.join(QLatin1Char(';')));
}
template <class D>
void findKeyOf(pascal::NativeCall &c)
{
    c.result().i = self<D>(c)->FindKey(constArray(c, 1));
}
template <class D>
void findNearestOf(pascal::NativeCall &c)
{
    self<D>(c)->FindNearest(constArray(c, 1));
}
template <class D>
void setRangeOf(pascal::NativeCall &c)
{
    self<D>(c)->SetRange(constArray(c, 1), constArray(c, 2));
}

// A string list property over a native QStringList getter and setter: reading gives a live list
// (what the script adds goes into the object), writing copies the given list's lines in.
template <class W, QStringList (W::*Get)() const, void (W::*Set)(const QStringList &)>
void readLines(pascal::NativeCall &c)
{
    static const char key = 0;
    QPointer<W> guard(self<W>(c));
    putObject(c.result(), TStringsProxy::of(
                              guard.data(), &key, [guard] { return guard ? (guard.data()->*Get)() : QStringList(); },
                              [guard](const QStringList &lines) {
                                  if (guard)
                                      (guard.data()->*Set)(lines);
                              }));
}
template <class W, void (W::*Set)(const QStringList &)>
void writeLines(pascal::NativeCall &c)
{
    auto *from = take<TStrings *>(c, c.arg(1));
    (self<W>(c)->*Set)(from ? from->toStringList() : QStringList());
}

} // namespace qiv::scripting::binding

#define QIV_STRINGS(name, W, get, set)                                                               \
    QIV_HELPERS(name, (::qiv::scripting::binding::readLines<W, &W::get, &W::set>),                    \
                (::qiv::scripting::binding::writeLines<W, &W::set>))
