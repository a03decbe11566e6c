// The Apple event stand-in's descriptor data, shared by its descriptor calls and its
// transport between processes.
#pragma once
#include "CoreServices/LaunchServices.h"
#include <map>
#include <string>
#include <vector>

struct QxmAEData {
  std::string bytes;                      // plain descriptors
  std::vector<AEDesc> items;              // lists
  std::map<AEKeyword, AEDesc> parameters; // events
  AEEventClass eventClass = 0;
  AEEventID eventID = 0;
  std::string target;  // an event's target signature
  bool toSelf = false; // an event sent to this process
};

namespace qxmae {
// The receiver of the events this process sends to itself or is sent (null for none).
QxmAELocalReceiver localReceiver();
} // namespace qxmae
