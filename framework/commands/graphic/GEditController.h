// The controller of one graphic editor window: its editing units (one current), the common
// tool list of all units with the one value that selects the current tool, the tool
// commands ("Next Tool", "Previous Tool", "Tool 1" to "Tool 10", a tool's own command), the
// edit commands "Undo", "Redo" and "History" through its action processor, and the routing
// of every other message to its units (an answer of 2 runs the message's action through the
// processor). The window reaches it as its IController. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "FString.h"
#include "IController.h"
#include "URect.h"

class CmArray;
class GAction;
class GActionProcessorBase;
class GEditUnitController;
class GTool;
class GToolPopup;
class UIntValue;
class UView;
class UWindow;

class GEditController : public CmObject, public IController {
  CM_DECLARE_CLASS
public:
  // The tool-index value's tag.
  static constexpr int32 kToolIndexTag = 500000;
  // Flags.
  static constexpr uint32 kNoContextCommands = 0x1;
  static constexpr uint32 kNoProcessor = 0x2;

  GEditController();
  GEditController(const GEditController& other);
  GEditController& operator=(const GEditController&) = delete;
  ~GEditController() override;
  CmObject* clone() const override { return new (std::nothrow) GEditController(*this); }
  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;

  // IController.
  CmObject* getObject() override { return this; }
  int32 notify(FMessage& message) override { return handleMessage(message); }
  UValue* getValue(const char* name) override;
  // "toolGroup" gets the tool group over the node's rectangle.
  UView* createView(FTagNode* node, UIDescription* description) override;

  virtual bool addUnit(GEditUnitController* unit);
  virtual bool removeUnit(GEditUnitController* unit);
  virtual bool setCurrentUnit(GEditUnitController* unit);
  virtual GActionProcessorBase* getActionProcessor() const;
  // Takes over the caller's reference.
  virtual void setActionProcessor(GActionProcessorBase* processor);
  virtual void setManipulating(bool) {}
  virtual bool onActivate(bool active);
  virtual void setTool(GTool* tool);
  virtual bool performToolCommand(GAction* action, bool query);
  virtual bool getTitle(FString& text);

  GEditUnitController* getUnit(int32 index) const;
  int32 countUnits() const { return units_.count(); }
  GEditUnitController* getCurrentUnit() const { return current_; }
  // The first unit window, else the desktop's window whose controller this is.
  UWindow* getWindow() const;
  UIntValue* getToolIndex() const { return toolIndex_; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }

  // The common tool list: each unit's tools in order, one per class.
  bool collectTools(CmArray& list, bool includeHidden = true) const;
  bool hasTools() const;
  // A radio group of one tool button per tool, bound to the tool-index value (one
  // reference for the caller); null without tools.
  UView* createToolGroup(const URect& rect);
  // The palette of the visible tools under the mouse (an open one closes first); null
  // when it has no buttons.
  GToolPopup* openToolPopup(bool pickOnRelease);
  GToolPopup* getToolPopup() const { return popup_; }
  // The "Popup Toolbox" setting: a right click without modifier keys opens the palette
  // (with it off, a right click with some modifier key does). False until set.
  static void setPopupToolbox(bool on);
  static bool isPopupToolbox();
  // The open palette tells that it closes.
  void toolPopupClosed(GToolPopup* popup);
  void resetToolRange();
  void selectToolIndex(int32 index);
  bool selectToolByClass(const char* className);
  int32 getToolOption() const;
  void setToolOption(int32 option);
  // The tool's cursor for the viewer under the mouse, which then sees a mouse move.
  void updateCursor();
  bool storeToolSettings(FAttributes& attributes) const;
  bool restoreToolSettings(FAttributes& attributes);

private:
  int32 routeToUnits(FMessage& message);
  // "RightMouseClick": the views' context menu, else the palette picked on release.
  int32 onRightClick(FMessage& message);

  GActionProcessorBase* processor_ = nullptr;
  UIntValue* toolIndex_ = nullptr;
  uint32 flags_ = 0;
  CmLinkedList units_;
  GEditUnitController* current_ = nullptr;
  GToolPopup* popup_ = nullptr;
};
