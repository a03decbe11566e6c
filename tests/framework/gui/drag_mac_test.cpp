// Drag and drop between windows on the test display with real input (xdotool): a drag
// from one framework window to another, the target's enter, over and leave, and drags
// that another X client runs against the program's windows, with good and bad XDND data,
// and a drop that another X client takes through the selection; without a feedback object
// the item's outline follows the mouse on the screen, a drag image follows it translucently,
// and an auto-scroll step reaches the screen at once (pixels read back).
#include "CmString.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "Gesture.h"
#include "HIToolbox/Drag.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UDragPack.h"
#include "UDropTarget.h"
#include "UScrollView.h"
#include "UTimer.h"
#include "UColor.h"
#include "UDIBitmap.h"
#include "UDrawDevice.h"
#include <X11/Xatom.h>
#include <algorithm>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {
void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Starts a drag of its objects once the mouse leaves the drag square.
class SourceView : public UView {
public:
  explicit SourceView(const URect& frame) : UView(frame, "source") {}
  bool onMouseDown(const UPoint&) override {
    pressed = true;
    if (!UController::get().detectMouseDrag()) return true;
    auto* pack = new UDragPack(nullptr, this, 0);
    for (CmObject* o : objects) pack->add(o);
    if (itemRect.getWidth() > 0) pack->setItemRect(itemRect);
    if (feedback) pack->setFeedback(feedback);
    if (image) pack->setDragImage(image, &imageOffset);
    dragging = true;
    if (beforeDrag) beforeDrag();
    result = pack->doDragDrop();
    dragging = false;
    if (afterDrag) afterDrag();
    GetDragDropAction(static_cast<DragRef>(pack->platformState()), &action);
    pack->dropReference();
    finished = true;
    return true;
  }
  ~SourceView() override {
    for (CmObject* o : objects) o->dropReference();
  }
  std::vector<CmObject*> objects;
  URect itemRect{0, 0, 0, 0}; // screen coordinates; empty: the package's own
  IDragFeedback* feedback = nullptr;
  UBitmap* image = nullptr; // the drag image, when set
  UPoint imageOffset;
  bool finished = false;
  // Set on this thread, read by the gesture's.
  std::atomic<bool> pressed{false}, dragging{false};
  std::function<void()> beforeDrag, afterDrag;
  int32 result = -1;
  DragActions action = 0xFFFF;
};

// Records what it is told, in order (runs of "over" as one), and what was dropped.
class TargetView : public UView {
public:
  TargetView(const URect& frame, bool accepts, int32 answer)
      : UView(frame, "target"), accepts_(accepts), answer_(answer) {}
  bool onDragEnter(const UPoint&, CmObject*) override {
    note("enter");
    return true;
  }
  bool onDragLeave(const UPoint&, CmObject*) override {
    note("leave");
    return true;
  }
  bool canDrop(const UPoint&, CmObject* pack) override {
    note("over");
    return accepts_ && static_cast<UDragPack*>(pack)->count() > 0;
  }
  int32 drop(const UPoint&, CmObject* object) override {
    note("drop");
    if (onDrop) onDrop();
    auto* pack = static_cast<UDragPack*>(object);
    for (int32 i = 0; i < pack->count(); ++i) {
      if (auto* s = static_cast<CmString*>(pack->getItem(i, "CmString"))) {
        texts.push_back(s->text());
      } else if (auto* p = static_cast<FNPath*>(pack->getItem(i, "FNPath"))) {
        FString full;
        p->getFullPath(full);
        paths.push_back(full.text());
        folders.push_back(p->isFolder());
      }
    }
    return answer_;
  }
  void note(const char* what) {
    const bool again = !events.empty() && events.back() == what;
    if (!(again && events.back() == "over")) events.push_back(what);
  }
  std::vector<std::string> events, texts, paths;
  std::vector<bool> folders;
  std::function<void()> onDrop;

private:
  bool accepts_;
  int32 answer_;
};

struct PointXY {
  int x, y;
};

class DragX : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    UController::get().setDragDelay(0);
    from = new UDocWindow(URect(100, 100, 300, 300), 0, "from");
    to = new UDocWindow(URect(400, 100, 600, 300), 0, "to");
    source = new SourceView(URect(0, 0, 200, 200));
    from->addView(source);
    from->show();
    to->show();
    loopFor(300);
  }
  void TearDown() override {
    if (!from) return;
    from->close();
    to->close();
    loopFor(50);
    UController::get().reset();
  }
  static bool loopUntil(const std::function<bool()>& done, uint32 ms) {
    const uint32 start = UController::getMilliseconds();
    while (!done()) {
      if (UController::getMilliseconds() - start > ms) return false;
      UController::get().processNextMessage();
    }
    return true;
  }
  static void loopFor(uint32 ms) {
    loopUntil([] { return false; }, ms);
  }
  // Presses in the source, moves along the path and releases (the shared drag gesture,
  // which waits for the source to take the press and to begin its drag) while this thread
  // runs the loop; true when the source's drag ended. atRest runs on the input thread once
  // the path is done, with the button still held.
  bool gesture(const std::vector<PointXY>& path, const std::function<void()>& atRest = {}) {
    source->pressed = false;
    std::vector<UPoint> points;
    for (const PointXY& p : path) points.push_back(UPoint(p.x, p.y));
    controltest::Gesture input;
    input.drag(UPoint(150, 150), points, {&source->pressed, &source->dragging, atRest});
    input.start();
    const bool seen = loopUntil([&] { return input.finished() && source->finished; }, 20000);
    loopFor(100);
    return seen;
  }
  static std::vector<PointXY> toTarget() {
    std::vector<PointXY> path{{151, 151}, {160, 150}};
    for (int i = 1; i <= 10; ++i) path.push_back({160 + i * 34, 150 + i * 5});
    path.push_back({500, 200});
    path.push_back({505, 205});
    return path;
  }
  UDocWindow* from = nullptr;
  UDocWindow* to = nullptr;
  SourceView* source = nullptr;
};

const std::string kLongName = "/tmp/qxm-drag-" + std::string(300, 'n') + ".txt";

struct DropCase {
  const char* name;
  bool files;
  bool accepts;
  int32 answer;
  int32 result;       // the source's drop result
  DragActions action; // the action the drop reported to the source
};

const DropCase kDropCases[] = {
    {"text copied", false, true, UDragPack::kCopied, UDragPack::kCopied, kDragActionCopy},
    {"text moved", false, true, UDragPack::kMoved, UDragPack::kMoved, kDragActionMove},
    {"files moved become a copy", true, true, UDragPack::kMoved, UDragPack::kCopied,
     kDragActionCopy},
    {"refused", false, false, UDragPack::kCopied, UDragPack::kNothing, kDragActionNothing},
};

TEST_F(DragX, DragsBetweenWindowsDeliverTheDataAndTheEffect) {
  for (const DropCase& c : kDropCases) {
    SCOPED_TRACE(c.name);
    source->finished = false;
    for (CmObject* o : source->objects) o->dropReference();
    source->objects.clear();
    if (c.files) {
      source->objects.push_back(new FNPath("/tmp/qxm drag/a b.txt", FPath::kFile));
      source->objects.push_back(new FNPath(kLongName.c_str(), FPath::kFile));
    } else {
      source->objects.push_back(new CmString("dragged text"));
    }
    auto* target = new TargetView(URect(0, 0, 200, 200), c.accepts, c.answer);
    to->addView(target);
    ASSERT_TRUE(gesture(toTarget()));
    EXPECT_EQ(source->result, c.result);
    EXPECT_EQ(source->action, c.action);
    if (c.result == UDragPack::kNothing) {
      EXPECT_TRUE(target->texts.empty() && target->paths.empty());
      EXPECT_EQ(std::count(target->events.begin(), target->events.end(), "drop"), 0);
    } else if (c.files) {
      EXPECT_EQ(target->paths, (std::vector<std::string>{"/tmp/qxm drag/a b.txt", kLongName}));
    } else {
      EXPECT_EQ(target->texts, std::vector<std::string>{"dragged text"});
    }
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);
    to->removeView(target);
    target->dropReference(); // the reference of its making
  }
}

TEST_F(DragX, TargetIsToldEnterOverAndLeaveAsThePointerMoves) {
  source->objects.push_back(new CmString("dragged text"));
  auto* target = new TargetView(URect(0, 0, 200, 200), true, UDragPack::kCopied);
  to->addView(target);
  std::vector<PointXY> path = toTarget();
  for (int i = 1; i <= 4; ++i) path.push_back({505, 205 + i * 40}); // out below the window
  path.push_back({505, 400});
  for (int i = 1; i <= 4; ++i) path.push_back({505, 400 - i * 45}); // back in
  path.push_back({510, 210});
  ASSERT_TRUE(gesture(path));
  EXPECT_EQ(target->events,
            (std::vector<std::string>{"enter", "over", "leave", "enter", "over", "drop", "leave"}));
  EXPECT_EQ(target->texts, std::vector<std::string>{"dragged text"});
  EXPECT_EQ(source->result, UDragPack::kCopied);
}

// Counts the messages it gets while the source's drag runs, and all of them.
class MessageCounter : public CmObject {
public:
  explicit MessageCounter(const SourceView* source) : source_(source) {}
  int32 handleMessage(FMessage&) override {
    ++all;
    if (source_->dragging) ++duringDrag;
    return 1;
  }
  int all = 0, duringDrag = 0;

private:
  const SourceView* source_;
};

// The drag runs a loop of its own: the framework's timers and idle keep running in it, and
// a message posted during the drag has arrived when the drag returns.
TEST_F(DragX, TimersIdleAndPostedMessagesGoOnDuringADrag) {
  source->objects.push_back(new CmString("dragged text"));
  auto* target = new TargetView(URect(0, 0, 200, 200), true, UDragPack::kCopied);
  to->addView(target);
  MessageCounter ticks(source), posted(source);
  UTimer* timer = UController::get().addTimer(&ticks, 0, 20);
  ASSERT_NE(timer, nullptr);
  int32 idleAtDrop = 0, idleAtStart = -1;
  int postedAfterDrag = -1;
  target->onDrop = [&] {
    idleAtDrop = UController::get().getIdlePasses();
    gMessenger->post(&posted, new FMessage("Posted"));
  };
  source->beforeDrag = [&] { idleAtStart = UController::get().getIdlePasses(); };
  source->afterDrag = [&] { postedAfterDrag = posted.all; };
  std::vector<PointXY> path = toTarget();
  // The drag rests over the target a while before the drop.
  for (int i = 0; i < 8; ++i) path.push_back({505 + i % 2, 205});
  ASSERT_TRUE(gesture(path));
  UController::get().removeTimer(timer);
  EXPECT_EQ(source->result, UDragPack::kCopied);
  EXPECT_GT(ticks.duringDrag, 0);
  EXPECT_GT(idleAtDrop, idleAtStart);
  EXPECT_EQ(postedAfterDrag, 1);
  to->removeView(target);
  target->dropReference();
}

// Another X client that drags data over a point of the screen and drops it there, with its
// own connection and on a thread of its own, answering the data requests as told.
// A row of screen pixels (0xRRGGBB), read through a connection of the test's own.
std::vector<uint32> screenRow(int x, int y, int width) {
  std::vector<uint32> row;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return row;
  XImage* image =
      XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  if (image) {
    for (int i = 0; i < width; ++i)
      row.push_back(static_cast<uint32>(XGetPixel(image, i, 0)) & 0xFFFFFF);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return row;
}

TEST_F(DragX, WithoutFeedbackTheItemsOutlineFollowsTheMouseAndGoes) {
  source->objects.push_back(new CmString("outlined"));
  // A 40 x 30 item around the press at (150, 150): at the drop the mouse is at (505, 205),
  // so the outline's top edge runs along y = 195 from x = 495 to 534, two pixels deep.
  source->itemRect = URect(140, 140, 180, 170);
  auto* target = new TargetView(URect(0, 0, 200, 200), true, UDragPack::kCopied);
  to->addView(target);
  loopFor(100);
  const int x = 500, width = 30;
  const std::vector<uint32> before = screenRow(x, 195, width),
                            beforeInner = screenRow(x, 196, width),
                            outside = screenRow(x, 190, width);
  ASSERT_EQ(before.size(), static_cast<size_t>(width));
  std::vector<uint32> during, duringInner, duringOutside;
  target->onDrop = [&] {
    during = screenRow(x, 195, width);
    duringInner = screenRow(x, 196, width);
    duringOutside = screenRow(x, 190, width);
  };
  ASSERT_TRUE(gesture(toTarget()));
  ASSERT_EQ(during.size(), static_cast<size_t>(width));
  struct Row {
    const char* name;
    const std::vector<uint32>* was;
    const std::vector<uint32>* now;
  };
  const Row rows[] = {{"the top edge", &before, &during},
                      {"its second pixel", &beforeInner, &duringInner}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A dotted pen: about every other pixel is the inverse of what was there (the window
    // may have shown a part of itself again meanwhile), and no pixel is anything else.
    int inverted = 0;
    for (int i = 0; i < width; ++i) {
      const uint32 a = (*r.was)[static_cast<size_t>(i)], b = (*r.now)[static_cast<size_t>(i)];
      if (a == b) continue;
      EXPECT_EQ(b, a ^ 0xFFFFFFu) << i;
      ++inverted;
    }
    EXPECT_GE(inverted, width / 3);
  }
  EXPECT_EQ(duringOutside, outside); // the rows away from the outline are untouched
  // After the drop the outline is gone.
  EXPECT_EQ(screenRow(x, 195, width), before);
  EXPECT_EQ(screenRow(x, 196, width), beforeInner);
  EXPECT_EQ(target->texts, std::vector<std::string>{"outlined"});
  to->removeView(target);
  target->dropReference();
}

TEST_F(DragX, RestingNearAScrollViewsEdgeScrollsItStepByStep) {
  source->objects.push_back(new CmString("scrolled"));
  auto* target = new TargetView(URect(0, 0, 180, 2000), true, UDragPack::kCopied);
  auto* scroll = new UScrollView(URect(0, 0, 200, 200), UScrollView::kVerticalBar, target, 0);
  to->addView(scroll);
  loopFor(100);
  ASSERT_EQ(scroll->getVerticalPosition(), 0);
  // Into the window, then resting 8 pixels above its bottom edge (inside the 20-pixel
  // margin) before the drop.
  std::vector<PointXY> path = toTarget();
  for (int i = 0; i < 25; ++i) path.push_back({480, 292});
  ASSERT_TRUE(gesture(path));
  EXPECT_GT(scroll->getVerticalPosition(), 0);
  EXPECT_EQ(target->texts, std::vector<std::string>{"scrolled"});
  to->removeView(scroll);
  scroll->dropReference();
}

// Feedback that fills a square at a fixed place of its view's window: blue while shown,
// green while hidden. When it is shown again after being hidden (an auto-scroll step), it
// first notes what the display shows at the square. The package owns it.
class SquareFeedback : public IDragFeedback {
public:
  explicit SquareFeedback(std::vector<uint32>* seenWhenShownAgain) : seen_(seenWhenShownAgain) {}
  void show(UDragPack*, UView* view) override {
    if (hidden_) seen_->push_back(shownAt(view));
    fill(view, 0x0000FF);
    hidden_ = false;
  }
  void hide(UDragPack*, UView* view) override {
    fill(view, 0x00FF00);
    hidden_ = true;
  }
  void move(UDragPack*, UView*, const UPoint&) override {}

private:
  static constexpr int32 kLeft = 10, kTop = 10, kSize = 20;
  // The display's pixel inside the square (the window's content begins at its root view).
  static uint32 shownAt(UView* view) {
    UView* root = view;
    while (root->getParent()) root = root->getParent();
    UPoint p(kLeft + 5, kTop + 5);
    root->localToScreen(p);
    const std::vector<uint32> row = screenRow(p.h, p.v, 1);
    return row.empty() ? 0xFFFFFFFFu : row[0];
  }
  static void fill(UView* view, uint32 colour) {
    UWindow* window = view->getWindow();
    UPoint offset;
    UDrawDevice* device = window ? window->getDrawDevice(offset) : nullptr;
    if (!device) return;
    device->setBrush(UBrush(UColor(static_cast<int32>(colour))));
    device->fillRect(URect(kLeft, kTop, kLeft + kSize, kTop + kSize));
    device->dropReference();
  }
  std::vector<uint32>* seen_;
  bool hidden_ = false;
};

TEST_F(DragX, AnAutoScrollStepReachesTheScreenAtOnce) {
  source->objects.push_back(new CmString("stepped"));
  std::vector<uint32> seen;
  source->feedback = new SquareFeedback(&seen);
  auto* target = new TargetView(URect(0, 0, 180, 2000), true, UDragPack::kCopied);
  auto* scroll = new UScrollView(URect(0, 0, 200, 200), UScrollView::kVerticalBar, target, 0);
  to->addView(scroll);
  loopFor(100);
  std::vector<PointXY> path = toTarget();
  for (int i = 0; i < 25; ++i) path.push_back({480, 292});
  ASSERT_TRUE(gesture(path));
  EXPECT_GT(scroll->getVerticalPosition(), 0);
  // Every step showed the square again before the display ever showed it hidden.
  ASSERT_FALSE(seen.empty());
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 0x0000FFu) << "step " << i;
  source->feedback = nullptr;
  to->removeView(scroll);
  scroll->dropReference();
}

TEST_F(DragX, TheDragImageFollowsTheMouseTranslucentlyAndGoes) {
  // A 40 x 30 image, red above and blue below, centred on the mouse.
  UDIBitmap image(UPoint(40, 30), 32, nullptr);
  ASSERT_NE(image.getBits(), nullptr);
  for (int32 y = 0; y < 30; ++y) {
    auto* row = reinterpret_cast<uint32*>(image.rowFromTop(y));
    for (int32 x = 0; x < 40; ++x) row[x] = y < 15 ? 0xFFFF0000u : 0xFF0000FFu;
  }
  source->objects.push_back(new CmString("imaged"));
  source->image = &image;
  source->imageOffset = UPoint(-20, -15);
  auto* target = new TargetView(URect(0, 0, 200, 200), true, UDragPack::kCopied);
  to->addView(target);
  loopFor(100);
  const int restX = 480, restY = 200;
  struct Probe {
    const char* name;
    int dx, dy;    // from the mouse
    uint32 colour; // of the image there (none: outside it)
    bool inside;
  };
  const Probe probes[] = {{"red half", -15, -12, 0xFF0000, true},
                          {"blue half", 10, 12, 0x0000FF, true},
                          {"beside it", 25, 0, 0, false}};
  std::vector<uint32> before;
  for (const Probe& p : probes) before.push_back(screenRow(restX + p.dx, restY + p.dy, 1).at(0));
  std::vector<uint32> seen;
  std::vector<PointXY> path = toTarget();
  path.pop_back();
  path.pop_back();
  path.push_back({restX, restY});
  // Read from the input thread while the button is held, once the image shows at the rest.
  const bool rested = gesture(path, [&] {
    const auto start = std::chrono::steady_clock::now();
    while (screenRow(restX + probes[0].dx, restY + probes[0].dy, 1).at(0) == before[0] &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
      pause(10);
    for (const Probe& q : probes) seen.push_back(screenRow(restX + q.dx, restY + q.dy, 1).at(0));
  });
  ASSERT_TRUE(rested);
  ASSERT_EQ(seen.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(probes[i].name);
    EXPECT_EQ(seen[i], probes[i].inside ? controltest::translucentOver(probes[i].colour, before[i])
                                        : before[i]);
    // After the drop the image is gone.
    EXPECT_EQ(screenRow(restX + probes[i].dx, restY + probes[i].dy, 1).at(0), before[i]);
  }
  EXPECT_EQ(target->texts, std::vector<std::string>{"imaged"});
  source->image = nullptr;
  to->removeView(target);
  target->dropReference();
}

TEST_F(DragX, AwayFromTheEdgesNothingScrolls) {
  source->objects.push_back(new CmString("still"));
  auto* target = new TargetView(URect(0, 0, 180, 2000), true, UDragPack::kCopied);
  auto* scroll = new UScrollView(URect(0, 0, 200, 200), UScrollView::kVerticalBar, target, 0);
  to->addView(scroll);
  loopFor(100);
  std::vector<PointXY> path = toTarget();
  for (int i = 0; i < 25; ++i) path.push_back({480, 200});
  ASSERT_TRUE(gesture(path));
  EXPECT_EQ(scroll->getVerticalPosition(), 0);
  EXPECT_EQ(target->texts, std::vector<std::string>{"still"});
  to->removeView(scroll);
  scroll->dropReference();
}

struct ForeignSource {
  enum Answer { kData, kRefuse, kWrongType };
  ForeignSource(long v, std::vector<std::string> t, bool list, bool badList, std::string bytes,
                Answer a)
      : version(v),
        types(std::move(t)),
        typeList(list),
        badTypeList(badList),
        data(std::move(bytes)),
        answer(a) {}
  long version;
  std::vector<std::string> types;
  bool typeList;    // the types in the XdndTypeList property
  bool badTypeList; // that property as text, not atoms
  std::string data;
  Answer answer;
  // How long the drag rests where it is before the drop (no messages meanwhile).
  int restMs = 0;
  // What the receiver answered.
  bool status = false, accepted = false, finished = false, finishedAccepted = false;
  std::string finishedAction;

  void run(int x, int y) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    const ::Window root = DefaultRootWindow(d);
    const ::Window w = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    const Atom selection = atom("XdndSelection");
    XSetSelectionOwner(d, selection, w, CurrentTime);
    const ::Window target = awareAt(d, x, y);
    if (!target) {
      XCloseDisplay(d);
      return;
    }
    std::vector<Atom> atoms;
    // "#n" stands for the id n itself, which may name no atom.
    for (const std::string& t : types)
      atoms.push_back(t[0] == '#' ? static_cast<Atom>(std::stoul(t.substr(1))) : atom(t.c_str()));
    if (badTypeList)
      XChangeProperty(d, w, atom("XdndTypeList"), XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>("junk"), 4);
    else if (typeList)
      XChangeProperty(d, w, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(atoms.data()),
                      static_cast<int>(atoms.size()));
    long l[3] = {None, None, None};
    for (size_t i = 0; i < atoms.size() && i < 3 && !typeList; ++i)
      l[i] = static_cast<long>(atoms[i]);
    send(d, target, atom("XdndEnter"), w, (version << 24) | (typeList ? 1 : 0), l[0], l[1], l[2]);
    send(d, target, atom("XdndPosition"), w, 0, (static_cast<long>(x) << 16) | y, CurrentTime,
         static_cast<long>(atom("XdndActionMove")));
    serveUntil(d, [&](const XClientMessageEvent& m) {
      if (m.message_type != atom("XdndStatus")) return false;
      status = true;
      accepted = (m.data.l[1] & 1) != 0;
      return true;
    });
    if (restMs > 0) serveFor(d, restMs);
    // Dropped even when refused: the receiver must say no again.
    send(d, target, atom("XdndDrop"), w, 0, CurrentTime, 0, 0);
    serveUntil(d, [&](const XClientMessageEvent& m) {
      if (m.message_type != atom("XdndFinished")) return false;
      finished = true;
      finishedAccepted = (m.data.l[1] & 1) != 0;
      if (m.data.l[2] != None) {
        char* name = XGetAtomName(d, static_cast<Atom>(m.data.l[2]));
        finishedAction = name ? name : "";
        if (name) XFree(name);
      }
      return true;
    });
    XDestroyWindow(d, w);
    XCloseDisplay(d);
  }

  static ::Window awareAt(Display* d, int x, int y) {
    const ::Window root = DefaultRootWindow(d);
    ::Window w = root;
    for (int depth = 0; depth < 8; ++depth) {
      int cx, cy;
      ::Window child = 0;
      if (!XTranslateCoordinates(d, root, w, x, y, &cx, &cy, &child) || !child) return 0;
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char* p = nullptr;
      XGetWindowProperty(d, child, XInternAtom(d, "XdndAware", False), 0, 1, False, XA_ATOM, &type,
                         &format, &n, &after, &p);
      if (p) XFree(p);
      if (type == XA_ATOM) return child;
      w = child;
    }
    return 0;
  }

  static void send(Display* d, ::Window to, Atom type, ::Window from, long l1, long l2, long l3,
                   long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(from);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, to, False, NoEventMask, &e);
    XFlush(d);
  }

  // Answers the data requests until the awaited message comes (or 8 s pass).
  void serveUntil(Display* d, const std::function<bool(const XClientMessageEvent&)>& awaited) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (std::chrono::steady_clock::now() < end) {
      while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ClientMessage && awaited(e.xclient)) return;
        if (e.type == SelectionRequest) answerRequest(d, e.xselectionrequest);
      }
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 50);
    }
  }

  // Answers the receiver's requests for a while.
  void serveFor(Display* d, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == SelectionRequest) answerRequest(d, e.xselectionrequest);
      }
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 20);
    }
  }

  void answerRequest(Display* d, const XSelectionRequestEvent& r) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = answer == kRefuse ? None : r.property;
    if (answer == kData) {
      XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size()));
    } else if (answer == kWrongType) {
      const long value = 42;
      XChangeProperty(d, r.requestor, r.property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&value), 1);
    }
    XSendEvent(d, r.requestor, False, NoEventMask, &reply);
    XFlush(d);
  }
};

struct ForeignCase {
  const char* name;
  ForeignSource source;
  int32 answer; // the target view's answer to the drop
  bool entered;
  bool accepted;
  const char* action; // of the finished message
  std::vector<std::string> texts, paths;
  std::vector<bool> folders;
};

const std::string kUriList = "file:///tmp/qxm%20x/a.txt\r\n# a comment\r\nfile://" + kLongName +
                             "\r\nfile://localhost/tmp\r\n";

TEST_F(DragX, DragsOfAnotherClientAreReadOrRefused) {
  const ForeignCase cases[] = {
      {"file list moved is a copy",
       {5, {"text/uri-list"}, false, false, kUriList, ForeignSource::kData},
       UDragPack::kMoved,
       true,
       true,
       "XdndActionCopy",
       {},
       {"/tmp/qxm x/a.txt", kLongName, "/tmp"},
       {false, false, true}},
      {"text named in a type list",
       {5,
        {"text/x-a", "text/x-b", "text/x-c", "text/plain;charset=utf-8"},
        true,
        false,
        "hello drop",
        ForeignSource::kData},
       UDragPack::kCopied,
       true,
       true,
       "XdndActionCopy",
       {"hello drop"},
       {},
       {}},
      {"type list that holds no atoms",
       {5, {"text/uri-list"}, true, true, kUriList, ForeignSource::kData},
       UDragPack::kCopied,
       false,
       false,
       "",
       {},
       {},
       {}},
      {"version too old",
       {2, {"text/uri-list"}, false, false, kUriList, ForeignSource::kData},
       UDragPack::kCopied,
       false,
       false,
       "",
       {},
       {},
       {}},
      {"data refused by the owner",
       {5, {"text/uri-list"}, false, false, kUriList, ForeignSource::kRefuse},
       UDragPack::kCopied,
       true,
       false,
       "",
       {},
       {},
       {}},
      {"data of another type",
       {5, {"text/plain;charset=utf-8"}, false, false, "x", ForeignSource::kWrongType},
       UDragPack::kCopied,
       true,
       false,
       "",
       {},
       {},
       {}},
      {"broken escape in a URL",
       {5, {"text/uri-list"}, false, false, "file:///tmp/a%2", ForeignSource::kData},
       UDragPack::kCopied,
       true,
       false,
       "",
       {},
       {},
       {}},
      {"ids that name no atom, then a text, in the message",
       {5,
        {"#536870911", "#536870912", "text/plain;charset=utf-8"},
        false,
        false,
        "past them",
        ForeignSource::kData},
       UDragPack::kCopied,
       true,
       true,
       "XdndActionCopy",
       {"past them"},
       {},
       {}},
      {"ids that name no atom, then a text, in a type list",
       {5, {"#536870911", "text/plain;charset=utf-8"}, true, false, "listed", ForeignSource::kData},
       UDragPack::kCopied,
       true,
       true,
       "XdndActionCopy",
       {"listed"},
       {},
       {}},
      {"no type the program reads",
       {5, {"application/x-unknown"}, false, false, "x", ForeignSource::kData},
       UDragPack::kCopied,
       true,
       false,
       "",
       {},
       {},
       {}},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* target = new TargetView(URect(0, 0, 200, 200), true, c.answer);
    to->addView(target);
    ForeignSource foreign = c.source;
    std::atomic<bool> over{false};
    std::thread client([&] {
      foreign.run(500, 200);
      over = true;
    });
    loopUntil([&] { return over.load(); }, 30000);
    client.join();
    loopFor(50);
    EXPECT_TRUE(foreign.status);
    EXPECT_TRUE(foreign.finished);
    EXPECT_EQ(foreign.accepted, c.accepted);
    EXPECT_EQ(foreign.finishedAccepted, c.accepted);
    EXPECT_EQ(foreign.finishedAction, c.action);
    EXPECT_EQ(!target->events.empty() && target->events.front() == "enter", c.entered);
    EXPECT_EQ(std::count(target->events.begin(), target->events.end(), "drop"), c.accepted ? 1 : 0);
    EXPECT_EQ(target->texts, c.texts);
    EXPECT_EQ(target->paths, c.paths);
    EXPECT_EQ(target->folders, c.folders);
    EXPECT_EQ(UDragPack::getCurrent(), nullptr);
    to->removeView(target);
    target->dropReference();
  }
}

// Another X client's window that takes drops: it accepts every position with the action
// asked, and at the drop reads one target of the selection and reports a copy.
TEST_F(DragX, AnotherClientsDragRestingNearTheEdgeKeepsScrolling) {
  auto* target = new TargetView(URect(0, 0, 180, 2000), true, UDragPack::kCopied);
  auto* scroll = new UScrollView(URect(0, 0, 200, 200), UScrollView::kVerticalBar, target, 0);
  to->addView(scroll);
  loopFor(100);
  // One position 8 pixels above the window's bottom edge, then nothing for 600 ms.
  ForeignSource foreign(5, {"text/plain;charset=utf-8"}, false, false, "rested",
                        ForeignSource::kData);
  foreign.restMs = 600;
  std::atomic<bool> over{false};
  int32 afterFirst = -1;
  std::thread client([&] {
    foreign.run(480, 292);
    over = true;
  });
  // The position's own step scrolls once; the resting drag scrolls on.
  loopUntil([&] { return scroll->getVerticalPosition() > 0; }, 5000);
  afterFirst = scroll->getVerticalPosition();
  loopUntil([&] { return over.load(); }, 30000);
  client.join();
  loopFor(50);
  EXPECT_TRUE(foreign.finished);
  EXPECT_GT(afterFirst, 0);
  EXPECT_GT(scroll->getVerticalPosition(), afterFirst);
  EXPECT_EQ(target->texts, std::vector<std::string>{"rested"});
  to->removeView(scroll);
  scroll->dropReference();
}

struct ForeignTarget {
  std::string wanted; // the target read at the drop
  std::atomic<bool> ready{false}, over{false};
  std::vector<std::string> offered; // the types of the enter message or the type list
  std::string askedAction, data;

  void run() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
      ready = over = true;
      return;
    }
    auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    auto name = [d](Atom a) {
      char* n = a != None ? XGetAtomName(d, a) : nullptr;
      std::string text = n ? n : "";
      if (n) XFree(n);
      return text;
    };
    XSetWindowAttributes a{};
    a.override_redirect = True;
    const ::Window w = XCreateWindow(d, DefaultRootWindow(d), 700, 400, 150, 150, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWOverrideRedirect, &a);
    const long version = 5;
    XChangeProperty(d, w, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XMapWindow(d, w);
    XSync(d, False);
    ready = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < end) {
      while (!done && XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != ClientMessage) continue;
        const XClientMessageEvent& m = e.xclient;
        const ::Window source = static_cast<::Window>(m.data.l[0]);
        if (m.message_type == atom("XdndEnter")) {
          offered.clear();
          if (m.data.l[1] & 1) {
            Atom type;
            int format;
            unsigned long n, after;
            unsigned char* p = nullptr;
            XGetWindowProperty(d, source, atom("XdndTypeList"), 0, 1024, False, XA_ATOM, &type,
                               &format, &n, &after, &p);
            for (unsigned long k = 0; p && k < n; ++k)
              offered.push_back(name(reinterpret_cast<Atom*>(p)[k]));
            if (p) XFree(p);
          } else {
            for (int k = 2; k < 5; ++k)
              if (m.data.l[k] != None) offered.push_back(name(static_cast<Atom>(m.data.l[k])));
          }
        } else if (m.message_type == atom("XdndPosition")) {
          askedAction = name(static_cast<Atom>(m.data.l[4]));
          ForeignSource::send(d, source, atom("XdndStatus"), w, 1, 0, 0, m.data.l[4]);
        } else if (m.message_type == atom("XdndDrop")) {
          XConvertSelection(d, atom("XdndSelection"), atom(wanted.c_str()), atom("QXM_TEST_DROP"),
                            w, static_cast<Time>(m.data.l[2]));
          XFlush(d);
          XEvent n;
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
          bool got = false;
          while (!got && std::chrono::steady_clock::now() < until) {
            if (XCheckTypedWindowEvent(d, w, SelectionNotify, &n)) {
              got = true;
              break;
            }
            pause(10);
          }
          if (got && n.xselection.property != None) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* p = nullptr;
            XGetWindowProperty(d, w, n.xselection.property, 0, 1 << 20, True, AnyPropertyType,
                               &type, &format, &count, &after, &p);
            if (p) data.assign(reinterpret_cast<char*>(p), count);
            if (p) XFree(p);
          }
          ForeignSource::send(d, source, atom("XdndFinished"), w, data.empty() ? 0 : 1,
                              static_cast<long>(atom("XdndActionCopy")), 0, 0);
          done = true;
        }
      }
      pause(10);
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    over = true;
  }
};

struct OutgoingCase {
  const char* name;
  bool files;
  const char* wanted;
  const char* askedAction; // the source offers a move only for what is not a file
  std::string data;
};

TEST_F(DragX, AnotherClientTakesTheDropThroughTheSelection) {
  const OutgoingCase cases[] = {
      {"text", false, "text/plain;charset=utf-8", "XdndActionMove", "dragged text"},
      {"files", true, "text/uri-list", "XdndActionCopy",
       "file:///tmp/qxm%20drag/a%20b.txt\r\nfile://" + kLongName + "\r\n"},
  };
  for (const OutgoingCase& c : cases) {
    SCOPED_TRACE(c.name);
    source->finished = false;
    for (CmObject* o : source->objects) o->dropReference();
    source->objects.clear();
    if (c.files) {
      source->objects.push_back(new FNPath("/tmp/qxm drag/a b.txt", FPath::kFile));
      source->objects.push_back(new FNPath(kLongName.c_str(), FPath::kFile));
    } else {
      source->objects.push_back(new CmString("dragged text"));
    }
    ForeignTarget foreign;
    foreign.wanted = c.wanted;
    std::thread client([&] { foreign.run(); });
    while (!foreign.ready) pause(10);
    std::vector<PointXY> path{{151, 151}, {160, 150}};
    for (int i = 1; i <= 10; ++i) path.push_back({160 + i * 61, 150 + i * 32});
    path.push_back({775, 475});
    EXPECT_TRUE(gesture(path));
    loopUntil([&] { return foreign.over.load(); }, 20000);
    client.join();
    EXPECT_EQ(foreign.data, c.data);
    EXPECT_EQ(foreign.askedAction, c.askedAction);
    EXPECT_NE(std::find(foreign.offered.begin(), foreign.offered.end(), c.wanted),
              foreign.offered.end());
    EXPECT_EQ(source->result, UDragPack::kCopied);
    EXPECT_EQ(source->action, kDragActionCopy);
  }
}
// The items of a drag from outside, read from its flavours: a local file URL gives a path
// (a folder for a directory), other flavours the string of the first one the converter
// reads (a flavour of type 0 is passed over); an item without such a flavour gives no
// object, and the package is marked as coming from outside.
TEST(DragPackMacTest, AnIncomingDragsItemsComeFromTheirFlavours) {
  const char* folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  const std::string folderURL = std::string("file://") + folder;
  struct Flavour {
    FlavorType type;
    std::string bytes;
  };
  const std::vector<std::vector<Flavour>> items = {
      {{0, "type zero"}, {kDragFlavorTypeUTF8, "after zero"}},
      {{qxmFourCC("junk"), "xx"}, {qxmFourCC("TEXT"), "plain"}, {kDragFlavorTypeUTF8, "unicode"}},
      {{qxmFourCC("junk"), "nothing the converter reads"}},
      {{kDragFlavorTypeFileURL, "file://otherhost/tmp/x.txt"}},
      {{kDragFlavorTypeFileURL, folderURL}},
      {{kDragFlavorTypeFileURL, "file:///no%20such/place.txt"}},
  };
  DragRef drag = nullptr;
  ASSERT_EQ(NewDrag(&drag), noErr);
  for (size_t i = 0; i < items.size(); ++i)
    for (const Flavour& f : items[i])
      ASSERT_EQ(AddDragItemFlavor(drag, static_cast<DragItemRef>(i + 1), f.type, f.bytes.data(),
                                  static_cast<Size>(f.bytes.size()), 0),
                noErr);
  UDragPack* pack = udrop::newIncomingPack(drag);
  ASSERT_NE(pack, nullptr);
  EXPECT_TRUE(pack->getFlags() & UDragPack::kFromOutside);
  ASSERT_EQ(pack->count(), 4);
  const char* texts[] = {"after zero", "plain"};
  for (int32 i = 0; i < 2; ++i) {
    auto* text = static_cast<CmString*>(pack->getItem(i, "CmString"));
    ASSERT_NE(text, nullptr) << i;
    EXPECT_STREQ(text->text(), texts[i]);
  }
  struct Path {
    std::string full;
    bool folder;
  } const paths[] = {{folder, true}, {"/no such/place.txt", false}};
  for (int32 i = 0; i < 2; ++i) {
    auto* path = static_cast<FNPath*>(pack->getItem(2 + i, "FNPath"));
    ASSERT_NE(path, nullptr) << i;
    FString full;
    ASSERT_TRUE(path->getFullPath(full));
    EXPECT_EQ(std::string(full.text()).rfind(paths[i].full, 0), 0u) << full.text();
    EXPECT_EQ(path->isFolder(), paths[i].folder) << full.text();
  }
  pack->dropReference();
  DisposeDrag(drag);
}

// The text of a dragged object is made when a receiver asks for it: each item gives its own
// object's text; an object the converter cannot write, or a flavour the program did not
// promise as text, gives no data.
TEST(DragPackMacTest, PromisedTextIsMadeForTheItemAskedFor) {
  auto* first = new CmString("first text");
  auto* second = new CmString("second");
  auto* picture = new UDIBitmap(UPoint(2, 2), 32, nullptr);
  auto* pack = new UDragPack(first, nullptr, 0);
  pack->add(second);
  pack->add(picture);
  first->dropReference();
  second->dropReference();
  picture->dropReference();
  auto drag = static_cast<DragRef>(pack->platformState());
  ASSERT_NE(drag, nullptr);
  for (DragItemRef item = 1; item <= 3; ++item)
    ASSERT_EQ(AddDragItemFlavor(drag, item, kDragFlavorTypeUTF8, nullptr, 0, 0), noErr);
  ASSERT_EQ(AddDragItemFlavor(drag, 1, qxmFourCC("junk"), nullptr, 0, 0), noErr);
  struct Case {
    DragItemRef item;
    FlavorType type;
    OSErr result;
    const char* text;
  } const cases[] = {
      {1, kDragFlavorTypeUTF8, noErr, "first text"},
      {2, kDragFlavorTypeUTF8, noErr, "second"},
      {3, kDragFlavorTypeUTF8, cantGetFlavorErr, nullptr},
      {1, qxmFourCC("junk"), cantGetFlavorErr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    char bytes[64] = {};
    Size size = sizeof bytes;
    EXPECT_EQ(GetFlavorData(drag, c.item, c.type, bytes, &size, 0), c.result);
    if (c.text) {
      EXPECT_EQ(std::string(bytes, static_cast<size_t>(size)), c.text);
    }
  }
  pack->dropReference();
}

} // namespace
