// An X selection read whole from another client whose answers the input chooses: refused,
// whole or incremental (INCR) in pieces, of any type and format 8, 16 or 32, the pieces of
// an incremental answer of any size and count. The reader may refuse; it must never read
// past what the server handed out, hang or keep a piece of an earlier answer.
#include "HIToolbox/XSelection.h"
#include "SelectionPeer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <poll.h>

namespace {
Display* gDisplay = nullptr;
::Window gRequestor = 0;
selectionpeer::Peer* gPeer = nullptr;

bool waitFor(Display* d, Bool (*pick)(Display*, XEvent*, XPointer), XPointer arg, XEvent& out) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    if (XCheckIfEvent(d, &out, pick, arg)) return true;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 1);
  }
  return false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gPeer = new selectionpeer::Peer("QXM_FUZZ_SELECTION", {"UTF8_STRING", "TARGETS"});
  gDisplay = XOpenDisplay(nullptr);
  if (!gDisplay) return 1;
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  gRequestor = XCreateWindow(gDisplay, DefaultRootWindow(gDisplay), -10, -10, 1, 1, 0,
                             CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &a);
  XSync(gDisplay, False);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  gPeer->setAnswers(gPeer->answersOf(input));
  const hitoolbox::SelectionReader reader{
      gRequestor, XInternAtom(gDisplay, "QXM_FUZZ_SELECTION", False),
      XInternAtom(gDisplay, "QXM_FUZZ_PROPERTY", False), waitFor};
  // Two conversions in a row: the second must not see what the first left behind.
  for (int i = 0; i < 2; ++i) {
    std::vector<unsigned char> out;
    Atom type = None;
    int format = 0;
    hitoolbox::readSelection(gDisplay, reader, XInternAtom(gDisplay, "UTF8_STRING", False), out,
                             type, format);
  }
  gPeer->setAnswers({});
  return 0;
}
