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
class FDefaults;
class UContextMenu;
class UIntValue;
class UMenu;
class UView;
class UWindow;

// The border widths of a sizable captioned window (left, top, right, bottom; the top holds
// the caption); false where the system has none to give.
bool GetFrameMetrics(URect& borders);

class GEditController : public CmObject, public IController {
  CM_DECLARE_CLASS
public:
  // The tool-index value's tag.
  static constexpr int32 kToolIndexTag = 500000;
  // Flags.
  static constexpr uint32 kNoContextCommands = 0x1;
  static constexpr uint32 kNoProcessor = 0x2;
  // The content view's style, which the editor window takes with the caller's extra style.
  static constexpr uint32 kContentStyle = 0x31FF;
  // The title of the toolbar the content view holds along its top edge.
  static constexpr const char* kToolbarTitle = "__Toolbar__";

  GEditController();
  GEditController(const GEditController& other);
  GEditController& operator=(const GEditController&) = delete;
  ~GEditController() override;
  CmObject* clone() const override { return new (std::nothrow) GEditController(*this); }
  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;

  // IController.
  CmObject* getObject() override { return this; }
  // A resize (message 5) reaches onWindowResized; everything else handleMessage.
  int32 notify(FMessage& message) override;
  // "tool" is the tool-index value; other names, sub-controllers and views go to the units
  // in order (the first answer wins).
  UValue* getValue(const char* name) override;
  // Whether some unit is of that kind; the class test stays CmObject's.
  bool isTypeOf(const char* name) override;
  IController* getController(const char* name) override;
  // "toolGroup" gets the tool group over the node's rectangle.
  UView* createView(FTagNode* node, UIDescription* description) override;
  // The first unit answer that is not the view itself, else the view.
  UView* viewCreated(UView* view, FTagNode* node) override;
  void templateBuilt(UView* root, FTagNode* node) override;
  // The units' state, kept with the window's.
  IControllerState* getControllerState() override { return &state_; }
  // Every unit's attributes as one entry of the list "Controller", in unit order.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // The editor window over the rectangle (frame included): the content view with the
  // toolbar and the unit's view, the title, state name and size limits; the caller's.
  virtual UWindow* createWindow(const URect& rect, uint32 extraStyle);
  // The content view over the rectangle (one reference for the caller); null when it
  // cannot be made.
  virtual UView* createContentView(const URect& rect);
  // The only unit's toolbar and view; null with more units or none.
  virtual UView* createToolbar();
  virtual UView* createUnitView(const URect& rect);
  // Left = minimum width, top = minimum height, right and bottom the maxima.
  virtual bool getSizeLimits(URect& limits);
  virtual void onWindowResized(const URect& /*oldSize*/, const URect& /*newSize*/) {}
  virtual bool getSettingsName(FString& name, int32& version);
  virtual void updateWindowTitle();
  virtual bool getWindowStateName(FString& text);
  virtual bool addUnit(GEditUnitController* unit);
  virtual bool removeUnit(GEditUnitController* unit);
  virtual bool setCurrentUnit(GEditUnitController* unit);
  virtual GActionProcessorBase* getActionProcessor() const;
  // Takes over the caller's reference.
  virtual void setActionProcessor(GActionProcessorBase* processor);
  virtual void setManipulating(bool) {}
  virtual bool onActivate(bool active);
  // Replaces the content view's toolbar (takes over the caller's reference); null only
  // removes the old one.
  virtual bool installToolbar(UView* toolbar, UView* content);
  virtual void setTool(GTool* tool);
  virtual bool performToolCommand(GAction* action, bool query);
  virtual bool getTitle(FString& text);

  GEditUnitController* getUnit(int32 index) const;
  int32 countUnits() const { return units_.count(); }
  GEditUnitController* getCurrentUnit() const { return current_; }
  // The first unit window, else the desktop's window whose controller this is.
  UWindow* getWindow() const;
  // The defaults group named by the settings name, else the current unit's defaults; null
  // when neither is there.
  FDefaults* getDefaults() const;
  UIntValue* getToolIndex() const { return toolIndex_; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }
  // The window controller that sees every message first and serves the window's own values
  // ("window.minimize", "window.maximize", "window.close", "window.title",
  // "window.opacity"). The window manager, a library above this one, installs its maker at
  // start-up; a controller made without a maker has none. The maker makes one for the key
  // (the editor by which the window is found), or, given another's, a copy sharing its
  // values.
  using WindowControllerMaker = IController* (*)(CmObject* key, IController* original);
  static void setWindowControllerMaker(WindowControllerMaker maker);
  static WindowControllerMaker getWindowControllerMaker();
  IController* getWindowController() const { return windowController_; }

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
  // The setting's boolean preference ("Editing" / "Tools") in the preference tree, once;
  // false without a tree.
  static bool registerPreferences();
  // A command item of category "Tool" for each visible tool.
  void addToolMenuItems(UMenu* menu) const;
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
  // The commands this controller enables, into a context menu: from the window's menu bar
  // (the application's in MDI mode), else from the command manager's categories.
  void addContextCommands(UContextMenu* menu, UWindow* window);
  void addMenuCommands(UContextMenu* context, UMenu* menu, bool& needSeparator, UMenu* parent);
  bool isCommandEnabled(CmObject* command, UWindow* window);
  // "RightMouseClick": the views' context menu, else the palette picked on release.
  int32 onRightClick(FMessage& message);

  GActionProcessorBase* processor_ = nullptr;
  UIntValue* toolIndex_ = nullptr;
  uint32 flags_ = 0;
  CmLinkedList units_;
  GEditUnitController* current_ = nullptr;
  GToolPopup* popup_ = nullptr;
  IController* windowController_ = nullptr;
  // The maker of the window controller, which also makes a clone's copy of it.
  WindowControllerMaker windowMaker_ = nullptr;
  struct State : IControllerState {
    explicit State(GEditController& owner) : owner_(owner) {}
    bool storeAttributes(FAttributes& a) override { return owner_.storeAttributes(a); }
    bool loadAttributes(FAttributes& a) override { return owner_.loadAttributes(a); }
    GEditController& owner_;
  } state_{*this};
};
