// Reading an X selection whole (see XSelection.h).
#include "HIToolbox/XSelection.h"
#include "HIToolbox/XErrorTrap.h"
#include <new>

namespace {
using Bytes = std::vector<unsigned char>;

Bool isNotify(Display*, XEvent* e, XPointer arg) {
  const auto* r = reinterpret_cast<const hitoolbox::SelectionReader*>(arg);
  return e->type == SelectionNotify && e->xselection.requestor == r->requestor &&
         e->xselection.selection == r->selection;
}

Bool isNewValue(Display*, XEvent* e, XPointer arg) {
  const auto* r = reinterpret_cast<const hitoolbox::SelectionReader*>(arg);
  return e->type == PropertyNotify && e->xproperty.window == r->requestor &&
         e->xproperty.atom == r->property && e->xproperty.state == PropertyNewValue;
}

// Drops the reports of earlier changes of the property, so that a wait sees only new ones.
void dropPropertyReports(Display* d, const hitoolbox::SelectionReader& r) {
  XEvent e;
  while (XCheckIfEvent(d, &e, isNewValue,
                       reinterpret_cast<XPointer>(const_cast<hitoolbox::SelectionReader*>(&r)))) {}
}

// Reads the whole property by the sizes the server reports and deletes it (an incremental
// transfer starts with that deletion: the reports of its making are dropped first).
bool readProperty(Display* d, const hitoolbox::SelectionReader& r, Atom incr, Bytes& out,
                  Atom& type, int& format) {
  out.clear();
  long offset = 0; // in 32-bit units
  bool ok = true;
  hitoolbox::XErrorTrap trap(d); // the owner may delete the property or its window meanwhile
  for (;;) {
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, r.requestor, r.property, offset, 1 << 16, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success) {
      ok = false;
      break;
    }
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    const size_t bytes = static_cast<size_t>(count) * unit;
    try {
      if (data) out.insert(out.end(), data, data + bytes);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
    if (data) XFree(data);
    if (!ok || after == 0 || type == None) break;
    offset += static_cast<long>(static_cast<size_t>(count) * static_cast<size_t>(format / 8) / 4);
  }
  if (trap.failed()) ok = false;
  if (!ok) return false;
  if (type == incr) dropPropertyReports(d, r);
  XDeleteProperty(d, r.requestor, r.property);
  XFlush(d);
  return type != None;
}
} // namespace

namespace hitoolbox {
bool readSelection(Display* d, const SelectionReader& r, Atom target, Bytes& out, Atom& type,
                   int& format) {
  out.clear();
  type = None;
  format = 0;
  const Atom incr = XInternAtom(d, "INCR", False);
  XPointer arg = reinterpret_cast<XPointer>(const_cast<SelectionReader*>(&r));
  XDeleteProperty(d, r.requestor, r.property);
  XSync(d, False);
  dropPropertyReports(d, r);
  XConvertSelection(d, r.selection, target, r.property, r.requestor, CurrentTime);
  XFlush(d);
  XEvent e;
  if (!r.wait(d, isNotify, arg, e) || e.xselection.property == None) return false;
  if (!readProperty(d, r, incr, out, type, format)) return false;
  if (type != incr) return true;
  // Incremental: every new value of the property is one piece, an empty one ends.
  out.clear();
  for (;;) {
    if (!r.wait(d, isNewValue, arg, e)) return false;
    Bytes piece;
    if (!readProperty(d, r, incr, piece, type, format)) return false;
    if (piece.empty()) return true;
    try {
      out.insert(out.end(), piece.begin(), piece.end());
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
}
} // namespace hitoolbox
