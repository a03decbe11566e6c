// The clipboard stand-in against another X client whose target list names atom 0 or ids that
// name no atom: the list is read without the server's errors ending the program, and an image
// target named after such ids is still found.
#include "HIToolbox/Scrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {
// Owns CLIPBOARD on a connection and a thread of its own; answers TARGETS with the given
// list (with "image/png" after it when asked) and "image/png" with a few bytes, and refuses
// everything else.
class TargetListPeer {
public:
  TargetListPeer(std::vector<long> targets, bool withPng) : targets_(std::move(targets)) {
    d_ = XOpenDisplay(nullptr);
    if (!d_) return;
    window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    targetsAtom_ = XInternAtom(d_, "TARGETS", False);
    png_ = XInternAtom(d_, "image/png", False);
    if (withPng) targets_.push_back(static_cast<long>(png_));
    XSetSelectionOwner(d_, clipboard_, window_, CurrentTime);
    XSync(d_, False);
    thread_ = std::thread([this] { serve(); });
  }
  ~TargetListPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (d_) XCloseDisplay(d_);
  }
  bool ready() const { return d_ != nullptr; }

private:
  void serve() {
    while (!stop_) {
      while (XPending(d_)) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == SelectionRequest) answer(e.xselectionrequest);
      }
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      poll(&p, 1, 10);
    }
  }
  void answer(const XSelectionRequestEvent& r) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = None;
    if (r.target == targetsAtom_) {
      XChangeProperty(d_, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets_.data()),
                      static_cast<int>(targets_.size()));
      reply.xselection.property = r.property;
    } else if (r.target == png_) {
      static const unsigned char bytes[] = "\x89PNG picture bytes";
      XChangeProperty(d_, r.requestor, r.property, png_, 8, PropModeReplace, bytes,
                      sizeof bytes - 1);
      reply.xselection.property = r.property;
    }
    XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
    XFlush(d_);
  }

  std::vector<long> targets_;
  Display* d_ = nullptr;
  ::Window window_ = 0;
  Atom clipboard_ = None, targetsAtom_ = None, png_ = None;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
} // namespace

TEST(ScrapForeignTargets, AtomsThatNameNothingAreSkipped) {
  constexpr long kNoAtom = 0x1FFFFFFF; // far above any atom the server has made
  struct Case {
    const char* name;
    bool withPng; // the list also names image/png, after the bad ids
    std::vector<long> bad;
  };
  const Case cases[] = {
      {"atom 0", false, {0}},
      {"an id naming no atom", false, {kNoAtom}},
      {"both, then an image", true, {0, kNoAtom, kNoAtom + 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetListPeer peer(c.bad, c.withPng);
    ASSERT_TRUE(peer.ready());
    ScrapRef scrap = nullptr;
    ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
    Size size = -1;
    const OSStatus status = GetScrapFlavorSize(scrap, kScrapFlavorTypePicture, &size);
    if (c.withPng) {
      EXPECT_EQ(status, noErr);
      EXPECT_EQ(size, 18);
    } else {
      EXPECT_EQ(status, scrapFlavorNotFoundErr);
    }
  }
}
