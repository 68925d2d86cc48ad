#pragma once

#include <QtCore/QByteArray>

class QIODevice;
class QObject;

namespace qiv::designer {

// The tag that marks a component the administrator attached to a node form (a free dataset, a
// data source, a database, an image list): it is listed in the inspector's non-visual tree and
// stored with the form.
constexpr int attachedTag = -9000;

// One "TPF0" record of the component, written with the form as root, so that references to the
// form's other components are written by name.
void WriteAttachedComponent(QIODevice &stream, QObject *component, QObject *form);
// The form's attached components, in the order the form holds them, each as one record, and the
// list-end byte: a single 0x00 when there are none.
QByteArray writeTemplateProps(QObject *form);

} // namespace qiv::designer
