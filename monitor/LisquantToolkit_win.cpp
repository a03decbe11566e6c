/*
 * A Win32 toolkit for plug-in editors: GDI drawing contexts, bitmaps, views and controls, popup
 * menus, and a frame that owns a child window. Window messages enter through CFrame::windowProc
 * and go to the view under the pointer; a control changes its value, calls tell and redraws or
 * marks itself dirty. CFrame::idle turns dirty views into invalidated areas, and WM_PAINT then
 * draws the views through a back buffer. Views inside a container use coordinates relative to it,
 * with the context's offset carrying the shift. Views and bitmaps are reference-counted, and
 * whoever holds one gives it up with forget.
 */
#include "LisquantToolkit_win.h"

#include <ole2.h>
#include <shellapi.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct FontEntry {
  const char* face;
  int32_t size;
};
// Indexed by the number given to setFont, which keeps it within 0..7. The size in the table counts
// only when the caller asks for none.
const FontEntry kFonts[8] = {{"Arial", 12}, {"Arial", 18}, {"Arial", 14}, {"Arial", 12},
                             {"Arial", 11}, {"Arial", 10}, {"Arial", 9},  {"Symbol", 13}};

// Counts the frames made with a parent window, over all editors in this module: the first
// registers the window class and the last unregisters it. It is a plain integer without a lock.
int32_t frameCount = 0;
char windowClassName[64] = "";
// Holds the cursor found at the first setCursor call, shared by all frames. A separate flag says
// whether it was kept, because GetCursor can return null as a valid answer.
HCURSOR defaultCursor = nullptr;
bool defaultCursorKept = false;

// A COLORREF has no alpha, so it is dropped here, while sameColor still compares it.
COLORREF colorRef(CColor c) { return RGB(c.red, c.green, c.blue); }

bool sameColor(CColor a, CColor b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The system's version record (zeros when it cannot be read).
OSVERSIONINFOA systemVersion() {
  OSVERSIONINFOA version;
  std::memset(&version, 0, sizeof(version));
  // GetVersionExA fails unless the size is filled in before the call.
  version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // Clearing again on failure removes the size set above. A platform of 0 then makes both tests
  // below answer false.
  if (!GetVersionExA(&version)) std::memset(&version, 0, sizeof(version));
#pragma GCC diagnostic pop
  return version;
}

// The consumer family's version 4.10 blends only from a bitmap's origin.
bool consumerFamily410() {
  OSVERSIONINFOA version = systemVersion();
  return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion == 4 &&
         version.dwMinorVersion == 10;
}

// The NT platform number is 2 and the consumer family's is 1; an unreadable record gives 0 and
// does not count as NT.
bool ntFamily() { return systemVersion().dwPlatformId > VER_PLATFORM_WIN32_WINDOWS; }

// Takes a view out of a list and gives up the list's reference; a drag over it ends.
bool takeOutView(std::vector<CView*>& views, CView* view, CView*& dragTarget, CFrame* frame) {
  for (size_t i = 0; i < views.size(); i++)
    if (views[i] == view) {
      // The view leaves the list and the drag target before its removed() runs, so nothing called
      // from there can find it again. forget comes last because it may destroy the view. Only the
      // first match goes: a view added twice keeps its second entry.
      views.erase(views.begin() + static_cast<long>(i));
      if (dragTarget == view) dragTarget = nullptr;
      view->removed(frame);
      view->setParentView(nullptr);
      view->forget();
      return true;
    }
  return false;
}

// A drag moved: the view it left hears of the leave, the view it entered of the enter, the
// same view of the move; `current` becomes the view under the pointer.
void moveDrag(CView*& current, CView* now, CDrawContext* context, CDragContainer* drag,
              CPoint where) {
  // Either pointer may be null. Moving from a view to empty ground gives just a leave, and moving
  // from empty ground onto a view just an enter.
  if (current && current != now) current->onDragLeave(context, drag, where);
  if (now && now != current)
    now->onDragEnter(context, drag, where);
  else if (now)
    now->onDragMove(context, drag, where);
  current = now;
}

// The mask trick: where the mask is white the destination stays, where it is black the
// image shows. The monochrome mask becomes white and black through the text and
// background colours of the destination.
void drawThroughMask(HDC target, int x, int y, int w, int h, HDC image, int sx, int sy, HDC mask) {
  COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
  COLORREF oldBack = SetBkColor(target, RGB(255, 255, 255));
  // Traced for one byte with destination 0x0F and image 0x33: the first XOR gives 0x3C. Under
  // white the AND keeps 0x3C and the second XOR returns 0x0F; under black the AND gives 0 and the
  // XOR leaves 0x33.
  BitBlt(target, x, y, w, h, image, sx, sy, SRCINVERT);
  BitBlt(target, x, y, w, h, mask, sx, sy, SRCAND);
  BitBlt(target, x, y, w, h, image, sx, sy, SRCINVERT);
  SetTextColor(target, oldText);
  SetBkColor(target, oldBack);
}

// A monochrome mask of an image: white where the image has `color`, else black.
HBITMAP makeMask(HDC image, int w, int h, COLORREF color) {
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  if (!mask) return nullptr;
  HDC maskDC = CreateCompatibleDC(image);
  HGDIOBJ old = SelectObject(maskDC, mask);
  // A copy from colour to monochrome turns pixels of the source's background colour white and the
  // others black, so the wanted colour is set as background just for this copy.
  COLORREF oldBack = SetBkColor(image, color);
  BitBlt(maskDC, 0, 0, w, h, image, 0, 0, SRCCOPY);
  SetBkColor(image, oldBack);
  // A bitmap can be selected into one DC at a time, so the mask is taken out here for the caller
  // to use. The caller owns it and must delete it.
  SelectObject(maskDC, old);
  DeleteDC(maskDC);
  return mask;
}

} // namespace

// Once through colorRef this is plain white, as the alpha is lost there; sameColor still tells it
// from kWhiteCColor.
const CColor kTransparentCColor = makeColor(255, 255, 255, 0);
const CColor kBlackCColor = makeColor(0, 0, 0);
const CColor kWhiteCColor = makeColor(255, 255, 255);
const CColor kGreyCColor = makeColor(127, 127, 127);
const CColor kRedCColor = makeColor(255, 0, 0);
const CColor kGreenCColor = makeColor(0, 255, 0);
const CColor kBlueCColor = makeColor(0, 0, 255);

// Finds the module that contains this very function. In a plug-in that is the library, whereas a
// null module name would give the host's executable and so the wrong resources. The reference
// count is left unchanged, so the handle needs no FreeLibrary.
HINSTANCE moduleInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&moduleInstance), &module);
  return module;
}

// ---- draw context ----

CDrawContext::CDrawContext(CFrame* owner, HDC deviceContext, HWND systemWindow)
    : frame_(owner), dc_(deviceContext), window_(systemWindow), ownsDC_(false) {
  // A DC passed in stays the caller's. With only a window, the context fetches the DC and must
  // release it in the destructor; with neither, dc_ stays null and drawing calls do nothing.
  if (!dc_ && window_) {
    dc_ = GetDC(window_);
    ownsDC_ = true;
  }
  frameColor_ = makeColor(255, 255, 255);
  fillColor_ = makeColor(0, 0, 0);
  fontColor_ = makeColor(255, 255, 255);
  // Just a record: no region is selected here, so setClip with this same rectangle counts as no
  // change.
  clip_ = frame_ ? frame_->getViewSize() : CRect(0, 0, 1000, 1000);
  pen_ = CreatePen(PS_SOLID, 1, colorRef(frameColor_));
  LOGBRUSH lb = {BS_SOLID, colorRef(fillColor_), 0};
  brush_ = CreateBrushIndirect(&lb);
  // The DC's own objects are kept so that the destructor can put them back before deleting ours; a
  // GDI object must not be deleted while a DC holds it.
  previousPen_ = dc_ ? SelectObject(dc_, pen_) : nullptr;
  previousBrush_ = dc_ ? SelectObject(dc_, brush_) : nullptr;
  previousFont_ = nullptr;
  if (dc_) {
    SetROP2(dc_, R2_COPYPEN);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, colorRef(fontColor_));
  }
  setFont(0);
}

CDrawContext::~CDrawContext() {
  if (dc_) {
    if (previousPen_) SelectObject(dc_, previousPen_);
    if (previousBrush_) SelectObject(dc_, previousBrush_);
    if (previousFont_) SelectObject(dc_, previousFont_);
  }
  if (pen_) DeleteObject(pen_);
  if (brush_) DeleteObject(brush_);
  if (font_) DeleteObject(font_);
  if (ownsDC_) ReleaseDC(window_, dc_);
}

void CDrawContext::updatePen() {
  // A pen's colour and width are fixed, so either change needs a new pen. It is selected before
  // the old one is deleted, since a selected pen must not be deleted; setFillColor and setFontFace
  // follow the same order.
  HPEN fresh = CreatePen(PS_SOLID, lineWidth_, colorRef(frameColor_));
  if (dc_) SelectObject(dc_, fresh);
  if (pen_) DeleteObject(pen_);
  pen_ = fresh;
}

void CDrawContext::setFrameColor(CColor color) {
  if (sameColor(color, frameColor_)) return;
  frameColor_ = color;
  updatePen();
}

void CDrawContext::setLineWidth(int32_t width) {
  if (width == lineWidth_) return;
  lineWidth_ = width;
  updatePen();
}

void CDrawContext::setFillColor(CColor color) {
  if (sameColor(color, fillColor_)) return;
  fillColor_ = color;
  LOGBRUSH lb = {BS_SOLID, colorRef(fillColor_), 0};
  HBRUSH fresh = CreateBrushIndirect(&lb);
  if (dc_) {
    SelectObject(dc_, fresh);
    // The fill colour doubles as the background that drawString paints behind opaque text.
    SetBkColor(dc_, colorRef(fillColor_));
  }
  if (brush_) DeleteObject(brush_);
  brush_ = fresh;
}

void CDrawContext::setFontColor(CColor color) {
  fontColor_ = color;
  if (dc_) SetTextColor(dc_, colorRef(fontColor_));
}

void CDrawContext::setFontFace(const char* face, int32_t size, int32_t style) {
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof(lf));
  // A negative height asks for the height of the characters themselves, without the cell's extra
  // leading: size 12 becomes -12.
  lf.lfHeight = -size;
  // The style is a set of bits, 1 for bold, 2 for italic and 4 for underline, so 5 means bold and
  // underlined.
  lf.lfWeight = (style & 1) ? 700 : 400;
  lf.lfItalic = (style & 2) ? 1 : 0;
  lf.lfUnderline = (style & 4) ? 1 : 0;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_STRING_PRECIS;
  lf.lfClipPrecision = CLIP_STROKE_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  bool symbol = std::strcmp(face, "Symbol") == 0;
  lf.lfPitchAndFamily = static_cast<BYTE>(VARIABLE_PITCH | (symbol ? FF_DECORATIVE : FF_SWISS));
  std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", face);
  HFONT fresh = CreateFontIndirectA(&lf);
  // On failure the font in use stays selected and owned, so text can still be drawn.
  if (!fresh) return;
  HGDIOBJ old = dc_ ? SelectObject(dc_, fresh) : nullptr;
  // The first font replaced is the DC's own and must be put back at the end. Later ones are this
  // context's fonts, deleted just below.
  if (!previousFont_) previousFont_ = old;
  if (font_) DeleteObject(font_);
  font_ = fresh;
}

void CDrawContext::setFont(int32_t number, int32_t size, int32_t style) {
  // A number outside the table falls back to 0 and so turns bold as well: setFont(9, 0, 2) gives
  // Arial 12 with style 3, bold italic.
  if (number < 0 || number > 7) number = 0;
  if (number == 0) style |= 1; // the system font is always bold
  setFontFace(kFonts[number].face, size > 0 ? size : kFonts[number].size, style);
}

void CDrawContext::fillRect(const CRect& rect) {
  if (!dc_) return;
  // FillRect leaves out the right and bottom edges, and the + 1 leaves out the left and top ones.
  // For 0, 0, 10, 10 it fills pixels 1 to 9, which is the inside of the outline drawRect makes.
  RECT r = {rect.left + 1 + offset.x, rect.top + 1 + offset.y, rect.right + offset.x,
            rect.bottom + offset.y};
  FillRect(dc_, &r, brush_);
}

void CDrawContext::drawRect(const CRect& rect) {
  // LineTo leaves out its end pixel, but the next side starts there, so the outline closes. It
  // lies on the right and bottom coordinates too: 0, 0, 10, 10 covers 11 by 11 pixels.
  moveTo(CPoint{rect.left, rect.top});
  lineTo(CPoint{rect.right, rect.top});
  lineTo(CPoint{rect.right, rect.bottom});
  lineTo(CPoint{rect.left, rect.bottom});
  lineTo(CPoint{rect.left, rect.top});
}

void CDrawContext::moveTo(CPoint p) {
  penAt_ = p;
  if (dc_) MoveToEx(dc_, p.x + offset.x, p.y + offset.y, nullptr);
}

void CDrawContext::lineTo(CPoint p) {
  if (dc_) {
    // penAt_ is held without the offset, so the start is set again with the offset in force now. A
    // change of offset after moveTo thus shifts the whole line, not just its end.
    MoveToEx(dc_, penAt_.x + offset.x, penAt_.y + offset.y, nullptr);
    LineTo(dc_, p.x + offset.x, p.y + offset.y);
  }
  penAt_ = p;
}

void CDrawContext::drawString(const char* text, const CRect& rect, bool opaque, int32_t align) {
  if (!dc_ || !text) return;
  RECT r = {rect.left + offset.x, rect.top + offset.y, rect.right + offset.x,
            rect.bottom + offset.y};
  // Vertical centring works only together with DT_SINGLELINE. DT_NOPREFIX draws an ampersand as it
  // is instead of underlining the next letter.
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (align == kCenterText) {
    format |= DT_CENTER;
  } else if (align == kRightText) {
    format |= DT_RIGHT;
  } else {
    format |= DT_LEFT;
    r.left += 1;
  }
  SetBkMode(dc_, opaque ? OPAQUE : TRANSPARENT);
  DrawTextA(dc_, text, -1, &r, format);
  // Returns to the mode the constructor set, so an opaque string does not affect later drawing.
  SetBkMode(dc_, TRANSPARENT);
}

void CDrawContext::setClip(const CRect& rect) {
  if (rect.left == clip_.left && rect.top == clip_.top && rect.right == clip_.right &&
      rect.bottom == clip_.bottom)
    return;
  clip_ = rect;
  if (dc_) {
    HRGN region = CreateRectRgn(rect.left + offset.x, rect.top + offset.y, rect.right + offset.x,
                                rect.bottom + offset.y);
    // SelectClipRgn works on a copy of the region, so ours can be deleted at once.
    SelectClipRgn(dc_, region);
    DeleteObject(region);
  }
}

// ---- bitmaps ----

CBitmap::CBitmap(int32_t resourceId) {
  // Resource numbers have 16 bits, hence the mask. A missing resource leaves handle_ null, and the
  // draw methods then return without drawing.
  handle_ = LoadBitmapA(moduleInstance(), MAKEINTRESOURCEA(resourceId & 0xffff));
  BITMAP info;
  if (handle_ && GetObjectA(handle_, sizeof(info), &info)) {
    width_ = info.bmWidth;
    height_ = info.bmHeight;
  }
}

// Takes ownership: the destructor deletes the handle, so the caller must neither delete it nor
// give it to a second CBitmap.
CBitmap::CBitmap(HBITMAP bitmap) : handle_(bitmap) {
  BITMAP info;
  if (handle_ && GetObjectA(handle_, sizeof(info), &info)) {
    width_ = info.bmWidth;
    height_ = info.bmHeight;
  }
}

CBitmap::~CBitmap() {
  if (mask_) DeleteObject(mask_);
  if (handle_) DeleteObject(handle_);
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, CPoint offset) {
  if (!handle_ || !context || !context->getSystemContext()) return;
  HDC target = context->getSystemContext();
  HDC source = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(source, handle_);
  // Two offsets meet here: context->offset moves the destination, while offset picks the part of
  // the image. For a view 20 pixels high, an offset of (0, 20) shows the second of two stacked
  // pictures.
  BitBlt(target, rect.left + context->offset.x, rect.top + context->offset.y, rect.width(),
         rect.height(), source, offset.x, offset.y, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

void CBitmap::setTransparentColor(CColor color) {
  transparentColor_ = color;
  // The mask was made for the old colour. It is not rebuilt here, so until the next prepareMask
  // call drawTransparent takes one of its other ways.
  if (mask_) {
    DeleteObject(mask_);
    mask_ = nullptr;
  }
}

bool CBitmap::prepareMask() {
  if (!handle_) return false;
  // Built once and then kept until the colour changes. It covers the whole image, so the same
  // source offset fits both image and mask in drawTransparent.
  if (mask_) return true;
  HDC screen = GetDC(nullptr);
  HDC image = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(image, handle_);
  mask_ = makeMask(image, width_, height_, colorRef(transparentColor_));
  SelectObject(image, old);
  DeleteDC(image);
  return mask_ != nullptr;
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, CPoint offset) {
  if (!handle_ || !context || !context->getSystemContext()) return;
  HDC target = context->getSystemContext();
  int x = rect.left + context->offset.x, y = rect.top + context->offset.y, w = rect.width(),
      h = rect.height();
  HDC image = CreateCompatibleDC(target);
  HGDIOBJ oldImage = SelectObject(image, handle_);
  CFrame* frame = context->getFrame();
  CFrame::TransparentBltProc transparentBlt = frame ? frame->getTransparentBlt() : nullptr;
  // The first way that applies is used: the kept mask, the system's TransparentBlt, or a mask made
  // for this one call. The first composes away from the target, so its intermediate steps do not
  // show on the screen.
  if (mask_) {
    // Drawn in a copy of the destination, which is then copied back in one go.
    HBITMAP copy = CreateCompatibleBitmap(target, w, h);
    HDC copyDC = CreateCompatibleDC(target);
    HGDIOBJ oldCopy = SelectObject(copyDC, copy);
    HDC maskDC = CreateCompatibleDC(target);
    HGDIOBJ oldMask = SelectObject(maskDC, mask_);
    // The copy must start with what the target shows now, because the three blits below bring
    // exactly that back where the mask is white.
    BitBlt(copyDC, 0, 0, w, h, target, x, y, SRCCOPY);
    COLORREF oldText = SetTextColor(copyDC, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(copyDC, RGB(255, 255, 255));
    BitBlt(copyDC, 0, 0, w, h, image, offset.x, offset.y, SRCINVERT);
    BitBlt(copyDC, 0, 0, w, h, maskDC, offset.x, offset.y, SRCAND);
    BitBlt(copyDC, 0, 0, w, h, image, offset.x, offset.y, SRCINVERT);
    SetTextColor(copyDC, oldText);
    SetBkColor(copyDC, oldBack);
    BitBlt(target, x, y, w, h, copyDC, 0, 0, SRCCOPY);
    SelectObject(maskDC, oldMask);
    DeleteDC(maskDC);
    SelectObject(copyDC, oldCopy);
    DeleteDC(copyDC);
    DeleteObject(copy);
  } else if (transparentBlt) {
    transparentBlt(target, x, y, w, h, image, offset.x, offset.y, w, h,
                   colorRef(transparentColor_));
  } else if (HBITMAP made = makeMask(image, width_, height_, colorRef(transparentColor_))) {
    HDC maskDC = CreateCompatibleDC(target);
    HGDIOBJ oldMask = SelectObject(maskDC, made);
    drawThroughMask(target, x, y, w, h, image, offset.x, offset.y, maskDC);
    SelectObject(maskDC, oldMask);
    DeleteDC(maskDC);
    DeleteObject(made);
  }
  SelectObject(image, oldImage);
  DeleteDC(image);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, CPoint offset,
                             uint8_t alpha) {
  if (!handle_ || !context || !context->getSystemContext()) return;
  CFrame* frame = context->getFrame();
  CFrame::AlphaBlendProc alphaBlend = frame ? frame->getAlphaBlend() : nullptr;
  // Without the system function nothing is drawn at all; there is no opaque fallback.
  if (!alphaBlend) return;
  HDC target = context->getSystemContext();
  int x = rect.left + context->offset.x, y = rect.top + context->offset.y, w = rect.width(),
      h = rect.height();
  // The last field, 0, means the image's own alpha bytes are not read. The one alpha value weighs
  // the whole image: 255 is opaque and 0 leaves the destination as it was.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, 0};
  HDC image = CreateCompatibleDC(target);
  HGDIOBJ oldImage = SelectObject(image, handle_);
  if (consumerFamily410()) {
    // That system blends only from the origin of the source: the part goes first into
    // a bitmap of the destination's size.
    HBITMAP part = CreateCompatibleBitmap(target, w, h);
    HDC partDC = CreateCompatibleDC(target);
    HGDIOBJ oldPart = SelectObject(partDC, part);
    BitBlt(partDC, 0, 0, w, h, image, offset.x, offset.y, SRCCOPY);
    alphaBlend(target, x, y, w, h, partDC, 0, 0, w, h, blend);
    SelectObject(partDC, oldPart);
    DeleteDC(partDC);
    DeleteObject(part);
  } else {
    alphaBlend(target, x, y, w, h, image, offset.x, offset.y, w, h, blend);
  }
  SelectObject(image, oldImage);
  DeleteDC(image);
}

// ---- views and controls ----

CView::CView(const CRect& rect) : size(rect), mouseableArea(rect) {}

CView::~CView() { setBackground(nullptr); }

void CView::setBackground(CBitmap* bitmap) {
  if (background) background->forget();
  background = bitmap;
  // The view holds its own reference to the bitmap and gives it up at the next setBackground call,
  // or in the destructor, which passes null.
  if (background) background->remember();
}

void CView::drawBackground(CDrawContext* context, const CRect& rect, CPoint offset) {
  if (!background) return;
  if (transparent)
    background->drawTransparent(context, rect, offset);
  else
    background->draw(context, rect, offset);
}

void CView::draw(CDrawContext* context) {
  if (background) background->draw(context, size, CPoint{});
  dirty = false;
}

void CView::mouse(CDrawContext* /*context*/, CPoint /*where*/, int32_t /*buttons*/) {}

bool CView::onWheel(CDrawContext* /*context*/, CPoint /*where*/, float /*distance*/) {
  return false;
}

// CFrame::onKeyDown counts only results above 0 as handled, so -1 lets the key go on to the next
// view.
int32_t CView::onKeyDown(const QxmKeyCode& /*key*/) { return -1; }

bool CView::attached(CFrame* parent) {
  frame = parent;
  return true;
}

bool CView::removed(CFrame* /*parent*/) {
  // From here on the view has no frame. The mouse handlers that need one test for null and return
  // at once.
  frame = nullptr;
  return true;
}

bool CView::isTypeOf(const char* name) const { return std::strcmp(name, "CView") == 0; }

CPoint CView::containerOrigin() const {
  CPoint origin;
  // Adds up the corners of the enclosing containers: inside one at (10, 20) that itself lies in
  // one at (100, 50), the result is (110, 70). CFrame::addView sets no parent, so the walk ends
  // below the frame.
  for (const CView* v = parentView; v; v = v->getParentView()) {
    origin.x += v->getViewSize().left;
    origin.y += v->getViewSize().top;
  }
  return origin;
}

int32_t CView::buttonsOf(int32_t buttons) const {
  // The marker asks for the live state, joined with the button whose message is being handled. Any
  // other value passes through unchanged, as does the marker when the view has no frame.
  return buttons == kButtonsFromSystem && frame
             ? frame->getCurrentButtons() | frame->getPressedButton()
             : buttons;
}

CControl::CControl(const CRect& rect, CControlListener* controlListener, int32_t controlTag,
                   CBitmap* bitmap)
    : CView(rect), listener(controlListener), tag(controlTag) {
  setBackground(bitmap);
  const UINT system = GetDoubleClickTime();
  // At least 250 milliseconds, however short the system's setting: 200 becomes 250 and 500 stays.
  doubleClickTime = system > 250 ? system : 250;
}

void CControl::setValue(float newValue) {
  // Setting the same value again causes no repaint. The range is not checked here; bounceValue
  // brings the value into vmin..vmax when asked.
  if (newValue != value) dirty = true;
  value = newValue;
}

void CControl::bounceValue() {
  if (value > vmax)
    value = vmax;
  else if (value < vmin)
    value = vmin;
}

bool CControl::isTypeOf(const char* name) const {
  // Each class compares its own name and then asks its base, so a CKickButton answers true for
  // CKickButton, CControl and CView.
  return std::strcmp(name, "CControl") == 0 || CView::isTypeOf(name);
}

bool CControl::offerModifierClick(CDrawContext* context, int32_t buttons) {
  // True means the listener took the click, and the callers then leave out the control's own mouse
  // handling. Without a modifier in the buttons the listener is not asked.
  return listener && (buttons & kModifierMask) &&
         listener->controlModifierClicked(context, this, buttons) != 0;
}

CKickButton::CKickButton(const CRect& rect, CControlListener* controlListener, int32_t controlTag,
                         int32_t heightOfOneImage, CBitmap* bitmap)
    : CControl(rect, controlListener, controlTag, bitmap), imageHeight_(heightOfOneImage) {}

void CKickButton::draw(CDrawContext* context) {
  // The bitmap holds two pictures stacked, the released state on top. A nonzero value moves the
  // source down by one picture.
  if (background) drawBackground(context, size, CPoint{0, value != 0.0f ? imageHeight_ : 0});
  dirty = false;
}

void CKickButton::mouse(CDrawContext* context, CPoint /*where*/, int32_t buttons) {
  int32_t b = buttonsOf(buttons);
  if (!(b & kLButton) || !frame) return;
  // The tracking loop below goes on only while the buttons are exactly kLButton. With a modifier
  // or a second button held, press and release are therefore told one after the other, without
  // tracking.
  if (b != kLButton) {
    value = value != 0.0f ? 0.0f : 1.0f;
    tell(context);
    value = 0.0f;
    tell(context);
    draw(context);
    return;
  }
  float atPress = value;
  float pressed = atPress != 0.0f ? 0.0f : 1.0f;
  // Tracks the pointer until the button comes up: off the control the value returns to atPress,
  // back on it to pressed, and tell is called just when it changes. No mouse messages are handled
  // meanwhile, so doIdleStuff has to keep painting and the host going.
  do {
    float now = size.pointInside(frame->getCurrentMousePosition()) ? pressed : atPress;
    if (now != value) {
      value = now;
      tell(context);
      draw(context);
    }
    frame->doIdleStuff();
  } while (frame->getCurrentButtons() == kLButton);
  // The button springs back to 0 whatever the loop did, and this is told even when the pointer had
  // already left. A plain click from 0 gives 1 and then 0.
  value = 0.0f;
  tell(context);
  draw(context);
}

bool CKickButton::isTypeOf(const char* name) const {
  return std::strcmp(name, "CKickButton") == 0 || CControl::isTypeOf(name);
}

COnOffButton::COnOffButton(const CRect& rect, CControlListener* controlListener, int32_t controlTag,
                           CBitmap* bitmap)
    : CControl(rect, controlListener, controlTag, bitmap) {}

void COnOffButton::draw(CDrawContext* context) {
  if (background)
    drawBackground(context, size, CPoint{0, value != 0.0f ? background->getHeight() / 2 : 0});
  dirty = false;
}

void COnOffButton::mouse(CDrawContext* context, CPoint /*where*/, int32_t buttons) {
  if (!(buttonsOf(buttons) & kLButton)) return;
  // Switches on the press itself, without waiting for the release. Any nonzero value counts as on
  // and goes to 0.
  value = value != 0.0f ? 0.0f : 1.0f;
  tell(context);
  draw(context);
}

bool COnOffButton::isTypeOf(const char* name) const {
  return std::strcmp(name, "COnOffButton") == 0 || CControl::isTypeOf(name);
}

CMovieBitmap::CMovieBitmap(const CRect& rect, CControlListener* controlListener, int32_t controlTag,
                           int32_t subPixmaps, int32_t heightOfOneImage, CBitmap* bitmap)
    : CControl(rect, controlListener, controlTag, bitmap),
      images_(subPixmaps),
      imageHeight_(heightOfOneImage) {}

void CMovieBitmap::draw(CDrawContext* context) {
  float v = value > 1.0f ? 1.0f : value < 0.0f ? 0.0f : value;
  // Rounds to the nearest picture, counted from 0: with 11 pictures, 0.5 gives 5 and 0.26 gives 3,
  // since 2.6 rounds up. Only the local copy is clamped; value itself stays as set.
  int32_t image = static_cast<int32_t>(std::lround((images_ - 1) * v));
  if (background) drawBackground(context, size, CPoint{0, image * imageHeight_});
  dirty = false;
}

bool CMovieBitmap::isTypeOf(const char* name) const {
  return std::strcmp(name, "CMovieBitmap") == 0 || CControl::isTypeOf(name);
}

CSplashScreen::CSplashScreen(const CRect& rect, CControlListener* controlListener,
                             int32_t controlTag, CBitmap* bitmap, const CRect& area)
    : CControl(rect, controlListener, controlTag, bitmap),
      displayArea_(area),
      keptSize_(rect),
      keptMouseable_(rect) {}

void CSplashScreen::draw(CDrawContext* context) {
  // value doubles as the open flag: while it is 0 the control paints nothing.
  if (value != 0.0f && background) {
    if (transparent && alphaValue < 255)
      background->drawAlphaBlend(context, displayArea_, CPoint{}, alphaValue);
    else
      drawBackground(context, displayArea_, CPoint{});
  }
  dirty = false;
}

void CSplashScreen::mouse(CDrawContext* context, CPoint /*where*/, int32_t buttons) {
  if (!mouseEnabled || !frame) return;
  int32_t b = buttonsOf(buttons);
  if (offerModifierClick(context, b) || !(b & kLButton)) return;
  value = value != 0.0f ? 0.0f : 1.0f;
  if (value != 0.0f) {
    if (frame->setModalView(this)) {
      // While open, the view takes the display area for both painting and hit testing, so the
      // closing click may land anywhere on the picture. The old rectangles are kept for the way
      // back.
      keptSize_ = size;
      keptMouseable_ = mouseableArea;
      size = displayArea_;
      mouseableArea = displayArea_;
      tell(context);
    }
    setDirty();
  } else {
    size = keptSize_;
    mouseableArea = keptMouseable_;
    tell(context);
    // Closing uncovers the views that lay under the picture, so the whole frame has to be painted
    // again, not just this control's small area.
    frame->setDirty();
    frame->setModalView(nullptr);
  }
}

void CSplashScreen::unSplash() {
  // Closes without a click and without calling tell. The modal slot is freed below only if this
  // view holds it, so another modal view is not thrown out.
  setDirty();
  value = 0.0f;
  size = keptSize_;
  mouseableArea = keptMouseable_;
  if (frame && frame->getModalView() == this) frame->setModalView(nullptr);
}

bool CSplashScreen::isTypeOf(const char* name) const {
  return std::strcmp(name, "CSplashScreen") == 0 || CControl::isTypeOf(name);
}

// ---- option menu ----

COptionMenu::COptionMenu(const CRect& rect, CControlListener* controlListener, int32_t controlTag,
                         CBitmap* bitmap, CBitmap* bgWhenClick, int32_t menuStyle)
    : CControl(rect, controlListener, controlTag, bitmap),
      style_(menuStyle),
      clickBackground_(bgWhenClick) {
  if (clickBackground_) clickBackground_->remember();
}

COptionMenu::~COptionMenu() {
  removeAllEntry();
  if (clickBackground_) clickBackground_->forget();
}

void COptionMenu::removeAllEntry() {
  // entries_ and checked_ run in parallel, one flag per entry, so every insertion or removal must
  // touch both. The sub-menus are counted references and are given up here.
  entries_.clear();
  checked_.clear();
  for (COptionMenu* sub : subMenus_) sub->forget();
  subMenus_.clear();
}

bool COptionMenu::addEntry(COptionMenu* subMenu, const char* title) {
  // A menu cannot be its own sub-menu. Longer circles are not found here; the depth limit in
  // makeNativeMenu ends them.
  if (!subMenu || subMenu == this || getNbEntries() >= kMaxEntries) return false;
  char cut[kMaxEntryLength + 1];
  std::snprintf(cut, sizeof(cut), "%s", title ? title : "");
  char stored[kMaxEntryLength + 1];
  int32_t number = getNbEntries() + 1;
  // The -M marker tells makeNativeMenu that this entry opens a sub-menu. The number after it
  // starts at 1: in mode 3, "Filter" added as the fifth entry is stored as "-M05 Filter".
  switch (prefixNumbers_) {
    case 2: std::snprintf(stored, sizeof(stored), "-M%1d %s", number, cut); break;
    case 3: std::snprintf(stored, sizeof(stored), "-M%02d %s", number, cut); break;
    case 4: std::snprintf(stored, sizeof(stored), "-M%03d %s", number, cut); break;
    default: std::snprintf(stored, sizeof(stored), "-M%s", cut); break;
  }
  entries_.push_back(stored);
  checked_.push_back(false);
  subMenu->remember();
  // Sub-menus are matched by order, not by entry index: makeNativeMenu gives the first -M entry
  // the first of this list, and so on.
  subMenus_.push_back(subMenu);
  return true;
}

COptionMenu* COptionMenu::getSubMenu(int32_t index) const {
  return index >= 0 && index < getNbSubMenus() ? subMenus_[static_cast<size_t>(index)] : nullptr;
}

bool COptionMenu::addEntry(const char* text, int32_t index) {
  if (!text || getNbEntries() >= kMaxEntries) return false;
  // A negative index, or one past the end, appends.
  int32_t at = index < 0 || index > getNbEntries() ? getNbEntries() : index;
  char stored[kMaxEntryLength + 1];
  char cut[kMaxEntryLength + 1];
  std::snprintf(cut, sizeof(cut), "%s", text);
  // Separators and marked entries get no number, because the marker has to stay at the very start
  // for makeNativeMenu to see it.
  bool special = std::strcmp(cut, "-") == 0 || std::strncmp(cut, "-T", 2) == 0 ||
                 std::strncmp(cut, "-G", 2) == 0 || std::strncmp(cut, "-M", 2) == 0;
  if (prefixNumbers_ >= 2 && prefixNumbers_ <= 4 && !special) {
    static const char* const formats[3] = {"%1d %s", "%02d %s", "%03d %s"};
    std::snprintf(stored, sizeof(stored), formats[prefixNumbers_ - 2], at + 1, cut);
  } else {
    std::snprintf(stored, sizeof(stored), "%s", cut);
  }
  entries_.insert(entries_.begin() + at, stored);
  checked_.insert(checked_.begin() + at, false);
  return true;
}

bool COptionMenu::removeEntry(int32_t index) {
  if (index < 0 || index >= getNbEntries()) return false;
  entries_.erase(entries_.begin() + index);
  checked_.erase(checked_.begin() + index);
  return true;
}

const char* COptionMenu::getEntry(int32_t index) const {
  return index >= 0 && index < getNbEntries() ? entries_[static_cast<size_t>(index)].c_str()
                                              : nullptr;
}

int32_t COptionMenu::getCurrent(bool countSeparator) const {
  int32_t current = static_cast<int32_t>(value);
  if (countSeparator) return current;
  // Separators and -T titles before the current entry are left out: with "A", "-", "B" and value 2
  // the result is 1. value itself always counts them.
  int32_t n = 0;
  for (int32_t i = 0; i < current && i < getNbEntries(); i++) {
    const std::string& e = entries_[static_cast<size_t>(i)];
    if (e != "-" && e.compare(0, 2, "-T") != 0) n++;
  }
  return n;
}

bool COptionMenu::setCurrent(int32_t index) {
  // A separator cannot become the current entry, and choose then tells nobody.
  if (index < 0 || index >= getNbEntries() || entries_[static_cast<size_t>(index)] == "-")
    return false;
  value = static_cast<float>(index);
  // In this style the choice toggles the mark, so choosing an entry a second time takes it away.
  if (style_ & kMultipleCheckStyle)
    checked_[static_cast<size_t>(index)] = !checked_[static_cast<size_t>(index)];
  dirty = true;
  return true;
}

void COptionMenu::choose(CDrawContext* context, int32_t index) {
  if (setCurrent(index)) tell(context);
}

void COptionMenu::draw(CDrawContext* context) {
  if (background) {
    background->draw(context, size, CPoint{});
  } else {
    context->setFillColor(backColor_);
    context->fillRect(size);
  }
  // The current entry's text without its number, over the bitmap or the back colour.
  const char* text = currentTextShown_ ? getEntry(static_cast<int32_t>(value)) : nullptr;
  if (text) {
    // In modes 2 to 4 the mode equals the length of the prefix with its space: mode 3 stores "05
    // Saw", and skipping three characters leaves "Saw".
    size_t skip = prefixNumbers_ > 0 ? static_cast<size_t>(prefixNumbers_) : 0;
    context->setFontColor(fontColor_);
    context->drawString(std::strlen(text) > skip ? text + skip : "", size, false, kLeftText);
  }
  dirty = false;
}

HMENU COptionMenu::makeNativeMenu(std::vector<std::pair<COptionMenu*, int32_t>>& choices,
                                  int32_t depth) {
  // A menu reached again through its own sub-menus would never end.
  if (depth > 16) return nullptr;
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  bool columns = getNbEntries() < 160 && itemsPerColumn_ > 0;
  size_t nextSubMenu = 0;
  for (int32_t i = 0; i < getNbEntries(); i++) {
    const std::string& e = entries_[static_cast<size_t>(i)];
    UINT flags = MF_STRING;
    const char* text = e.c_str();
    if (e == "-") {
      flags = MF_SEPARATOR;
    } else if (e.compare(0, 2, "-T") == 0) {
      flags |= MF_DISABLED;
      text += 2;
    } else if (e.compare(0, 2, "-G") == 0) {
      flags |= MF_GRAYED;
      text += 2;
    }
    // Starts a new column at every multiple of itemsPerColumn_: with 10, entries 10 and 20,
    // counted from 0. Separators and titles count as well.
    if (columns && i > 0 && i % itemsPerColumn_ == 0) flags |= MF_MENUBARBREAK;
    if (e.compare(0, 2, "-M") == 0) {
      HMENU sub = nextSubMenu < subMenus_.size()
                      ? subMenus_[nextSubMenu++]->makeNativeMenu(choices, depth + 1)
                      : nullptr;
      // A sub-menu that cannot be made is left out.
      if (sub)
        AppendMenuA(menu, (flags & MF_MENUBARBREAK) | MF_POPUP | MF_STRING,
                    reinterpret_cast<UINT_PTR>(sub), text + 2);
      // An entry that opens a sub-menu gets no identifier, as it cannot itself be chosen.
      continue;
    }
    if (((style_ & kMultipleCheckStyle) && checked_[static_cast<size_t>(i)]) ||
        ((style_ & kCheckStyle) && i == static_cast<int32_t>(value)))
      flags |= MF_CHECKED;
    // Identifiers start at 1: 0 is the answer for no choice.
    choices.emplace_back(this, i);
    // The size after the insertion, so identifier n belongs to choices[n - 1]. One list serves the
    // whole recursion, which keeps identifiers unique across the sub-menus.
    UINT_PTR identifier = static_cast<UINT_PTR>(choices.size());
    if (itemDrawer_ && flags != MF_SEPARATOR) {
      // Owner-drawn: the item data is the identifier again, for the measure and draw messages.
      AppendMenuA(menu, (flags & ~static_cast<UINT>(MF_STRING)) | MF_OWNERDRAW, identifier,
                  reinterpret_cast<LPCSTR>(identifier));
    } else {
      AppendMenuA(menu, flags, identifier, text);
    }
  }
  return menu;
}

void COptionMenu::mouse(CDrawContext* context, CPoint /*where*/, int32_t buttons) {
  int32_t b = buttonsOf(buttons);
  if (!(b & (kLButton | kRButton)) || !frame || !frame->getSystemWindow() || entries_.empty())
    return;
  std::vector<std::pair<COptionMenu*, int32_t>> choices;
  HMENU menu = makeNativeMenu(choices, 0);
  if (!menu) return;
  CPoint origin = containerOrigin();
  // size is relative to the enclosing container, so the containers' corners are added before the
  // change to the screen coordinates TrackPopupMenu wants. A popup-style menu opens over the
  // control, the others below it.
  POINT at = {size.left + origin.x, ((style_ & kPopupStyle) ? size.top : size.bottom) + origin.y};
  ClientToScreen(frame->getSystemWindow(), &at);
  // TPM_RETURNCMD makes the call itself return the chosen identifier, and TPM_NONOTIFY keeps the
  // window from being sent notifications about it.
  UINT track =
      TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY | ((b & kRButton) ? TPM_RIGHTBUTTON : 0);
  // TrackPopupMenu handles messages until the menu closes. The measure and draw messages sent in
  // that time reach this menu through editingMenu_ and look their entry up in popupChoices_, so
  // both must be set before the call.
  popupChoices_ = choices;
  // Held in a local because removed() would set frame to null if the view were taken out while the
  // menu is open, and editingMenu_ still has to be cleared.
  CFrame* owner = frame;
  owner->editingMenu_ = this;
  int chosen = static_cast<int>(
      TrackPopupMenu(menu, track, at.x, at.y, 0, owner->getSystemWindow(), nullptr));
  owner->editingMenu_ = nullptr;
  popupChoices_.clear();
  // Destroying the menu destroys its sub-menus too.
  DestroyMenu(menu);
  // 0 means the menu was closed without a choice. Otherwise 3 stands for choices[2], and the
  // choice goes to the menu that owns the entry, which may be a sub-menu. The local list is used
  // because popupChoices_ is already empty.
  if (chosen > 0 && static_cast<size_t>(chosen) <= choices.size())
    choices[static_cast<size_t>(chosen - 1)].first->choose(
        context, choices[static_cast<size_t>(chosen - 1)].second);
}

bool COptionMenu::measureItem(MEASUREITEMSTRUCT* item) {
  if (!item || item->CtlType != ODT_MENU || item->itemData == 0 ||
      item->itemData > popupChoices_.size())
    return false;
  const auto& entry = popupChoices_[item->itemData - 1];
  // An entry's own menu comes first; a sub-menu without a drawer uses the one of the menu that was
  // opened.
  COptionMenuItemDrawer* drawer = entry.first->itemDrawer_ ? entry.first->itemDrawer_ : itemDrawer_;
  if (!drawer) return false;
  int32_t width = 0, height = 0;
  drawer->measureItem(entry.first, entry.second, width, height);
  // The fields are unsigned, so a negative size from the drawer would turn into a huge one.
  item->itemWidth = static_cast<UINT>(width > 0 ? width : 0);
  item->itemHeight = static_cast<UINT>(height > 0 ? height : 0);
  return true;
}

bool COptionMenu::drawItem(CFrame* owner, const DRAWITEMSTRUCT* item) {
  if (!item || item->CtlType != ODT_MENU || item->itemData == 0 ||
      item->itemData > popupChoices_.size())
    return false;
  const auto& entry = popupChoices_[item->itemData - 1];
  COptionMenuItemDrawer* drawer = entry.first->itemDrawer_ ? entry.first->itemDrawer_ : itemDrawer_;
  if (!drawer) return false;
  // Borrows the DC of the message. The context puts the DC's own pen, brush and font back when it
  // goes out of scope.
  CDrawContext context(owner, item->hDC, nullptr);
  CRect rect(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
  context.setClip(rect);
  drawer->drawItem(&context, entry.first, entry.second, rect,
                   (item->itemState & ODS_SELECTED) != 0);
  return true;
}

bool COptionMenu::isTypeOf(const char* name) const {
  return std::strcmp(name, "COptionMenu") == 0 || std::strcmp(name, "CParamDisplay") == 0 ||
         CControl::isTypeOf(name);
}

// ---- offscreen and container ----

COffscreenSurface::COffscreenSurface(HWND window, int32_t width, int32_t height) {
  HDC windowDC = GetDC(window);
  memory = CreateCompatibleDC(windowDC);
  // Made to match the window's DC, not the new memory DC, which starts out with a monochrome
  // bitmap and would give a monochrome surface. A width or height of 0 or less becomes 1.
  bitmap = CreateCompatibleBitmap(windowDC, width > 0 ? width : 1, height > 0 ? height : 1);
  ReleaseDC(window, windowDC);
  if (memory && bitmap) previousBitmap = SelectObject(memory, bitmap);
}

COffscreenSurface::~COffscreenSurface() {
  // The bitmap has to come out of the DC before it can be deleted.
  if (memory && previousBitmap) SelectObject(memory, previousBitmap);
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
}

// The surface has to be built before the drawing context, which takes its memory DC, and has to
// outlive it, because the context's destructor still selects objects into that DC.
COffscreenContext::COffscreenContext(CFrame* owner, int32_t w, int32_t h, CColor background)
    : COffscreenSurface(owner ? owner->getSystemWindow() : nullptr, w, h),
      CDrawContext(owner, memory, nullptr),
      width_(w),
      height_(h) {
  setClip(CRect(0, 0, w, h));
  // Filled (the fill leaves the top row and left column) and outlined in the colour.
  RECT all = {0, 0, w, h};
  HBRUSH solid = CreateSolidBrush(colorRef(background));
  FillRect(memory, &all, solid);
  DeleteObject(solid);
  setFrameColor(background);
  drawRect(CRect(0, 0, w - 1, h - 1));
}

void COffscreenContext::copyTo(CDrawContext* target, const CRect& destination, CPoint source) {
  if (!target || !target->getSystemContext() || !memory) return;
  BitBlt(target->getSystemContext(), destination.left + target->offset.x,
         destination.top + target->offset.y, destination.width(), destination.height(), memory,
         source.x, source.y, SRCCOPY);
}

CViewContainer::CViewContainer(const CRect& rect) : CView(rect) {}

CViewContainer::~CViewContainer() {
  delete offscreen_;
  for (CView* v : views_) {
    v->removed(frame);
    v->setParentView(nullptr);
    v->forget();
  }
}

bool CViewContainer::addView(CView* view) {
  if (!view || view == this) return false;
  // No remember here: the caller's reference passes to the container, which gives it up in
  // removeView or in the destructor.
  views_.push_back(view);
  view->setParentView(this);
  // A container not yet in a frame leaves its children unattached; its own attached() passes the
  // frame on to them later.
  if (frame) view->attached(frame);
  return true;
}

bool CViewContainer::removeView(CView* view) {
  return takeOutView(views_, view, dragTarget_, frame);
}

CView* CViewContainer::getView(int32_t index) const {
  return index >= 0 && index < getNbViews() ? views_[static_cast<size_t>(index)] : nullptr;
}

CView* CViewContainer::getViewAt(CPoint where) const {
  // The children's areas are relative to the container, so the point is too. The search runs
  // backwards because the view added last is painted last and lies on top.
  CPoint inside{where.x - size.left, where.y - size.top};
  for (size_t i = views_.size(); i-- > 0;)
    if (views_[i]->getMouseableArea().pointInside(inside)) return views_[i];
  return nullptr;
}

void CViewContainer::useOffscreen(bool state) {
  offscreenMode_ = state;
  if (!state) {
    // Switching on allocates nothing; the next draw makes the surface.
    delete offscreen_;
    offscreen_ = nullptr;
  }
}

// Runs call in the children's coordinates: in a container at (10, 20), a point (15, 26) becomes
// (5, 6), and what is drawn at (5, 6) lands at (15, 26). where is changed in place so that the
// lambdas, which capture it by reference, see the shifted point. The context's offset is put back,
// so nested containers simply add up.
template <typename Call>
void CViewContainer::withChildOffset(CDrawContext* context, CPoint& where, Call call) {
  CPoint saved = context ? context->offset : CPoint{};
  if (context) {
    context->offset.x += size.left;
    context->offset.y += size.top;
  }
  where.x -= size.left;
  where.y -= size.top;
  call();
  if (context) context->offset = saved;
}

void CViewContainer::draw(CDrawContext* context) {
  if (!context) return;
  if (offscreenMode_ && frame) {
    // The surface is kept between draws and made anew only when the container's size has changed.
    if (!offscreen_ || offscreen_->getWidth() != size.width() ||
        offscreen_->getHeight() != size.height()) {
      delete offscreen_;
      offscreen_ = new COffscreenContext(frame, size.width(), size.height(), makeColor(0, 0, 0));
    }
    CRect all(0, 0, size.width(), size.height());
    if (background) {
      background->draw(offscreen_, all, CPoint{});
    } else {
      offscreen_->setFillColor(backgroundColor_);
      // fillRect leaves out the first row and column of its rectangle, so starting at -1 makes the
      // fill begin at 0. The direct way below starts one pixel early for the same reason.
      offscreen_->fillRect(CRect(-1, -1, all.right, all.bottom));
    }
    // The surface's origin is already the container's corner, so no offset is needed; copyTo moves
    // the finished picture to its place.
    for (CView* v : views_) v->draw(offscreen_);
    offscreen_->copyTo(context, size);
  } else {
    if (background) {
      drawBackground(context, size, CPoint{});
    } else {
      context->setFillColor(backgroundColor_);
      context->fillRect(CRect(size.left - 1, size.top - 1, size.right, size.bottom));
    }
    CPoint saved = context->offset;
    context->offset.x += size.left;
    context->offset.y += size.top;
    for (CView* v : views_) v->draw(context);
    context->offset = saved;
  }
  dirty = false;
}

void CViewContainer::mouse(CDrawContext* context, CPoint where, int32_t buttons) {
  // Looked up before withChildOffset, because getViewAt subtracts the container's corner itself;
  // afterwards the shift would be applied twice.
  CView* child = getViewAt(where);
  if (!child || !child->getMouseEnabled()) return;
  withChildOffset(context, where, [&] {
    // CFrame::handlePress offers modifier clicks only to the views it holds directly, so a
    // container does the same for its children. If the listener takes the click, the child does
    // not see it.
    CControl* control = dynamic_cast<CControl*>(child);
    if (control && control->offerModifierClick(context, child->buttonsOf(buttons))) return;
    child->mouse(context, where, buttons);
  });
}

bool CViewContainer::onWheel(CDrawContext* context, CPoint where, float distance) {
  CView* child = getViewAt(where);
  bool taken = false;
  if (child)
    withChildOffset(context, where, [&] { taken = child->onWheel(context, where, distance); });
  return taken;
}

void CViewContainer::onDragEnter(CDrawContext* context, CDragContainer* drag, CPoint where) {
  dragTarget_ = getViewAt(where);
  if (dragTarget_)
    withChildOffset(context, where, [&] { dragTarget_->onDragEnter(context, drag, where); });
}

void CViewContainer::onDragLeave(CDrawContext* context, CDragContainer* drag, CPoint where) {
  if (dragTarget_)
    withChildOffset(context, where, [&] { dragTarget_->onDragLeave(context, drag, where); });
  dragTarget_ = nullptr;
}

void CViewContainer::onDragMove(CDrawContext* context, CDragContainer* drag, CPoint where) {
  CView* now = getViewAt(where);
  withChildOffset(context, where, [&] { moveDrag(dragTarget_, now, context, drag, where); });
}

bool CViewContainer::onDrop(CDrawContext* context, CDragContainer* drag, CPoint where) {
  CView* child = getViewAt(where);
  bool taken = false;
  if (child) withChildOffset(context, where, [&] { taken = child->onDrop(context, drag, where); });
  // OLE sends no leave after a drop, so the drag's target has to be forgotten here.
  dragTarget_ = nullptr;
  return taken;
}

bool CViewContainer::attached(CFrame* parent) {
  CView::attached(parent);
  for (CView* v : views_) v->attached(parent);
  return true;
}

bool CViewContainer::removed(CFrame* parent) {
  for (CView* v : views_) v->removed(parent);
  // The surface was made to match the old frame's window. The next draw inside a frame makes a new
  // one.
  delete offscreen_;
  offscreen_ = nullptr;
  return CView::removed(parent);
}

bool CViewContainer::isTypeOf(const char* name) const {
  return std::strcmp(name, "CViewContainer") == 0 || CView::isTypeOf(name);
}

void CViewContainer::setDirty(bool state) {
  dirty = state;
  for (CView* v : views_) v->setDirty(state);
}

bool CViewContainer::isDirty() const {
  // One dirty child is enough, and CFrame::idle then invalidates the whole container, whose draw
  // paints all its children.
  if (dirty) return true;
  for (CView* v : views_)
    if (v->isDirty()) return true;
  return false;
}

// ---- frame ----

// The frame's drop target: every drag that may copy is answered with the copy effect (a
// drop never moves the user's files); its file names go into a drag container for the
// drag's life, and the frame hears of it with the mouse position and a draw context.
class CFrameDropTarget : public IDropTarget {
public:
  explicit CFrameDropTarget(CFrame* owner) : frame_(owner) {}
  virtual ~CFrameDropTarget() { delete drag_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
      *object = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first, because after delete this the member no longer exists.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    delete drag_;
    drag_ = makeContainer(data);
    answer(effect);
    CDrawContext context(frame_, nullptr, frame_->getSystemWindow());
    frame_->onDragEnter(&context, drag_, frame_->getCurrentMousePosition());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    answer(effect);
    // The container made on entry serves the whole drag, so the file names are read once and not
    // at every move.
    if (drag_) {
      CDrawContext context(frame_, nullptr, frame_->getSystemWindow());
      frame_->onDragMove(&context, drag_, frame_->getCurrentMousePosition());
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    if (drag_) {
      CDrawContext context(frame_, nullptr, frame_->getSystemWindow());
      frame_->onDragLeave(&context, drag_, frame_->getCurrentMousePosition());
    }
    delete drag_;
    drag_ = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    if (!drag_) drag_ = makeContainer(data);
    answer(effect);
    {
      CDrawContext context(frame_, nullptr, frame_->getSystemWindow());
      frame_->onDrop(&context, drag_, frame_->getCurrentMousePosition());
    }
    delete drag_;
    drag_ = nullptr;
    return S_OK;
  }

private:
  static void answer(DWORD* effect) {
    // On entry the value holds what the source allows: copy and move together become copy, and
    // move alone becomes none.
    if (effect) *effect = (*effect & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  static CDragContainer* makeContainer(IDataObject* data) {
    CDragContainer* made = new CDragContainer;
    if (!data) return made;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    std::memset(&medium, 0, sizeof(medium));
    // A source without file names, such as dragged text, leaves the container empty. The frame
    // still hears of that drag.
    if (data->GetData(&format, &medium) != S_OK) return made;
    HDROP drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    if (drop) {
      UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; i++) {
        // With a null buffer the call returns the length without the terminator, hence the + 1.
        // For 8 characters the string gets 9 places, and resize then cuts the zero off again.
        UINT length = DragQueryFileA(drop, i, nullptr, 0);
        std::string name(length + 1, '\0');
        UINT got = DragQueryFileA(drop, i, &name[0], length + 1);
        name.resize(got);
        made->addFile(name);
      }
      GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return made;
  }

  CFrame* frame_;
  CDragContainer* drag_ = nullptr;
  // Starts at 1 for the frame that made it, which gives this up with Release in its destructor.
  // OLE holds a reference of its own while the target is registered.
  ULONG references_ = 1;
};

bool CFrame::setDropActive(bool active) {
  // Registration needs both a window and OLE started on this thread. Asking for the state already
  // in force changes nothing and returns true.
  if (!window_ || !oleStarted_) return false;
  if (active && !dropRegistered_) {
    // Kept when drops are switched off, so switching them on again uses the same object.
    if (!dropTarget_) dropTarget_ = new CFrameDropTarget(this);
    dropRegistered_ = SUCCEEDED(RegisterDragDrop(window_, dropTarget_));
    return dropRegistered_;
  }
  if (!active && dropRegistered_) {
    RevokeDragDrop(window_);
    dropRegistered_ = false;
  }
  return true;
}

CFrame::CFrame(const CRect& rect, void* systemWindow, AEffGUIEditor* owner)
    : CView(rect), parentWindow_(static_cast<HWND>(systemWindow)), editor_(owner) {
  // The frame counts as its own frame, so buttonsOf can read the live buttons when handlePress
  // calls it here.
  frame = this;
  // Every successful start needs one OleUninitialize, so the result is remembered for the
  // destructor.
  oleStarted_ = SUCCEEDED(OleInitialize(nullptr));
  // Looked up at run time, so a system without the library or the functions still works:
  // drawAlphaBlend then draws nothing, and drawTransparent uses a mask.
  imageLibrary_ = LoadLibraryA("msimg32.dll");
  if (imageLibrary_) {
    alphaBlend_ = reinterpret_cast<AlphaBlendProc>(
        reinterpret_cast<void*>(GetProcAddress(imageLibrary_, "AlphaBlend")));
    if (ntFamily())
      transparentBlt_ = reinterpret_cast<TransparentBltProc>(
          reinterpret_cast<void*>(GetProcAddress(imageLibrary_, "TransparentBlt")));
  }
  if (!parentWindow_) return;
  HINSTANCE instance = moduleInstance();
  classCounted_ = true;
  if (frameCount++ == 0) {
    // A global class is visible to the whole process. The module's address in the name keeps two
    // libraries with this toolkit from sharing a window procedure.
    std::snprintf(windowClassName, sizeof(windowClassName), "Plugin%p",
                  static_cast<void*>(instance));
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof(wc));
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = windowClassName;
    RegisterClassA(&wc);
  }
  window_ = CreateWindowExA(0, windowClassName, "Window", WS_CHILD | WS_VISIBLE, 0, 0, rect.width(),
                            rect.height(), parentWindow_, nullptr, instance, nullptr);
  if (window_) {
    // Until this is set, windowProc finds no frame and gives the messages sent during creation to
    // DefWindowProcA.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    setDropActive(true);
  }
}

CFrame::~CFrame() {
  if (defaultCursorKept) SetCursor(defaultCursor);
  setModalView(nullptr);
  for (CView* v : views_) {
    v->removed(this);
    v->forget();
  }
  views_.clear();
  // Has to come before DestroyWindow, because the registration is revoked through the window
  // handle.
  setDropActive(false);
  if (dropTarget_) dropTarget_->Release();
  if (window_) {
    // Cleared first, so that the messages DestroyWindow sends do not reach a frame that is half
    // taken down.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
  }
  // Counted when made, whether or not the host destroyed the window since: the last frame
  // takes the class with it, before the library can go.
  if (classCounted_ && --frameCount == 0) UnregisterClassA(windowClassName, moduleInstance());
  if (imageLibrary_) FreeLibrary(imageLibrary_);
  if (oleStarted_) OleUninitialize();
}

bool CFrame::isTypeOf(const char* name) const {
  return std::strcmp(name, "CFrame") == 0 || CView::isTypeOf(name);
}

void CFrame::setCursor(int32_t type) {
  if (!defaultCursorKept) {
    defaultCursor = GetCursor();
    defaultCursorKept = true;
  }
  LPCSTR name = nullptr;
  switch (type) {
    case kCursorWait: name = IDC_WAIT; break;
    case kCursorHSize: name = IDC_SIZEWE; break;
    case kCursorVSize: name = IDC_SIZENS; break;
    case kCursorSizeAll: name = IDC_SIZEALL; break;
    case kCursorNESWSize: name = IDC_SIZENESW; break;
    case kCursorNWSESize: name = IDC_SIZENWSE; break;
    case kCursorNotAllowed: name = IDC_NO; break;
    case kCursorHand: name = IDC_HAND; break;
    default: break;
  }
  // An unknown type brings back the cursor found at the first call. Cursors loaded this way are
  // shared by the system and need no cleanup.
  SetCursor(name ? LoadCursorA(nullptr, name) : defaultCursor);
}

bool CFrame::addView(CView* view) {
  if (!view) return false;
  // As in the container, the caller's reference passes to the frame. No parent is set, since the
  // views' coordinates are already those of the window.
  views_.push_back(view);
  view->attached(this);
  return true;
}

bool CFrame::removeView(CView* view) { return takeOutView(views_, view, dragTarget_, this); }

CView* CFrame::getView(int32_t index) const {
  return index >= 0 && index < getNbViews() ? views_[static_cast<size_t>(index)] : nullptr;
}

bool CFrame::setModalView(CView* view) {
  // One modal view at a time: a second is refused until the first is cleared. Null always
  // succeeds.
  if (view && modalView_) return false;
  modalView_ = view;
  return true;
}

void CFrame::setDirty(bool state) {
  dirty = state;
  // Clearing affects the frame's own flag alone, so views that still wait for a repaint are not
  // lost.
  if (state)
    for (CView* v : views_) v->setDirty(true);
}

void CFrame::draw(CDrawContext* context) {
  if (background) background->draw(context, size, CPoint{});
  for (CView* v : views_)
    if (v != modalView_) v->draw(context);
  // Drawn last so that it lies over the other views, whatever its place in the list.
  if (modalView_) modalView_->draw(context);
  dirty = false;
}

void CFrame::idle() {
  if (!window_) return;
  // Only the dirty views' areas are painted again (all of it when the frame is dirty).
  bool any = false;
  if (dirty) {
    InvalidateRect(window_, nullptr, FALSE);
    any = true;
  } else {
    for (CView* v : views_)
      if (v->isDirty()) {
        const CRect& r = v->getViewSize();
        // Outlines lie on the right and bottom coordinates, which a RECT leaves out, so both grow
        // by one.
        RECT area = {r.left, r.top, r.right + 1, r.bottom + 1};
        InvalidateRect(window_, &area, FALSE);
        any = true;
      }
  }
  // Paints at once instead of waiting until the queue is empty. The draw calls clear the dirty
  // flags, so the next idle finds nothing to do.
  if (any) UpdateWindow(window_);
}

CView* CFrame::viewAt(CPoint where) const {
  for (size_t i = views_.size(); i-- > 0;)
    if (views_[i]->getMouseableArea().pointInside(where)) return views_[i];
  return nullptr;
}

void CFrame::onDragEnter(CDrawContext* context, CDragContainer* drag, CPoint where) {
  dragTarget_ = viewAt(where);
  if (dragTarget_) dragTarget_->onDragEnter(context, drag, where);
}

void CFrame::onDragLeave(CDrawContext* context, CDragContainer* drag, CPoint where) {
  if (dragTarget_) dragTarget_->onDragLeave(context, drag, where);
  dragTarget_ = nullptr;
}

void CFrame::onDragMove(CDrawContext* context, CDragContainer* drag, CPoint where) {
  moveDrag(dragTarget_, viewAt(where), context, drag, where);
}

bool CFrame::onDrop(CDrawContext* context, CDragContainer* drag, CPoint where) {
  CView* target = viewAt(where);
  dragTarget_ = nullptr;
  return target && target->onDrop(context, drag, where);
}

AudioEffect* CFrame::getEffect() const { return editor_ ? editor_->getEffect() : nullptr; }

bool CFrame::setSize(int32_t width, int32_t height) {
  if (!window_ || (width == size.width() && height == size.height())) return false;
  AudioEffectX* effect = dynamic_cast<AudioEffectX*>(getEffect());
  char question[] = "sizeWindow";
  // When the host says it can size the window and does so, only the frame's own window is left to
  // adjust. Otherwise the loop below sizes the windows around it as well.
  if (effect && effect->canHostDo(question) == 1 && effect->sizeWindow(width, height)) {
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    size = CRect(size.left, size.top, size.left + width, size.top + height);
    mouseableArea = size;
    setDirty(true);
    return true;
  }
  size = CRect(size.left, size.top, size.left + width, size.top + height);
  // Each ancestor keeps its margin around the window below it: it is sized to the new size
  // plus the margins met so far. The walk ends below a multiple-document client, past
  // 80 pixels of margin, or at a dialog's own frame.
  HWND current = window_;
  int32_t marginWidth = 0, marginHeight = 0;
  const int32_t dialogFrame = 2 * GetSystemMetrics(SM_CYDLGFRAME);
  for (int steps = 0; current && steps < 64; steps++) {
    RECT outer;
    // Read before the resize, so the margins come from the old sizes. If a 400 by 300 window in a
    // 410 by 330 parent is to be 500 by 350, the margins are 10 and 30 and the parent becomes 510
    // by 380.
    GetWindowRect(current, &outer);
    SetWindowPos(current, nullptr, 0, 0, width + marginWidth, height + marginHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Tested after the resize: the window that ends the walk has still been sized, and the ones
    // above it stay as they are.
    if (marginWidth > 80 || marginHeight > 80 || (steps > 0 && marginWidth == dialogFrame)) break;
    HWND parent = GetParent(current);
    char name[32] = "";
    if (parent) GetClassNameA(parent, name, sizeof(name));
    if (!parent || std::strcmp(name, "MDIClient") == 0) break;
    RECT parentOuter;
    GetWindowRect(parent, &parentOuter);
    marginWidth += (parentOuter.right - parentOuter.left) - (outer.right - outer.left);
    marginHeight += (parentOuter.bottom - parentOuter.top) - (outer.bottom - outer.top);
    current = parent;
  }
  mouseableArea = size;
  setDirty(true);
  return true;
}

void CFrame::handlePress(CDrawContext* context, CPoint where, int32_t buttons) {
  // A modal view takes all presses: those outside its area are dropped and do not reach the views
  // beneath.
  if (modalView_) {
    if (modalView_->getMouseableArea().pointInside(where))
      modalView_->mouse(context, where, buttons);
    return;
  }
  for (size_t i = views_.size(); i-- > 0;) {
    CView* v = views_[i];
    // A view with its mouse switched off is passed over, so the press can reach an enabled view
    // lying under it.
    if (!v->getMouseEnabled() || !v->getMouseableArea().pointInside(where)) continue;
    int32_t b = buttonsOf(buttons);
    CControl* control = dynamic_cast<CControl*>(v);
    if (control && control->offerModifierClick(context, b)) return;
    // Gets the original buttons, not the resolved ones, so the view can read the live state for
    // itself. The return below keeps the press to this one view.
    v->mouse(context, where, buttons);
    return;
  }
}

bool CFrame::handleWheel(CDrawContext* context, CPoint where, float distance) {
  for (size_t i = views_.size(); i-- > 0;)
    if (views_[i]->getMouseableArea().pointInside(where))
      return views_[i]->onWheel(context, where, distance);
  return false;
}

int32_t CFrame::onKeyDown(const QxmKeyCode& key) {
  CView* target = modalView_;
  // While a modal view is set, no other view is offered the key, even when the modal one does not
  // take it.
  if (target) return target->onKeyDown(key) > 0 ? 1 : 0;
  for (CView* v : views_)
    if (v->onKeyDown(key) > 0) return 1;
  return 0;
}

int32_t CFrame::onKeyUp(const QxmKeyCode& /*key*/) { return 0; }

CPoint CFrame::getCurrentMousePosition() const {
  POINT p = {0, 0};
  GetCursorPos(&p);
  // Gives the position now, not the one at which the message was made. Without a window the result
  // stays in screen coordinates.
  if (window_) ScreenToClient(window_, &p);
  return CPoint{p.x, p.y};
}

int32_t CFrame::getCurrentButtons() const {
  int32_t b = 0;
  // GetAsyncKeyState reports the physical buttons, so with swapped buttons the logical left one is
  // read from the right. The bit 0x8000 means down at this moment.
  bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) & 0x8000) b |= kLButton;
  if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) b |= kMButton;
  if (GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) & 0x8000) b |= kRButton;
  if (GetAsyncKeyState(VK_SHIFT) & 0x8000) b |= kShift;
  if (GetAsyncKeyState(VK_CONTROL) & 0x8000) b |= kControl;
  if (GetAsyncKeyState(VK_MENU) & 0x8000) b |= kAlt;
  return b;
}

uint32_t CFrame::getTicks() const { return editor_ ? GetTickCount() : 0; }

void CFrame::doIdleStuff() {
  if (editor_) editor_->doIdleStuff();
}

LRESULT CALLBACK CFrame::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CFrame* frame = reinterpret_cast<CFrame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!frame) return DefWindowProcA(window, message, wParam, lParam);
  // A handler may close the editor (a host answering a call): the frame and its views stay
  // until the message is done.
  frame->remember();
  const LRESULT result = frame->handleMessage(window, message, wParam, lParam);
  frame->forget();
  return result;
}

LRESULT CFrame::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      RECT update;
      // With no update area there is nothing to validate and the draw is skipped.
      if (GetUpdateRect(window, &update, FALSE)) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // Everything is drawn into a back buffer first, then the update area is copied.
        HDC back = CreateCompatibleDC(dc);
        // As large as the whole frame, not just the update area, so that the views can draw at
        // their usual coordinates.
        HBITMAP buffer = CreateCompatibleBitmap(dc, frame->size.width(), frame->size.height());
        HGDIOBJ old = SelectObject(back, buffer);
        {
          // The inner block ends the context before the buffer is taken apart, while its
          // destructor can still put the DC's own objects back.
          CDrawContext context(frame, back, window);
          frame->draw(&context);
        }
        BitBlt(dc, update.left, update.top, update.right - update.left, update.bottom - update.top,
               back, update.left, update.top, SRCCOPY);
        SelectObject(back, old);
        DeleteObject(buffer);
        DeleteDC(back);
        EndPaint(window, &ps);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // A context on the window's own DC: controls that redraw during a press show the change at
      // once, without waiting for a paint message.
      CDrawContext context(frame, nullptr, window);
      CPoint where{static_cast<int32_t>(LOWORD(lParam)), static_cast<int32_t>(HIWORD(lParam))};
      // The views read the buttons themselves; the one this message pressed counts even
      // when it is up again by then (a quick click handled late, as the first one after a
      // modal dialog is), else such a press would be lost.
      frame->pressedButton_ = message == WM_LBUTTONDOWN   ? kLButton
                              : message == WM_RBUTTONDOWN ? kRButton
                                                          : kMButton;
      frame->handlePress(&context, where, kButtonsFromSystem);
      // Holds only while the press is handled. Left set, it would make buttonsOf report the button
      // as down for good.
      frame->pressedButton_ = 0;
      return 0;
    }
    case WM_MOUSEWHEEL: {
      CDrawContext context(frame, nullptr, window);
      // The message gives screen coordinates; views are hit in the window's own.
      POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ScreenToClient(window, &p);
      // One notch of the wheel is 120, signed in the high word: -120 gives -1.0 and 60 gives 0.5.
      float distance = static_cast<float>(static_cast<short>(HIWORD(wParam))) / 120.0f;
      frame->handleWheel(&context, CPoint{p.x, p.y}, distance);
      break;
    }
    case WM_MEASUREITEM:
      if (frame->editingMenu_ &&
          frame->editingMenu_->measureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
        return TRUE;
      break;
    case WM_DRAWITEM:
      if (frame->editingMenu_ &&
          frame->editingMenu_->drawItem(frame, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
        return TRUE;
      break;
    case WM_DESTROY:
      // Must come before window_ is cleared, because setDropActive returns early without a window.
      frame->setDropActive(false);
      // The host may destroy the window before the frame. With null here, idle does nothing and
      // the destructor does not destroy it again.
      frame->window_ = nullptr;
      frame->parentWindow_ = nullptr;
      break;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// ---- editor base ----

int32_t AEffGUIEditor::knobMode = 0;

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : LisquantEditorLink(owner) {
  // Registers the editor with its effect, so creating it is enough to connect the two.
  if (owner) owner->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() = default;

bool AEffGUIEditor::getRect(ERect** out) {
  if (!out) return false;
  *out = &rect;
  return true;
}

bool AEffGUIEditor::open(void* ptr) {
  systemWindow = ptr;
  return true;
}

void AEffGUIEditor::close() { systemWindow = nullptr; }

void AEffGUIEditor::idle() {
  // doIdleStuff sets the flag and calls the host, which may call back into idle; the frame has
  // been served by then.
  if (!inIdleStuff && frame) frame->idle();
}

bool AEffGUIEditor::onKeyDown(QxmKeyCode& keyCode) {
  return frame && frame->onKeyDown(keyCode) > 0;
}

bool AEffGUIEditor::onKeyUp(QxmKeyCode& keyCode) { return frame && frame->onKeyUp(keyCode) > 0; }

bool AEffGUIEditor::onWheel(float distance) {
  if (!frame) return false;
  // There is no mouse message here, so the context comes from the window's DC and the position
  // from the live pointer.
  CDrawContext context(frame, nullptr, frame->getSystemWindow());
  return frame->handleWheel(&context, frame->getCurrentMousePosition(), distance);
}

bool AEffGUIEditor::setKnobMode(int32_t mode) {
  // A static member, so the mode applies to all editors in this module.
  knobMode = mode;
  return true;
}

void AEffGUIEditor::doIdleStuff() {
  uint32_t now = GetTickCount();
  // Tracking loops call this without pause. Calls less than 100 milliseconds apart sleep briefly,
  // so that they do not use up a processor; the unsigned difference stays right when the tick
  // count wraps.
  if (now - lastTicks < 100) Sleep(4);
  lastTicks = now;
  inIdleStuff = true;
  if (frame) frame->idle();
  if (effect) effect->masterIdle();
  // Only paint messages are taken out of the queue. Mouse and keyboard input stays there, so no
  // second press begins inside a control's tracking loop.
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&message);
  inIdleStuff = false;
}
