#pragma once

// The program entry: finds the INI file, prepares the folders, reads the settings into the
// process-wide state, shows the main window and runs the message loop. Returns the exit code.
namespace qiv::app {

int runProgram(int argc, char **argv);

} // namespace qiv::app
