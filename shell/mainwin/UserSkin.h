#pragma once

class QWidget;
class TSeSkinEngine;

namespace qiv::shell {

// An ordinary user's skin file, kept in the user's row of the user table (SkinFile).
// Loads the current user's skin file into the engine; an empty value leaves the engine's own.
void LoadUserSkin(TSeSkinEngine &engine);
// "程序外观": asks for a skin file, starting from the one stored for the user now; on OK it is
// stored, only over what was read (DesignStore::storeRow: another program's store since is asked
// about, 重新载入 takes it), and the engine takes it. A file that does not exist is passed on as it
// is: the engine keeps it and draws nothing either way.
void CustomItem33Click(TSeSkinEngine &engine);

} // namespace qiv::shell
