#include "HIToolbox/Controls.h"
#include "HIToolbox/HIInternal.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

struct OpaqueControlRef {
  WindowRef window = nullptr;
  HIRect frame{{0, 0}, {0, 0}};
  bool active = true;
  std::string title;
  SRefCon reference = 0;
  int32_t displayRequests = 0;
};

namespace {
std::vector<ControlRef>& controls() {
  static std::vector<ControlRef> list;
  return list;
}
std::map<WindowRef, ControlRef>& focus() {
  static std::map<WindowRef, ControlRef> map;
  return map;
}
bool known(ControlRef c) {
  return c && std::find(controls().begin(), controls().end(), c) != controls().end();
}

bool gHaveButton = false;
HIRect gLastButton{{0, 0}, {0, 0}};
HIThemeButtonDrawInfo gLastInfo{};

void frameRect(CGContextRef context, CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  // A one-pixel frame on the pixel grid inside the rectangle.
  CGContextSetLineWidth(context, 1.0);
  CGContextStrokeRect(context, CGRectMake(x + 0.5, y + 0.5, w - 1.0, h - 1.0));
}
} // namespace

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

OSStatus CreateUserPaneControl(WindowRef window, const Rect* bounds, UInt32,
                               ControlRef* outControl) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  if (!window || !bounds) return paramErr;
  ControlRef c = new OpaqueControlRef;
  c->window = window;
  c->frame = CGRectMake(bounds->left, bounds->top, bounds->right - bounds->left,
                        bounds->bottom - bounds->top);
  controls().push_back(c);
  *outControl = c;
  return noErr;
}

void DisposeControl(ControlRef control) {
  if (!known(control)) return;
  auto f = focus().find(control->window);
  if (f != focus().end() && f->second == control) focus().erase(f);
  controls().erase(std::find(controls().begin(), controls().end(), control));
  delete control;
}

WindowRef GetControlOwner(ControlRef control) { return known(control) ? control->window : nullptr; }

void SetControlReference(ControlRef control, SRefCon data) {
  if (known(control)) control->reference = data;
}

SRefCon GetControlReference(ControlRef control) { return known(control) ? control->reference : 0; }

OSStatus HIViewGetFrame(HIViewRef view, HIRect* outRect) {
  if (!known(view)) return errInvalidControl;
  if (!outRect) return paramErr;
  *outRect = view->frame;
  return noErr;
}

OSStatus HIViewSetFrame(HIViewRef view, const HIRect* rect) {
  if (!known(view)) return errInvalidControl;
  if (!rect) return paramErr;
  view->frame = *rect;
  return noErr;
}

OSStatus HIViewSetNeedsDisplay(HIViewRef view, bool needsDisplay) {
  if (!known(view)) return errInvalidControl;
  if (!needsDisplay) return noErr;
  ++view->displayRequests;
  const HIRect& f = view->frame;
  Rect r{static_cast<short>(std::floor(f.origin.y)), static_cast<short>(std::floor(f.origin.x)),
         static_cast<short>(std::ceil(f.origin.y + f.size.height)),
         static_cast<short>(std::ceil(f.origin.x + f.size.width))};
  return InvalWindowRect(view->window, &r);
}

int32_t QxmControlDisplayRequests(ControlRef control) {
  return known(control) ? control->displayRequests : 0;
}

OSStatus ActivateControl(ControlRef control) {
  if (!known(control)) return errInvalidControl;
  control->active = true;
  return noErr;
}

OSStatus DeactivateControl(ControlRef control) {
  if (!known(control)) return errInvalidControl;
  control->active = false;
  return noErr;
}

bool IsControlActive(ControlRef control) { return known(control) && control->active; }

OSStatus SetControlTitleWithCFString(ControlRef control, CFStringRef title) {
  if (!known(control)) return errInvalidControl;
  control->title.clear();
  if (!title) return noErr;
  const CFIndex size =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(title), kCFStringEncodingUTF8) + 1;
  std::vector<char> buffer(static_cast<size_t>(size));
  if (CFStringGetCString(title, buffer.data(), size, kCFStringEncodingUTF8))
    control->title = buffer.data();
  return noErr;
}

OSStatus CopyControlTitleAsCFString(ControlRef control, CFStringRef* outTitle) {
  if (!outTitle) return paramErr;
  *outTitle = nullptr;
  if (!known(control)) return errInvalidControl;
  *outTitle = CFStringCreateWithCString(nullptr, control->title.c_str(), kCFStringEncodingUTF8);
  return noErr;
}

OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, ControlPartCode part) {
  if (!window) return paramErr;
  if (!control || part == kControlFocusNoPart) {
    focus().erase(window);
    return noErr;
  }
  if (!known(control) || control->window != window) return errInvalidControl;
  focus()[window] = control;
  return noErr;
}

OSStatus ClearKeyboardFocus(WindowRef window) {
  if (!window) return paramErr;
  focus().erase(window);
  return noErr;
}

OSStatus GetKeyboardFocus(WindowRef window, ControlRef* outControl) {
  if (!window || !outControl) return paramErr;
  auto f = focus().find(window);
  *outControl = f == focus().end() ? nullptr : f->second;
  return noErr;
}

OSStatus GetThemeMetric(ThemeMetric metric, SInt32* outMetric) {
  if (!outMetric) return paramErr;
  switch (metric) {
    case kThemeMetricPushButtonHeight: *outMetric = 20; return noErr;
    case kThemeMetricSmallPushButtonHeight: *outMetric = 17; return noErr;
    case kThemeMetricMiniPushButtonHeight: *outMetric = 15; return noErr;
    default: *outMetric = 0; return paramErr;
  }
}

OSStatus GetThemeTextColor(ThemeTextColor color, SInt16, bool, RGBColor* outColor) {
  if (!outColor) return paramErr;
  if (color == kThemeTextColorPushButtonActive) {
    *outColor = RGBColor{0, 0, 0};
    return noErr;
  }
  if (color == kThemeTextColorPushButtonInactive) {
    *outColor = RGBColor{0x8080, 0x8080, 0x8080};
    return noErr;
  }
  *outColor = RGBColor{0, 0, 0};
  return paramErr;
}

OSStatus HIThemeDrawButton(const HIRect* bounds, const HIThemeButtonDrawInfo* info,
                           CGContextRef context, HIThemeOrientation, HIRect* outLabelRect) {
  if (!bounds || !info || !context) return paramErr;
  gHaveButton = true;
  gLastButton = *bounds;
  gLastInfo = *info;
  const CGFloat x = bounds->origin.x, y = bounds->origin.y;
  const CGFloat w = bounds->size.width, h = bounds->size.height;
  if (outLabelRect) *outLabelRect = CGRectMake(x + 2, y + 2, w - 4, h - 4);
  if (w <= 0 || h <= 0) return noErr;
  CGContextSaveGState(context);
  CGContextSetShouldAntialias(context, false);
  const CGFloat fill = info->state == kThemeStatePressed  ? 0xA0 / 255.0
                       : info->state == kThemeStateActive ? 0xE0 / 255.0
                                                          : 0xF0 / 255.0;
  CGContextSetRGBFillColor(context, fill, fill, fill, 1.0);
  CGContextFillRect(context, *bounds);
  CGContextSetRGBStrokeColor(context, 0x40 / 255.0, 0x40 / 255.0, 0x40 / 255.0, 1.0);
  frameRect(context, x, y, w, h);
  CGContextSetRGBStrokeColor(context, 0x30 / 255.0, 0x60 / 255.0, 0xC0 / 255.0, 1.0);
  if ((info->adornment & kThemeAdornmentDefault) && w > 2 && h > 2)
    frameRect(context, x + 1, y + 1, w - 2, h - 2);
  if (info->adornment & kThemeAdornmentFocus) frameRect(context, x - 1, y - 1, w + 2, h + 2);
  CGContextRestoreGState(context);
  return noErr;
}

OSStatus GetThemeButtonBackgroundBounds(const Rect* bounds, ThemeButtonKind,
                                        const ThemeButtonDrawInfo*, Rect* outBounds) {
  if (!bounds || !outBounds) return paramErr;
  *outBounds = Rect{static_cast<short>(bounds->top - 1), static_cast<short>(bounds->left - 1),
                    static_cast<short>(bounds->bottom + 1), static_cast<short>(bounds->right + 1)};
  return noErr;
}

bool QxmLastThemeButton(HIRect* bounds, HIThemeButtonDrawInfo* info) {
  if (!gHaveButton) return false;
  if (bounds) *bounds = gLastButton;
  if (info) *info = gLastInfo;
  return true;
}
