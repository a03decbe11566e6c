// Reading an X selection whole, for the clipboard (Scrap.cpp) and drag and drop (Drag.cpp):
// the conversion is asked of the selection's owner into a property of the requesting
// window, and the answer is read by the sizes the server reports, in one piece or
// incrementally (INCR). Nothing is cut to a fixed length. Each caller waits in its own way
// (the drag keeps serving its own messages meanwhile). Main thread only.
#pragma once
#include <X11/Xlib.h>
#include <vector>

namespace hitoolbox {
// Waits for the event that the predicate picks (with its argument); false at the caller's
// deadline.
using SelectionWait = bool (*)(Display* d, Bool (*pick)(Display*, XEvent*, XPointer), XPointer arg,
                               XEvent& out);

struct SelectionReader {
  ::Window requestor; // gets the answer; takes PropertyChangeMask for incremental answers
  Atom selection;
  Atom property; // of the requestor, deleted after reading
  SelectionWait wait;
};

// The target's data, its type and format. False when the owner refused, did not answer
// in time or the memory ran out.
bool readSelection(Display* d, const SelectionReader& request, Atom target,
                   std::vector<unsigned char>& out, Atom& type, int& format);
} // namespace hitoolbox
