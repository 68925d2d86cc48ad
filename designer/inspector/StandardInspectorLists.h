#pragma once

#include <QtCore/QStringList>

class TDsnInspector;

// The property lists every node form gives its inspector: the properties its common-properties
// page may show, with their captions ("name|caption"), and those that page edits through "...".
namespace qiv::designer {

QStringList nodeFormSelfProps();
QStringList nodeFormBtnProps();
// Gives the inspector the node forms' lists and stored settings (caption "属性编辑", hot key F11,
// its place and the common grid's headers).
void applyNodeFormInspectorSettings(TDsnInspector &inspector);

} // namespace qiv::designer
