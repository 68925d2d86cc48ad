#pragma once

class QIODevice;
class QObject;

// Recreates inside a node form the components the administrator added to it (free datasets, data
// sources, databases, image lists): a list of "TPF0" component records ending with a list-end byte,
// read with the form as root and owner. References between them are resolved after the last
// record. The reader's errors pass to the caller: a damaged stream, a class that is not registered,
// a name the form already uses.
void LoadTemplateProps(QObject *form, QIODevice &stream);
