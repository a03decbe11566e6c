// What the controller does differently on each platform, for the tests that expect it.
#pragma once

namespace apptest {
// True when the controller's mode 0 makes a frame whose multiple-document client area holds
// the windows (Windows); on the Mac the windows stand alone.
bool controllerHasDocumentClient();
} // namespace apptest
