/*
 * Shows a link preference through a maker function set from outside, so this code needs no link
 * view class of its own; without a maker the title appears as a plain label.
 */
#include "GPrefLink.h"
#include "FClass.h"
#include "ULabel.h"
#include "URect.h"
#include <new>

namespace {
CmObject* newPrefLink() { return new (std::nothrow) GPrefLink; }
} // namespace

CM_DEFINE_CLASS(GPrefLink, GPreference, newPrefLink, 0)

GPrefLink::GPrefLink(const char* title, const char* address)
    : GPreference(title), title_(title ? title : ""), address_(address ? address : "") {}

namespace {
GPrefLink::LinkMaker gLinkMaker = nullptr;
} // namespace

// One maker serves all links; null brings back the label.
void GPrefLink::setLinkMaker(LinkMaker maker) { gLinkMaker = maker; }

UView* GPrefLink::createEditView(const URect* rect) {
  if (title_.isEmpty() || address_.isEmpty() || !rect) return nullptr;
  if (gLinkMaker) return gLinkMaker(*rect, title_.text(), address_.text());
  return new (std::nothrow) ULabel(*rect, title_.text(), ULabel::kLeft, 0);
}
