// Manipulators: one mouse gesture in a graphic editor view, from the press until the
// release. The viewer lets the manipulator track the mouse (a modal loop that polls the
// mouse and the modifier keys), finish (turn the gesture into a change or an action), and
// deletes it. The select manipulator drags a rubber band and changes the selection; the
// size manipulator drags edges and makes a "Size" action; the line manipulator drags a
// line and makes a "LineManipulation" action; the direct manipulator reports each step to
// the view; the null manipulator carries the result of a click that already did its work.
// Hooks watch the steps (the cross-hair hook moves the viewer's cross-hair).
// User-interface thread only.
#pragma once
#include "CmArray.h"
#include "FAttributeList.h"
#include "FString.h"
#include "GClassName.h"
#include "URect.h"
#include "UOverlayDrawing.h"

class GSelection;
class GViewer;
class UDrawPort;
class UView;
class URubberBand;
class GManipulator;

class GInterpreter {
public:
  // True when it has dealt with the finished gesture.
  virtual bool interpret(GManipulator* manipulator) = 0;

protected:
  ~GInterpreter() = default;
};

class GManipulationHook : public CmObject {
  G_CLASS_NAME(GManipulationHook, CmObject)
public:
  CmObject* clone() const override { return new (std::nothrow) GManipulationHook(*this); }
  virtual void notify(GManipulator*, const UPoint&) {}
};

// Shows, moves and hides the viewer's cross-hair through the phases of the gesture.
class GCrossHairCursorManipHook : public GManipulationHook {
  G_CLASS_NAME(GCrossHairCursorManipHook, GManipulationHook)
public:
  CmObject* clone() const override { return new (std::nothrow) GCrossHairCursorManipHook(*this); }
  void notify(GManipulator* manipulator, const UPoint& p) override;
};

// Shows a text box next to the pointer at each step, with the text its source gives for
// the point, and takes the previous box away first.
class GStringFeedbackManipHook : public GManipulationHook {
  G_CLASS_NAME(GStringFeedbackManipHook, GManipulationHook)
public:
  class TextSource {
  public:
    virtual ~TextSource() = default;
    // True when it gave a text for the point of the view.
    virtual bool getFeedbackText(GViewer* view, const UPoint& p, FString& text) = 0;
  };
  // With owns the hook deletes the source.
  GStringFeedbackManipHook(TextSource* source, bool owns) : source_(source), owns_(owns) {}
  // A copy uses the source without owning it (the original still does).
  GStringFeedbackManipHook(const GStringFeedbackManipHook& other)
      : GManipulationHook(other), source_(other.source_), box_(other.box_) {}
  GStringFeedbackManipHook& operator=(const GStringFeedbackManipHook&) = delete;
  ~GStringFeedbackManipHook() override;
  CmObject* clone() const override { return new (std::nothrow) GStringFeedbackManipHook(*this); }
  void notify(GManipulator* manipulator, const UPoint& p) override;
  // The box shown, in the coordinates of the view's window; empty when none is.
  const URect& getShownBox() const { return box_; }

private:
  TextSource* source_ = nullptr;
  bool owns_ = false;
  URect box_;
};

// A manipulator carries named attributes of its own (set by whoever uses it, none by the
// manipulators themselves), copied with it.
class GManipulator : public CmObject, public FAttributeList {
  G_CLASS_NAME(GManipulator, CmObject)
public:
  static constexpr int32 kBegin = 1, kMove = 2, kEnd = 3;
  // Flags.
  static constexpr uint16 kNotifyController = 0x1;

  GManipulator() {
    hooks_.setOwnership(CmContainer::kOwning);
    overlay_.setMode(UOverlayDrawing::kRedraw);
  }
  GManipulator(GViewer* view, const UPoint& start);
  GManipulator(const GManipulator& other);
  GManipulator& operator=(const GManipulator&) = delete;
  ~GManipulator() override;
  CmObject* clone() const override { return new (std::nothrow) GManipulator(*this); }

  // Runs the gesture: true when it ended normally, false when cancelled.
  virtual bool track() { return true; }
  // Makes the result: true when the gesture was dealt with.
  virtual bool finish();
  virtual GViewer* getView() const { return view_; }
  virtual void setView(GViewer* view) { view_ = view; }
  virtual bool isSnappingEnabled() { return true; }

  // Hooks are held with a reference (the caller's is taken over).
  void addHook(GManipulationHook* hook);
  int32 countHooks() const { return hooks_.count(); }
  // Tells the hooks the phase at the point; with view also the view's phase hook.
  void notifyPhase(const UPoint& p, int32 phase, bool view);
  // Shows (phase 2) or hides (phase 3) the text boxes of the text hooks only; the phase is
  // restored afterwards.
  void notifyStringFeedbackHooks(bool show, const UPoint& p);
  // Shows (phase 1) or hides (phase 3) the cross-hair of the cross-hair hooks only; the
  // phase is restored afterwards.
  void notifyCrossHairHooks(bool show, const UPoint& p);
  // A draw port over the view (null: the manipulator's view) for feedback drawn over it;
  // the caller deletes it. Null without a view.
  [[nodiscard]] UDrawPort* createOverlayPort(UView* view = nullptr) const;
  // Restores the view's picture in the rectangle (view coordinates) at once.
  void drawOverlay(const URect& r, UView* view = nullptr);
  void setInterpreter(GInterpreter* interpreter) { interpreter_ = interpreter; }
  GInterpreter* getInterpreter() const { return interpreter_; }
  void setSelection(GSelection* selection) { selection_ = selection; }
  GSelection* getSelection() const { return selection_; }
  const UPoint& getStartPoint() const { return start_; }
  int32 getPhase() const { return phase_; }
  uint16 getFlags() const { return flags_; }
  bool notifiesController() const { return (flags_ & kNotifyController) != 0; }

protected:
  // The mouse capture of the view's window, taken while a gesture tracks. Losing it (another
  // window took it, or the system released it) is told apart from letting the button go:
  // the tracking loops cancel the gesture then. Released when the gesture ends.
  class Capture {
  public:
    explicit Capture(GViewer* view);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // Whether the capture taken at the start has gone elsewhere.
    bool lost() const;

  private:
    void* window_ = nullptr;
    bool held_ = false;
  };

  // Every hook of exactly that class told the phase at the point; the phase restored.
  void notifyHooksOfClass(const char* className, int32 phase, const UPoint& p);
  // The mouse position now in the view's coordinates.
  UPoint mouseInView() const;
  // Whether the tracking goes on: a button held and the controller polled.
  static bool poll();
  static bool isEscapeDown();
  static int32 heldModifiers();

  GViewer* view_ = nullptr;
  GInterpreter* interpreter_ = nullptr;
  GSelection* selection_ = nullptr;
  UPoint start_;
  CmArray hooks_{0, 10};
  int32 phase_ = 0;
  uint16 flags_ = 0;
  // Feedback drawn over the view is taken away through it.
  UOverlayDrawing overlay_;
};

class GNullManipulator : public GManipulator, public GInterpreter {
  G_CLASS_NAME(GNullManipulator, GManipulator)
public:
  explicit GNullManipulator(bool result);
  GNullManipulator(const GNullManipulator& other);
  CmObject* clone() const override { return new (std::nothrow) GNullManipulator(*this); }
  bool interpret(GManipulator*) override { return phase_ > 0; }
  bool finish() override { return phase_ > 0; }
};

class GDirectManipulator : public GManipulator {
  G_CLASS_NAME(GDirectManipulator, GManipulator)
public:
  static constexpr int32 kScroll = 0x01, kFreeVertical = 0x02, kFreeHorizontal = 0x04, kSnap = 0x08,
                         kAxisLock = 0x10;
  GDirectManipulator(GViewer* view, const UPoint& start, int32 tag, int32 flags);
  GDirectManipulator(const GDirectManipulator& other) = default;
  CmObject* clone() const override { return new (std::nothrow) GDirectManipulator(*this); }
  bool track() override;
  int32 getTag() const { return tag_; }
  void setOffset(const UPoint& offset) { offset_ = offset; }

  // One step's position: the axis lock and the visible part applied. Exposed for the
  // tracking loop and its tests.
  UPoint constrain(UPoint p, bool lockAtStart, bool ctrl, const URect& visible);

private:
  // The axis lock alone, then the visible part alone (the loop scrolls between them).
  UPoint lockAxis(UPoint p, bool lockAtStart, bool ctrl);
  UPoint keepInside(UPoint p, const URect& visible) const;

  int32 tag_ = 0;
  int32 directFlags_ = 0;
  UPoint offset_;
  // The chosen axis while Ctrl is held: 0 none, 1 vertical, 2 horizontal.
  int32 lockedAxis_ = 0;
};

class GSelectManipulator : public GManipulator {
  G_CLASS_NAME(GSelectManipulator, GManipulator)
public:
  GSelectManipulator(GViewer* view, const UPoint& start, GSelection* selection);
  // Uses the band of the original, which stays its owner.
  GSelectManipulator(const GSelectManipulator& other);
  ~GSelectManipulator() override;
  CmObject* clone() const override { return new (std::nothrow) GSelectManipulator(*this); }
  bool track() override;
  bool finish() override;
  virtual void getRect(URect& out) const;
  URubberBand* getBand() const { return band_; }

private:
  URubberBand* band_ = nullptr;
  bool ownsBand_ = true;
};

class GSizeManipulator : public GManipulator {
  G_CLASS_NAME(GSizeManipulator, GManipulator)
public:
  static constexpr int32 kLeft = 0x001, kTop = 0x002, kRight = 0x004, kBottom = 0x008,
                         kSizeSelection = 0x010, kAlternative = 0x020, kNoSnapping = 0x040,
                         kRecordSnapped = 0x080, kEscapeCancels = 0x100;
  GSizeManipulator(GViewer* view, const UPoint& start, int32 flags, const URect& old,
                   const URect& limit, CmObject* object);
  GSizeManipulator(const GSizeManipulator& other);
  ~GSizeManipulator() override;
  CmObject* clone() const override { return new (std::nothrow) GSizeManipulator(*this); }
  bool track() override;
  bool finish() override;
  bool isSnappingEnabled() override;
  virtual void getNewRect(URect& out) const { out = newRect_; }
  virtual void getOldRect(URect& out) const { out = oldRect_; }
  void addAdditionalObject(CmObject* object);
  // New minus old coordinate of the moving edge (left or right, top or bottom); 0 when
  // no edge of that axis moves.
  int32 getHorizontalDelta() const;
  int32 getVerticalDelta() const;
  int32 getSizeFlags() const { return sizeFlags_; }
  void setSizeFlags(int32 flags) { sizeFlags_ = flags; }
  void setOffset(const UPoint& offset) { offset_ = offset; }

  // One step: the new rectangle's moving edges take the (constrained, snapped and
  // limited) position; answers the band position.
  UPoint step(UPoint p);

private:
  void record(const UPoint& p);
  // Without a corner, the coordinate the moving edge does not follow stays the start's.
  UPoint keepOtherCoordinate(UPoint p) const;
  bool corner() const;
  bool movesHorizontalEdge() const { return (sizeFlags_ & (kLeft | kRight)) != 0; }
  bool movesVerticalEdge() const { return (sizeFlags_ & (kTop | kBottom)) != 0; }

  int32 sizeFlags_ = 0;
  UPoint offset_;
  UPoint anchor_;
  URect oldRect_;
  URect newRect_;
  URect limit_;
  CmObject* object_ = nullptr;
  CmArray additional_{0, 10};
};

class GLineManipulator : public GManipulator {
  G_CLASS_NAME(GLineManipulator, GManipulator)
public:
  GLineManipulator(GViewer* view, const UPoint& start);
  GLineManipulator(const GLineManipulator& other) = default;
  CmObject* clone() const override { return new (std::nothrow) GLineManipulator(*this); }
  bool track() override;
  bool finish() override;
  // The line's ends ordered from left to right (with equal h the start first).
  UPoint getLeftPoint() const;
  UPoint getRightPoint() const;
  const UPoint& getEndPoint() const { return end_; }
  void setLimit(const URect& limit) { limit_ = limit; }
  // The end point kept inside the visible part and the limit.
  UPoint keepInside(UPoint p, const URect& visible) const;

private:
  UPoint end_;
  UPoint offset_;
  URect limit_;
};
