#pragma once

// The editor's display-unit choice (0 metric, 1 feet and inches), kept as one byte in
// the file "MetImp" of the user's configuration folder:
//   Mac form:     $HOME/.config/QJV_labs_quorvsound/vicinor/MetImp ("." without HOME)
//   Windows form: %APPDATA%\QJV_labs_quorvsound\vicinor\MetImp ("." without APPDATA)
// Folders are created as needed. Failures are silent: a path that does not fit its
// buffer is not written at all. Call from the editor's thread.
void store_met_imp(bool imperial);
// The stored byte (0 for an empty file); without the file, 1 when the environment's
// character-type locale name begins with "Eng", else 0.
int load_met_imp();

namespace metimp {

constexpr int kPathSize = 260;

// Platform bodies (MetImp_mac.cpp, MetImp_win.cpp).
// Writes the folder holding the file into folder (creating the folders when create is
// set); false when the path does not fit.
bool settingsFolder(char* folder, int size, bool create);
// The file's path inside that folder.
bool settingsFile(char* path, int size, bool create);

} // namespace metimp
