#pragma once

class QWidget;
class TSeSkinEngine;

namespace qiv::shell {

// An ordinary user's skin file, kept in the user's row of the user table (SkinFile).
// Loads the current user's skin file into the engine; an empty value leaves the engine's own.
void LoadUserSkin(TSeSkinEngine &engine);
// Stores the engine's skin file for the current user.
void SaveUserSkin(const TSeSkinEngine &engine);
// "程序外观": asks for a skin file; on OK the engine takes it and it is stored. A file that does
// not exist is passed on as it is: the engine keeps it and draws nothing either way.
void CustomItem33Click(TSeSkinEngine &engine);

} // namespace qiv::shell
