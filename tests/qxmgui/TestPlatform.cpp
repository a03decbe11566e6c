/*
 * Stands in for a windowing platform so that GUI code can run in tests without a screen or real
 * time. The factory hands out frames, bitmaps, fonts and timers. Frames make drawing contexts that
 * append operations to a list of calls instead of painting, and timers register with one shared
 * fake clock that advance() moves forward. Tests script outcomes through fields such as
 * refuseSize, menuAnswer and noFonts, then read back what was recorded. The clock and the factory
 * are shared by the whole process, so their state carries over between tests unless it is reset.
 */
#include "TestPlatform.h"

#include "CBitmap.h"
#include "CString.h"

#include <algorithm>
#include <cstring>

namespace qxmtest {

FakeClock& FakeClock::get() {
  static FakeClock clock;
  return clock;
}

// Steps the time from one due timer to the next, so callbacks see nowMs at their own due time.
// With a 30 ms timer started at 0, advance(100) fires it at 30, 60 and 90, then leaves the clock
// at 100 and the timer due at 120.
void FakeClock::advance(uint32_t ms) {
  const uint64_t end = nowMs + ms;
  for (;;) {
    // The earliest due timer not after the end; ties in start order.
    int id = -1;
    // Starting one past the end lets a timer due exactly at the end still fire.
    uint64_t due = end + 1;
    for (const auto& t : timers) {
      if (t.second.dueMs < due) {
        due = t.second.dueMs;
        id = t.first;
      }
    }
    if (id < 0) {
      break;
    }
    nowMs = due;
    Entry& e = timers[id];
    // The next due time is written before the callback runs, because the callback may erase this
    // entry and leave e dangling. The minimum of 1 ms stops a zero period from firing forever at
    // the same instant.
    e.dueMs = due + std::max<uint32_t>(e.periodMs, 1);
    IPlatformTimerCallback* callback = e.callback;
    callback->fire(); // may stop, restart or destroy any timer
  }
  nowMs = end;
}

int FakeClock::add(IPlatformTimerCallback* callback, uint32_t periodMs) {
  const int id = nextId++;
  timers[id] = Entry{callback, periodMs, nowMs + std::max<uint32_t>(periodMs, 1)};
  return id;
}

void FakeClock::remove(int id) { timers.erase(id); }

std::vector<uint32_t> FakeClock::periods() const {
  std::vector<uint32_t> result;
  for (const auto& t : timers) {
    result.push_back(t.second.periodMs);
  }
  return result;
}

// The time and the id counter are kept, so new timers do not reuse old ids. A timer object that
// still holds a dropped id can be stopped without removing somebody else's entry.
void FakeClock::reset() { timers.clear(); }

namespace {

class TestPlatformTimer : public IPlatformTimer {
public:
  explicit TestPlatformTimer(IPlatformTimerCallback* cb) : callback(cb) {}
  ~TestPlatformTimer() override { stop(); }
  bool start(uint32_t ms) override {
    // A restart must drop the old entry first; once id is overwritten, nothing could remove it and
    // it would go on firing.
    stop();
    id = FakeClock::get().add(callback, ms);
    return true;
  }
  bool stop() override {
    if (id == 0) {
      return false;
    }
    FakeClock::get().remove(id);
    id = 0;
    return true;
  }

private:
  IPlatformTimerCallback* callback;
  int id = 0;
};

class TestPixelAccess : public IPlatformBitmapPixelAccess {
public:
  // The accessor takes its own reference, so the pixel memory stays valid until the accessor is
  // destroyed.
  explicit TestPixelAccess(TestPlatformBitmap* b) : bitmap(b) { bitmap->remember(); }
  ~TestPixelAccess() override { bitmap->forget(); }
  uint8_t* getAddress() override { return bitmap->pixels.data(); }
  int32_t getBytesPerRow() override { return bitmap->rowBytes; }
  PixelFormat getPixelFormat() override { return bitmap->format; }

private:
  TestPlatformBitmap* bitmap;
};

class TestGradient : public CGradient {
public:
  TestGradient(double a, double b, const CColor& c1, const CColor& c2) : CGradient(a, b, c1, c2) {}
};

} // namespace

int TestPlatformBitmap::liveCount = 0;

TestPlatformBitmap::TestPlatformBitmap(CPoint s, int32_t bytesPerRow,
                                       IPlatformBitmapPixelAccess::PixelFormat f)
    : format(f) {
  liveCount++;
  allocate(s, bytesPerRow);
}

void TestPlatformBitmap::allocate(CPoint s, int32_t bytesPerRow) {
  size = s;
  // A negative row size asks for tightly packed rows of 4 bytes per pixel, so a width of 10 gives
  // 40. Zero or more is taken as given.
  rowBytes = bytesPerRow >= 0 ? bytesPerRow : static_cast<int32_t>(s.x) * 4;
  pixels.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(std::max(0., s.y)), 0);
}

bool TestPlatformBitmap::load(const CResourceDescription& desc) {
  // Loading works only by integer id and only into a bitmap that is still empty. The resource
  // table supplies just a size; the pixels are all zero.
  if (desc.type != CResourceDescription::kIntegerType || size.x != 0 || size.y != 0) {
    return false;
  }
  auto it = factory().resources.find(desc.u.id);
  if (it == factory().resources.end()) {
    return false;
  }
  allocate(it->second, -1);
  return true;
}

IPlatformBitmapPixelAccess* TestPlatformBitmap::lockPixels(bool) {
  return lockFails ? nullptr : new TestPixelAccess(this);
}

double TestFont::capHeight = 0;

void TestFont::drawString(CDrawContext* context, CString* string, const CPoint& point, bool) {
  // Text drawn into any other kind of context is dropped without a record.
  if (auto* rec = dynamic_cast<RecordingDrawContext*>(context)) {
    DrawCall call;
    call.op = "drawString";
    call.offsetArg = point;
    call.contextOffset = rec->getOffset();
    call.clip = rec->getStoredClipRect();
    auto* ps = static_cast<TestString*>(string->getPlatformString());
    call.text = ps ? ps->text : "";
    rec->calls.push_back(call);
  }
}

CCoord TestFont::getStringWidth(CDrawContext*, CString* string, bool) {
  auto* ps = string ? static_cast<TestString*>(string->getPlatformString()) : nullptr;
  // Every character stored counts 6 units whatever the font size, so "Gain" is 24 wide and layouts
  // can be predicted.
  return ps ? 6. * ps->text.size() : 0;
}

CGradient* TestGraphicsPath::createGradient(double c1Start, double c2Start, const CColor& c1,
                                            const CColor& c2) {
  return new TestGradient(c1Start, c2Start, c1, c2);
}

// Only the last element counts. After an arc, a rectangle, an ellipse or a closed subpath the
// answer is the origin, not the true end point.
CPoint TestGraphicsPath::getCurrentPosition() {
  if (elements.empty()) {
    return CPoint(0, 0);
  }
  const Element& e = elements.back();
  switch (e.type) {
    case Element::kLine:
    case Element::kBeginSubpath: return CPoint(e.instruction.point.x, e.instruction.point.y);
    case Element::kBezierCurve: return CPoint(e.instruction.curve.end.x, e.instruction.curve.end.y);
    default: return CPoint(0, 0);
  }
}

// Curves contribute their control points and arcs their whole ellipse rectangle, so the box may be
// larger than the visible shape. The first point replaces the default rectangle instead of being
// united with it, which would pull in that rectangle's corner. An empty path returns the default
// rectangle.
CRect TestGraphicsPath::getBoundingBox() {
  bool any = false;
  CRect box;
  auto addPoint = [&](double x, double y) {
    if (!any) {
      box = CRect(x, y, x, y);
      any = true;
    } else {
      box.unite(CRect(x, y, x, y));
    }
  };
  for (const Element& e : elements) {
    switch (e.type) {
      case Element::kArc:
        addPoint(e.instruction.arc.rect.left, e.instruction.arc.rect.top);
        addPoint(e.instruction.arc.rect.right, e.instruction.arc.rect.bottom);
        break;
      case Element::kEllipse:
      case Element::kRect:
        addPoint(e.instruction.rect.left, e.instruction.rect.top);
        addPoint(e.instruction.rect.right, e.instruction.rect.bottom);
        break;
      case Element::kLine:
      case Element::kBeginSubpath: addPoint(e.instruction.point.x, e.instruction.point.y); break;
      case Element::kBezierCurve:
        addPoint(e.instruction.curve.control1.x, e.instruction.curve.control1.y);
        addPoint(e.instruction.curve.control2.x, e.instruction.curve.control2.y);
        addPoint(e.instruction.curve.end.x, e.instruction.curve.end.y);
        break;
      case Element::kCloseSubpath: break;
    }
  }
  return box;
}

RecordingDrawContext::RecordingDrawContext(const CRect& surface) : COffscreenContext(surface) {
  init();
}

RecordingDrawContext::RecordingDrawContext(CBitmap* b) : COffscreenContext(b) { init(); }

// Copies the drawing state at the moment of the call, so later changes of colour, clip or offset
// do not alter earlier records. The callers add their own arguments, which are stored without the
// offset applied.
DrawCall RecordingDrawContext::record(const std::string& op) {
  DrawCall call;
  call.op = op;
  call.contextOffset = getOffset();
  call.clip = getStoredClipRect();
  call.fill = getFillColor();
  call.frame = getFrameColor();
  call.alpha = getGlobalAlpha();
  return call;
}

std::vector<DrawCall> RecordingDrawContext::callsOf(const std::string& op) const {
  std::vector<DrawCall> result;
  for (const DrawCall& c : calls) {
    if (c.op == op) {
      result.push_back(c);
    }
  }
  return result;
}

void RecordingDrawContext::lineTo(const CPoint& point) {
  DrawCall c = record("lineTo");
  // The rectangle holds the start point in left and top and the end point in right and bottom,
  // unsorted. It has to be built before moveTo() changes the pen position.
  c.rect = CRect(getPenLocation().x, getPenLocation().y, point.x, point.y);
  calls.push_back(c);
  moveTo(point);
}

void RecordingDrawContext::drawLines(const CPoint*, const int32_t&) {
  calls.push_back(record("drawLines"));
}

void RecordingDrawContext::drawPolygon(const CPoint*, int32_t, const CDrawStyle style) {
  DrawCall c = record("drawPolygon");
  c.mode = style;
  calls.push_back(c);
}

void RecordingDrawContext::drawRect(const CRect& rect, const CDrawStyle style) {
  DrawCall c = record("drawRect");
  c.rect = rect;
  c.mode = style;
  calls.push_back(c);
}

void RecordingDrawContext::drawArc(const CRect& rect, const float, const float,
                                   const CDrawStyle style) {
  DrawCall c = record("drawArc");
  c.rect = rect;
  c.mode = style;
  calls.push_back(c);
}

void RecordingDrawContext::drawEllipse(const CRect& rect, const CDrawStyle style) {
  DrawCall c = record("drawEllipse");
  c.rect = rect;
  c.mode = style;
  calls.push_back(c);
}

void RecordingDrawContext::drawPoint(const CPoint& point, const CColor& color) {
  DrawCall c = record("drawPoint");
  c.offsetArg = point;
  c.fill = color;
  calls.push_back(c);
}

void RecordingDrawContext::drawBitmap(CBitmap* image, const CRect& dest, const CPoint& offset,
                                      float alpha) {
  DrawCall c = record("drawBitmap");
  c.bitmap = image;
  c.rect = dest;
  c.offsetArg = offset;
  // The recorded alpha is the effective one: 0.5 under a global alpha of 0.5 gives 0.25.
  c.alpha = alpha * getGlobalAlpha();
  calls.push_back(c);
}

void RecordingDrawContext::clearRect(const CRect& rect) {
  DrawCall c = record("clearRect");
  c.rect = rect;
  calls.push_back(c);
}

CGraphicsPath* RecordingDrawContext::createGraphicsPath() {
  return failPaths ? nullptr : new TestGraphicsPath();
}

void RecordingDrawContext::drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode,
                                            CGraphicsTransform*) {
  DrawCall c = record("drawGraphicsPath");
  c.mode = mode;
  // A null path or one of another type is still logged, but without elements or bounds.
  if (auto* p = dynamic_cast<TestGraphicsPath*>(path)) {
    c.elements = p->getElements();
    c.rect = p->getBoundingBox();
  }
  calls.push_back(c);
}

void RecordingDrawContext::fillLinearGradient(CGraphicsPath* path, const CGradient&, const CPoint&,
                                              const CPoint&, bool evenOdd, CGraphicsTransform*) {
  DrawCall c = record("fillLinearGradient");
  c.mode = evenOdd ? 1 : 0;
  if (auto* p = dynamic_cast<TestGraphicsPath*>(path)) {
    c.elements = p->getElements();
  }
  calls.push_back(c);
}

int TestPlatformFrame::liveCount = 0;

TestPlatformFrame::~TestPlatformFrame() {
  // Balances the increment in TestFactory::createFrame(), not one in a constructor, so frames
  // should come from the factory for the count to hold.
  liveCount--;
  // Destroying an older frame must not clear the pointer to a newer one.
  if (factory().lastFrame == this) {
    factory().lastFrame = nullptr;
  }
}

bool TestPlatformFrame::getGlobalPosition(CPoint& pos) const {
  pos = size.getTopLeft();
  return true;
}

bool TestPlatformFrame::setSize(const CRect& newSize) {
  if (refuseSize) {
    return false;
  }
  size = newSize;
  return true;
}

bool TestPlatformFrame::scrollRect(const CRect&, const CPoint&) { return canScroll; }

bool TestPlatformFrame::showTooltip(const CRect& rect, const char* utf8Text) {
  tooltipsShown.emplace_back(rect, utf8Text ? utf8Text : "");
  return true;
}

COffscreenContext* TestPlatformFrame::createOffscreenContext(CCoord width, CCoord height) {
  // Each forget() drops the creating reference once the next owner holds its own, so the bitmap
  // lives as long as the context needs it.
  auto* pb = new TestPlatformBitmap(CPoint(width, height));
  auto* bitmap = new CBitmap(pb);
  pb->forget();
  auto* context = new RecordingDrawContext(bitmap);
  bitmap->forget();
  return context;
}

CDrawContext* TestPlatformFrame::createDrawContext() {
  if (drawContextNull) {
    return nullptr;
  }
  return new RecordingDrawContext(CRect(0, 0, size.getWidth(), size.getHeight()));
}

namespace {

class ScriptedOptionMenu : public IPlatformOptionMenu {
public:
  explicit ScriptedOptionMenu(TestPlatformFrame* f) : frame(f) {}
  PlatformOptionMenuResult popup(COptionMenu*) override {
    frame->menusShown++;
    return frame->menuAnswer;
  }

private:
  TestPlatformFrame* frame;
};

} // namespace

TestTextField* TestTextField::current = nullptr;

TestTextField::TestTextField(IPlatformTextEditCallback* cb) : IPlatformTextEdit(cb) {
  // A null text from the callback becomes an empty string, since std::string must not be built
  // from null.
  text = cb->platformGetText() ? cb->platformGetText() : "";
  current = this;
}

TestTextField::~TestTextField() {
  if (current == this) {
    current = nullptr;
  }
}

// Reports each character separately, after adding it: typing "ab" into an empty field notifies
// twice, with "a" and then "ab" as the text.
void TestTextField::type(const std::string& characters) {
  for (char c : characters) {
    text += c;
    textEdit->platformTextDidChange();
  }
}

IPlatformTextEdit* TestPlatformFrame::createPlatformTextEdit(IPlatformTextEditCallback* textEdit) {
  return new TestTextField(textEdit);
}

IPlatformOptionMenu* TestPlatformFrame::createPlatformOptionMenu() {
  return offersMenu ? new ScriptedOptionMenu(this) : nullptr;
}

int32_t TestPlatformFrame::doDrag(CDropSource*, const CPoint&, CBitmap*) { return dragResult; }

RecordingDrawContext* TestPlatformFrame::paint() {
  auto* context = new RecordingDrawContext(CRect(0, 0, size.getWidth(), size.getHeight()));
  std::vector<CRect> rects;
  // Taking the list away first means that areas invalidated during the drawing go into a fresh
  // list and wait for the next paint(). It also keeps the loop from walking a vector that is
  // growing.
  rects.swap(invalidRects);
  for (const CRect& r : rects) {
    callback->platformDrawRect(context, r);
  }
  return context;
}

IPlatformFrame* TestFactory::createFrame(IPlatformFrameCallback* frame, const CRect& size, void*) {
  TestPlatformFrame::liveCount++;
  lastFrame = new TestPlatformFrame(frame, size);
  return lastFrame;
}

IPlatformBitmap* TestFactory::createBitmap(const CPoint* size) {
  // Without a size the bitmap starts empty, which is the state load() requires.
  return new TestPlatformBitmap(size ? *size : CPoint());
}

IPlatformFont* TestFactory::createFont(const char*, CCoord size, int32_t) {
  if (noFonts) {
    return nullptr;
  }
  fontsCreated++;
  return new TestFont(size);
}

bool TestFactory::getAllFontFamilies(std::list<std::string>& names) {
  names.insert(names.end(), {"Sans", "Arial", "Mono"});
  return true;
}

IPlatformTimer* TestFactory::createTimer(IPlatformTimerCallback* callback) {
  return new TestPlatformTimer(callback);
}

TestFactory& factory() {
  static TestFactory f;
  return f;
}

// Gives a unique non-null address to pass as the parent window; createFrame() ignores it.
void* testParent() {
  static int parent;
  return &parent;
}

} // namespace qxmtest
