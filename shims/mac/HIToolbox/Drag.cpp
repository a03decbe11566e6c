// The Drag Manager stand-in over XDND (see Drag.h).
#include "HIToolbox/Drag.h"
#include "HIToolbox/Controls.h"
#include "HIToolbox/HIInternal.h"
#include "HIToolbox/XErrorTrap.h"
#include "HIToolbox/XSelection.h"
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <poll.h>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// The XDND version spoken and the oldest one understood.
constexpr long kVersion = 5, kOldestVersion = 3;
// How long the other side may take to answer one message or request.
constexpr int kAnswerMilliseconds = 3000;
} // namespace

// One drag, used in both directions. As a source it is filled through AddDragItemFlavor and run by
// TrackDrag. As a received drag it is made by receiveEnter with just the offered targets, and
// fetchItems turns those into items when a handler first asks for them.
struct OpaqueDragRef {
  struct Flavor {
    FlavorType type;
    FlavorFlags flags;
    // False marks promised data, which the send procedure supplies on request. This differs from a
    // flavour that has data of length zero.
    bool hasData;
    Bytes data;
  };
  struct Item {
    DragItemRef ref;
    std::vector<Flavor> flavors;
  };
  std::vector<Item> items;
  DragSendDataUPP send = nullptr;
  void* sendRefCon = nullptr;
  DragDrawingUPP drawing = nullptr;
  void* drawingRefCon = nullptr;
  // What the source permits. The receiving side rebuilds it from the action named in each position
  // message.
  DragActions allowable = kDragActionCopy | kDragActionMove;
  // Carries the answer both ways: a receiving handler sets it, and after TrackDrag it holds what
  // the target did with the drop.
  DragActions dropAction = kDragActionNothing;
  // Screen coordinates. Point holds the vertical value first, so x and y change places wherever it
  // is built.
  Point mouse{0, 0};
  SInt16 modifiers = 0;
  // The drag image: premultiplied words (alpha, red, green, blue from the high byte), its
  // size, where its top-left corner lies from the mouse, and how opaque it is drawn.
  std::vector<uint32_t> image;
  int imageWidth = 0, imageHeight = 0, imageDx = 0, imageDy = 0;
  int imageOpacity = 255;
  // A drag that came through XDND: its items are read from the selection on first use.
  bool incoming = false;
  bool fetched = false;
  ::Window source = 0;
  ::Window requestor = 0;
  // The types the sender announced, in its order. fetchItems goes through them in that order.
  std::vector<Atom> targets;
};

namespace {
using namespace hitoolbox;

struct Atoms {
  Atom aware, enter, position, status, leave, drop, finished, selection, typeList, actionCopy,
      actionMove, uriList, textUtf8, utf8, targets, property, senderOnly;
};

// The procedures installed for one window. Either may be null, so users test the one they need and
// not just that an entry exists.
struct Handlers {
  DragTrackingHandlerUPP tracking = nullptr;
  void* trackingRefCon = nullptr;
  DragReceiveHandlerUPP receive = nullptr;
  void* receiveRefCon = nullptr;
};

// The drag this program runs as the source.
struct Source {
  DragRef drag = nullptr;
  ::Window target = 0;
  // The lower of the target's version and ours. It decides how the finished message is read.
  long version = kVersion;
  bool waiting = false;         // a position was sent and its status has not come
  bool positionPending = false; // the pointer moved meanwhile
  bool releasePending = false;  // the button went up while a status was awaited
  // The answer in the target's latest status; a change of target clears it.
  bool accepted = false;
  // The drop message has gone out and the finished message is awaited. Further motion and releases
  // are ignored from then on.
  bool dropped = false;
  bool done = false;
  bool cancelled = false;
  int x = 0, y = 0;
  Time time = CurrentTime;
};

// The drag that a window of this program receives.
struct Receiver {
  ::Window source = 0;
  WindowRef window = nullptr;
  // Owned by the receiver: endReceiving or forgetDragHandlers disposes of it, so handlers just
  // borrow it during a call.
  DragRef drag = nullptr;
  // The drag-tracking pane under the drag, and whether it wants the drag.
  ControlRef view = nullptr;
  // Set from the pane's answer to the enter event. A pane that declined gets neither the within
  // nor the leave event.
  bool viewWants = false;
};

// Shared by both directions, as a drag inside the program has its source and its receiver here at
// the same time.
struct State {
  ::Window window = 0; // an unmapped window that speaks for the program as a source
  Atoms atoms{};
  std::map<WindowRef, Handlers> handlers;
  // Points at a local of TrackDrag and is null when no drag runs. It also keeps a second TrackDrag
  // from starting and DisposeDrag from freeing the running drag.
  Source* source = nullptr;
  Receiver receiver;
};

State& state() {
  static State s;
  return s;
}

// Creates the helper window and interns the atoms on first use, and returns null without a
// display. The atoms are zero before that, so code that compares or sends them must have come
// through here.
Display* ready() {
  Display* d = display();
  if (!d) return nullptr;
  State& s = state();
  if (!s.window) {
    XSetWindowAttributes a{};
    s.window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, 0, &a);
    Atoms& t = s.atoms;
    t.aware = XInternAtom(d, "XdndAware", False);
    t.enter = XInternAtom(d, "XdndEnter", False);
    t.position = XInternAtom(d, "XdndPosition", False);
    t.status = XInternAtom(d, "XdndStatus", False);
    t.leave = XInternAtom(d, "XdndLeave", False);
    t.drop = XInternAtom(d, "XdndDrop", False);
    t.finished = XInternAtom(d, "XdndFinished", False);
    t.selection = XInternAtom(d, "XdndSelection", False);
    t.typeList = XInternAtom(d, "XdndTypeList", False);
    t.actionCopy = XInternAtom(d, "XdndActionCopy", False);
    t.actionMove = XInternAtom(d, "XdndActionMove", False);
    t.uriList = XInternAtom(d, "text/uri-list", False);
    t.textUtf8 = XInternAtom(d, "text/plain;charset=utf-8", False);
    t.utf8 = XInternAtom(d, "UTF8_STRING", False);
    t.targets = XInternAtom(d, "TARGETS", False);
    t.property = XInternAtom(d, "QXM_XDND", False);
    // Offered for flavours only the sender reads: the program's own windows take them.
    t.senderOnly = XInternAtom(d, "QXM_SENDER_ONLY", False);
  }
  return d;
}

const char kFlavorPrefix[] = "application/x-qxm-flavor-";

// The X target of a flavour.
Atom targetOf(Display* d, FlavorType type) {
  const Atoms& t = state().atoms;
  if (type == kDragFlavorTypeFileURL) return t.uriList;
  if (type == kDragFlavorTypeUTF8) return t.textUtf8;
  // The sizeof already counts the terminating zero, so eight more bytes hold exactly the eight hex
  // digits that follow the prefix.
  char name[sizeof kFlavorPrefix + 8];
  std::snprintf(name, sizeof name, "%s%08x", kFlavorPrefix, static_cast<unsigned>(type));
  return XInternAtom(d, name, False);
}

// The flavour of an X target; 0 for targets the stand-in does not read.
FlavorType flavorOf(Display* d, Atom target) {
  const Atoms& t = state().atoms;
  if (target == t.uriList) return kDragFlavorTypeFileURL;
  // Two names lead to the same flavour, since senders may offer UTF-8 text under either.
  if (target == t.textUtf8 || target == t.utf8) return kDragFlavorTypeUTF8;
  const std::string name = hitoolbox::atomName(d, target);
  FlavorType type = 0;
  const size_t prefix = sizeof kFlavorPrefix - 1;
  // The exact length is checked because sscanf would read eight digits and ignore anything after
  // them. A name ending in 0000002a gives type 42.
  if (name.compare(0, prefix, kFlavorPrefix) == 0 && name.size() == prefix + 8) {
    unsigned value = 0;
    if (std::sscanf(name.c_str() + prefix, "%8x", &value) == 1) type = value;
  }
  return type;
}

// The pointer goes into the vector of items and becomes invalid when an item is added.
OpaqueDragRef::Item* findItem(DragRef drag, DragItemRef ref) {
  for (auto& item : drag->items)
    if (item.ref == ref) return &item;
  return nullptr;
}

// Accepts a null item, so the result of findItem can be passed straight in and an unknown item
// ends as an unknown flavour.
OpaqueDragRef::Flavor* findFlavor(OpaqueDragRef::Item* item, FlavorType type) {
  if (!item) return nullptr;
  for (auto& f : item->flavors)
    if (f.type == type) return &f;
  return nullptr;
}

// The data of a flavour, asking the send procedure for promised data.
const Bytes* flavorData(DragRef drag, DragItemRef ref, FlavorType type) {
  OpaqueDragRef::Flavor* f = findFlavor(findItem(drag, ref), type);
  if (!f) return nullptr;
  if (!f->hasData && drag->send) {
    // The procedure is expected to store the data through SetDragItemFlavorData during this call.
    if (drag->send(type, drag->sendRefCon, ref, drag) != noErr) return nullptr;
    // Looked up again because the procedure may have added items or flavours, which can move the
    // vectors' contents and leave the old pointer dangling.
    f = findFlavor(findItem(drag, ref), type);
  }
  return f && f->hasData ? &f->data : nullptr;
}

// Format 32 means five longs of payload. The flush sends the message at once, as the caller may go
// on to wait for the answer.
void sendMessage(Display* d, ::Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = d;
  e.xclient.window = to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(d, to, False, NoEventMask, &e);
  XFlush(d);
}

// The whole of a window property (deleted when asked); false when it is missing or its
// type or format is not the one expected.
bool readProperty(Display* d, ::Window w, Atom property, Atom wantedType, int wantedFormat,
                  bool remove, Bytes& out, unsigned long& count) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // The window may belong to another client and vanish at any moment; the trap turns the X error
  // into a false result.
  hitoolbox::XErrorTrap trap(d);
  // The length counts 32-bit units, so LONG_MAX / 4 asks for the whole value in one read without
  // overflowing when it is turned into bytes.
  const int r = XGetWindowProperty(d, w, property, 0, LONG_MAX / 4, remove ? True : False,
                                   AnyPropertyType, &type, &format, &items, &after, &data);
  if (r != Success || trap.failed()) {
    if (data) XFree(data);
    return false;
  }
  const bool good = data && type == wantedType && format == wantedFormat && after == 0;
  if (good) {
    // Xlib returns format 32 items as C longs whatever their width. Three atoms take 24 bytes
    // where a long has 8, not 12.
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    out.assign(data, data + items * unit);
    count = items;
  }
  if (data) XFree(data);
  return good;
}

// A modifier word of the Carbon events from an X modifier state.
SInt16 modifiersFromState(unsigned mask) {
  // Mod1 stands for the option key and Mod4 for the command key; other bits, such as locks and
  // mouse buttons, are dropped.
  UInt32 m = 0;
  if (mask & ShiftMask) m |= shiftKey;
  if (mask & ControlMask) m |= controlKey;
  if (mask & Mod1Mask) m |= optionKey;
  if (mask & Mod4Mask) m |= cmdKey;
  return static_cast<SInt16>(m);
}

bool dispatch(const XEvent& e);

// Waits for the event the predicate picks, serving the drag's own messages meanwhile (the
// source may be this program); other events are kept for the normal loop.
bool waitServing(Display* d, Bool (*pick)(Display*, XEvent*, XPointer), XPointer arg, XEvent& out) {
  // The limit is fixed at the start, so a stream of unrelated events can't prolong the wait.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
  for (;;) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      // The awaited event is tested before dispatch sees it, since dispatch could otherwise
      // consume it.
      if (pick(d, &e, arg)) {
        out = e;
        return true;
      }
      // When the source is this same program, its answer is produced right here by dispatch.
      // Without that the wait would run into its time limit.
      if (!dispatch(e)) deferXEvent(e);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

// One target of the drag's selection, as bytes of format 8 of that type.
bool fetchTarget(Display* d, DragRef drag, Atom target, Bytes& out) {
  // The data is delivered to the receiving window under a property of our own. Passing waitServing
  // lets the reader serve requests while it waits, which a drag within the program depends on.
  const SelectionReader request{drag->requestor, state().atoms.selection, state().atoms.property,
                                waitServing};
  Atom type = None;
  int format = 0;
  // Data of a type other than the one asked for is refused, so add() can rely on the form that
  // belongs to the target.
  return readSelection(d, request, target, out, type, format) && type == target && format == 8;
}

// The items of a drag from another client, made of its targets' data as they come: one
// item per URL of the first list, then one item with the other flavours, the first of
// each type.
struct ForeignItems {
  DragRef drag;
  // Numbers the items from 1. A value above 1 also tells wants() that a URL list has already
  // produced an item.
  DragItemRef next = 1;
  // Collects the flavours that are not URLs. Its number is 0 until finish() knows how many items
  // came before it.
  OpaqueDragRef::Item other{0, {}};

  // False when the flavour is not wanted (a repeated type, a second URL list).
  bool wants(FlavorType type) {
    return type && !findFlavor(&other, type) && !(type == kDragFlavorTypeFileURL && next > 1);
  }
  void add(FlavorType type, Bytes&& data);
  // The collected flavours become the last item: after three URLs, numbered 1 to 3, it gets number
  // 4. With nothing collected no item is added.
  void finish() {
    if (!other.flavors.empty()) {
      other.ref = next;
      drag->items.push_back(std::move(other));
    }
  }
};

void ForeignItems::add(FlavorType type, Bytes&& data) {
  if (type != kDragFlavorTypeFileURL) {
    other.flavors.push_back({type, 0, true, std::move(data)});
    return;
  }
  // Lines end in CR LF (a lone LF is taken too); comments start with '#'.
  size_t start = 0;
  while (start < data.size()) {
    size_t end = start;
    while (end < data.size() && data[end] != '\n') ++end;
    size_t stop = end;
    if (stop > start && data[stop - 1] == '\r') --stop;
    // Passes over empty lines, comments and lines that contain a zero byte. They use up no item
    // number.
    if (stop > start && data[start] != '#' &&
        std::find(data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(stop),
                  0) == data.begin() + static_cast<long>(stop)) {
      OpaqueDragRef::Item item{next++, {}};
      item.flavors.push_back(
          {kDragFlavorTypeFileURL, 0, true,
           Bytes(data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(stop))});
      drag->items.push_back(std::move(item));
    }
    // Continues after the line feed. If the last line had none, start passes the end and the loop
    // stops.
    start = end + 1;
  }
}

// Reads the items of a drag from another client (or from this program through XDND).
void fetchItems(DragRef drag) {
  // Does nothing for drags built in this program or already read, so each accessor can call it
  // without cost.
  if (!drag->incoming || drag->fetched) return;
  // Set before reading, because the reading serves events and could come back here. A failed read
  // is not tried again either.
  drag->fetched = true;
  Display* d = ready();
  if (!d || !drag->requestor) return;
  ForeignItems items{drag};
  for (Atom target : drag->targets) {
    const FlavorType type = flavorOf(d, target);
    // A flavour counts as taken when its data has arrived. If the first name for UTF-8 text fails
    // to deliver, the second name is still tried.
    if (!items.wants(type)) continue;
    Bytes data;
    if (fetchTarget(d, drag, target, data)) items.add(type, std::move(data));
  }
  items.finish();
}

Atom actionAtom(DragActions action) {
  // An atom names a single action, so move wins when both bits are set. None stands for no action.
  const Atoms& t = state().atoms;
  if (action & kDragActionMove) return t.actionMove;
  if (action & kDragActionCopy) return t.actionCopy;
  return None;
}

// ---- receiving side ----

void call(DragTrackingMessage message) {
  // Uses the receiver's current window and drag, so the receiver must be filled in before an enter
  // call and cleared after the last leave call. A window without a tracking handler is passed
  // over.
  Receiver& r = state().receiver;
  auto h = state().handlers.find(r.window);
  if (h != state().handlers.end() && h->second.tracking)
    h->second.tracking(message, r.window, h->second.trackingRefCon, r.drag);
}

// Sends a drag event to a pane; the answer of its handlers.
OSStatus sendViewDrag(ControlRef view, UInt32 kind, DragRef drag, bool* wants = nullptr) {
  EventRef e = nullptr;
  if (CreateEvent(nullptr, kEventClassControl, kind, GetCurrentEventTime(), 0, &e) != noErr)
    return eventNotHandledErr;
  SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof view, &view);
  SetEventParameter(e, kEventParamDragRef, typeDragRef, sizeof drag, &drag);
  const OSStatus status = SendEventToEventTarget(e, GetControlEventTarget(view));
  if (wants) {
    // Starts as false, so a handler that leaves the parameter unset has declined. The pane counts
    // as wanting the drag if it also returned noErr.
    Boolean answer = false;
    GetEventParameter(e, kEventParamControlWouldAcceptDrop, typeBoolean, nullptr, sizeof answer,
                      nullptr, &answer);
    *wants = status == noErr && answer;
  }
  ReleaseEvent(e);
  return status;
}

// The drag left the pane it was over.
void leaveView() {
  Receiver& r = state().receiver;
  ControlRef view = r.view;
  const bool wanted = r.viewWants;
  // Cleared before the event is sent, so that a handler which causes further drag calls doesn't
  // find the old pane and leave it twice.
  r.view = nullptr;
  r.viewWants = false;
  if (view && wanted && controlExists(view)) sendViewDrag(view, kEventControlDragLeave, r.drag);
}

// The drag moved inside the window: the pane under it is told it entered, then where the
// drag is; the one it left is told so.
void trackViews() {
  Receiver& r = state().receiver;
  if (!r.drag || !r.window) return;
  // The program may have removed the pane since the last position; it can't be sent a leave event
  // any more.
  if (r.view && !controlExists(r.view)) r.view = nullptr, r.viewWants = false;
  // Screen to window: a mouse at v 150 in a window whose top is 100 gives 50.
  const Point local{static_cast<short>(r.drag->mouse.v - r.window->top),
                    static_cast<short>(r.drag->mouse.h - r.window->left)};
  ControlRef under = dragTrackingPaneAt(r.window, local);
  if (under != r.view) {
    leaveView();
    // The leave handler may have ended the drag. The reference shows the present state of the
    // receiver, so the test sees that.
    if (!r.drag || !under) return;
    r.view = under;
    // Asked once on entry. A pane that declined stays recorded as the current one and is asked
    // again after the drag has left it and returned.
    sendViewDrag(under, kEventControlDragEnter, r.drag, &r.viewWants);
  }
  if (r.drag && r.view && r.viewWants && controlExists(r.view))
    sendViewDrag(r.view, kEventControlDragWithin, r.drag);
}

// Ends the receiver's drag and frees it. With leave set, the pane and the window hear that the
// drag went away; after a delivered drop just the final handler message is sent. With no drag it
// does nothing, so callers needn't check.
void endReceiving(bool leave) {
  Receiver& r = state().receiver;
  if (!r.drag) return;
  if (leave) leaveView();
  if (leave) call(kDragTrackingLeaveWindow);
  call(kDragTrackingLeaveHandler);
  DisposeDrag(r.drag);
  r = Receiver{};
}

void receiveEnter(Display* d, const XClientMessageEvent& m) {
  State& s = state();
  WindowRef w = findByXID(m.window);
  auto h = s.handlers.find(w);
  const bool windowTracks = h != s.handlers.end() && h->second.tracking;
  // A window that tracks nothing gets no drag record. Later positions over it are then refused by
  // receivePosition.
  if (!w || (!windowTracks && !hasDragTrackingPanes(w))) return;
  endReceiving(true); // a drag that never left
  // The version sits in the top byte: 5 is sent as 0x05000000. Bit 0 of the same word says that
  // there are more than three types and that they are in the source's type list property.
  const long version = (m.data.l[1] >> 24) & 0xFF;
  if (version < kOldestVersion) return;
  std::vector<Atom> targets;
  const ::Window source = static_cast<::Window>(m.data.l[0]);
  if (m.data.l[1] & 1) {
    Bytes list;
    unsigned long count = 0;
    if (!readProperty(d, source, s.atoms.typeList, XA_ATOM, 32, false, list, count)) return;
    for (unsigned long i = 0; i < count; ++i) {
      // Copied out with memcpy since the list is kept as plain bytes. Each atom fills a whole
      // long, as readProperty explains.
      long a;
      std::memcpy(&a, list.data() + i * sizeof(long), sizeof a);
      if (a != None) targets.push_back(static_cast<Atom>(a));
    }
  } else {
    for (int i = 2; i < 5; ++i)
      if (m.data.l[i] != None) targets.push_back(static_cast<Atom>(m.data.l[i]));
  }
  // Flavours only the sender reads are for the sender's own windows.
  if (source != s.window)
    targets.erase(std::remove(targets.begin(), targets.end(), s.atoms.senderOnly), targets.end());
  if (targets.empty()) return;
  DragRef drag = new (std::nothrow) OpaqueDragRef;
  if (!drag) return;
  // Nothing is fetched yet. The data is requested when a handler looks at the items, so a drag
  // that just passes over causes no transfer.
  drag->incoming = true;
  drag->source = source;
  drag->requestor = w->xid;
  drag->targets = targets;
  // Must come before the two calls below, which take the window and the drag from here.
  s.receiver = Receiver{source, w, drag};
  call(kDragTrackingEnterHandler);
  call(kDragTrackingEnterWindow);
}

void receivePosition(Display* d, const XClientMessageEvent& m) {
  State& s = state();
  Receiver& r = s.receiver;
  const ::Window source = static_cast<::Window>(m.data.l[0]);
  // A position that belongs to no current drag still gets an answer, a refusal. The source sends
  // no new position while it waits, so silence would hold it up.
  if (!r.drag || r.source != source || r.window != findByXID(m.window)) {
    sendMessage(d, source, s.atoms.status, static_cast<long>(m.window), 0, 0, 0, None);
    return;
  }
  // One word carries both values, x in the upper 16 bits and y in the lower. For x 300 and y 200
  // it is 19661000, which becomes v 200 and h 300.
  r.drag->mouse = Point{static_cast<short>(m.data.l[2] & 0xFFFF),
                        static_cast<short>((m.data.l[2] >> 16) & 0xFFFF)};
  ::Window root, child;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  // The message has no modifier keys, so they are read from the pointer's present state.
  if (XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask))
    r.drag->modifiers = modifiersFromState(mask);
  // A source that proposes move is taken to allow copy as well; another proposal allows just copy.
  r.drag->allowable = static_cast<Atom>(m.data.l[4]) == s.atoms.actionMove
                          ? (kDragActionCopy | kDragActionMove)
                          : kDragActionCopy;
  // Each position must be accepted anew. Without this a handler that sets nothing would keep the
  // answer it gave at an earlier place.
  r.drag->dropAction = kDragActionNothing;
  call(kDragTrackingInWindow);
  // The panes come after the window's handler, so an action set by a pane replaces the one set by
  // the window.
  if (r.drag) trackViews();
  if (!r.drag) return; // the handler may have ended the drag
  DragActions action = r.drag->dropAction & r.drag->allowable;
  // A handler that asks for a move the source doesn't allow gets a copy instead of a refusal.
  if (!action && (r.drag->dropAction & kDragActionMove)) action = kDragActionCopy;
  r.drag->dropAction = action;
  // Bit 0 accepts and bit 1 asks for positions to keep coming, so 3 accepts and 2 refuses while
  // still wanting updates.
  sendMessage(d, source, s.atoms.status, static_cast<long>(m.window), action ? 3 : 2, 0, 0,
              static_cast<long>(actionAtom(action)));
}

void receiveDrop(Display* d, const XClientMessageEvent& m) {
  State& s = state();
  Receiver& r = s.receiver;
  const ::Window source = static_cast<::Window>(m.data.l[0]);
  if (!r.drag || r.source != source) {
    // Reports an unsuccessful drop at once, so that the source doesn't have to wait for its time
    // limit.
    sendMessage(d, source, s.atoms.finished, static_cast<long>(m.window), 0, None, 0, 0);
    return;
  }
  OSErr result = dragNotAcceptedErr;
  auto h = s.handlers.find(r.window);
  // A pane that wants the drag receives it, else the window's receive handler.
  const bool toView = r.view && r.viewWants && controlExists(r.view);
  // Relies on the action left by the last position. A drop that was refused there, or that has no
  // one to take it, is not delivered.
  const bool received =
      r.drag->dropAction && (toView || (h != s.handlers.end() && h->second.receive));
  if (received && toView) {
    ControlRef view = r.view;
    // The pane is taken out of the receiver first, so nested calls while it receives the drop
    // don't send it a leave event.
    r.view = nullptr;
    r.viewWants = false;
    result = sendViewDrag(view, kEventControlDragReceive, r.drag) == noErr
                 ? static_cast<OSErr>(noErr)
                 : dragNotAcceptedErr;
  } else if (received) {
    result = h->second.receive(r.window, h->second.receiveRefCon, r.drag);
  }
  // The action and the window are copied out here because endReceiving frees the drag and clears
  // the receiver before the answer is sent.
  const DragActions action = result == noErr ? r.drag->dropAction : kDragActionNothing;
  const ::Window window = r.window->xid;
  endReceiving(!received); // a refused drop leaves the window
  sendMessage(d, source, s.atoms.finished, static_cast<long>(window), action ? 1 : 0,
              static_cast<long>(actionAtom(action)), 0, 0);
}

// ---- source side ----

void sendPosition(Display* d, Source& src) {
  // Sends the latest coordinates and marks the position as unanswered. Move is proposed when it is
  // allowed, which the receiver reads as permission for both actions.
  const Atoms& t = state().atoms;
  const DragActions allowable = src.drag->allowable;
  sendMessage(d, src.target, t.position, static_cast<long>(state().window), 0,
              (static_cast<long>(src.x) << 16) | (src.y & 0xFFFF), static_cast<long>(src.time),
              static_cast<long>((allowable & kDragActionMove) ? t.actionMove : t.actionCopy));
  src.waiting = true;
  src.positionPending = false;
}

std::vector<Atom> sourceTargets(Display* d, DragRef drag) {
  // Lists each type once, in the order of the items. An item with a URL and UTF-8 text gives three
  // targets, because the text is offered under both its names.
  std::vector<Atom> list;
  for (const auto& item : drag->items)
    for (const auto& f : item.flavors) {
      if (f.flags & flavorSenderOnly) {
        // Stands in for all sender-only flavours, so their own types are not shown to other
        // programs while the sender's windows can still tell that something is offered.
        const Atom own = state().atoms.senderOnly;
        if (std::find(list.begin(), list.end(), own) == list.end()) list.push_back(own);
        continue;
      }
      const Atom a = targetOf(d, f.type);
      if (std::find(list.begin(), list.end(), a) == list.end()) list.push_back(a);
      if (f.type == kDragFlavorTypeUTF8 &&
          std::find(list.begin(), list.end(), state().atoms.utf8) == list.end())
        list.push_back(state().atoms.utf8);
    }
  return list;
}

// The XDND version of a window that takes drags, or 0.
long awareVersion(Display* d, ::Window w) {
  Bytes v;
  unsigned long count = 0;
  // A missing or malformed property gives 0, which is below the oldest version understood and so
  // counts as not taking drags.
  if (!readProperty(d, w, state().atoms.aware, XA_ATOM, 32, false, v, count) || count < 1) return 0;
  long version;
  std::memcpy(&version, v.data(), sizeof version);
  return version;
}

// The window under the root point that takes XDND drags (0: none).
::Window targetAt(Display* d, int x, int y, long& version) {
  const ::Window root = DefaultRootWindow(d);
  ::Window w = root;
  hitoolbox::XErrorTrap trap(d); // another client's windows may go at any time
  // Goes down from the root one child at a time and returns the first window that announces
  // support. That passes through frames a window manager puts around the real window. The depth
  // limit bounds the number of server round trips.
  for (int depth = 0; depth < 16; ++depth) {
    int cx, cy;
    ::Window child = 0;
    if (!XTranslateCoordinates(d, root, w, x, y, &cx, &cy, &child) || !child) return 0;
    version = awareVersion(d, child);
    if (version >= kOldestVersion) return child;
    w = child;
  }
  return 0;
}

// Brings the target up to date with the pointer: leave to the old window, enter to the new one,
// then a position. TrackDrag calls it once at the start and again for each motion.
void sourceMoved(Display* d, Source& src) {
  const Atoms& t = state().atoms;
  long version = 0;
  const ::Window target = targetAt(d, src.x, src.y, version);
  if (target != src.target) {
    if (src.target)
      sendMessage(d, src.target, t.leave, static_cast<long>(state().window), 0, 0, 0, 0);
    src.target = target;
    src.accepted = false;
    // An answer still due from the old target no longer matters; dispatch drops it because its
    // window isn't the current target.
    src.waiting = false;
    if (target) {
      src.version = std::min(version, kVersion);
      const std::vector<Atom> list = sourceTargets(d, src.drag);
      // The message has room for three types. Bit 0 of the word before them tells the target to
      // read the full list, which TrackDrag has stored on the helper window.
      long l[3] = {None, None, None};
      for (size_t i = 0; i < list.size() && i < 3; ++i) l[i] = static_cast<long>(list[i]);
      sendMessage(d, target, t.enter, static_cast<long>(state().window),
                  (src.version << 24) | (list.size() > 3 ? 1 : 0), l[0], l[1], l[2]);
    }
  }
  if (!src.target) return;
  // One position is outstanding at a time. Ten motions during a slow answer lead to one further
  // message, with the last coordinates.
  if (src.waiting)
    src.positionPending = true;
  else
    sendPosition(d, src);
}

void sourceReleased(Display* d, Source& src) {
  const Atoms& t = state().atoms;
  // The answer to the last position decides between drop and leave, so the decision is put off.
  // dispatch calls this again when the status arrives.
  if (src.target && src.waiting) {
    src.releasePending = true; // decided when the status comes
    return;
  }
  src.releasePending = false;
  if (src.target && src.accepted) {
    sendMessage(d, src.target, t.drop, static_cast<long>(state().window), 0,
                static_cast<long>(src.time), 0, 0);
    // The drag isn't done yet: the loop runs on until the finished message or the time limit.
    src.dropped = true;
    return;
  }
  if (src.target)
    sendMessage(d, src.target, t.leave, static_cast<long>(state().window), 0, 0, 0, 0);
  src.drag->dropAction = kDragActionNothing;
  src.done = true;
}

// Gives the data of the running drag to whoever asks for the selection, including a window of this
// program. An answer goes out in each case; its property stays None if nothing was stored, which
// tells the requestor that the request was refused.
void answerRequest(Display* d, const XSelectionRequestEvent& r) {
  State& s = state();
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = d;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.time = r.time;
  reply.xselection.property = None;
  // Older clients may leave the property unset, and the convention is then to use the target's
  // name.
  const Atom property = r.property != None ? r.property : r.target;
  DragRef drag = s.source ? s.source->drag : nullptr;
  hitoolbox::XErrorTrap trap(d);
  if (drag && r.target == s.atoms.targets) {
    std::vector<Atom> list = sourceTargets(d, drag);
    list.push_back(s.atoms.targets);
    XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()),
                    static_cast<int>(list.size()));
    reply.xselection.property = property;
  } else if (drag) {
    const FlavorType type = flavorOf(d, r.target);
    Bytes bytes;
    bool found = false;
    for (const auto& item : drag->items) {
      const OpaqueDragRef::Flavor* f = findFlavor(const_cast<OpaqueDragRef::Item*>(&item), type);
      // Skips items without the flavour, and sender-only data, which doesn't leave by this way.
      if (!type || !f || (f->flags & flavorSenderOnly)) continue;
      const Bytes* data = flavorData(drag, item.ref, type);
      if (!data) continue;
      found = true;
      bytes.insert(bytes.end(), data->begin(), data->end());
      // Text and other types end with the first item that has data. URLs of all items are joined,
      // each closed by CR LF, which is the form add() takes apart again.
      if (type != kDragFlavorTypeFileURL) break; // one item's data; URLs make a list
      bytes.push_back('\r');
      bytes.push_back('\n');
    }
    // Data beyond one request are refused, not cut.
    const size_t room = static_cast<size_t>(XMaxRequestSize(d)) * 4 - 64;
    if (found && bytes.size() <= room) {
      XChangeProperty(d, r.requestor, property, r.target, 8, PropModeReplace, bytes.data(),
                      static_cast<int>(bytes.size()));
      reply.xselection.property = property;
    }
  }
  XSendEvent(d, r.requestor, False, NoEventMask, &reply);
}

// One message to a receiving window.
void receive(Display* d, const XClientMessageEvent& m) {
  State& s = state();
  const Atoms& t = s.atoms;
  if (m.message_type == t.enter)
    receiveEnter(d, m);
  else if (m.message_type == t.position)
    receivePosition(d, m);
  else if (m.message_type == t.leave && s.receiver.source == static_cast<::Window>(m.data.l[0]))
    endReceiving(true);
  else if (m.message_type == t.drop)
    receiveDrop(d, m);
}

// Handles the drag's X events; false for other events.
bool dispatch(const XEvent& e) {
  // The single entry for drag traffic: data requests, messages to a receiving window and answers
  // to our source. True means that the event is used up, and callers pass on the rest.
  Display* d = ready();
  if (!d) return false;
  State& s = state();
  const Atoms& t = s.atoms;
  if (e.type == SelectionRequest && e.xselectionrequest.selection == t.selection) {
    answerRequest(d, e.xselectionrequest);
    return true;
  }
  if (e.type != ClientMessage || e.xclient.format != 32) return false;
  const XClientMessageEvent& m = e.xclient;
  const Atom type = m.message_type;
  const bool receiving = type == t.enter || type == t.position || type == t.leave || type == t.drop;
  if (receiving) {
    // A receiver's handler may wait for the drag data: the messages that come meanwhile
    // are handled in order after it.
    static std::deque<XEvent> held;
    static bool busy = false;
    // Reached when a handler waits for data and waitServing delivers the next message. Handling a
    // leave or a drop here would free the drag in the middle of that handler.
    if (busy) {
      held.push_back(e);
      return true;
    }
    busy = true;
    receive(d, m);
    // Tests the queue again after each message, since handling one may wait too and add more.
    while (!held.empty()) {
      const XEvent next = held.front();
      held.pop_front();
      receive(d, next.xclient);
    }
    busy = false;
    return true;
  }
  if (type == t.status) {
    Source* src = s.source;
    // A status from a window that is no longer the target is used up without effect, so a late
    // refusal can't change the answer of the new one.
    if (!src || m.window != s.window || static_cast<::Window>(m.data.l[0]) != src->target)
      return true;
    src->waiting = false;
    src->accepted = (m.data.l[1] & 1) != 0;
    // A release that waited for this answer goes first; a position noted meanwhile is then no
    // longer sent.
    if (src->releasePending)
      sourceReleased(d, *src);
    else if (src->positionPending)
      sendPosition(d, *src);
  } else if (type == t.finished) {
    Source* src = s.source;
    if (!src || m.window != s.window || !src->dropped) return true;
    DragActions action = kDragActionNothing;
    // Before version 5 the message had no success bit, so its arrival counts as success. An action
    // other than move is taken as copy.
    if (src->version < 5 || (m.data.l[1] & 1))
      action = static_cast<Atom>(m.data.l[2]) == t.actionMove ? kDragActionMove : kDragActionCopy;
    src->drag->dropAction = action & src->drag->allowable;
    // A target that reports an action outside the allowed ones has still taken the data, so it is
    // recorded as a copy.
    if (!src->drag->dropAction && action) src->drag->dropAction = kDragActionCopy;
    src->done = true;
  } else {
    return false;
  }
  return true;
}
} // namespace

namespace hitoolbox {
bool dragEvent(const XEvent& event) { return dispatch(event); }

// Drops what is kept for a window: a drag over it is freed without calling its handlers, then the
// handlers are erased. Otherwise a later message could reach a window that is gone.
void forgetDragHandlers(WindowRef w) {
  State& s = state();
  if (s.receiver.window == w) {
    if (s.receiver.drag) DisposeDrag(s.receiver.drag);
    s.receiver = Receiver{};
  }
  s.handlers.erase(w);
}
} // namespace hitoolbox

OSErr NewDrag(DragRef* drag) {
  if (!drag) return paramErr;
  *drag = new (std::nothrow) OpaqueDragRef;
  return *drag ? noErr : memFullErr;
}

// Builds a received drag from data in memory, through the same ForeignItems rules as a real one.
// On failure after the first check the output is null.
OSErr QxmNewForeignDrag(DragRef* drag, UInt16 count, const FlavorType* types,
                        const void* const* data, const Size* sizes) {
  if (!drag) return paramErr;
  *drag = nullptr;
  if (count > 0 && (!types || !data || !sizes)) return paramErr;
  auto* d = new (std::nothrow) OpaqueDragRef;
  if (!d) return memFullErr;
  d->incoming = true;
  // Keeps fetchItems from asking the X selection, as the items are already here.
  d->fetched = true;
  d->allowable = kDragActionCopy;
  try {
    ForeignItems items{d};
    for (UInt16 i = 0; i < count; ++i) {
      // An entry with a negative size, missing bytes or an unwanted type is passed over, and the
      // others still count.
      if (sizes[i] < 0 || (sizes[i] > 0 && !data[i]) || !items.wants(types[i])) continue;
      const auto* p = static_cast<const unsigned char*>(data[i]);
      items.add(types[i], Bytes(p, p + sizes[i]));
    }
    items.finish();
  } catch (const std::bad_alloc&) {
    // Frees the partly filled drag; the caller has not seen it yet.
    delete d;
    return memFullErr;
  }
  *drag = d;
  return noErr;
}

OSErr DisposeDrag(DragRef drag) {
  if (!drag) return badDragRefErr;
  // TrackDrag and the selection requests still use this drag, so the caller has to wait until
  // TrackDrag has returned.
  if (state().source && state().source->drag == drag) return badDragRefErr; // still running
  delete drag;
  return noErr;
}

OSErr SetDragSendProc(DragRef drag, DragSendDataUPP proc, void* refCon) {
  if (!drag) return badDragRefErr;
  drag->send = proc;
  drag->sendRefCon = refCon;
  return noErr;
}

// The first flavour for a number creates the item. Null data with size 0 makes a promise that
// flavorData redeems later through the send procedure. A type can be added to an item once.
OSErr AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data,
                        Size size, FlavorFlags flags) {
  if (!drag) return badDragRefErr;
  if (size < 0 || (size > 0 && !data)) return paramErr;
  OpaqueDragRef::Item* it = findItem(drag, item);
  if (!it) {
    drag->items.push_back({item, {}});
    it = &drag->items.back();
  }
  if (findFlavor(it, type)) return duplicateFlavorErr;
  OpaqueDragRef::Flavor f{type, flags, data != nullptr, {}};
  if (data)
    f.data.assign(static_cast<const unsigned char*>(data),
                  static_cast<const unsigned char*>(data) + size);
  it->flavors.push_back(std::move(f));
  return noErr;
}

// Fills in a flavour that was added before and turns a promise into data. It can be called several
// times with different offsets to deliver the data in pieces.
OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data,
                            Size size, UInt32 offset) {
  if (!drag) return badDragRefErr;
  if (size < 0 || (size > 0 && !data)) return paramErr;
  OpaqueDragRef::Flavor* f = findFlavor(findItem(drag, item), type);
  if (!f) return badDragFlavorErr;
  // Grows the data and fills gaps with zero: with 4 bytes stored, 2 more at offset 6 give 8 bytes,
  // of which numbers 4 and 5 are zero. It doesn't shrink, so a shorter rewrite keeps the old tail.
  if (f->data.size() < offset + static_cast<size_t>(size)) f->data.resize(offset + size);
  if (size) std::memcpy(f->data.data() + offset, data, static_cast<size_t>(size));
  f->hasData = true;
  return noErr;
}

OSErr CountDragItems(DragRef drag, UInt16* count) {
  if (!drag || !count) return badDragRefErr;
  // For a received drag this is where the data transfer happens, so the call may wait for the
  // other program.
  fetchItems(drag);
  *count = static_cast<UInt16>(std::min<size_t>(drag->items.size(), 0xFFFF));
  return noErr;
}

OSErr GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* item) {
  if (!drag || !item) return badDragRefErr;
  fetchItems(drag);
  // Indexes run from 1 to the number of items. The number returned is the item's own reference,
  // which for a source drag is whatever the caller chose.
  if (index < 1 || index > drag->items.size()) return badDragItemErr;
  *item = drag->items[index - 1].ref;
  return noErr;
}

OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, UInt16* count) {
  if (!drag || !count) return badDragRefErr;
  // Doesn't fetch by itself. For a received drag the item numbers come from
  // GetDragItemReferenceNumber, which has done so already.
  OpaqueDragRef::Item* it = findItem(drag, item);
  if (!it) return badDragItemErr;
  *count = static_cast<UInt16>(it->flavors.size());
  return noErr;
}

OSErr GetFlavorType(DragRef drag, DragItemRef item, UInt16 index, FlavorType* type) {
  if (!drag || !type) return badDragRefErr;
  OpaqueDragRef::Item* it = findItem(drag, item);
  if (!it) return badDragItemErr;
  if (index < 1 || index > it->flavors.size()) return badDragFlavorErr;
  *type = it->flavors[index - 1].type;
  return noErr;
}

OSErr GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags) {
  if (!drag || !flags) return badDragRefErr;
  OpaqueDragRef::Flavor* f = findFlavor(findItem(drag, item), type);
  if (!f) return badDragFlavorErr;
  *flags = f->flags;
  return noErr;
}

OSErr GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, Size* size) {
  if (!drag || !size) return badDragRefErr;
  // Asking for the size of promised data makes the send procedure produce it; the result is kept
  // for the following read.
  const Bytes* data = flavorData(drag, item, type);
  if (!data) return cantGetFlavorErr;
  *size = static_cast<Size>(data->size());
  return noErr;
}

// On entry the size is the room in the buffer, on return the bytes copied. With 10 bytes stored,
// offset 4 and room for 100 it returns 6. An offset right at the end returns 0 bytes, one beyond
// it is an error.
OSErr GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* out, Size* size,
                    UInt32 offset) {
  if (!drag || !size || *size < 0 || (*size > 0 && !out)) return paramErr;
  const Bytes* data = flavorData(drag, item, type);
  if (!data) return cantGetFlavorErr;
  if (offset > data->size()) return paramErr;
  const size_t n = std::min(static_cast<size_t>(*size), data->size() - offset);
  if (n) std::memcpy(out, data->data() + offset, n);
  *size = static_cast<Size>(n);
  return noErr;
}

OSErr SetDragAllowableActions(DragRef drag, DragActions actions, Boolean) {
  if (!drag) return badDragRefErr;
  drag->allowable = actions;
  return noErr;
}

OSErr GetDragAllowableActions(DragRef drag, DragActions* actions) {
  if (!drag || !actions) return badDragRefErr;
  *actions = drag->allowable;
  return noErr;
}

// While a drag is over a window, receivePosition reads this value after the handlers have run and
// reports it to the source.
OSErr SetDragDropAction(DragRef drag, DragActions action) {
  if (!drag) return badDragRefErr;
  drag->dropAction = action;
  return noErr;
}

OSErr GetDragDropAction(DragRef drag, DragActions* action) {
  if (!drag || !action) return badDragRefErr;
  *action = drag->dropAction;
  return noErr;
}

OSErr GetDragMouse(DragRef drag, Point* mouse, Point* pinned) {
  if (!drag) return badDragRefErr;
  if (mouse) *mouse = drag->mouse;
  // No pinning is applied, so both points are the same.
  if (pinned) *pinned = drag->mouse;
  return noErr;
}

OSErr GetDragModifiers(DragRef drag, SInt16* modifiers, SInt16* down, SInt16* up) {
  if (!drag) return badDragRefErr;
  // One sampled state serves for all three outputs; the keys at the start and at the drop are not
  // kept apart.
  if (modifiers) *modifiers = drag->modifiers;
  if (down) *down = drag->modifiers;
  if (up) *up = drag->modifiers;
  return noErr;
}

OSErr SetDragDrawingProc(DragRef drag, DragDrawingUPP proc, void* refCon) {
  if (!drag) return badDragRefErr;
  drag->drawing = proc;
  drag->drawingRefCon = refCon;
  return noErr;
}

// Inverts pixels of the screen, so a second call with the same rectangle and pen width removes the
// frame again if nothing was redrawn in between.
OSErr QxmInvertScreenFrame(const Rect* global, int16_t penWidth) {
  Display* d = ready();
  if (!d || !global || penWidth < 1) return paramErr;
  const int w = global->right - global->left, h = global->bottom - global->top;
  if (w <= 0 || h <= 0) return noErr;
  const ::Window root = DefaultRootWindow(d);
  // IncludeInferiors makes the drawing cover the windows as well as the root, and dashes of length
  // 1 touch every second pixel. X draws a rectangle one pixel larger than its size arguments,
  // hence the 1 taken off: a frame 10 wide is drawn with 9, the next one inside with 7.
  XGCValues v{};
  v.function = GXinvert;
  v.subwindow_mode = IncludeInferiors;
  v.line_style = LineOnOffDash;
  v.dashes = 1;
  v.plane_mask = AllPlanes;
  GC gc =
      XCreateGC(d, root, GCFunction | GCSubwindowMode | GCLineStyle | GCDashList | GCPlaneMask, &v);
  // Nested one-pixel frames, each pixel inverted once (a wide line would cover corners
  // twice, and the second inversion would undo the first).
  for (int i = 0; i < penWidth && 2 * i < w && 2 * i < h; ++i)
    XDrawRectangle(d, root, gc, global->left + i, global->top + i,
                   static_cast<unsigned>(w - 1 - 2 * i), static_cast<unsigned>(h - 1 - 2 * i));
  XFreeGC(d, gc);
  XFlush(d);
  return noErr;
}

namespace {
// The drag image on the screen: drawn over every window (as the outline is), blended with
// what lies under it, which is kept and put back when the image moves on or the drag ends.
class DragImage {
public:
  // Drawing goes to the root window, and IncludeInferiors lets it appear over the windows there.
  // Registering the object lets dragScreenFlushed find it while the drag runs.
  DragImage(Display* d, DragRef drag) : d_(d), drag_(drag) {
    XGCValues v{};
    v.subwindow_mode = IncludeInferiors;
    gc_ = XCreateGC(d, DefaultRootWindow(d), GCSubwindowMode, &v);
    gShown = this;
  }
  ~DragImage() {
    // Unregistered first, so that no flush reaches the object while it puts the screen back and
    // frees its resources.
    gShown = nullptr;
    restore();
    XFreeGC(d_, gc_);
    XFlush(d_);
  }
  // A copy would free the same graphics context and saved pixels a second time.
  DragImage(const DragImage&) = delete;
  DragImage& operator=(const DragImage&) = delete;

  void place(int mouseX, int mouseY) {
    // The old image has to be gone before the pixels are read, or it would be saved as part of the
    // background.
    restore();
    const int screenW = DisplayWidth(d_, DefaultScreen(d_));
    const int screenH = DisplayHeight(d_, DefaultScreen(d_));
    // The part of the image that lies on the screen.
    left_ = mouseX + drag_->imageDx;
    top_ = mouseY + drag_->imageDy;
    // Clips at the screen's edges. With the mouse at 5 and an offset of -20 the image starts at
    // -15, so x_ is 0 and drawing begins at column 15 of the image.
    x_ = std::max(0, left_);
    y_ = std::max(0, top_);
    const int right = std::min(screenW, left_ + drag_->imageWidth);
    const int bottom = std::min(screenH, top_ + drag_->imageHeight);
    // Nothing is visible. The saved background stays null, which makes draw, flushed and restore
    // do nothing until the next place.
    if (right <= x_ || bottom <= y_) return;
    under_ = XGetImage(d_, DefaultRootWindow(d_), x_, y_, static_cast<unsigned>(right - x_),
                       static_cast<unsigned>(bottom - y_), AllPlanes, ZPixmap);
    draw();
  }

  // A window of the program showed new pixels in the screen rectangle: what lies under the
  // image there is taken again, and the image drawn over it.
  void flushed(int left, int top, int right, int bottom) {
    if (!under_) return;
    // Just the overlap of the flushed rectangle and the visible image is read again; outside it
    // the saved pixels still hold.
    const int l = std::max(left, x_), t = std::max(top, y_);
    const int r = std::min(right, x_ + under_->width), b = std::min(bottom, y_ + under_->height);
    if (l >= r || t >= b) return;
    XImage* fresh = XGetImage(d_, DefaultRootWindow(d_), l, t, static_cast<unsigned>(r - l),
                              static_cast<unsigned>(b - t), AllPlanes, ZPixmap);
    if (!fresh) return;
    // Screen positions are shared by both images, and each subtracts its own corner to get the
    // index.
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) XPutPixel(under_, x - x_, y - y_, XGetPixel(fresh, x - l, y - t));
    XDestroyImage(fresh);
    draw();
  }

  static DragImage* shown() { return gShown; }

private:
  void draw() {
    if (!under_) return;
    const int w = under_->width, h = under_->height;
    // Blends on a copy, so the saved background stays clean for restore and for drawing again.
    XImage* shown = XSubImage(under_, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!shown) return;
    // How many columns and rows of the drag image are cut off at the left and the top.
    const int left = x_ - left_, top = y_ - top_;
    const unsigned g = static_cast<unsigned>(drag_->imageOpacity);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t src =
            drag_->image[static_cast<size_t>(top + y) * drag_->imageWidth + (left + x)];
        const uint32_t dst = static_cast<uint32_t>(XGetPixel(under_, x, y));
        // Premultiplied source at the opacity, over what was there.
        const unsigned keep = 255 - ((src >> 24) * g + 127) / 255;
        uint32_t out = 0;
        // Goes over blue, green and red. At opacity 128 an opaque source keeps 127 parts of the
        // background: 200 over 100 gives (25600 + 12700 + 127) / 255 = 150.
        for (int shift = 0; shift <= 16; shift += 8) {
          const unsigned sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
          // The limit keeps a rounded sum from spilling into the neighbouring colour.
          out |= std::min(255u, (sc * g + dc * keep + 127) / 255) << shift;
        }
        XPutPixel(shown, x, y, out);
      }
    XPutImage(d_, DefaultRootWindow(d_), gc_, shown, 0, 0, x_, y_, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
    XDestroyImage(shown);
    XFlush(d_);
  }
  // Puts the saved pixels back and forgets them, so calling it twice in a row does no harm to
  // later drawing.
  void restore() {
    if (!under_) return;
    XPutImage(d_, DefaultRootWindow(d_), gc_, under_, 0, 0, x_, y_,
              static_cast<unsigned>(under_->width), static_cast<unsigned>(under_->height));
    XDestroyImage(under_);
    under_ = nullptr;
  }
  static DragImage* gShown;
  Display* d_;
  DragRef drag_;
  GC gc_;
  XImage* under_ = nullptr;
  // x_ and y_ are the visible corner on the screen, left_ and top_ the corner of the whole image,
  // which may lie off the screen.
  int x_ = 0, y_ = 0, left_ = 0, top_ = 0;
};
DragImage* DragImage::gShown = nullptr;
} // namespace

void hitoolbox::dragScreenFlushed(int left, int top, int right, int bottom) {
  if (DragImage* image = DragImage::shown()) image->flushed(left, top, right, bottom);
}

OSStatus SetDragImageWithCGImage(DragRef drag, CGImageRef image, const HIPoint* offset,
                                 DragImageFlags flags) {
  if (!drag || drag->incoming) return badDragRefErr;
  if (!image) return paramErr;
  const size_t w = CGImageGetWidth(image), h = CGImageGetHeight(image);
  if (w == 0 || h == 0 || w > 4096 || h > 4096) return paramErr;
  try {
    // Filled on the side and swapped in when complete, so a failure leaves the drag with its
    // former image and a matching size.
    std::vector<uint32_t> pixels(w * h);
    if (!CGShimCopyImagePixels(image, pixels.data(), pixels.size())) return paramErr;
    drag->image.swap(pixels);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  drag->imageWidth = static_cast<int>(w);
  drag->imageHeight = static_cast<int>(h);
  // Fractions are cut off. Without an offset the image's top-left corner lies at the mouse.
  drag->imageDx = offset ? static_cast<int>(offset->x) : 0;
  drag->imageDy = offset ? static_cast<int>(offset->y) : 0;
  static const int kOpacity[] = {166, 128, 64, 255}; // standard, dark, darker, opaque
  drag->imageOpacity = kOpacity[flags & 3];
  return noErr;
}

// Runs the drag in its own loop until it is dropped, refused, cancelled or left unanswered.
// Pointer events go to sourceMoved and sourceReleased, replies come through dispatch. A refused
// drag returns noErr with no drop action, so callers must look at the action; Escape returns
// userCanceledErr.
OSErr TrackDrag(DragRef drag, const void*, void*) {
  if (!drag || drag->incoming) return badDragRefErr;
  Display* d = ready();
  if (!d) return paramErr;
  State& s = state();
  if (s.source) return paramErr; // one drag at a time
  const ::Window root = DefaultRootWindow(d);
  {
    // A drag runs from a held button: without one it would never end.
    ::Window r, child;
    int rx, ry, wx, wy;
    unsigned m = 0;
    if (!XQueryPointer(d, root, &r, &child, &rx, &ry, &wx, &wy, &m) ||
        !(m & (Button1Mask | Button2Mask | Button3Mask)))
      return paramErr;
  }
  XSetSelectionOwner(d, s.atoms.selection, s.window, CurrentTime);
  // X doesn't report a failed claim, so the owner is read back. Without the selection no target
  // could get the data.
  if (XGetSelectionOwner(d, s.atoms.selection) != s.window) return paramErr;
  const std::vector<Atom> list = sourceTargets(d, drag);
  // Stored before the first enter message, since a target may read it as soon as it hears of more
  // than three types.
  XChangeProperty(d, s.window, s.atoms.typeList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list.data()),
                  static_cast<int>(list.size()));
  const unsigned mask = PointerMotionMask | ButtonReleaseMask | ButtonPressMask;
  // The grab on the root brings motion and releases here wherever the pointer is, including over
  // other programs' windows.
  if (XGrabPointer(d, root, False, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) !=
      GrabSuccess)
    return paramErr;
  // Lets Escape reach this loop whichever window has the focus.
  XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  Source src;
  src.drag = drag;
  drag->dropAction = kDragActionNothing;
  // From here on dispatch can answer requests and accept replies for this drag. The pointer refers
  // to a local and has to be cleared before the return.
  s.source = &src;
  {
    ::Window r, child;
    int wx, wy;
    unsigned m = 0;
    XQueryPointer(d, root, &r, &child, &src.x, &src.y, &wx, &wy, &m);
    drag->modifiers = modifiersFromState(m);
  }
  drag->mouse = Point{static_cast<short>(src.y), static_cast<short>(src.x)};
  // The drawing procedure's outline follows the mouse from where the drag starts.
  Point shownAt = drag->mouse;
  // The procedure gets both the place to show and the place to hide, so it can erase its previous
  // outline. It is skipped if none was set.
  auto draw = [&](DragRegionMessage message, Point show, Point hide) {
    if (drag->drawing)
      drag->drawing(message, nullptr, show, nullptr, hide, drag->drawingRefCon, drag);
  };
  draw(kDragRegionBegin, shownAt, shownAt);
  draw(kDragRegionDraw, shownAt, shownAt);
  std::unique_ptr<DragImage> image;
  // If memory runs out, the drag goes on without its image.
  if (!drag->image.empty()) image.reset(new (std::nothrow) DragImage(d, drag));
  if (image) image->place(src.x, src.y);
  // Tells the window already under the pointer about the drag without waiting for the first
  // motion.
  sourceMoved(d, src);
  std::chrono::steady_clock::time_point dropTime;
  while (!src.done) {
    bool moved = false;
    while (!src.done && XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MotionNotify) {
        // The place of the drop is settled; later motion must not move the target away while its
        // answer is awaited.
        if (src.dropped || src.releasePending) continue;
        src.x = e.xmotion.x_root;
        src.y = e.xmotion.y_root;
        src.time = e.xmotion.time;
        drag->mouse = Point{static_cast<short>(src.y), static_cast<short>(src.x)};
        drag->modifiers = modifiersFromState(e.xmotion.state);
        draw(kDragRegionDraw, drag->mouse, shownAt);
        if (image) image->place(src.x, src.y);
        shownAt = drag->mouse;
        moved = true;
        sourceMoved(d, src);
      } else if (e.type == ButtonRelease && e.xbutton.button >= 1 && e.xbutton.button <= 3) {
        if (src.dropped || src.releasePending) continue;
        src.x = e.xbutton.x_root;
        src.y = e.xbutton.y_root;
        src.time = e.xbutton.time;
        sourceReleased(d, src);
        // Starts the time limit for the target's answer, both for the last status and for the
        // finished message.
        dropTime = std::chrono::steady_clock::now();
        image.reset(); // the image goes with the gesture
        // The gesture is over: the pointer and keys go back to the windows, so that a
        // receiver may ask the user (an alert of the drop) while its answer is awaited.
        XUngrabKeyboard(d, CurrentTime);
        XUngrabPointer(d, CurrentTime);
        XFlush(d);
      } else if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_Escape) {
        // The target has shown itself ready for a drop, so it must be told that the drag is gone.
        if (src.target)
          sendMessage(d, src.target, s.atoms.leave, static_cast<long>(s.window), 0, 0, 0, 0);
        src.cancelled = true;
        src.done = true;
      } else if (e.type == ButtonPress || e.type == ButtonRelease || e.type == KeyPress ||
                 e.type == KeyRelease) {
        // taken by the drag
      } else if (!dispatch(e)) {
        // Events that don't belong to the drag are kept for the program's normal loop instead of
        // being lost.
        deferXEvent(e);
      }
    }
    if (src.done) break;
    // A receiver that never answers the drop or the last position ends the drag unaccepted.
    if ((src.dropped || src.releasePending) && std::chrono::steady_clock::now() - dropTime >
                                                   std::chrono::milliseconds(kAnswerMilliseconds)) {
      drag->dropAction = kDragActionNothing;
      break;
    }
    // Gives the drawing procedure a chance to animate while the pointer rests.
    if (!moved) draw(kDragRegionIdle, shownAt, shownAt);
    // The event-loop timers keep firing while the drag runs its own loop.
    const EventTime next = fireDueTimers();
    int waitMs = 50;
    if (next >= 0) {
      const double ms = (next - GetCurrentEventTime()) * 1000.0;
      // Waits until the next timer, rounded up to a whole millisecond, and at most 50 ms. Without
      // this bound the idle calls and the answer limit would depend on new X events.
      waitMs = std::max(0, std::min(50, static_cast<int>(ms + 0.999)));
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, waitMs);
  }
  // On Escape or a timeout the image may still be up. It is taken off before the procedure hides
  // its outline.
  image.reset();
  draw(kDragRegionHide, shownAt, shownAt);
  draw(kDragRegionEnd, shownAt, shownAt);
  XUngrabKeyboard(d, CurrentTime);
  XUngrabPointer(d, CurrentTime);
  XFlush(d);
  // The local source ends with this call. Clearing the pointer also allows the next drag and lets
  // DisposeDrag free this one.
  s.source = nullptr;
  resetButtons();
  if (src.cancelled) {
    drag->dropAction = kDragActionNothing;
    return userCanceledErr;
  }
  return noErr;
}

// A window has one tracking handler; a second is refused until the first is removed. Installing it
// can make the window visible to XDND sources for the first time.
OSErr InstallTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window, void* refCon) {
  if (!handler || !window) return paramErr;
  Handlers& h = state().handlers[window];
  if (h.tracking) return duplicateHandlerErr;
  h.tracking = handler;
  h.trackingRefCon = refCon;
  updateDragAwareness(window);
  return noErr;
}

// Sets or removes the property by which drag sources recognise a willing window. It must run
// whenever the tracking handler or the tracking panes change, or sources would pass over the
// window or send to one that ignores them.
void hitoolbox::updateDragAwareness(WindowRef window) {
  Display* d = ready();
  if (!d || !window) return;
  auto h = state().handlers.find(window);
  const bool aware =
      (h != state().handlers.end() && h->second.tracking) || hasDragTrackingPanes(window);
  if (aware) {
    // Held in a long because Xlib reads format 32 data as longs.
    const long version = kVersion;
    XChangeProperty(d, window->xid, state().atoms.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
  } else {
    XDeleteProperty(d, window->xid, state().atoms.aware);
  }
  XFlush(d);
}

// Doesn't touch the XDND property: that depends on tracking handlers and panes. The handler runs
// in receiveDrop when no pane takes the drop.
OSErr InstallReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window, void* refCon) {
  if (!handler || !window) return paramErr;
  Handlers& h = state().handlers[window];
  if (h.receive) return duplicateHandlerErr;
  h.receive = handler;
  h.receiveRefCon = refCon;
  return noErr;
}

OSErr RemoveTrackingHandler(DragTrackingHandlerUPP handler, WindowRef window) {
  auto it = state().handlers.find(window);
  // The handler must be the one installed, so one part of a program can't remove another's by
  // mistake.
  if (it == state().handlers.end() || it->second.tracking != handler) return handlerNotFoundErr;
  // Just this field is cleared; the entry may still hold the receive handler. The window stays
  // open to drags if it has tracking panes.
  it->second.tracking = nullptr;
  updateDragAwareness(window);
  return noErr;
}

OSErr RemoveReceiveHandler(DragReceiveHandlerUPP handler, WindowRef window) {
  auto it = state().handlers.find(window);
  if (it == state().handlers.end() || it->second.receive != handler) return handlerNotFoundErr;
  it->second.receive = nullptr;
  return noErr;
}
