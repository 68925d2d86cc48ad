#pragma once

// Puts back the process-wide values that the node-form tests change: the database kind, the
// administrator flag, the embedding and event modes, a pending script error, the platform file,
// the dictionary table names and the script's shared input values.
void clearFormGlobals();
