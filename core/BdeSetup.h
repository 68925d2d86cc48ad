#pragma once

#include <QtCore/QString>

// The database engine's settings in the registry store, checked at every start. An installation
// copied as a folder brings them in the file "bde/borland.rdf" beside the executable; they are
// imported when the engine's key is missing or its session cannot be opened. A configured engine
// only gets the Access driver's library name put right.

// Raises the registry's or the file's exception when the settings cannot be made.
void SetupBDE();
// Imports "borland.rdf" from the folder (a trailing delimiter added; empty means the current folder).
void ImportBdeRegistryFile(const QString &folder);
// Whether the engine's default session cannot be opened.
bool BdeSessionFails();
