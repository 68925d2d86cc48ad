#pragma once

#include "scripting/api/AreaTable.h"

#include <span>

// The system's own controls as the DBMan area offers them to scripts: the labels, buttons,
// editors, memos, images, check boxes, combo boxes and date editors that cells generate for their
// fields and that the designer's palette places. The area declares them around its node-model
// classes.
namespace qiv::scripting {

std::span<const ClassDecls> dbManControlDeclarations();
std::span<const ClassBindings> dbManControlBindings();

} // namespace qiv::scripting
