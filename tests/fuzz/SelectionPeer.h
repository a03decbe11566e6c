// Another X client for the fuzz targets of what other programs send through selections: on
// a connection and a thread of its own it owns a selection and answers each conversion
// asked of it with the next answer of the current input (refused, whole, or incremental in
// pieces), in the types and formats the input chose. Needs a display (scripts/fuzz runs
// these targets on one of their own).
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace selectionpeer {

struct Answer {
  enum Kind { kRefuse, kWhole, kIncremental } kind = kRefuse;
  Atom type = None; // None: the target asked for
  int format = 8;
  std::vector<unsigned char> data; // whole units of the format (longs for 32)
  std::vector<size_t> pieces;      // incremental: bytes of each piece, in order
};

class Peer {
public:
  // The peer's names for atoms the readers look for; the answers' types and atom lists
  // are drawn from them.
  explicit Peer(const char* selection, std::vector<std::string> names) : names_(std::move(names)) {
    d_ = XOpenDisplay(nullptr);
    if (!d_) {
      std::fprintf(stderr, "selection peer: no display\n");
      std::abort();
    }
    window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    selection_ = XInternAtom(d_, selection, False);
    incr_ = XInternAtom(d_, "INCR", False);
    for (const std::string& n : names_) atoms_.push_back(XInternAtom(d_, n.c_str(), False));
    atoms_.push_back(XA_ATOM);
    atoms_.push_back(XA_INTEGER);
    atoms_.push_back(XA_STRING);
    XSetSelectionOwner(d_, selection_, window_, CurrentTime);
    XSync(d_, False);
    thread_ = std::thread([this] { serve(); });
  }

  // The answers of one input: each conversion asked takes the next; past the last, refused.
  void setAnswers(std::deque<Answer> answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_ = std::move(answers);
  }

  // Answers drawn from the input: each its kind, type (an atom of the peer's, the target
  // asked, or a number that names no atom in lists), format and bytes.
  std::deque<Answer> answersOf(FuzzedDataProvider& input) const {
    std::deque<Answer> out;
    while (input.remaining_bytes() > 0 && out.size() < 8) {
      Answer a;
      a.kind = static_cast<Answer::Kind>(input.ConsumeIntegralInRange<int>(0, 2));
      const size_t t = input.ConsumeIntegralInRange<size_t>(0, atoms_.size());
      a.type = t == atoms_.size() ? None : atoms_[t];
      const int formats[] = {8, 16, 32};
      a.format = formats[input.ConsumeIntegralInRange<int>(0, 2)];
      if (a.format == 32 && input.ConsumeBool()) {
        // A list of atoms (or of numbers that name none).
        const size_t n = input.ConsumeIntegralInRange<size_t>(0, 16);
        for (size_t i = 0; i < n; ++i) {
          long v = input.ConsumeBool()
                       ? static_cast<long>(
                             atoms_[input.ConsumeIntegralInRange<size_t>(0, atoms_.size() - 1)])
                       : static_cast<long>(input.ConsumeIntegral<uint32_t>());
          const auto* p = reinterpret_cast<const unsigned char*>(&v);
          a.data.insert(a.data.end(), p, p + sizeof v);
        }
      } else {
        const std::string bytes = input.ConsumeRandomLengthString(1 << 16);
        a.data.assign(bytes.begin(), bytes.end());
        const size_t unit = a.format == 32 ? sizeof(long) : static_cast<size_t>(a.format / 8);
        a.data.resize(a.data.size() / unit * unit);
      }
      if (a.kind == Answer::kIncremental) {
        // Pieces of whole units: an empty piece ends the transfer.
        const size_t unit = unitOf(a.format);
        size_t left = a.data.size() / unit;
        while (left > 0 && a.pieces.size() < 32) {
          const size_t units = input.ConsumeIntegralInRange<size_t>(1, left);
          a.pieces.push_back(units * unit);
          left -= units;
        }
        if (left > 0) a.pieces.push_back(left * unit);
      }
      out.push_back(std::move(a));
    }
    return out;
  }

  Atom atom(size_t i) const { return atoms_[i]; }

private:
  bool nextAnswer(Answer& a) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (answers_.empty()) return false;
    a = std::move(answers_.front());
    answers_.pop_front();
    return true;
  }

  static size_t unitOf(int format) {
    return format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
  }

  void put(::Window w, Atom property, Atom type, int format, const unsigned char* p, size_t n) {
    XChangeProperty(d_, w, property, type, format, PropModeReplace, p,
                    static_cast<int>(n / unitOf(format)));
  }

  // Waits until the requestor deletes the property (it has read a piece); false after a
  // second.
  bool awaitDeletion(::Window w, Atom property) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
      while (XPending(d_) > 0) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == PropertyNotify && e.xproperty.window == w && e.xproperty.atom == property &&
            e.xproperty.state == PropertyDelete)
          return true;
        if (e.type == SelectionRequest) pending_.push_back(e.xselectionrequest);
      }
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      poll(&p, 1, 1);
    }
    return false;
  }

  void answer(const XSelectionRequestEvent& r) {
    Answer a;
    const bool has = nextAnswer(a) && a.kind != Answer::kRefuse;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = has ? r.property : None;
    const Atom type = a.type == None ? r.target : a.type;
    if (has && a.kind == Answer::kWhole)
      put(r.requestor, r.property, type, a.format, a.data.data(), a.data.size());
    if (has && a.kind == Answer::kIncremental) {
      XSelectInput(d_, r.requestor, PropertyChangeMask);
      const long total = static_cast<long>(a.data.size());
      XChangeProperty(d_, r.requestor, r.property, incr_, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&total), 1);
    }
    XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
    XFlush(d_);
    if (!has || a.kind != Answer::kIncremental) return;
    size_t at = 0;
    for (size_t i = 0; i <= a.pieces.size(); ++i) {
      if (!awaitDeletion(r.requestor, r.property)) break;
      const size_t n = i < a.pieces.size() ? a.pieces[i] : 0;
      put(r.requestor, r.property, type, a.format, a.data.data() + at, n);
      XFlush(d_);
      at += n;
    }
    XSelectInput(d_, r.requestor, NoEventMask);
    XFlush(d_);
  }

  void serve() {
    for (;;) {
      while (!pending_.empty()) {
        const XSelectionRequestEvent r = pending_.front();
        pending_.pop_front();
        answer(r);
      }
      while (XPending(d_) > 0) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == SelectionRequest) answer(e.xselectionrequest);
      }
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      poll(&p, 1, 1);
    }
  }

  Display* d_ = nullptr;
  ::Window window_ = 0;
  Atom selection_ = None, incr_ = None;
  std::vector<std::string> names_;
  std::vector<Atom> atoms_;
  std::mutex mutex_;
  std::deque<Answer> answers_;
  std::deque<XSelectionRequestEvent> pending_; // asked during an incremental answer
  std::thread thread_;
};

} // namespace selectionpeer
