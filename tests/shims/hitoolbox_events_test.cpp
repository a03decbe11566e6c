// The HIToolbox stand-in's handler chain: an event a handler leaves goes to the next handler
// of its target, then to the target's parents (view, superview, window, application).
#include "HIToolbox/Controls.h"
#include "HIToolbox/HIToolbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr UInt32 kTestClass = qxmFourCC("tst ");
constexpr UInt32 kAsked = 1;
constexpr UInt32 kOther = 2;

// A handler of the table: its name, its answer, and whether it passes the event on itself.
struct Probe {
  std::string name;
  OSStatus answer = eventNotHandledErr;
  bool callNext = false;
  std::vector<std::string>* log = nullptr;
  OSStatus nextAnswer = 0; // what CallNextEventHandler gave it
};

OSStatus probeHandler(EventHandlerCallRef call, EventRef event, void* data) {
  auto* p = static_cast<Probe*>(data);
  p->log->push_back(p->name);
  if (p->callNext) {
    p->nextAnswer = CallNextEventHandler(call, event);
    return p->nextAnswer;
  }
  return p->answer;
}

EventHandlerRef install(EventTargetRef target, Probe& probe, UInt32 kind = kAsked) {
  const EventTypeSpec type{kTestClass, kind};
  EventHandlerRef ref = nullptr;
  EXPECT_EQ(InstallEventHandler(target, probeHandler, 1, &type, &probe, &ref), noErr);
  return ref;
}

OSStatus send(EventTargetRef target, UInt32 kind = kAsked) {
  EventRef e = nullptr;
  EXPECT_EQ(CreateEvent(nullptr, kTestClass, kind, 0, 0, &e), noErr);
  const OSStatus s = SendEventToEventTarget(e, target);
  ReleaseEvent(e);
  return s;
}

std::string joined(const std::vector<std::string>& log) {
  std::string s;
  for (const std::string& n : log) s += (s.empty() ? "" : " ") + n;
  return s;
}

WindowRef newWindow(WindowAttributes attributes = 0) {
  const Rect r{100, 100, 300, 400};
  WindowRef w = nullptr;
  EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, attributes, &r, &w), noErr);
  return w;
}

// Several handlers on one window, installed in the table's order: the last installed runs
// first, a "not handled" answer passes the event on, the first other answer ends it.
struct SameTargetCase {
  const char* name;
  std::vector<OSStatus> answers; // in installation order
  const char* calls;             // names are the installation places
  OSStatus result;
};

class SameTarget : public ::testing::TestWithParam<SameTargetCase> {};

TEST_P(SameTarget, RunsHandlersLastInstalledFirstUntilOneAnswers) {
  const SameTargetCase& c = GetParam();
  WindowRef w = newWindow();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> log;
  std::vector<Probe> probes(c.answers.size());
  std::vector<EventHandlerRef> refs;
  for (size_t i = 0; i < c.answers.size(); ++i) {
    probes[i] = Probe{std::to_string(i + 1), c.answers[i], false, &log};
    refs.push_back(install(GetWindowEventTarget(w), probes[i]));
  }
  EXPECT_EQ(send(GetWindowEventTarget(w)), c.result);
  EXPECT_EQ(joined(log), c.calls);
  for (EventHandlerRef r : refs) RemoveEventHandler(r);
  DisposeWindow(w);
}

constexpr OSStatus kNot = eventNotHandledErr;
INSTANTIATE_TEST_SUITE_P(
    Chain, SameTarget,
    ::testing::Values(SameTargetCase{"LastHandles", {kNot, kNot, noErr}, "3", noErr},
                      SameTargetCase{"MiddleHandles", {kNot, noErr, kNot}, "3 2", noErr},
                      SameTargetCase{"FirstHandles", {noErr, kNot, kNot}, "3 2 1", noErr},
                      SameTargetCase{"NoneHandles", {kNot, kNot, kNot}, "3 2 1", kNot},
                      SameTargetCase{
                          "AnErrorEndsTheChain", {noErr, paramErr, kNot}, "3 2", paramErr}),
    [](const ::testing::TestParamInfo<SameTargetCase>& i) { return i.param.name; });

// A view inside a compositing window's content view: view -> content view -> root view ->
// window -> application. Each level has one handler; the table says which of them answer.
struct PropagationCase {
  const char* name;
  bool paneHandles, contentHandles, windowHandles, applicationHandles;
  const char* calls;
  OSStatus result;
};

class Propagation : public ::testing::TestWithParam<PropagationCase> {};

TEST_P(Propagation, GoesFromTheViewUpToTheApplication) {
  const PropagationCase& c = GetParam();
  WindowRef w = newWindow(kWindowCompositingAttribute);
  ASSERT_NE(w, nullptr);
  HIViewRef content = nullptr;
  ASSERT_EQ(HIViewFindByID(HIViewGetRoot(w), kHIViewWindowContentID, &content), noErr);
  const Rect r{10, 10, 50, 60};
  ControlRef pane = nullptr;
  ASSERT_EQ(CreateUserPaneControl(w, &r, 0, &pane), noErr);
  ASSERT_EQ(HIViewAddSubview(content, pane), noErr);
  std::vector<std::string> log;
  Probe probes[4] = {{"pane", c.paneHandles ? noErr : kNot, false, &log},
                     {"content", c.contentHandles ? noErr : kNot, false, &log},
                     {"window", c.windowHandles ? noErr : kNot, false, &log},
                     {"application", c.applicationHandles ? noErr : kNot, false, &log}};
  EventHandlerRef refs[4] = {install(GetControlEventTarget(pane), probes[0]),
                             install(GetControlEventTarget(content), probes[1]),
                             install(GetWindowEventTarget(w), probes[2]),
                             install(GetApplicationEventTarget(), probes[3])};
  EXPECT_EQ(send(GetControlEventTarget(pane)), c.result);
  EXPECT_EQ(joined(log), c.calls);
  for (EventHandlerRef ref : refs) RemoveEventHandler(ref);
  DisposeControl(pane);
  DisposeWindow(w);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, Propagation,
    ::testing::Values(
        PropagationCase{"ViewHandles", true, true, true, true, "pane", noErr},
        PropagationCase{"ContentViewHandles", false, true, true, true, "pane content", noErr},
        PropagationCase{"WindowHandles", false, false, true, true, "pane content window", noErr},
        PropagationCase{"ApplicationHandles", false, false, false, true,
                        "pane content window application", noErr},
        PropagationCase{"NobodyHandles", false, false, false, false,
                        "pane content window application", kNot}),
    [](const ::testing::TestParamInfo<PropagationCase>& i) { return i.param.name; });

TEST(HandlerChain, AHandlerOfAControlInARootViewPassesToItsWindow) {
  WindowRef w = newWindow();
  ASSERT_NE(w, nullptr);
  const Rect r{10, 10, 50, 60};
  ControlRef pane = nullptr;
  ASSERT_EQ(CreateUserPaneControl(w, &r, 0, &pane), noErr);
  std::vector<std::string> log;
  Probe onPane{"pane", kNot, false, &log}, onWindow{"window", noErr, false, &log};
  EventHandlerRef a = install(GetControlEventTarget(pane), onPane);
  EventHandlerRef b = install(GetWindowEventTarget(w), onWindow);
  EXPECT_EQ(send(GetControlEventTarget(pane)), noErr);
  EXPECT_EQ(joined(log), "pane window");
  RemoveEventHandler(a);
  RemoveEventHandler(b);
  DisposeControl(pane);
  DisposeWindow(w);
}

// Handlers hear only of the kinds they asked for, on every level of the chain.
TEST(HandlerChain, OnlyHandlersThatAskedForTheKindAreCalled) {
  WindowRef w = newWindow();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> log;
  Probe asked{"asked", kNot, false, &log}, other{"other", noErr, false, &log},
      application{"application", kNot, false, &log},
      applicationOther{"appother", noErr, false, &log};
  EventHandlerRef refs[4] = {install(GetWindowEventTarget(w), asked, kAsked),
                             install(GetWindowEventTarget(w), other, kOther),
                             install(GetApplicationEventTarget(), application, kAsked),
                             install(GetApplicationEventTarget(), applicationOther, kOther)};
  EXPECT_EQ(send(GetWindowEventTarget(w), kAsked), kNot);
  EXPECT_EQ(joined(log), "asked application");
  log.clear();
  EXPECT_EQ(send(GetWindowEventTarget(w), kOther), noErr);
  EXPECT_EQ(joined(log), "other");
  for (EventHandlerRef ref : refs) RemoveEventHandler(ref);
  DisposeWindow(w);
}

// A handler that passes the event on itself runs the rest of the chain once; its answer is
// the event's, even when it is "not handled".
TEST(HandlerChain, CallNextRunsTheRestOnce) {
  WindowRef w = newWindow();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> log;
  Probe first{"first", kNot, false, &log}, second{"second", kNot, true, &log},
      application{"application", kNot, false, &log};
  EventHandlerRef refs[3] = {install(GetWindowEventTarget(w), first),
                             install(GetWindowEventTarget(w), second),
                             install(GetApplicationEventTarget(), application)};
  EXPECT_EQ(send(GetWindowEventTarget(w)), kNot);
  EXPECT_EQ(joined(log), "second first application");
  EXPECT_EQ(second.nextAnswer, kNot);
  log.clear();
  application.answer = noErr;
  EXPECT_EQ(send(GetWindowEventTarget(w)), noErr);
  EXPECT_EQ(joined(log), "second first application");
  EXPECT_EQ(second.nextAnswer, noErr);
  for (EventHandlerRef ref : refs) RemoveEventHandler(ref);
  DisposeWindow(w);
}

// The window's standard handling comes after its own handlers: a close nobody took disposes
// of the window; one a handler took leaves it.
OSStatus closeHandler(EventHandlerCallRef, EventRef, void* data) {
  auto* p = static_cast<Probe*>(data);
  p->log->push_back(p->name);
  return p->answer;
}

struct CloseCase {
  const char* name;
  OSStatus firstAnswer, secondAnswer; // in installation order
  const char* calls;
  bool disposed;
};

class StandardClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(StandardClose, ComesAfterTheWindowsHandlers) {
  const CloseCase& c = GetParam();
  ASSERT_EQ(GetFrontWindowOfClass(kDocumentWindowClass, false), nullptr);
  WindowRef w = newWindow();
  ASSERT_NE(w, nullptr);
  const EventTypeSpec close{kEventClassWindow, kEventWindowClose};
  std::vector<std::string> log;
  Probe first{"1", c.firstAnswer, false, &log}, second{"2", c.secondAnswer, false, &log};
  InstallEventHandler(GetWindowEventTarget(w), closeHandler, 1, &close, &first, nullptr);
  InstallEventHandler(GetWindowEventTarget(w), closeHandler, 1, &close, &second, nullptr);
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof w, &w);
  EXPECT_EQ(SendEventToEventTarget(e, GetWindowEventTarget(w)), noErr);
  ReleaseEvent(e);
  EXPECT_EQ(joined(log), c.calls);
  EXPECT_EQ(GetFrontWindowOfClass(kDocumentWindowClass, false) == nullptr, c.disposed);
  if (!c.disposed) DisposeWindow(w);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, StandardClose,
    ::testing::Values(CloseCase{"NobodyTakesIt", kNot, kNot, "2 1", true},
                      CloseCase{"TheFirstInstalledTakesIt", noErr, kNot, "2 1", false},
                      CloseCase{"TheLastInstalledTakesIt", kNot, noErr, "2", false}),
    [](const ::testing::TestParamInfo<CloseCase>& i) { return i.param.name; });

// A wait for mouse events keeps its deadline while a shown window has an update pending:
// the update is no event of the list, so it cannot end the wait. A timer due well after the
// deadline posts a release, so that a wait that ran past its deadline ends with it.
void postRelease(EventLoopTimerRef, void* data) {
  *static_cast<bool*>(data) = true;
  EventRef up = nullptr;
  if (CreateEvent(nullptr, kEventClassMouse, kEventMouseUp, 0, 0, &up) != noErr) return;
  PostEventToQueue(up);
  ReleaseEvent(up);
}

TEST(EventWait, APendingUpdateTheListDoesNotTakeLeavesTheDeadline) {
  WindowRef w = newWindow();
  ASSERT_NE(w, nullptr);
  ShowWindow(w);
  const Rect all{0, 0, 200, 300};
  ASSERT_EQ(InvalWindowRect(w, &all), noErr);
  bool posted = false;
  EventLoopTimerRef guard = nullptr;
  ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 3.0, 0, postRelease, &posted, &guard), noErr);
  static const EventTypeSpec kUp[] = {{kEventClassMouse, kEventMouseUp}};
  EventRef e = nullptr;
  EXPECT_EQ(ReceiveNextEvent(1, kUp, 0.2, true, &e), eventLoopTimedOutErr);
  EXPECT_EQ(e, nullptr);
  EXPECT_FALSE(posted);
  if (e) ReleaseEvent(e);
  RemoveEventLoopTimer(guard);
  // The update is still there for a wait that takes it.
  static const EventTypeSpec kUpdate[] = {{kEventClassWindow, kEventWindowUpdate}};
  ASSERT_EQ(ReceiveNextEvent(1, kUpdate, 1.0, true, &e), noErr);
  ReleaseEvent(e);
  ReleaseWindow(w);
}
} // namespace
