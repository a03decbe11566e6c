// The Apple event dispatch of the HIToolbox stand-in: events sent to this process wait in a
// table under a serial number, which their Carbon event and event record carry.
#include "HIToolbox/AppleEvents.h"
#include <map>
#include <utility>

namespace {
// The value kept for one class and id: the refcon is handed back unchanged on each call of proc.
struct AEHandler {
  AEEventHandlerUPP proc;
  SRefCon refcon;
};
// A static inside the function is built at first use, so the table is ready even for calls made
// during static initialisation.
std::map<std::pair<AEEventClass, AEEventID>, AEHandler>& aeHandlers() {
  static std::map<std::pair<AEEventClass, AEEventID>, AEHandler> table;
  return table;
}
// Owns each queued copy until AEProcessAppleEvent takes it out.
std::map<UInt32, AppleEvent>& aeWaiting() {
  static std::map<UInt32, AppleEvent> table;
  return table;
}
UInt32 gAESerial = 0;
constexpr EventParamName kAESerialParam = qxmFourCC("QXae");

// Queues a copy of the event as a Carbon high-level event.
OSErr receiveAppleEvent(const AppleEvent* event) {
  // The sender keeps its own event, so the queue needs a copy that lives until it is processed.
  AppleEvent copy{typeNull, nullptr};
  if (const OSErr e = AEDuplicateDesc(event, &copy); e != noErr) return e;
  EventRef carbon = nullptr;
  if (CreateEvent(nullptr, kEventClassEPPC, kEventHighLevelEvent, GetCurrentEventTime(), 0,
                  &carbon) != noErr) {
    AEDisposeDesc(&copy);
    return memFullErr;
  }
  const UInt32 serial = ++gAESerial;
  // Entered before posting, so a Carbon event in the queue already has its Apple event here.
  aeWaiting()[serial] = copy;
  SetEventParameter(carbon, kAESerialParam, typeUInt32, sizeof serial, &serial);
  PostEventToQueue(carbon);
  // The queue took its own reference (1 to 2); this gives up the one from CreateEvent.
  ReleaseEvent(carbon);
  return noErr;
}

// The constructor of this global registers the receiver during static initialisation, with no call
// needed from the application.
struct AEReceiverInstall {
  AEReceiverInstall() { QxmAESetLocalReceiver(receiveAppleEvent); }
} gAEReceiverInstall;
} // namespace

OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                            SRefCon refcon, Boolean) {
  if (!handler) return paramErr;
  aeHandlers()[{eventClass, eventID}] = AEHandler{handler, refcon};
  // An application that opens documents can be handed them by other processes; without a
  // safe folder to check in, it still opens its own.
  if (eventClass == kCoreEventClass && eventID == kAEOpenDocuments) QxmAECheckIn();
  return noErr;
}

OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           Boolean) {
  const auto it = aeHandlers().find({eventClass, eventID});
  // A null handler removes whichever is installed; otherwise it must be the installed one.
  if (it == aeHandlers().end() || (handler && it->second.proc != handler))
    return errAEEventNotHandled;
  aeHandlers().erase(it);
  if (eventClass == kCoreEventClass && eventID == kAEOpenDocuments) QxmAECheckOut();
  return noErr;
}

// Reads the serial without taking the event out of the table. The time becomes ticks of 1/60 s:
// 2.5 s gives 150.
Boolean ConvertEventRefToEventRecord(EventRef event, EventRecord* record) {
  if (!event || !record || GetEventClass(event) != kEventClassEPPC ||
      GetEventKind(event) != kEventHighLevelEvent)
    return false;
  UInt32 serial = 0;
  if (GetEventParameter(event, kAESerialParam, typeUInt32, nullptr, sizeof serial, nullptr,
                        &serial) != noErr)
    return false;
  *record = EventRecord{kHighLevelEvent, serial, static_cast<UInt32>(GetEventTime(event) * 60.0),
                        Point{0, 0}, 0};
  return true;
}

OSErr AEProcessAppleEvent(const EventRecord* record) {
  if (!record || record->what != kHighLevelEvent) return paramErr;
  const auto it = aeWaiting().find(record->message);
  if (it == aeWaiting().end()) return errAEEventNotHandled;
  AppleEvent event = it->second;
  // Taken out before the handler runs, so a nested event loop inside it cannot process the same
  // record again. The local event now owns the data and is disposed below, handler or not.
  aeWaiting().erase(it);
  // These stay 0 if an attribute cannot be read; the lookup then uses 0.
  AEEventClass eventClass = 0;
  AEEventID eventID = 0;
  AEGetAttributePtr(&event, keyEventClassAttr, typeType, nullptr, &eventClass, sizeof eventClass,
                    nullptr);
  AEGetAttributePtr(&event, keyEventIDAttr, typeType, nullptr, &eventID, sizeof eventID, nullptr);
  OSErr result = errAEEventNotHandled;
  const auto h = aeHandlers().find({eventClass, eventID});
  if (h != aeHandlers().end()) {
    AppleEvent reply{typeNull, nullptr};
    // The handler's result is returned, but whatever it puts in the reply is disposed and not sent
    // on.
    result = h->second.proc(&event, &reply, h->second.refcon);
    AEDisposeDesc(&reply);
  }
  AEDisposeDesc(&event);
  return result;
}
