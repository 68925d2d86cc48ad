#pragma once

class QObject;

namespace qiv::vcl {

// Copies one persistent object into another as the component model's Assign does, for the owned
// objects a published property holds (a control's Font, a button's Glyph, a Picture): the target
// keeps its identity and takes the source's value. The copy is the target class's own invokable
// Assign whose parameter the source is (the most derived class's first). Nil goes only to an Assign
// that takes any object, which decides on it (a picture empties, a string list refuses); a class
// whose Assign takes its own kind refuses nil. A source no Assign takes raises
// EConvertError "Cannot assign a <source class> to a <target class>", nil named "nil".
void assignPersistent(QObject *target, QObject *source);

} // namespace qiv::vcl
