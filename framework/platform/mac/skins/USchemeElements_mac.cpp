// Mac bodies of the scheme's frames, buttons, panels, tabs and separators: the system's
// theme elements drawn on the Quartz context of the device, and the menu check mark.
#include "FClass.h"
#include "HIToolbox/HITheme.h"
#include "UDrawPort.h"
#include "UPhysicalDrawDevice.h"
#include "UScheme.h"
#include "UShadow.h"
#include "UTransform2D.h"
#include "UView.h"
#include "UWindow.h"

namespace {
// Draws the scheme's controls with the HITheme calls of the system. The UScheme methods only
// choose an element number and, for some, an inset; drawThemeElement finds the physical device,
// maps the rect and makes the theme call. Titled boxes go through drawTitledBox, which adds a
// title with its own background and shadow on top of the frame. The device is either a port, which
// carries a transform and a device behind it, or the physical device itself. Fonts and brushes set
// on the way stay set on the device.
constexpr int32 kMessageFont = 0;
constexpr int32 kLabelFont = 1;
constexpr float kTitleLightness = 1.5f;
constexpr float kTitleAlpha = 0.9f;
// The window style of windows with the theme's background.
constexpr uint32 kThemeBackgroundStyle = 0x40000;

// The order of the tab numbers matters: drawThemeElement tells top tabs from bottom tabs by
// comparing with kTopTab.
enum ThemeElement {
  kListFrame = 0,
  kDialogGroupBox = 2,
  kGroupBox = 3,
  kBevelOff = 4,
  kBevelOn = 5,
  kTextFieldFrame = 7,
  kInactiveListFrame = 8,
  kTopPane = 11,
  kBottomPane = 12,
  kFrontTopTab = 13,
  kTopTab = 14,
  kFrontBottomTab = 15,
  kBottomTab = 16,
  kSeparator = 17
};

// The theme element of the number into the device's context, the rect mapped through the
// port's transform to device coordinates. Other numbers draw nothing.
void drawThemeElement(UDrawDevice& device, const URect& r, int32 element) {
  // A copy, as the transform changes the rect in place and the caller's must stay in port
  // coordinates.
  URect mapped = r;
  UPhysicalDrawDevice* physical = nullptr;
  // A port is tried first, because only a port has a transform to apply; a physical device takes
  // the rect as it is.
  if (auto* port = static_cast<UDrawPort*>(CmObjectCast("UDrawPort", &device))) {
    port->getTransform().transformRect(mapped);
    physical = port->getDevice();
  } else {
    physical = static_cast<UPhysicalDrawDevice*>(CmObjectCast("UPhysicalDrawDevice", &device));
  }
  // A device that is neither kind, or a port without a device, draws nothing.
  if (!physical) return;
  // Brings the device's clip into force before the theme call, which draws on the context
  // directly.
  physical->applyClip();
  auto context = static_cast<CGContextRef>(physical->getContext());
  if (!context) return;
  const HIRect rect = CGRectMake(mapped.left, mapped.top, mapped.getWidth(), mapped.getHeight());
  switch (element) {
    case kListFrame:
    case kTextFieldFrame:
    case kInactiveListFrame: {
      HIThemeFrameDrawInfo info{};
      // The three frames differ in two choices: the text field takes the square field frame and
      // both lists the list box frame, and only the inactive list is drawn in the inactive state.
      info.kind = element == kTextFieldFrame ? kHIThemeFrameTextFieldSquare : kHIThemeFrameListBox;
      info.state = element == kInactiveListFrame ? kThemeStateInactive : kThemeStateActive;
      HIThemeDrawFrame(&rect, &info, context, 0);
      break;
    }
    case kDialogGroupBox:
    // Both numbers draw the same primary group box; the dialog and group variants differ only in
    // the rect handed in.
    case kGroupBox: {
      HIThemeGroupBoxDrawInfo info{};
      info.state = kThemeStateActive;
      info.kind = kHIThemeGroupBoxKindPrimary;
      HIThemeDrawGroupBox(&rect, &info, context, 0);
      break;
    }
    case kBevelOff:
    case kBevelOn: {
      HIThemeButtonDrawInfo info{};
      info.state = kThemeStateActive;
      info.kind = kThemeSmallBevelButton;
      // Pressed and unpressed buttons are the same small bevel button, told apart by this value
      // alone.
      info.value = element == kBevelOn ? kThemeButtonOn : 0;
      HIThemeDrawButton(&rect, &info, context, 0, nullptr);
      break;
    }
    case kTopPane:
    case kBottomPane: {
      HIThemeTabPaneDrawInfo info{};
      info.state = kThemeStateActive;
      info.direction = element == kTopPane ? kThemeTabNorth : kThemeTabSouth;
      HIThemeDrawTabPane(&rect, &info, context, 0);
      break;
    }
    case kFrontTopTab:
    case kTopTab:
    case kFrontBottomTab:
    case kBottomTab: {
      HIThemeTabDrawInfo info{};
      info.style = element == kFrontTopTab || element == kFrontBottomTab ? kThemeTabFront
                                                                         : kThemeTabNonFront;
      // 13 and 14 are at most kTopTab and point north; 15 and 16 point south.
      info.direction = element <= kTopTab ? kThemeTabNorth : kThemeTabSouth;
      HIThemeDrawTab(&rect, &info, context, 0, nullptr);
      break;
    }
    case kSeparator: {
      HIThemeSeparatorDrawInfo info{};
      info.state = kThemeStateActive;
      HIThemeDrawSeparator(&rect, &info, context, 0);
      break;
    }
    default: break;
  }
}

// Draws the element in a rect inset by 2, leaving the caller's rect unchanged.
void insetElement(UDrawDevice& device, const URect& r, int32 element) {
  URect inner = r;
  inner.inset(2);
  drawThemeElement(device, inner, element);
}

// The background under a group box's title: the theme's window background in a window
// with the theme background, else the view's background made lighter.
UColor titleBackground(UDrawDevice& device) {
  auto* port = static_cast<UDrawPort*>(CmObjectCast("UDrawPort", &device));
  UView* view = port ? port->getView() : nullptr;
  // Without a port or a view there is no background to ask for, so a standard colour is used.
  if (!view) return UColor::standard(1);
  UWindow* window = view->getWindow();
  if (window && (window->getStyleFlags() & kThemeBackgroundStyle)) {
    RGBColor rgb{0, 0, 0};
    // If the theme gives no colour, the code goes on to the lightened view background below.
    if (GetThemeBrushAsColor(kThemeBrushWindowBackground, 32, true, &rgb) == noErr) {
      UColor theme;
      theme.setColorRef(rgb);
      return theme;
    }
  }
  UColor c = view->getBackgroundBrush().getColor();
  c.scaleLightness(kTitleLightness);
  return c;
}

// The same lookup as in drawThemeElement, without the transform. The result can be null, so
// callers must test it.
UPhysicalDrawDevice* physicalOf(UDrawDevice& device) {
  if (auto* port = static_cast<UDrawPort*>(CmObjectCast("UDrawPort", &device)))
    return port->getDevice();
  return static_cast<UPhysicalDrawDevice*>(CmObjectCast("UPhysicalDrawDevice", &device));
}

void drawButtonTitle(UScheme& scheme, UDrawDevice& device, const URect& r, const char* title) {
  // A button may have no title; the device's font is then left alone.
  if (!title) return;
  device.setFont(scheme.getFont(kMessageFont));
  device.drawStringInRect(title, r, 0, 0);
}
} // namespace

// The flag is ignored: both variants get the same list frame.
void UScheme::drawSunkenFrame(UDrawDevice& device, const URect& r, bool) {
  insetElement(device, r, kListFrame);
}

// The titled group box of both variants: the dialog frame (first) grows the title's height
// by 4, the group frame (second) draws a pixel in from the left and top.
static void drawTitledBox(UScheme& scheme, UDrawDevice& device, const URect& rect,
                          const char* title, bool dialog) {
  URect r = rect;
  URect extent;
  const int32 margin = scheme.getMetric(UScheme::kMargin);
  if (title) {
    device.setFont(scheme.getFont(kLabelFont));
    device.getStringBounds(title, extent);
    // The background is widened by one margin, shared out later on both sides of the text. With a
    // margin of 8, a title 60 wide gets a background 68 wide.
    extent.right += margin;
    if (dialog) extent.bottom += 4;
    extent.offset(r.left + margin, 0);
    // Lowers the frame by half the title's height, so that its top edge runs behind the title. A
    // title 14 high gives 7; for a dialog 14 + 4 = 18 gives 9.
    r.top += extent.getHeight() / 2;
  }
  if (!dialog) {
    // Comes after the title has been placed, so this pixel moves the frame but not the title.
    r.left += 1;
    r.top += 1;
  }
  // The frame must be drawn first, as the title's background then covers the part of its top edge
  // behind the text.
  drawThemeElement(device, r, dialog ? kDialogGroupBox : kGroupBox);
  if (!title) return;
  UBrush back(titleBackground(device));
  back.alpha = kTitleAlpha;
  device.setBrush(back);
  // The title's background casts a soft shadow down and to the right.
  UPhysicalDrawDevice* physical = physicalOf(device);
  const UShadow shadow(UPoint(2, 2), UColor::standard(0), 1.5f, 0.333f);
  // The physical device is asked directly for the shadow; without one the background is filled
  // plain.
  if (physical) physical->setShadow(&shadow);
  device.fillRect(extent);
  // Taken off before the text is drawn, or the letters would cast a shadow too.
  if (physical) physical->setShadow(nullptr);
  URect text = extent;
  // Half the added margin goes to the left: with 8, the text starts 4 in and about 4 remain on the
  // right.
  text.left += margin / 2;
  device.drawStringInRect(title, text, UDrawDevice::kAlignLeft, 0);
}

void UScheme::drawDialogFrame(UDrawDevice& device, const URect& r, const char* title) {
  drawTitledBox(*this, device, r, title, true);
}

void UScheme::drawGroupFrame(UDrawDevice& device, const URect& r, const char* title) {
  drawTitledBox(*this, device, r, title, false);
}

void UScheme::drawButton(UDrawDevice& device, const URect& r, const char* title) {
  drawThemeElement(device, r, kBevelOff);
  drawButtonTitle(*this, device, r, title);
}

// Differs from drawButton only in the bevel's value; the flag has no effect.
void UScheme::drawPressedButton(UDrawDevice& device, const URect& r, const char* title, bool) {
  drawThemeElement(device, r, kBevelOn);
  drawButtonTitle(*this, device, r, title);
}

void UScheme::drawDataField(UDrawDevice& device, const URect& r) {
  insetElement(device, r, kTextFieldFrame);
}

void UScheme::drawSunkenPanel(UDrawDevice& device, const URect& r) {
  insetElement(device, r, kInactiveListFrame);
}

// A raised panel is the unpressed button bevel without a title.
void UScheme::drawRaisedPanel(UDrawDevice& device, const URect& r) {
  drawThemeElement(device, r, kBevelOff);
}

// Uses the pressed bevel, so it looks like drawPressedButton without its title.
void UScheme::drawFlatButton(UDrawDevice& device, const URect& r) {
  drawThemeElement(device, r, kBevelOn);
}

// top chooses the tab pane for tabs above it; otherwise the pane is for tabs below.
void UScheme::drawPlainDialogFrame(UDrawDevice& device, const URect& r, bool top) {
  drawThemeElement(device, r, top ? kTopPane : kBottomPane);
}

// The last argument has no effect here or in drawBottomTab; only front changes the look.
void UScheme::drawTopTab(UDrawDevice& device, const URect& r, bool front, int32) {
  drawThemeElement(device, r, front ? kFrontTopTab : kTopTab);
}

void UScheme::drawBottomTab(UDrawDevice& device, const URect& r, bool front, int32) {
  drawThemeElement(device, r, front ? kFrontBottomTab : kBottomTab);
}

// The flag is ignored; the direction of the line is left to the shape of the rect.
void UScheme::drawSeparator(UDrawDevice& device, const URect& r, bool) {
  drawThemeElement(device, r, kSeparator);
}

// Both numbers are ignored, so every kind and state of control gives the same check mark.
void UScheme::drawFrameControl(UDrawDevice& device, const URect& r, int32, int32) {
  // No native frame controls: the menu check mark of the rect's size.
  drawCheckMark(device, r, UColor::standard(0));
}
