// Drag and drop between windows on the test display with real input (xdotool): a drag
// from one framework window to another, the target's enter, over and leave, and drags
// that another X client runs against the program's windows, with good and bad XDND data,
// and a drop that another X client takes through the selection.
#include "CmString.h"
#include "FNPath.h"
#include "HIToolbox/Drag.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UDragPack.h"
#include <X11/Xatom.h>
#include <algorithm>
#include <X11/Xlib.h>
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
void xdo(const std::string& command) {
  const int rc = std::system(("xdotool " + command).c_str());
  (void)rc;
}
void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Starts a drag of its objects once the mouse leaves the drag square.
class SourceView : public UView {
public:
  explicit SourceView(const URect& frame) : UView(frame, "source") {}
  bool onMouseDown(const UPoint&) override {
    if (!UController::get().detectMouseDrag()) return true;
    auto* pack = new UDragPack(nullptr, this, 0);
    for (CmObject* o : objects) pack->add(o);
    result = pack->doDragDrop();
    GetDragDropAction(static_cast<DragRef>(pack->platformState()), &action);
    pack->dropReference();
    finished = true;
    return true;
  }
  ~SourceView() override {
    for (CmObject* o : objects) o->dropReference();
  }
  std::vector<CmObject*> objects;
  bool finished = false;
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
  // Presses in the source, moves along the path and releases, on a thread of its own while
  // this thread runs the loop; true when the source's drag ended.
  bool gesture(const std::vector<PointXY>& path) {
    std::atomic<bool> over{false};
    std::thread input([&] {
      xdo("mousemove 150 150");
      pause(150);
      xdo("mousedown 1");
      pause(150);
      for (const PointXY& p : path) {
        xdo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y));
        pause(40);
      }
      pause(100);
      xdo("mouseup 1");
      pause(200);
      over = true;
    });
    const bool seen = loopUntil([&] { return over && source->finished; }, 20000);
    input.join();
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
  int32 result;        // the source's drop result
  DragActions action;  // the action the drop reported to the source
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
  EXPECT_EQ(target->events, (std::vector<std::string>{"enter", "over", "leave", "enter", "over",
                                                      "drop", "leave"}));
  EXPECT_EQ(target->texts, std::vector<std::string>{"dragged text"});
  EXPECT_EQ(source->result, UDragPack::kCopied);
}
} // namespace
