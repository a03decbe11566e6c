/*
 * Shows a value as one line of text inside bounds that are cut out of the frame; border and title
 * lie outside them. draw() therefore paints border and title in frame coordinates, while
 * drawSubviews() and redrawRect() paint the text within the bounds. fitBoundsToFrame() derives the
 * bounds from frame, style and value width, and the methods that set the width call it afterwards.
 * Fonts and colours come from the current scheme, and getTextFont() works out the text's font anew
 * for each drawing, so that the enabled state shows without being stored.
 */
#include "UTextDisplay.h"
#include "FClass.h"
#include "FMessage.h"
#include "UControlDrawing.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextLayout.h"
#include "UWindow.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <new>

namespace {
CmObject* newTextDisplay() { return new (std::nothrow) UTextDisplay; }
CmObject* newFullTextDisplay() { return new (std::nothrow) UFullTextDisplay; }

// Scheme entries.
constexpr int32 kTextDisplayLabelFont = 1;
constexpr int32 kTextDisplaySmallLabelFont = 2;
constexpr int32 kSmallDataFont = 5;
constexpr int32 kTextDisplayFieldBrush = 12;
constexpr int32 kLedBrush = 38;
constexpr int32 kFieldFore = 13;
constexpr int32 kFieldForeInactive = 14;
constexpr int32 kTextDisplayLabelColour = 20;
constexpr int32 kTextDisplayLabelColourInactive = 21;
constexpr int32 kTextDisplayFieldBorder = 5;
// Built-in colours: the LED frame lines, and the LED title where the scheme names none.
constexpr int32 kLedFrameColour = 8;
constexpr int32 kTextDisplayLedTitleColour = 3;
constexpr int16 kOpaqueText = UFont::kModeOpaque;

UScheme* textDisplayScheme() { return UScheme::getCurrent(); }
} // namespace

CM_DEFINE_CLASS(UTextDisplay, UControl, newTextDisplay, 0)
CM_DEFINE_CLASS(UFullTextDisplay, UTextDisplay, newFullTextDisplay, 0)

UTextDisplay::UTextDisplay() { setUpLook(false); }

UTextDisplay::UTextDisplay(const URect& frame, int32 style, UValue* value, const char* title,
                           int32 valueWidth)
    : UControl(frame, title, value ? value : UValue::orStandIn(new (std::nothrow) UStringValue)),
      style_(style),
      valueWidth_(valueWidth) {
  // An own value: the display holds the only reference.
  if (!value) getValue()->dropReference();
  // Has to follow the initializers, since it reads the style, the title and the requested width.
  setUpLook(true);
}

UTextDisplay::UTextDisplay(const UTextDisplay& other)
    : UControl(other),
      font_(other.font_),
      brush_(other.brush_),
      alignment_(other.alignment_),
      ownLook_(other.ownLook_),
      style_(other.style_),
      valueWidth_(other.valueWidth_),
      unit_(other.unit_) {}

// Callers pass !led, so the measured font is the one draw() uses for the title.
int32 UTextDisplay::titleWidth(bool labelFont) const {
  if (titleString().isEmpty()) return 0;
  const UFont& f =
      textDisplayScheme()->getFont(labelFont ? kTextDisplayLabelFont : kTextDisplaySmallLabelFont);
  return UFont::getStringWidth(f, titleString().text());
}

void UTextDisplay::setUpLook(bool computeWidth) {
  const bool led = (style_ & kLed) != 0;
  brush_ = textDisplayScheme()->getBrush(led ? kLedBrush : kTextDisplayFieldBrush);
  font_ = textDisplayScheme()->getFont(led ? kTextDisplaySmallLabelFont : kSmallDataFont);
  font_.setColor(textDisplayScheme()->getColor(kFieldFore));
  font_.setMode(kOpaqueText);
  // Only a negative width asks for a computed one; a width given by the caller stays.
  if (computeWidth && !titleString().isEmpty() && valueWidth_ < 0 && !(style_ & kNoTitle)) {
    if (style_ & kSizeDisplay) {
      // The value gets what the title leaves over. With a frame of 200, a title of 60 and a border
      // metric of 2, 60 + 4 + 4 are used and 132 remain.
      int32 used = titleWidth(!led) + 4;
      if (style_ & kBorder)
        used += led ? 1 : 2 * textDisplayScheme()->getMetric(kTextDisplayFieldBorder);
      valueWidth_ = getFrame().getWidth() - used;
    } else {
      valueWidth_ = 100;
    }
    // Keeps at least 20 units for the title: a frame of 110 cuts 100 down to 90. In a frame of 20
    // or less the result is not positive, which fitBoundsToFrame() takes as no width limit.
    if (valueWidth_ > getFrame().getWidth() - 20) valueWidth_ = getFrame().getWidth() - 20;
    alignment_ = UTextLayout::kLeft;
  }
  fitBoundsToFrame();
}

void UTextDisplay::fitBoundsToFrame() {
  URect b(0, 0, getFrame().getWidth(), getFrame().getHeight());
  if (style_ & kBorder) {
    if (style_ & kLed) {
      // Leaves one unit at the right and the bottom for the two lines draw() puts there.
      b.right -= 1;
      b.bottom -= 1;
    } else {
      b.inset(textDisplayScheme()->getMetric(kTextDisplayFieldBorder));
    }
  }
  // With kTitleRight the value moves to the right end and the title stands to its left. For a
  // borderless frame of 200 and a width of 120 the bounds are 80 to 200, otherwise 0 to 120.
  if (valueWidth_ > 0) {
    if (style_ & kTitleRight)
      b.left = b.right - valueWidth_;
    else
      b.right = b.left + valueWidth_;
  }
  bounds_ = b;
}

void UTextDisplay::setTextFont(const UFont& font) {
  font_ = font;
  font_.setMode(kOpaqueText);
  if (style_ & kLedMixMap) font_.setColor(textDisplayScheme()->getColor(kFieldFore));
  // Without this flag getTextFont() would go back to the scheme's font, except in the LED style.
  ownLook_ |= kOwnFont;
}

void UTextDisplay::setBackBrush(const UBrush& brush) {
  brush_ = brush;
  ownLook_ |= kOwnBrush;
}

void UTextDisplay::setValueWidth(int32 width) {
  // Only the upper end is limited; zero or less makes the value fill the frame inside its border.
  valueWidth_ = width > getFrame().getWidth() ? getFrame().getWidth() : width;
  fitBoundsToFrame();
}

void UTextDisplay::getText(FTypes::String& text) const {
  if (!getValue()->isEnabled() && (style_ & kHideInactive)) {
    text = "";
    return;
  }
  FString s;
  getValue()->toString(s);
  text = s;
}

void UTextDisplay::setText(const char* text) {
  // Text for a disabled value is dropped without notice to the caller.
  if (getValue()->isEnabled()) getValue()->getInterface()->setText(text);
}

void UTextDisplay::getTextWithUnit(FTypes::String& text) const {
  getText(text);
  // The same condition as in getText(), so a hidden value does not leave its unit standing alone.
  // A text of 5 with the unit mm gives "5 mm".
  if ((getValue()->isEnabled() || !(style_ & kHideInactive)) && !unit_.isEmpty()) {
    text += " ";
    text += unit_.text();
  }
}

// The result refers to a member that the next call overwrites, so a caller that needs it longer
// must copy it.
const UFont& UTextDisplay::getTextFont() {
  const bool own = (ownLook_ & kOwnFont) || (style_ & kLed);
  if (getValue()->isEnabled()) {
    if (own) {
      textFont_ = font_;
    } else {
      textFont_ = textDisplayScheme()->getFont(kSmallDataFont);
      textFont_.setColor(textDisplayScheme()->getColor(
          (style_ & kTransparent) ? kTextDisplayLabelColour : kFieldFore));
      textFont_.setMode(kOpaqueText);
    }
  } else {
    textFont_ = own ? font_ : textDisplayScheme()->getFont(kSmallDataFont);
    // The inactive colour wins even over the colour of a font set by setTextFont().
    textFont_.setColor(textDisplayScheme()->getColor(kFieldForeInactive));
    textFont_.setMode(kOpaqueText);
  }
  // Opaque text would paint a background behind the letters, which a transparent display must not
  // have.
  if (style_ & kTransparent) textFont_.setMode(0);
  adjustTextFont(textFont_);
  return textFont_;
}

void UTextDisplay::drawText(UDrawPort& port, const URect& r) {
  FTypes::String text;
  getTextWithUnit(text);
  port.setBrush(brush_);
  port.setFont(getTextFont());
  // The distance kept from the edge the text is aligned to; transparent text starts right at it.
  const int32 inset = (style_ & kTransparent) ? 0 : ((alignment_ & UTextLayout::kLeft) ? 3 : 1);
  if (style_ & kFitString) {
    URect area = r;
    area.right -= inset;
    fitTextToWidth(&port, text, area, 1);
  }
  // The filler spaces paint over text drawn there before; the text is cut at a fixed length.
  const bool left = (alignment_ & UTextLayout::kLeft) != 0;
  const bool right = (alignment_ & UTextLayout::kRight) != 0;
  std::string s;
  // The spaces go on the side the text does not touch: after left-aligned text, before
  // right-aligned text, and on both sides of centred text, where equal amounts keep it centred.
  if (right || !left) s.append(kFillerSpaces, ' ');
  s.append(text.text(), std::min(std::strlen(text.text()), static_cast<size_t>(kMaxDrawnChars)));
  if (left || !right) s.append(kFillerSpaces, ' ');
  port.drawStringInRect(s.c_str(), r, alignment_, inset);
}

// Passes the text on whole, without filler spaces, fitting or cutting, so a text longer than
// kMaxDrawnChars is not shortened here.
void UFullTextDisplay::drawText(UDrawPort& port, const URect& r) {
  FTypes::String text;
  getTextWithUnit(text);
  port.setBrush(brush_);
  port.setFont(getTextFont());
  const int32 inset = (alignment_ & UTextLayout::kLeft) ? 3 : 1;
  port.drawStringInRect(text.text(), r, alignment_, inset);
}

int32 UTextDisplay::handleMessage(FMessage& message) {
  // Reports the wheel as not handled before the control base can act on it.
  if (message.isMessage("Wheel")) return 0;
  return UControl::handleMessage(message);
}

bool UTextDisplay::drawSubviews(const URect&) {
  UDrawPort port(this);
  if (!(style_ & kTransparent)) {
    port.setBrush(brush_);
    port.fillRect(getSizeRect());
  }
  drawText(port, getSizeRect());
  return true;
}

bool UTextDisplay::draw(const URect&) {
  UDrawPort port(this);
  port.open(); // frame coordinates: the frame and the title lie outside the bounds
  const int32 m = textDisplayScheme()->getMetric(kTextDisplayFieldBorder);
  const bool led = (style_ & kLed) != 0;
  const bool enabled = getValue()->isEnabled();
  if (style_ & kBorder) {
    if (led) {
      port.setPenColor(kLedFrameColour);
      port.moveTo(UPoint(bounds_.left, bounds_.bottom));
      port.lineTo(UPoint(bounds_.right, bounds_.bottom));
      port.lineTo(UPoint(bounds_.right, bounds_.top));
    } else {
      // Undoes the inset of fitBoundsToFrame(), so the element is drawn around the value and not
      // over it.
      URect frame = bounds_;
      frame.inset(-m);
      textDisplayScheme()->drawElement(
          port, frame, enabled ? UScheme::kDataFieldElement : UScheme::kSunkenPanelElement,
          nullptr);
    }
  }
  if (titleString().isEmpty()) return true;
  UFont titleFont =
      textDisplayScheme()->getFont(led ? kTextDisplaySmallLabelFont : kTextDisplayLabelFont);
  if (led) {
    UColor ledTitle;
    textDisplayScheme()->getNamedColor("ledLabelColor", kTextDisplayLedTitleColour, ledTitle);
    titleFont.setColor(ledTitle);
  } else {
    titleFont.setColor(textDisplayScheme()->getColor(enabled ? kTextDisplayLabelColour
                                                             : kTextDisplayLabelColourInactive));
  }
  titleFont.setMode(0);
  port.setFont(titleFont);
  URect r = bounds_;
  // Moves r to the outer edge of the border, from which the title is placed.
  if ((style_ & kBorder) && !led) r.inset(-m);
  const int32 tw = UFont::getStringWidth(titleFont, titleString().text());
  URect t;
  if (style_ & kTitleRight) {
    // The title ends 3 units before r.left + m. With r.left 80, m 2 and a title 40 wide it spans
    // 39 to 79.
    t = URect(r.left + m - tw - 3, 0, r.left + m - 3, r.getHeight());
    port.drawStringInRect(titleString().text(), t, UTextLayout::kRight, 0);
  } else {
    // The extra 3 units of width make room for the inset passed to the drawing call, which sets
    // the title off from the value.
    t = URect(r.right, 0, r.right + tw + 3, r.getHeight());
    port.drawStringInRect(titleString().text(), t, UTextLayout::kLeft, 3);
  }
  return true;
}

bool UTextDisplay::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  if (isDrawingSuspended()) return invalidateRect(r);
  // Transparent text cannot cover what it showed before, so the window has to repaint what lies
  // behind it as well.
  if (style_ & kTransparent) {
    invalidateRect(r);
    if (UWindow* w = getWindow()) w->paint();
    return true;
  }
  // A native window gives no device outside its paint: it paints the rectangle at once.
  if (!UControlDrawing::canDrawNow(this)) return UControlDrawing::paintNow(this, r);
  UDrawPort port(this);
  // Draws over the full bounds whatever r is, because the alignment is worked out from the whole
  // rectangle.
  drawText(port, getSizeRect());
  return true;
}

bool UTextDisplay::onMouseDown(const UPoint& p) {
  if (UControl::onMouseDown(p)) return true;
  CmObject* command = getValue()->getCommand();
  // A disabled value sends no command, and the press is reported as not handled.
  if (!command || !getValue()->isEnabled()) return false;
  FMessage m("TD Mouse Down");
  m.setInt("Tag", getValue()->getTag());
  m.setObject("Control", this, false);
  return command->handleMessage(m) != 0;
}

bool UTextDisplay::setEnabled(bool enabled) {
  const bool was = isEnabled();
  const bool result = UControl::setEnabled(enabled);
  // The title changes colour with the state but lies outside the bounds, so the whole frame is
  // redrawn, and only if the state really changed.
  if (was != isEnabled() && isAttached() && !titleString().isEmpty()) invalidateFrame();
  return result;
}

void UTextDisplay::setTitle(const char* title) {
  // Invalidated before and after the change, so that both the old title's area and the new one's
  // are repainted.
  if (!titleString().isEmpty()) invalidateFrame();
  UControl::setTitle(title);
  if (!titleString().isEmpty()) invalidateFrame();
}

bool UTextDisplay::setFrame(const URect& frame, bool invalidate) {
  // Must run before the base call, while getFrame() still gives the old width. A frame growing
  // from 200 to 230 turns a value width of 132 into 162, and the title's share stays the same.
  if (style_ & kSizeDisplay) valueWidth_ += frame.getWidth() - getFrame().getWidth();
  return UControl::setFrame(frame, invalidate);
}

void UTextDisplay::onResized(const URect& oldBounds) {
  UControl::onResized(oldBounds);
  if (oldBounds == getBounds()) return;
  if (style_ & kSizeDisplay) {
    invalidate();
    return;
  }
  // The low four bits of the alignment hold the horizontal part, the bits 0x30 the vertical one.
  // Text held at the left or the top does not move when the size changes, so those cases skip the
  // repaint.
  const int32 h = alignment_ & 0xF;
  const int32 v = alignment_ & 0x30;
  const bool widthMoves = oldBounds.getWidth() != getWidth() && (h == 2 || h == 0);
  const bool heightMoves =
      oldBounds.getHeight() != getHeight() && (v == UTextLayout::kBottom || v == 0);
  if (alignment_ == 0 || widthMoves || heightMoves) invalidate();
}

// Fits the frame to title and value and ignores both arguments. A title of 60, a value of 100 and
// a border metric of 2 need 60 + 100 + 4 + 4 = 168.
bool UTextDisplay::sizeToFit(int32, int32) {
  if (titleString().isEmpty()) return true;
  fitBoundsToFrame();
  const bool led = (style_ & kLed) != 0;
  int32 needed = titleWidth(!led) + getWidth() + 4;
  if (style_ & kBorder)
    needed += led ? 1 : 2 * textDisplayScheme()->getMetric(kTextDisplayFieldBorder);
  const URect& f = getFrame();
  if (f.getWidth() == needed) return true;
  URect r = f;
  // The edge on the value's side stays fixed, so the frame grows or shrinks on the title's side.
  if (style_ & kTitleRight)
    r.left = r.right - needed;
  else
    r.right = r.left + needed;
  setFrameThroughParent(r, true);
  return true;
}

URect UTextDisplay::focusRect() const {
  URect b = bounds_;
  b.inset(-textDisplayScheme()->getMetric(kTextDisplayFieldBorder));
  const int32 w = titleWidth(true);
  // One unit wider than the title on each side; only the width matters here, as the offset below
  // moves it beside the value.
  URect t(-1, 0, w + 1, getFrame().getHeight() - 1);
  const int32 left = (style_ & kTitleRight) ? b.left - t.getWidth() - 2 : b.right + 3;
  t.offset(left - t.left, 0);
  return t;
}

void UTextDisplay::setFocusLook(bool on) {
  // LED and untitled displays show no focus, as the mark goes around an ordinary title.
  if ((style_ & kLed) || titleString().isEmpty()) return;
  const URect t = focusRect();
  UDrawPort port(this);
  port.open(); // frame coordinates, as the title is drawn
  UView* parent = getParent();
  // The old mark is first painted over in the background colour. Turning the look off ends there;
  // turning it on draws the dots on a clean line.
  UPen erase(parent ? parent->getBackgroundBrush().getColor() : textDisplayScheme()->getColor(0));
  port.setPen(erase);
  port.frameRect(t);
  if (!on) return;
  UPen dots(0);
  dots.dotted = 10;
  dots.width = 1;
  port.setPen(dots);
  port.frameRect(t);
}
