/*
 * Stands in for the operating system beneath the toolkit, so a test can steer the core and then
 * read back what it asked for. TestFactory is the entry point: the core gets its frame, bitmaps,
 * fonts and timers there, and its tick count comes from the shared FakeClock. Control flows in
 * through public fields that a test sets, such as mouse, buttons or lockFails. Results collect in
 * public lists and counters, such as invalidRects, cursors or calls. The clock, the factory and
 * the static members outlive a single test, so whatever one test changes there is still in force
 * for the next unless it is put back.
 */
#pragma once
// A platform layer for the toolkit tests: a fake millisecond clock that drives the timers,
// a platform frame that records what the core asks of it, bitmaps with real pixel memory,
// fonts whose text is 6 units wide per byte, and a draw context that records every
// primitive with the offset, clip and alpha in force. No window system is involved.

#include "CDrawContext.h"
#include "CGraphicsPath.h"
#include "CDropSource.h"
#include "COffscreenContext.h"
#include "platform/IPlatformBitmap.h"
#include "platform/IPlatformFactory.h"
#include "platform/IPlatformFont.h"
#include "platform/IPlatformFrame.h"
#include "platform/IPlatformOptionMenu.h"
#include "platform/IPlatformTextEdit.h"
#include "platform/IPlatformTimer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qxmtest {

using namespace qxmgui;

// Drives every test timer: advance() fires each due timer at its due times, in order.
class FakeClock {
public:
  // TestFactory::getTicks() reads this same instance, so timer firings and the time the core
  // measures between them agree.
  static FakeClock& get();
  // The 64-bit time is cut to 32 bits here, so the reported value wraps to 0 after 4294967295 ms
  // while nowMs itself keeps rising.
  uint32_t now() const { return nowMs; }
  void advance(uint32_t ms);
  // The returned id is the handle for remove(); keep it as long as the timer runs.
  int add(IPlatformTimerCallback* callback, uint32_t periodMs);
  void remove(int id);
  size_t runningCount() const { return timers.size(); }
  // Periods of the running timers, in start order.
  std::vector<uint32_t> periods() const;
  // Tests that count timers or compare due times call this before and after, as the clock is
  // shared by the whole test program.
  void reset();

private:
  struct Entry {
    // A plain pointer that the clock does not own: the timer must be removed before its callback
    // object is destroyed.
    IPlatformTimerCallback* callback;
    uint32_t periodMs;
    // Absolute time on the nowMs scale, not a remaining delay. It is 64 bits wide so that adding a
    // period close to the 32-bit limit does not wrap.
    uint64_t dueMs;
  };
  uint64_t nowMs = 0;
  int nextId = 1;
  // The map is sorted by id, so walking it visits the timers in ascending id order, and its size
  // is the number of running timers.
  std::map<int, Entry> timers;
};

class TestPlatformBitmap : public IPlatformBitmap {
public:
  // bytesPerRow can be larger than the pixel data to produce padded rows: 2 pixels of 4 bytes need
  // 8 bytes, so a row length of 12 leaves 4 bytes of padding. The default of -1 asks for no
  // particular row length.
  explicit TestPlatformBitmap(
      CPoint s = CPoint(), int32_t bytesPerRow = -1,
      IPlatformBitmapPixelAccess::PixelFormat format = IPlatformBitmapPixelAccess::kBGRA);
  bool load(const CResourceDescription& desc) override;
  const CPoint& getSize() const override { return size; }
  IPlatformBitmapPixelAccess* lockPixels(bool alphaPremultiplied) override;

  std::vector<uint8_t> pixels;
  int32_t rowBytes = 0;
  IPlatformBitmapPixelAccess::PixelFormat format;
  // Set this before the pixels are locked to simulate a platform that refuses access;
  // CBitmapPixelAccess::create() then has to return null.
  bool lockFails = false;
  // Shared by all bitmaps, and the destructor takes one off. Compare it before and after an action
  // rather than with a fixed number, since other bitmaps may be alive.
  static int liveCount;
  ~TestPlatformBitmap() override { liveCount--; }

private:
  void allocate(CPoint s, int32_t bytesPerRow);
  CPoint size;
};

// Font and painter are one object: getPainter() returns this, so the painter is valid exactly as
// long as the font. The metrics follow from the size, with ascent and descent adding up to it:
// size 12 gives 9 and 3, plus a fixed leading of 1.
class TestFont : public IPlatformFont, public IFontPainter {
public:
  TestFont(CCoord s) : size(s) {}
  double getAscent() const override { return size * 0.75; }
  double getDescent() const override { return size * 0.25; }
  double getLeading() const override { return 1; }
  double getCapHeight() const override { return capHeight; }
  IFontPainter* getPainter() override { return this; }
  void drawString(CDrawContext* context, CString* string, const CPoint& point,
                  bool antialias) override;
  CCoord getStringWidth(CDrawContext* context, CString* string, bool antialias) override;

  // Static, so changing it affects every test font at once, including those already created; a
  // test that sets it should restore the old value.
  static double capHeight;
  CCoord size;
};

class TestString : public IPlatformString {
public:
  explicit TestString(const char* t) { setUTF8String(t); }
  // A null pointer and an empty string both leave text empty, and hasText is what tells them
  // apart. The null check is needed because std::string cannot be assigned from null.
  void setUTF8String(const char* t) override {
    hasText = t != nullptr;
    text = t ? t : "";
  }
  std::string text;
  bool hasText = false;
};

class TestGraphicsPath : public CGraphicsPath {
public:
  CGradient* createGradient(double c1Start, double c2Start, const CColor& c1,
                            const CColor& c2) override;
  CPoint getCurrentPosition() override;
  CRect getBoundingBox() override;
  // No native path is cached here that would have to be rebuilt, so counting the calls is enough
  // to show when the core considers the path changed.
  void dirty() override { dirtyCount++; }
  int dirtyCount = 0;
};

// One recorded primitive.
struct DrawCall {
  // Name of the primitive; callsOf() picks entries by comparing with it.
  std::string op;
  CRect rect;       // user coordinates as passed
  CPoint offsetArg; // bitmap offset or point
  // rect is in user coordinates and clip in surface coordinates, so this offset has to be applied
  // to one of them before the two can be compared.
  CPoint contextOffset;
  CRect clip;        // stored clip (surface coordinates)
  float alpha = 1.f; // bitmap alpha times global alpha
  CColor fill;
  CColor frame;
  // A plain pointer that takes no reference. It is fine for checking which bitmap was drawn, but
  // may be followed only while the test keeps that bitmap alive.
  CBitmap* bitmap = nullptr;
  std::string text;
  int32_t mode = 0;
  std::vector<CGraphicsPath::Element> elements;
};

class RecordingDrawContext : public COffscreenContext {
public:
  explicit RecordingDrawContext(const CRect& surface);
  explicit RecordingDrawContext(CBitmap* bitmap);

  void lineTo(const CPoint& point) override;
  void drawLines(const CPoint* points, const int32_t& numberOfLines) override;
  void drawPolygon(const CPoint* points, int32_t numberOfPoints,
                   const CDrawStyle drawStyle) override;
  void drawRect(const CRect& rect, const CDrawStyle drawStyle) override;
  void drawArc(const CRect& rect, const float startAngle, const float endAngle,
               const CDrawStyle drawStyle) override;
  void drawEllipse(const CRect& rect, const CDrawStyle drawStyle) override;
  void drawPoint(const CPoint& point, const CColor& color) override;
  void drawBitmap(CBitmap* image, const CRect& dest, const CPoint& offset, float alpha) override;
  void clearRect(const CRect& rect) override;
  CGraphicsPath* createGraphicsPath() override;
  void drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode, CGraphicsTransform* t) override;
  void fillLinearGradient(CGraphicsPath* path, const CGradient& gradient, const CPoint& startPoint,
                          const CPoint& endPoint, bool evenOdd, CGraphicsTransform* t) override;

  // Entries stay in drawing order, so a test can check what was painted over what. Clear the list
  // between two steps that are to be judged separately.
  std::vector<DrawCall> calls;
  std::vector<DrawCall> callsOf(const std::string& op) const;
  bool failPaths = false;

private:
  DrawCall record(const std::string& op);
};

// A text field whose text the test types; it tells its callback of each change.
class TestTextField : public IPlatformTextEdit {
public:
  explicit TestTextField(IPlatformTextEditCallback* cb);
  ~TestTextField() override;
  const char* getText() override { return text.c_str(); }
  // Only stores the text and does not call the callback, so a change made by the toolkit is not
  // reported back to it. Null becomes an empty string.
  bool setText(const char* t) override {
    text = t ? t : "";
    return true;
  }
  bool updateSize() override {
    sizeUpdates++;
    return true;
  }
  void type(const std::string& characters);
  std::string text;
  int sizeUpdates = 0;
  static TestTextField* current;
};

class TestPlatformFrame : public IPlatformFrame {
public:
  TestPlatformFrame(IPlatformFrameCallback* cb, const CRect& s) : callback(cb), size(s) {}

  bool getGlobalPosition(CPoint& pos) const override;
  bool setSize(const CRect& newSize) override;
  bool getSize(CRect& s) const override {
    s = size;
    return true;
  }
  bool getCurrentMousePosition(CPoint& p) const override {
    p = mouse;
    return true;
  }
  // The buttons are added to b rather than assigned, so bits the caller passes in stay set: b
  // holding 4 with buttons at 1 comes back as 5. Pass a cleared state to read the buttons alone.
  bool getCurrentMouseButtons(CButtonState& b) const override {
    b |= buttons;
    return true;
  }
  // Each request is kept, repeats included, so a test can also see needless cursor changes.
  bool setMouseCursor(CCursorType type) override {
    cursors.push_back(type);
    return true;
  }
  // Nothing is merged or painted at this point; overlapping and equal rectangles pile up until
  // paint() deals with them.
  bool invalidRect(const CRect& rect) override {
    invalidRects.push_back(rect);
    return true;
  }
  bool scrollRect(const CRect& src, const CPoint& distance) override;
  bool showTooltip(const CRect& rect, const char* utf8Text) override;
  bool hideTooltip() override {
    hideCount++;
    return true;
  }
  // There is no native window behind the frame, so callers get null even while the frame is open.
  void* getPlatformRepresentation() const override { return nullptr; }
  IPlatformTextEdit* createPlatformTextEdit(IPlatformTextEditCallback* callback) override;
  IPlatformOptionMenu* createPlatformOptionMenu() override;
  COffscreenContext* createOffscreenContext(CCoord width, CCoord height) override;
  CDrawContext* createDrawContext() override;
  int32_t doDrag(CDropSource* source, const CPoint& offset, CBitmap* dragBitmap) override;

  // Paints every invalid rectangle through the callback and forgets them.
  RecordingDrawContext* paint();

  IPlatformFrameCallback* callback;
  CRect size;
  CPoint mouse;
  int32_t buttons = 0;
  bool refuseSize = false;
  bool canScroll = false;
  bool drawContextNull = false;
  std::vector<CRect> invalidRects;
  std::vector<CCursorType> cursors;
  std::vector<std::pair<CRect, std::string>> tooltipsShown;
  int hideCount = 0;
  int32_t dragResult = kDragCopied;
  // What the next pop-up menu answers; without a menu, the platform offers none.
  bool offersMenu = true;
  PlatformOptionMenuResult menuAnswer;
  int menusShown = 0;
  static int liveCount;
  TestPlatformFrame* self() { return this; }
  ~TestPlatformFrame() override;
};

class TestFactory : public IPlatformFactory {
public:
  IPlatformFrame* createFrame(IPlatformFrameCallback* frame, const CRect& size,
                              void* parent) override;
  uint32_t getTicks() override { return FakeClock::get().now(); }
  IPlatformBitmap* createBitmap(const CPoint* size) override;
  // Loading by path fails for every name; a bitmap with a size comes from createBitmap() or from
  // an id listed in resources.
  IPlatformBitmap* createBitmapFromPath(const char*) override { return nullptr; }
  IPlatformFont* createFont(const char* name, CCoord size, int32_t style) override;
  bool getAllFontFamilies(std::list<std::string>& names) override;
  IPlatformString* createString(const char* utf8String) override {
    return new TestString(utf8String);
  }
  IPlatformTimer* createTimer(IPlatformTimerCallback* callback) override;
  CNewFileSelector* createFileSelector(CFrame*, int32_t) override { return nullptr; }

  // Resource ids that load, with their sizes.
  std::map<int32_t, CPoint> resources;
  int fontsCreated = 0;
  bool noFonts = false;
  // Not owned. Read it straight after opening a frame, as FrameFixture does, because it refers to
  // the latest one only.
  TestPlatformFrame* lastFrame = nullptr;
};

TestFactory& factory();

// Native parent handed to frames in tests (any non-null pointer).
void* testParent();

} // namespace qxmtest
