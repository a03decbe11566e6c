// Help tags and window outlines of the HIToolbox stand-in. A tag is an override-redirect X
// window whose background pixmap holds the text, so the server repaints it by itself; the
// outline of a window is its X shape (the shape extension), which also decides where the
// window takes the mouse.
#include "HIInternal.h"
#include <X11/extensions/shape.h>
#include <cstring>
#include <string>
#include <vector>

namespace {
::Window gTag = 0;
Pixmap gTagPixmap = 0;
std::string gTagText;

void destroyTag(Display* d) {
  if (gTag) XDestroyWindow(d, gTag);
  if (gTagPixmap) XFreePixmap(d, gTagPixmap);
  gTag = 0;
  gTagPixmap = 0;
  gTagText.clear();
  XFlush(d);
}
} // namespace

OSStatus HMDisplayTag(const HMHelpContentRec* content) {
  if (!content || content->version != kMacHelpVersion ||
      content->content[0].contentType != kHMCFStringContent || !content->content[0].u.tagCFString)
    return paramErr;
  Display* d = hitoolbox::display();
  if (!d) return paramErr;
  char text[1024] = {};
  if (!CFStringGetCString(content->content[0].u.tagCFString, text, sizeof text,
                          kCFStringEncodingUTF8))
    return paramErr;
  // The core font draws 8-bit Latin-1: the text is drawn in that form where it has one.
  char drawn[1024] = {};
  if (!CFStringGetCString(content->content[0].u.tagCFString, drawn, sizeof drawn,
                          kCFStringEncodingWindowsLatin1))
    std::memcpy(drawn, text, sizeof drawn);
  destroyTag(d);
  gTagText = text;
  const std::string shown = drawn;
  const int screen = DefaultScreen(d);
  XFontStruct* font = XLoadQueryFont(d, "fixed");
  const int ascent = font ? font->ascent : 10, descent = font ? font->descent : 3;
  const int textWidth = font ? XTextWidth(font, shown.data(), static_cast<int>(shown.size()))
                             : static_cast<int>(shown.size()) * 6;
  const int w = textWidth + 8, h = ascent + descent + 4;
  // Below the hot rectangle, kept on the screen.
  int x = content->absHotRect.left, y = content->absHotRect.bottom + 2;
  const int sw = DisplayWidth(d, screen), sh = DisplayHeight(d, screen);
  if (x + w > sw) x = sw - w;
  if (y + h > sh) y = content->absHotRect.top - h - 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const unsigned depth = static_cast<unsigned>(DefaultDepth(d, screen));
  gTagPixmap = XCreatePixmap(d, RootWindow(d, screen), static_cast<unsigned>(w),
                             static_cast<unsigned>(h), depth);
  GC gc = XCreateGC(d, gTagPixmap, 0, nullptr);
  // The tag colour: a pale yellow with a black frame and black text.
  XSetForeground(d, gc, 0xFFFFC0);
  XFillRectangle(d, gTagPixmap, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XSetForeground(d, gc, 0x000000);
  XDrawRectangle(d, gTagPixmap, gc, 0, 0, static_cast<unsigned>(w - 1),
                 static_cast<unsigned>(h - 1));
  if (font) XSetFont(d, gc, font->fid);
  XDrawString(d, gTagPixmap, gc, 4, 2 + ascent, shown.data(), static_cast<int>(shown.size()));
  XFreeGC(d, gc);
  if (font) XFreeFont(d, font);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixmap = gTagPixmap;
  gTag = XCreateWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(w),
                       static_cast<unsigned>(h), 0, static_cast<int>(depth), InputOutput,
                       CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes);
  XMapRaised(d, gTag);
  XFlush(d);
  return noErr;
}

OSStatus HMHideTag() {
  Display* d = hitoolbox::display();
  if (d && gTag) destroyTag(d);
  return noErr;
}

unsigned long QxmHelpTagWindow() { return gTag; }
const char* QxmHelpTagText() { return gTagText.c_str(); }

OSStatus QxmSetWindowShape(WindowRef window, const Rect* rects, int32_t count) {
  Display* d = hitoolbox::display();
  if (!window || !d || !window->xid || (count > 0 && !rects)) return paramErr;
  int eventBase = 0, errorBase = 0;
  if (!XShapeQueryExtension(d, &eventBase, &errorBase)) return paramErr;
  window->shaped = count >= 0;
  window->shape.assign(rects && count > 0 ? rects : nullptr,
                       rects && count > 0 ? rects + count : nullptr);
  if (count < 0) {
    XShapeCombineMask(d, window->xid, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> list;
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const Rect& r = rects[i];
      if (r.right <= r.left || r.bottom <= r.top) continue;
      list.push_back(XRectangle{r.left, r.top, static_cast<unsigned short>(r.right - r.left),
                                static_cast<unsigned short>(r.bottom - r.top)});
    }
    XShapeCombineRectangles(d, window->xid, ShapeBounding, 0, 0, list.data(),
                            static_cast<int>(list.size()), ShapeSet, YXBanded);
  }
  XFlush(d);
  return noErr;
}

void QxmEnableWindow(WindowRef window, bool enabled) {
  if (window) window->enabled = enabled;
}

bool QxmIsWindowEnabled(WindowRef window) { return window && window->enabled; }
