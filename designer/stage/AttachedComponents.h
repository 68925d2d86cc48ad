#pragma once

#include <QtCore/QByteArray>

class QIODevice;
class QObject;
class TCustomDBCell;

namespace qiv::designer {

// The tag of a form's attached components: the non-visual components (free datasets, data
// sources, databases, image lists) the administrator added to it, stored with the node.
inline constexpr int kAttachedTag = -9000;

// One signature and one component record for the component, at the stream's position, with the
// form as root (references to other components of the form are written by name).
void WriteAttachedComponent(QIODevice &Stream, QObject *Form, QObject *Component);

// The template-property stream of the form: a record per component the form holds directly whose
// Tag is exactly the attached tag, in the form's order, then the list end. A form without any
// gives the single byte 0x00.
QByteArray attachedComponentStream(QObject *Form);

// Writes the stream into the cell when the cell keeps one (table and query-entry cells); false when
// it keeps none.
bool storeAttachedComponents(TCustomDBCell *Cell, QObject *Form);

} // namespace qiv::designer
