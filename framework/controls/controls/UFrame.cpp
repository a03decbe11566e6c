/*
 * Lays out an inner area inside a decorated rectangle and lets the scheme paint the decoration.
 * The kind steers everything: how much room fitBoundsToFrame takes off, whether a title counts,
 * what draw passes on and whose background the subviews see. Kind, frame and title together
 * determine the bounds, so the constructor and setTitle refit them after a change.
 */
#include "UFrame.h"
#include "FClass.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UScheme.h"
#include <cstring>
#include <new>

namespace {
CmObject* newUFrame() { return new (std::nothrow) UFrame; }
constexpr int32 kFrameLabelFont = 1;
constexpr int32 kFrameInset = 2;
constexpr int32 kFrameTitleGap = 4;

// Other kinds may carry a title too, but it takes no room from their inner area.
bool titled(int32 kind) { return kind == UFrame::kDialogFrame || kind == UFrame::kGroupFrame; }

int32 titleHeight(const UScheme* scheme, const char* title) {
  URect measured;
  UFont::measureText(scheme->getFont(kFrameLabelFont), title, measured);
  return measured.getHeight();
}
} // namespace

CM_DEFINE_CLASS(UFrame, UView, newUFrame, 0)

UFrame::UFrame() : brush_(UScheme::getCurrent()->getBrush(UScheme::kWindowBack)) {}

UFrame::UFrame(const URect& frame, int32 kind, const char* title)
    : UView(frame, title),
      kind_(kind),
      brush_(UScheme::getCurrent()->getBrush(UScheme::kWindowBack)) {
  fitBoundsToFrame();
}

UFrame::UFrame(const UFrame& other) : UView(other), kind_(other.kind_), brush_(other.brush_) {}

// Matches whole keywords with their case; on failure, a null keyword included, the caller's kind
// stays untouched.
bool UFrame::kindOfKeyword(const char* keyword, int32& kind) {
  struct Entry {
    const char* keyword;
    int32 kind;
  };
  static const Entry entries[] = {{"solidrect", kSolidRect},     {"framerect", kFrameRect},
                                  {"invisible", kInvisible},     {"workarea", kWorkArea},
                                  {"dialogframe", kDialogFrame}, {"groupframe", kGroupFrame},
                                  {"separator", kSeparator}};
  if (!keyword) return false;
  for (const Entry& e : entries)
    if (std::strcmp(e.keyword, keyword) == 0) {
      kind = e.kind;
      return true;
    }
  return false;
}

bool UFrame::draw(const URect&) {
  if (kind_ == kInvisible) return true;
  UDrawPort port(this);
  port.open();
  port.setBrush(brush_);
  // These two kinds also get a pen in the brush's colour, so setBrush recolours their lines.
  if (kind_ == kFrameRect || kind_ == kSeparator) port.setPen(UPen(brush_.getColor()));
  // The scheme draws the look of the kind, with the title (none when empty).
  const char* title = titleString().isEmpty() ? nullptr : titleString().text();
  getScheme()->drawElement(port, getFrameSizeRect(), kind_, title);
  return true;
}

// The question climbs through nested frames of kind 0 and above until a view answers with its own
// brush; a frame without a parent uses its own.
const UBrush& UFrame::getBackgroundBrush() const {
  if (kind_ >= 0 && getParent()) return getParent()->getBackgroundBrush();
  return brush_;
}

void UFrame::setTitle(const char* title) {
  UView::setTitle(title);
  fitBoundsToFrame();
}

// A group frame of 100 by 60 with a title 12 high gets bounds (2, 16, 98, 58); without the title
// the top is 2.
void UFrame::fitBoundsToFrame() {
  const int32 w = frame_.getWidth(), h = frame_.getHeight();
  if (kind_ == kSolidRect || kind_ == kFrameRect) {
    bounds_ = URect(w, h);
    return;
  }
  if (titled(kind_) && !titleString().isEmpty()) {
    bounds_ = URect(kFrameInset, titleHeight(getScheme(), titleString().text()) + kFrameTitleGap,
                    w - kFrameInset, h - kFrameInset);
    return;
  }
  bounds_ = URect(kFrameInset, kFrameInset, w - kFrameInset, h - kFrameInset);
}

// The top left corner stays put. Untitled, 100 by 60 leaves 96 by 56 inside; asking for 120 by 56
// widens the frame by 24 to 124.
void UFrame::setContentSize(const URect& size, bool invalidate) {
  fitBoundsToFrame();
  const int32 dw = size.getWidth() - bounds_.getWidth();
  const int32 dh = size.getHeight() - bounds_.getHeight();
  if (dw == 0 && dh == 0) return;
  URect f = frame_;
  f.right += dw;
  f.bottom += dh;
  setFrame(f, invalidate);
}
