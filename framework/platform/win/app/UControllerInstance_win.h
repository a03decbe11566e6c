// Windows: the single running instance and the stored frame placement.
//
// A second start hands its command line to the running instance through a named pipe
// that only the current user may open (its access list names the user alone); the
// running instance also checks that the writing process runs as the same user. The
// frame's message 1066 only wakes the running instance: nothing in the message itself is
// trusted, so no other process can name a file for it to open.
//
// The frame placement is the binary value "Framewindow" under
// HKEY_CURRENT_USER\Software\<company>\<application>: exactly 20 bytes, five little-endian
// 32-bit integers (maximised, left, top, width, height).
#pragma once
#include "CmTypes.h"
#include <string>
#include <windows.h>

namespace qxmapp {
constexpr UINT kCommandLineMessage = 1066;
// The application's message with the command line of a second start ("CommandLine").
constexpr int32 kCommandLineCommand = 1004;
constexpr int32 kPlacementSize = 20;

struct FramePlacement {
  int32 maximized = 0;
  int32 left = 0;
  int32 top = 0;
  int32 width = 0;
  int32 height = 0;
  // A whole record was read (else the values are the default rectangle's).
  bool stored = false;
};

// The stored placement (exactly 20 bytes; moved to the top left keeping its size when it
// lies outside the desktop shrunk by 50), else the default rectangle.
FramePlacement readFramePlacement();
// Stores the frame's rectangle (its normal rectangle when maximised or minimised).
bool writeFramePlacement(HWND frame);
// The registry key of the application under the current user, without the root.
std::string applicationKey();

// Several instances may run (the check is skipped).
void setAllowSeveralInstances(bool allow);
// True when another instance runs: this start's command line was handed to it (or could
// not be), and this process is to end.
bool handOverToRunningInstance(const char* frameClass);
// The command line a second start hands over (the program's own, without its name).
void setCommandLineText(const char* text);
const std::string& getCommandLineText();
// True when this process handed its command line over.
bool isSecondInstance();

// The running instance's end of the channel.
bool startInstanceChannel(HWND frame);
void stopInstanceChannel();
// Reads what a second start wrote and gives each accepted line to the application.
void receiveCommandLines();
// The pipe's name for this user and application.
std::string channelName();
} // namespace qxmapp
