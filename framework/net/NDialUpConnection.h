// Asks the system to bring up a dial-up connection (the Internet auto-dial of WININET on
// Windows, loaded on first use); where the system has none, dialling answers true.
#pragma once
#include "CmTypes.h"

class NDialUpConnection {
public:
  // frameWindow: the owner of the system's dial-up prompt (the application's frame window).
  static bool dial(void* frameWindow);
  static bool hangUp();
};
