#pragma once

namespace qiv::scripting {

// The text of the abort a script raises with Abort: all its engine keeps of it, and what tells
// the silent abort from an error whose words the user should read.
inline constexpr char kScriptAbortText[] = "Operation aborted";

} // namespace qiv::scripting
