// One editing unit of a graphic editor window: its viewers, its tools and current tool (each
// viewer that uses tools works with its own copy), and the frame view around its area. It
// routes messages to its viewers, mirrors one viewer's cross-hair in the others and gives
// the window its title and settings name. The frame makes its unit the current one of the
// window when it is clicked or asked for a context menu. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "FString.h"
#include "IController.h"
#include "UView.h"

class FDefaults;
class GEditController;
class GManipulator;
class GTool;
class GViewer;
class UWindow;

class GEditUnitController : public CmObject, public IController {
  CM_DECLARE_CLASS
public:
  GEditUnitController();
  GEditUnitController(const GEditUnitController& other);
  GEditUnitController& operator=(const GEditUnitController&) = delete;
  ~GEditUnitController() override;
  CmObject* clone() const override { return new (std::nothrow) GEditUnitController(*this); }
  int32 handleMessage(FMessage& message) override;
  void update(CmObject* changedObject, int32 message) override;
  bool storeAttributes(FAttributes&) const override { return true; }
  bool loadAttributes(FAttributes&) override { return true; }

  // IController: the editor window's controller passes on what the window's description
  // asks; a unit answers nothing of its own.
  CmObject* getObject() override { return this; }
  int32 notify(FMessage& message) override { return handleMessage(message); }
  UValue* getValue(const char*) override { return nullptr; }

  virtual UView* createView(const URect&) { return nullptr; }
  virtual int32 getSizeHint() const { return 300; }
  virtual bool getMinimumSize(int32& /*height*/, int32& /*width*/) { return false; }
  virtual UView* createToolbar() { return nullptr; }
  virtual bool getTitle(FString&) { return false; }
  virtual bool getWindowStateName(FString&) { return false; }
  virtual bool getSettingsName(FString& name, int32& version);
  // The group of the settings name and version, made when missing; null without a name.
  FDefaults* getDefaults() const;
  virtual void onActivated(bool active);
  virtual bool makeCurrent();
  virtual bool isCurrent() const;
  virtual void onApplicationActivate(bool) {}
  virtual void bringViewToFront(GViewer* view);
  virtual bool canClose() { return true; }
  virtual bool setTool(GTool* tool);
  virtual void addView(GViewer* view);
  virtual void removeView(GViewer* view);
  virtual GViewer* getView(int32 index) const;
  virtual GViewer* getMainView() const;
  virtual bool invalidateViews();
  virtual UView* getFrame() const { return frame_; }
  virtual GEditController* getOwner() const { return owner_; }
  virtual void setOwner(GEditController* owner) { owner_ = owner; }
  virtual void setFrame(UView* frame) { frame_ = frame; }
  virtual void echoShowCrossHair(const UPoint& p, GManipulator* manipulator, GViewer* source);
  virtual void echoMoveCrossHair(const UPoint& p, GManipulator* manipulator, GViewer* source);
  virtual void echoHideCrossHair(GViewer* source);

  // The list takes a reference.
  void addTool(GTool* tool);
  int32 countTools() const { return tools_.count(); }
  GTool* getToolAt(int32 index) const;
  GTool* getCurrentTool() const { return currentTool_; }
  int32 countViews() const { return views_.count(); }
  UWindow* getWindow() const;
  // Arrow command names to key numbers; extend for the "Add" forms.
  static bool parseArrowCommand(const char* name, int32& key, bool& extend);

private:
  // The point in the source viewer's coordinates, in each other viewer's.
  template <typename Echo>
  void echo(const UPoint& p, GViewer* source, Echo each);

  GEditController* owner_ = nullptr;
  UView* frame_ = nullptr;
  CmLinkedList views_;
  CmLinkedList tools_;
  GTool* currentTool_ = nullptr;
};

// The routing of a message through a list of handlers (viewers, units): the first one, when
// given, first; 1 or -1 ends the routing; while the running answer is 2 a handler still gets
// the message but does not change the answer. The running answer, 0 when nobody answered.
int32 routeMessage(FMessage& message, CmObject* first, const CmLinkedList& handlers);

class GEditFrame : public UView {
  CM_DECLARE_CLASS
public:
  GEditFrame() = default;
  GEditFrame(const URect& frame, GEditUnitController* unit);
  GEditFrame(const GEditFrame& other) : UView(other), unit_(other.unit_) {}
  ~GEditFrame() override;
  CmObject* clone() const override { return new (std::nothrow) GEditFrame(*this); }
  int32 handleMessage(FMessage& message) override;
  bool onMouseDown(const UPoint& p) override;
  GEditController* getEditController() const;
  GEditUnitController* getUnit() const { return unit_; }
  void forgetUnit() { unit_ = nullptr; }
  // The unit's first viewer whose visible part holds the mouse.
  GViewer* findViewUnderMouse() const;

private:
  GEditUnitController* unit_ = nullptr;
};
