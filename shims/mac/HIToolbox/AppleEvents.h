// Stand-in for the Apple Event Manager's dispatch in an application: handlers by event
// class and id, and the high-level event that carries an Apple event through the Carbon
// event loop. An Apple event this process sends to itself (AESend to kCurrentProcess) is
// queued as a Carbon event of class 'eppc' kind 1; ConvertEventRefToEventRecord makes its
// event record, and AEProcessAppleEvent runs the installed handler of its class and id.
// Main thread only.
#pragma once
#include "CoreServices/LaunchServices.h"
#include "HIToolbox/HIToolbox.h"

typedef OSErr (*AEEventHandlerProcPtr)(const AppleEvent* event, AppleEvent* reply, SRefCon refcon);
typedef AEEventHandlerProcPtr AEEventHandlerUPP;

constexpr UInt32 kEventClassEPPC = qxmFourCC("eppc");
constexpr UInt32 kEventHighLevelEvent = 1;
constexpr UInt16 kHighLevelEvent = 23;
constexpr OSErr errAEEventNotHandled = -1708;
constexpr OSErr userCanceledErr = -128;

struct EventRecord {
  UInt16 what;
  UInt32 message;
  UInt32 when;
  Point where;
  UInt16 modifiers;
};

// Events of other processes of the user reach the queue the same way, once the
// open-documents handler is installed (LaunchServices.h: QxmAECheckIn).
// One handler for a class and id; a second installation replaces the first.
OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                            SRefCon refcon, Boolean isSysHandler);
OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           Boolean isSysHandler);
// The record of a high-level event (what 23); false for any other Carbon event.
Boolean ConvertEventRefToEventRecord(EventRef event, EventRecord* record);
// Runs the handler of the record's Apple event (the event is then done with: a record is
// processed once). errAEEventNotHandled without a handler or a known event.
OSErr AEProcessAppleEvent(const EventRecord* record);
