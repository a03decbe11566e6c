// The Scrap Manager stand-in on the X selection CLIPBOARD (see Scrap.h).
#include "HIToolbox/Scrap.h"
#include "QxmUtf8.h"
#include "HIToolbox/HIInternal.h"
#include "HIToolbox/XErrorTrap.h"
#include "HIToolbox/XSelection.h"
#include <X11/Xatom.h>
#include <chrono>
#include <cstring>
#include <map>
#include <new>
#include <poll.h>
#include <string>
#include <vector>

// Keeps the program's clipboard flavours and trades them with other X clients through one unmapped
// window that ready() creates on first use. Writing takes the CLIPBOARD selection and stores the
// bytes in state(); scrapEvent then answers requests from them until another client takes the
// selection over. Reading uses those stored bytes while the program is the owner, and otherwise
// asks the owning client and converts its answer. Service scraps bypass X: they are heap objects
// in a registry, and a ScrapRef found there is served from its own map. The shared state has no
// locking.
struct OpaqueScrapRef {
  int generation = 0;
  // A service's scrap keeps its flavours here; the current scrap is the clipboard.
  bool service = false;
  std::map<ScrapFlavorType, std::vector<unsigned char>> flavors;
};

namespace {
using Bytes = std::vector<unsigned char>;

// How long another client may take to answer one request or to send one piece.
constexpr int kAnswerMilliseconds = 3000;

struct Atoms {
  Atom clipboard, targets, timestamp, utf8, textUtf8, string, text, textUtf16, property;
};

struct State {
  ::Window window = 0; // an unmapped window that asks and answers for the program
  Atoms atoms{};
  // Set by takeClipboard from what the server reports and dropped on SelectionClear; the flavours
  // below count as clipboard content only while this is true.
  bool owner = false;
  std::map<ScrapFlavorType, Bytes> flavors; // the program's own clipboard while it owns it
  OpaqueScrapRef current;
};

State& state() {
  static State s;
  return s;
}

// Gives the display once the window and atoms exist, or null without a display. Code that uses the
// atoms to ask for or take the clipboard comes through here first; later calls find the window
// made and skip the setup.
Display* ready() {
  Display* d = hitoolbox::display();
  if (!d) return nullptr;
  State& s = state();
  if (!s.window) {
    XSetWindowAttributes a{};
    // Without this mask the server would send no PropertyNotify for the window, and X's piecewise
    // (INCR) transfers depend on those events.
    a.event_mask = PropertyChangeMask;
    s.window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, CWEventMask, &a);
    Atoms& t = s.atoms;
    t.clipboard = XInternAtom(d, "CLIPBOARD", False);
    t.targets = XInternAtom(d, "TARGETS", False);
    t.timestamp = XInternAtom(d, "TIMESTAMP", False);
    t.utf8 = XInternAtom(d, "UTF8_STRING", False);
    t.textUtf8 = XInternAtom(d, "text/plain;charset=utf-8", False);
    t.string = XA_STRING;
    t.text = XInternAtom(d, "TEXT", False);
    t.textUtf16 = XInternAtom(d, "text/plain;charset=utf-16", False);
    t.property = XInternAtom(d, "QXM_SCRAP", False);
  }
  return d;
}

// UTF-16 in machine order to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8FromUtf16(const Bytes& bytes) {
  // The unit count is halved from the byte count, so an odd last byte is ignored: 7 bytes give 3
  // units. The memcpy reads each unit without needing the buffer to be aligned.
  return qxmutf8::fromUtf16(bytes.size() / 2, [&](size_t i) {
    uint16_t u;
    std::memcpy(&u, &bytes[2 * i], 2);
    return static_cast<uint32_t>(u);
  });
}

void putUnit(Bytes& out, uint32_t u) {
  const uint16_t v = static_cast<uint16_t>(u);
  unsigned char b[2];
  std::memcpy(b, &v, 2);
  out.push_back(b[0]);
  out.push_back(b[1]);
}

// Characters above U+FFFF become a surrogate pair. U+1F600 leaves 0xF600 after the subtraction;
// its top bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
void putChar(Bytes& out, uint32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    putUnit(out, 0xD800 + (c >> 10));
    putUnit(out, 0xDC00 + (c & 0x3FF));
  } else {
    putUnit(out, c);
  }
}

// UTF-8 to UTF-16 in machine order; a malformed sequence (an overlong form, a surrogate,
// a value above U+10FFFF) gives U+FFFD for its first byte.
Bytes utf16FromUtf8(const Bytes& in) {
  Bytes out;
  const unsigned char* p = in.data();
  const unsigned char* end = p + in.size();
  while (p < end) putChar(out, qxmutf8::decodeOrReplace(p, end));
  return out;
}

// Latin-1 to UTF-16 in machine order.
Bytes utf16FromLatin1(const Bytes& in) {
  Bytes out;
  // Latin-1 byte values equal their Unicode code points, so each byte is one character without a
  // table: 0xE9 becomes U+00E9.
  for (unsigned char c : in) putChar(out, c);
  return out;
}

// UTF-16 to Latin-1 for STRING requests; characters outside it become '?'.
std::string latin1FromUtf16(const Bytes& bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint16_t u;
    std::memcpy(&u, &bytes[i], 2);
    // A pair thus yields one '?': 0xD83D 0xDE00 writes it for the first half and skips the second.
    if (u >= 0xDC00 && u < 0xE000) continue; // the second half of a pair already counted
    out.push_back(u < 0x100 ? static_cast<char>(u) : '?');
  }
  return out;
}

// Waits for the event the predicate picks; false at the deadline. Other events stay queued
// for the normal loop.
bool waitFor(Display* d, Bool (*pick)(Display*, XEvent*, XPointer), XPointer arg, XEvent& event) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
  for (;;) {
    // The queue is searched before the deadline is tested, so an event that arrived during the
    // last wait still counts.
    if (XCheckIfEvent(d, &event, pick, arg)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    // Waits at most 20 ms at a time, less near the deadline, and then searches the queue again,
    // since poll sees only the socket and not events Xlib has already read.
    poll(&p, 1, static_cast<int>(left < 20 ? left : 20));
    XFlush(d);
  }
}

// Asks the clipboard's owner for a target and reads the answer whole.
bool fetch(Atom target, Bytes& out) {
  Display* d = ready();
  if (!d) return false;
  State& s = state();
  // With no owner there is nobody to answer, so the conversion is not even started.
  if (XGetSelectionOwner(d, s.atoms.clipboard) == None) return false;
  const hitoolbox::SelectionReader request{s.window, s.atoms.clipboard, s.atoms.property, waitFor};
  Atom type = None;
  int format = 0;
  return hitoolbox::readSelection(d, request, target, out, type, format);
}

// Xlib hands over 32-bit property items as C longs, 8 bytes each on a 64-bit system, so the list
// is walked in steps of sizeof(long). An incomplete item at the end is ignored, and an empty list
// contains nothing.
bool hasTarget(const Bytes& list, Atom wanted) {
  for (size_t i = 0; i + sizeof(long) <= list.size(); i += sizeof(long)) {
    long a;
    std::memcpy(&a, &list[i], sizeof a);
    if (static_cast<Atom>(a) == wanted) return true;
  }
  return false;
}

// Picks the first target whose name begins with "image/", so the owner's order decides between
// several image formats; rfind from position 0 is a prefix test.
bool hasImageTarget(Display* d, const Bytes& list, Atom* which) {
  for (size_t i = 0; i + sizeof(long) <= list.size(); i += sizeof(long)) {
    long a;
    std::memcpy(&a, &list[i], sizeof a);
    if (hitoolbox::atomName(d, static_cast<Atom>(a)).rfind("image/", 0) == 0) {
      *which = static_cast<Atom>(a);
      return true;
    }
  }
  return false;
}

// A flavour of another client's clipboard.
OSStatus foreignFlavor(ScrapFlavorType type, Bytes& out) {
  Display* d = ready();
  if (!d) return internalScrapErr;
  State& s = state();
  Bytes targets;
  // An owner that doesn't answer TARGETS counts as having an empty list, which leaves just the
  // UTF-8 attempt below.
  if (!fetch(s.atoms.targets, targets)) targets.clear();
  if (type == kScrapFlavorTypeUnicode) {
    Bytes raw;
    // Without a target list, UTF8_STRING is still asked for.
    if ((targets.empty() || hasTarget(targets, s.atoms.utf8)) && fetch(s.atoms.utf8, raw)) {
      out = utf16FromUtf8(raw);
      return noErr;
    }
    if (hasTarget(targets, s.atoms.textUtf16) && fetch(s.atoms.textUtf16, raw)) {
      out = raw; // as the owner wrote it, with its byte-order mark
      return noErr;
    }
    if (hasTarget(targets, s.atoms.string) && fetch(s.atoms.string, raw)) {
      out = utf16FromLatin1(raw);
      return noErr;
    }
    return scrapFlavorNotFoundErr;
  }
  if (type == kScrapFlavorTypePicture) {
    Atom image = None;
    if (hasImageTarget(d, targets, &image) && fetch(image, out) && !out.empty()) return noErr;
    return scrapFlavorNotFoundErr;
  }
  return scrapFlavorNotFoundErr;
}

// The program takes the clipboard; false when the server gave it to no one.
bool takeClipboard(Display* d) {
  State& s = state();
  XSetSelectionOwner(d, s.atoms.clipboard, s.window, CurrentTime);
  // XSetSelectionOwner reports no result, so the owner is read back from the server, and the
  // cached flag follows that answer.
  s.owner = XGetSelectionOwner(d, s.atoms.clipboard) == s.window;
  return s.owner;
}

// Answers another client's request for the program's clipboard.
void answer(Display* d, const XSelectionRequestEvent& r) {
  // Errors caused by a requesting client (a window that went away, a property too large
  // for the server) are trapped instead of ending the program.
  hitoolbox::XErrorTrap trap(d);
  State& s = state();
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = d;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.time = r.time;
  // None tells the requester that the conversion failed. It is replaced only after the data has
  // been stored, so unknown targets, missing text and oversized text are all reported as refusals.
  reply.xselection.property = None;
  // Older clients may send no property; the X convention is then to use the target atom as the
  // property name.
  const Atom property = r.property != None ? r.property : r.target;
  const auto text = s.flavors.find(kScrapFlavorTypeUnicode);
  const bool hasText = text != s.flavors.end();
  const Atoms& t = s.atoms;
  if (s.owner && r.selection == t.clipboard) {
    if (r.target == t.targets) {
      // Only the Unicode flavour is offered to other clients. Flavours of other types stay
      // readable inside the program but are neither listed nor served.
      std::vector<long> list{static_cast<long>(t.targets)};
      if (hasText)
        for (Atom a : {t.utf8, t.textUtf8, t.string, t.text}) list.push_back(static_cast<long>(a));
      XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list.data()),
                      static_cast<int>(list.size()));
      reply.xselection.property = property;
    } else if (hasText && (r.target == t.utf8 || r.target == t.textUtf8 || r.target == t.text ||
                           r.target == t.string)) {
      const bool latin = r.target == t.string;
      const std::string bytes = latin ? latin1FromUtf16(text->second) : utf8FromUtf16(text->second);
      // One property holds what one request can carry; a larger text is refused rather than
      // cut (the requester sees a failed conversion).
      const long most =
          (XExtendedMaxRequestSize(d) ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d)) * 4 - 1024;
      if (static_cast<long>(bytes.size()) <= most) {
        XChangeProperty(d, r.requestor, property,
                        latin                ? XA_STRING
                        : r.target == t.text ? t.utf8
                                             : r.target,
                        8, PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
        reply.xselection.property = property;
      }
    }
  }
  // Sent in the refused cases too, as the requester is waiting for this event. It goes out after
  // the property is written, so the data is there when the requester looks.
  XSendEvent(d, r.requestor, False, NoEventMask, &reply);
  XFlush(d);
}

// Selects the two event kinds that concern ownership and leaves others, such as the PropertyNotify
// a transfer waits for, in the queue. In a SelectionRequest, xany.window is the owner field.
Bool isRequest(Display*, XEvent* e, XPointer) {
  return (e->type == SelectionRequest || e->type == SelectionClear) &&
         e->xany.window == state().window;
}
} // namespace

namespace hitoolbox {
// Returns true for any event on the clipboard window, including kinds that need no action here,
// and false for events that belong elsewhere.
bool scrapEvent(const XEvent& event) {
  State& s = state();
  if (!s.window || event.xany.window != s.window) return false;
  Display* d = display();
  if (event.type == SelectionRequest) {
    answer(d, event.xselectionrequest);
  } else if (event.type == SelectionClear) {
    // Another client is the owner now. The stored flavours are dropped with the flag, so later
    // reads go to that client instead of returning old data.
    s.owner = false;
    s.flavors.clear();
    ++s.current.generation;
  }
  return true;
}

// Handles waiting requests and ownership losses without the normal event loop. It creates nothing:
// before ready() has made the window there can be none to handle.
void serveScrapRequests() {
  Display* d = display();
  if (!d || !state().window) return;
  XEvent e;
  while (XCheckIfEvent(d, &e, isRequest, nullptr)) scrapEvent(e);
}
} // namespace hitoolbox

namespace {
// The registry holds raw pointers; each scrap lives from QxmCreateServiceScrap until
// QxmDisposeServiceScrap.
std::vector<ScrapRef>& serviceScraps() {
  static std::vector<ScrapRef> list;
  return list;
}

// Compares pointer values without following them, so null or an unregistered pointer simply gives
// false.
bool isServiceScrap(ScrapRef scrap) {
  for (ScrapRef s : serviceScraps())
    if (s == scrap) return true;
  return false;
}

OSStatus putServiceFlavor(ScrapRef scrap, ScrapFlavorType type, Size size, const void* data) {
  if (size < 0 || (!data && size > 0)) return paramErr;
  // A flavour is never overwritten; the scrap has to be cleared before the same type can be put
  // again.
  if (scrap->flavors.count(type)) return duplicateScrapFlavorErr;
  try {
    const auto* p = static_cast<const unsigned char*>(data);
    scrap->flavors[type].assign(p, p + size);
  } catch (const std::bad_alloc&) {
    // The subscript has already inserted an empty entry when assign throws. Left in place, it
    // would look like a stored flavour of size 0 and block another try as a duplicate.
    scrap->flavors.erase(type);
    return memFullErr;
  }
  return noErr;
}

// Lends a pointer into the scrap's map instead of copying; it holds until the scrap is cleared or
// disposed.
OSStatus serviceFlavor(ScrapRef scrap, ScrapFlavorType type, const Bytes*& out) {
  const auto it = scrap->flavors.find(type);
  if (it == scrap->flavors.end()) return scrapFlavorNotFoundErr;
  out = &it->second;
  return noErr;
}
} // namespace

// The reference is the address of a member of the static state, so it is the same on each call and
// must not be freed. It stays null when there is no display.
OSStatus GetCurrentScrap(ScrapRef* scrap) {
  if (!scrap) return paramErr;
  *scrap = nullptr;
  if (!ready()) return internalScrapErr;
  *scrap = &state().current;
  return noErr;
}

// Clearing also claims the selection, so other clients stop seeing the previous owner's content at
// once, even before anything is put.
OSStatus ClearCurrentScrap() {
  Display* d = ready();
  if (!d) return internalScrapErr;
  State& s = state();
  s.flavors.clear();
  ++s.current.generation;
  return takeClipboard(d) ? noErr : internalScrapErr;
}

OSStatus ClearScrap(ScrapRef* scrap) {
  if (!scrap) return paramErr;
  // A service scrap is emptied in place and its reference stays valid. Any other value, null
  // included, means the clipboard, and the caller's reference is replaced by the current scrap, or
  // by null on failure.
  if (isServiceScrap(*scrap)) {
    (*scrap)->flavors.clear();
    return noErr;
  }
  const OSStatus status = ClearCurrentScrap();
  *scrap = status == noErr ? &state().current : nullptr;
  return status;
}

OSStatus QxmCreateServiceScrap(ScrapRef* scrap) {
  if (!scrap) return paramErr;
  *scrap = nullptr;
  auto* made = new (std::nothrow) OpaqueScrapRef;
  if (!made) return memFullErr;
  made->service = true;
  // An unregistered scrap would be taken for the clipboard by the other calls, so it is deleted if
  // it can't be entered in the list.
  try {
    serviceScraps().push_back(made);
  } catch (const std::bad_alloc&) {
    delete made;
    return memFullErr;
  }
  *scrap = made;
  return noErr;
}

// Deletes only a scrap found in the list; null, the current scrap and one already removed are
// ignored.
void QxmDisposeServiceScrap(ScrapRef scrap) {
  auto& list = serviceScraps();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == scrap) {
      list.erase(it);
      delete scrap;
      return;
    }
}

// Writes the code's bytes from the highest down: 0x54455854 gives "TEXT". A zero byte would end
// the C string early, so such a type gives null. The caller releases the returned string.
CFStringRef CreateTypeStringWithOSType(OSType type) {
  char text[5] = {static_cast<char>((type >> 24) & 0xFF), static_cast<char>((type >> 16) & 0xFF),
                  static_cast<char>((type >> 8) & 0xFF), static_cast<char>(type & 0xFF), 0};
  for (int i = 0; i < 4; ++i)
    if (text[i] == 0) return nullptr;
  return CFStringCreateWithCString(nullptr, text, kCFStringEncodingMacRoman);
}

// Dispatches service scraps first, as they need no display. For the clipboard the bytes are copied
// before any state changes, so running out of memory in that copy leaves ownership and stored
// flavours as they were.
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags, Size size,
                        const void* data) {
  if (isServiceScrap(scrap)) return putServiceFlavor(scrap, type, size, data);
  Display* d = ready();
  if (!d) return internalScrapErr;
  if (!scrap || size < 0 || (!data && size > 0)) return paramErr;
  State& s = state();
  if (s.owner && s.flavors.count(type)) return duplicateScrapFlavorErr;
  Bytes bytes;
  try {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.assign(p, p + size);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  // A put without an earlier clear claims the clipboard too. Flavours left from before are dropped
  // first, so they can't be offered together with the new one.
  if (!s.owner) {
    s.flavors.clear();
    if (!takeClipboard(d)) return internalScrapErr;
  }
  s.flavors[type] = std::move(bytes);
  return noErr;
}

OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, Size* size) {
  if (!scrap || !size) return paramErr;
  *size = 0;
  if (isServiceScrap(scrap)) {
    const Bytes* bytes = nullptr;
    const OSStatus status = serviceFlavor(scrap, type, bytes);
    if (status == noErr) *size = static_cast<Size>(bytes->size());
    return status;
  }
  State& s = state();
  hitoolbox::serveScrapRequests(); // a clearing by another client may be waiting
  if (s.owner) {
    const auto it = s.flavors.find(type);
    if (it == s.flavors.end()) return scrapFlavorNotFoundErr;
    *size = static_cast<Size>(it->second.size());
    return noErr;
  }
  // Another client's flavour has to be transferred and converted whole just to learn its size, and
  // nothing is kept. GetScrapFlavorData fetches it again, so the size may have changed by then.
  Bytes bytes;
  const OSStatus status = foreignFlavor(type, bytes);
  if (status == noErr) *size = static_cast<Size>(bytes.size());
  return status;
}

// On entry size is the room in the buffer, on success the bytes written. The three sources,
// service scrap, own clipboard and other client, only set the bytes pointer, and the check and
// copy below serve them all.
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, Size* size, void* destination) {
  if (!scrap || !size || *size < 0 || (!destination && *size > 0)) return paramErr;
  State& s = state();
  hitoolbox::serveScrapRequests();
  Bytes foreign;
  const Bytes* bytes = nullptr;
  if (isServiceScrap(scrap)) {
    const OSStatus status = serviceFlavor(scrap, type, bytes);
    if (status != noErr) return status;
  } else if (s.owner) {
    const auto it = s.flavors.find(type);
    if (it == s.flavors.end()) return scrapFlavorNotFoundErr;
    bytes = &it->second;
  } else {
    const OSStatus status = foreignFlavor(type, foreign);
    if (status != noErr) return status;
    bytes = &foreign;
  }
  // Too small a buffer gets nothing instead of a cut copy, and size keeps the caller's value. For
  // 10 bytes, a size of 8 fails, while 16 succeeds and becomes 10.
  if (static_cast<Size>(bytes->size()) > *size) return scrapFlavorSizeMismatchErr;
  // An empty flavour may come with a null destination, which must not reach memcpy.
  if (!bytes->empty()) std::memcpy(destination, bytes->data(), bytes->size());
  *size = static_cast<Size>(bytes->size());
  return noErr;
}
