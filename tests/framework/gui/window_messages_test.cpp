// What a window tells its controller: close requests (which it may refuse), the opening and
// closing, activation (with the owned windows that follow it), maximising, new titles and
// sizes, and the messages the window does not answer itself.
#include "FMessage.h"
#include "IController.h"
#include "UController.h"
#include "UWindow.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Records every message: its name or number, and the attributes the window gives.
class RecordingController : public IController {
public:
  // The message is recorded before it is answered, so a refused close request is among the entries
  // too. Close requests get closeAnswer, "Custom" gets 42, and the rest are reported as not
  // handled.
  int32 notify(FMessage& message) override {
    Entry e;
    e.id = message.getId();
    e.window = message.getObject("Window");
    // "State" and "state" are two separate attributes: the activation check reads the first, the
    // maximising check the second.
    e.state = message.getInt("State");
    e.maximized = message.getInt("state");
    e.oldSize = message.getObject("OldSize") != nullptr;
    // Read while the message is being delivered, so that an entry shows whether the capture was
    // already released at that moment.
    e.capture = UController::get().getCaptureView();
    entries.push_back(e);
    if (message.isMessage(static_cast<uint32>(UWindow::kCloseRequestMessage))) return closeAnswer;
    if (message.isMessage("Custom")) return 42;
    return kNotHandled;
  }
  UValue* getValue(const char*) override { return nullptr; }
  struct Entry {
    uint32 id;
    CmObject* window;
    int64 state, maximized;
    bool oldSize;
    UView* capture;
  };
  bool got(uint32 id) const {
    for (const Entry& e : entries)
      if (e.id == id) return true;
    return false;
  }
  // The first match is returned as a pointer into entries. Clearing the list or recording another
  // message can invalidate it, so a test looks the entry up again after each clear(). Null means
  // that no such message came.
  const Entry* find(uint32 id) const {
    for (const Entry& e : entries)
      if (e.id == id) return &e;
    return nullptr;
  }
  std::vector<Entry> entries;
  int32 closeAnswer = kNotHandled;
};

// Named messages are identified by the hash of their name, numbered ones by the number itself;
// both become the uint32 that Entry::id holds.
uint32 nameCode(const char* name) { return FMessage::hashName(name); }
uint32 numberCode(int32 n) { return static_cast<uint32>(n); }

TEST_F(ViewTest, TheWindowTellsItsControllerWhatHappens) {
  RecordingController controller;
  UWindow* window = new UWindow(URect(0, 0, 100, 100), "w");
  window->setController(&controller);
  struct Case {
    const char* name;
    void (*act)(UWindow* w);
    uint32 id;
  };
  // "resized" has to stay the last case: each round clears the entries first, so only the last
  // round's messages are left for the checks after the loop.
  const Case cases[] = {
      {"shown: before open", [](UWindow* w) { w->show(); }, nameCode("Before Open")},
      {"new title", [](UWindow* w) { w->setTitle("new"); }, numberCode(UWindow::kTitleMessage)},
      {"move start", [](UWindow* w) { w->sendControllerMessage3(); },
       numberCode(UWindow::kMoveStartMessage)},
      {"move end", [](UWindow* w) { w->sendControllerMessage4(); },
       numberCode(UWindow::kMoveEndMessage)},
      {"resized", [](UWindow* w) { w->onResized(URect(0, 0, 50, 50)); },
       numberCode(UWindow::kResizedMessage)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    controller.entries.clear();
    k.act(window);
    EXPECT_TRUE(controller.got(k.id));
  }
  const RecordingController::Entry* resized = controller.find(numberCode(UWindow::kResizedMessage));
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->window, window);
  EXPECT_TRUE(resized->oldSize);

  // The capture view is released before the controller hears of the new size.
  UView* held = new UView(URect(5, 5, 20, 20), "held");
  window->addView(held);
  UController::get().setCaptureView(held);
  controller.entries.clear();
  window->onResized(URect(0, 0, 60, 60));
  resized = controller.find(numberCode(UWindow::kResizedMessage));
  ASSERT_NE(resized, nullptr);
  // The entry's capture was taken inside notify(), so null here proves the order; the next check
  // only proves the state after the call.
  EXPECT_EQ(resized->capture, nullptr);
  EXPECT_EQ(UController::get().getCaptureView(), nullptr);

  controller.entries.clear();
  window->onMaximizedChanged(true);
  const RecordingController::Entry* maximized =
      controller.find(numberCode(UWindow::kMaximizedMessage));
  ASSERT_NE(maximized, nullptr);
  EXPECT_EQ(maximized->maximized, 1);
  EXPECT_EQ(maximized->window, window);

  // A message the window does not answer itself is the controller's.
  FMessage custom("Custom");
  // 42 is the recorder's answer to "Custom", so getting it back shows that handleMessage passes on
  // the controller's answer as its own.
  EXPECT_EQ(window->handleMessage(custom), 42);

  // Activation: "On Activate" with the state.
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    controller.entries.clear();
    window->onActivate(on);
    const RecordingController::Entry* e = controller.find(nameCode("On Activate"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->state, on ? 1 : 0);
  }
  // The controller is a local object, so the window must let go of it before the function ends.
  window->setController(nullptr);
  window->close();
}

TEST_F(ViewTest, AControllerThatAnswersMinusOneRefusesTheClose) {
  RecordingController controller;
  UWindow* window = new UWindow(URect(0, 0, 100, 100), "w");
  // This reference keeps the window usable after the accepted close, for the checks and the
  // setController call below; dropReference() gives it back.
  window->addReference();
  window->setController(&controller);
  window->show();
  controller.closeAnswer = -1;
  EXPECT_FALSE(window->requestClose());
  const RecordingController::Entry* request =
      controller.find(numberCode(UWindow::kCloseRequestMessage));
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->window, window);
  EXPECT_FALSE(controller.got(nameCode("Before Close")));
  controller.closeAnswer = IController::kNotHandled;
  controller.entries.clear();
  EXPECT_TRUE(window->requestClose());
  const RecordingController::Entry* beforeClose = controller.find(nameCode("Before Close"));
  ASSERT_NE(beforeClose, nullptr);
  EXPECT_EQ(beforeClose->window, window);
  window->setController(nullptr);
  window->dropReference();
}

TEST_F(ViewTest, OwnedWindowsThatFollowTheirOwnerAreShownAndHiddenWithItsActivation) {
  UWindow* owner = new UWindow(URect(0, 0, 100, 100), "owner");
  UWindow* follows = new UWindow(URect(0, 0, 50, 50), "follows", UWindow::kFollowsOwnerActivation);
  UWindow* stays = new UWindow(URect(0, 0, 50, 50), "stays");
  owner->addChildWindow(follows);
  owner->addChildWindow(stays);
  // The test never shows "follows" itself, so its visibility has to come from the owner's
  // activation. "stays" is shown by hand and lacks the flag, so it must remain visible when the
  // owner is deactivated.
  stays->show();
  owner->onActivate(true);
  EXPECT_TRUE(follows->isVisible());
  owner->onActivate(false);
  EXPECT_FALSE(follows->isVisible());
  EXPECT_TRUE(stays->isVisible());
  owner->close();
}
} // namespace
