// The tools of the graphic editor: what a press in a viewer does. A tool makes the
// manipulator that tracks the gesture and names its cursor, icon, title and command name;
// it may offer options (sub-modes). The select tool selects by click and rubber band and
// drags the selection; the size tool drags an object's edge; the draw tool follows the
// mouse; the line tool draws a line. Every viewer of an edit unit works with its own copy
// of the unit's tool. User-interface thread only.
#pragma once
#include "CmArray.h"
#include "FString.h"
#include "GClassName.h"
#include "GEditModifierPool.h"
#include "UDragPack.h"
#include "URect.h"

class GManipulator;
class GSelection;
class GViewer;
class UBitmap;
class UCursor;
class UView;

class GToolOption : public CmObject {
  G_CLASS_NAME(GToolOption, CmObject)
public:
  GToolOption(const char* name, int32 tag, CmObject* icon, UCursor* cursor)
      : name_(name ? name : ""), tag_(tag), icon_(icon), cursor_(cursor) {}
  GToolOption(const GToolOption& other) = default;
  CmObject* clone() const override { return new (std::nothrow) GToolOption(*this); }
  const FString& getName() const { return name_; }
  int32 getTag() const { return tag_; }
  CmObject* getIcon() const { return icon_; }
  UCursor* getCursor() const { return cursor_; }

private:
  FString name_;
  int32 tag_ = 0;
  CmObject* icon_ = nullptr;
  UCursor* cursor_ = nullptr;
};

class GTool : public CmObject {
  G_CLASS_NAME(GTool, CmObject)
public:
  // Tool flags.
  static constexpr uint32 kHidden = 0x2;
  static constexpr uint32 kShowsCrossHair = 0x8;
  // Cursor kinds.
  static constexpr int32 kCursorOwn = 0, kCursorSizeH = 1, kCursorSizeV = 2, kCursorDiagUp = 3,
                         kCursorDiagDown = 4, kCursorPencil = 5;

  explicit GTool(UView* view = nullptr);
  // Flags, options (cloned), option tag and cursor kind; neither view nor modifier state.
  GTool(const GTool& other);
  GTool& operator=(const GTool&) = delete;
  ~GTool() override;
  CmObject* clone() const override { return new (std::nothrow) GTool(*this); }

  virtual GManipulator* createManipulator(GViewer* view, const UPoint& p);
  // The manipulator's own result.
  virtual bool applyManipulation(GManipulator* manipulator);
  // Stores the view and sends it the configuration message "ToolConfigure".
  virtual void setView(UView* view);
  virtual UView* getView() const { return view_; }
  virtual void onMouseOver(const UPoint& p, bool inside);
  // A new reference for the caller, or null.
  virtual UCursor* getCursor(const UPoint& p);
  virtual CmObject* getIcon();
  virtual const char* getTitle() const { return nullptr; }
  // The selection kinds the tool works with; 0 any.
  virtual int32 getSelectionKinds() const { return 0; }
  virtual const char* getName() const { return nullptr; }
  virtual void setOption(int32 tag);

  void addOption(const char* name, int32 tag, CmObject* icon, UCursor* cursor);
  int32 optionCount() const { return options_.count(); }
  GToolOption* optionAt(int32 index) const;
  int32 currentOptionIndex() const;
  bool hasOption(const char* name, int32 tag) const;
  void selectOptionAt(int32 index);
  int32 getOptionTag() const { return optionTag_; }
  bool setCursorKind(int32 kind);
  int32 getCursorKind() const { return cursorKind_; }
  int32 getModifierState() const { return modifiers_; }
  void setModifierState(int32 modifiers) { modifiers_ = modifiers; }
  uint32 getToolFlags() const { return toolFlags_; }
  void setToolFlags(uint32 flags) { toolFlags_ = flags; }
  bool hasToolFlag(uint32 flag) const { return (toolFlags_ & flag) != 0; }

protected:
  int32 modifiers_ = 0;
  uint32 toolFlags_ = 0;
  UView* view_ = nullptr;
  CmArray options_;
  int32 optionTag_ = 0;
  int32 cursorKind_ = 0;
};

class GSelectTool : public GTool {
  G_CLASS_NAME(GSelectTool, GTool)
public:
  explicit GSelectTool(UView* view = nullptr, bool crossHair = false);
  GSelectTool(const GSelectTool& other) = default;
  CmObject* clone() const override { return new (std::nothrow) GSelectTool(*this); }
  GManipulator* createManipulator(GViewer* view, const UPoint& p) override;
  void onMouseOver(const UPoint& p, bool inside) override;
  CmObject* getIcon() override;
  const char* getTitle() const override;
  int32 getSelectionKinds() const override { return 1; }
  const char* getName() const override { return "Select Tool"; }

  // Makes the object selected; exclusive: the only one.
  virtual void select(GViewer* viewer, CmObject* object, bool exclusive);
  // A selected object is removed, another one added.
  void toggle(GViewer* viewer, CmObject* object);
  // Drags the selection through the drag package from the press point (the viewer's
  // coordinates); the viewer's drop decides the action.
  void beginDrag(GViewer* viewer, const UPoint& press);

protected:
  GManipulator* pressObject(GViewer* viewer, CmObject* object, bool toggling, const UPoint& press);
  GManipulator* open(GViewer* viewer);
};

class GSizeTool : public GTool {
  G_CLASS_NAME(GSizeTool, GTool)
public:
  static constexpr int32 kLeft = 1, kTop = 2, kRight = 4, kBottom = 8;
  explicit GSizeTool(UView* view = nullptr, int32 edges = kLeft | kRight);
  GSizeTool(const GSizeTool& other) = default;
  CmObject* clone() const override { return new (std::nothrow) GSizeTool(*this); }
  GManipulator* createManipulator(GViewer* view, const UPoint& p) override;
  UCursor* getCursor(const UPoint& p) override;
  CmObject* getIcon() override;
  const char* getTitle() const override;
  // The edges a press at the point drags (of the edge mask).
  int32 edgesAt(GViewer* viewer, const UPoint& p, URect* bounds = nullptr);
  int32 getEdgeMask() const { return edges_; }

private:
  int32 edges_;
};

class GDrawTool : public GTool {
  G_CLASS_NAME(GDrawTool, GTool)
public:
  explicit GDrawTool(UView* view = nullptr) : GTool(view) {}
  GDrawTool(const GDrawTool& other) = default;
  CmObject* clone() const override { return new (std::nothrow) GDrawTool(*this); }
  GManipulator* createManipulator(GViewer* view, const UPoint& p) override;
  UCursor* getCursor(const UPoint& p) override;
  CmObject* getIcon() override;
  const char* getTitle() const override;
  int32 getSelectionKinds() const override { return 1; }
  const char* getName() const override { return "Draw Tool"; }
};

class GLineTool : public GTool {
  G_CLASS_NAME(GLineTool, GTool)
public:
  explicit GLineTool(UView* view = nullptr) : GTool(view) {}
  GLineTool(const GLineTool& other) = default;
  CmObject* clone() const override { return new (std::nothrow) GLineTool(*this); }
  GManipulator* createManipulator(GViewer* view, const UPoint& p) override;
  UCursor* getCursor(const UPoint& p) override;
  CmObject* getIcon() override;
  const char* getTitle() const override;
  const char* getName() const override { return "Curve Tool"; }
};

// What a running drag asks: copy for exactly a non-zero "Copy" or "Shared Copy", a
// constrained direction while every key of a non-zero "Constraint Direction" is held.
class GDragModifierCallback : public IDragModifierCallback {
public:
  GDragModifierCallback();
  bool isCopy(int32 modifiers) override;
  bool constrain(int32 modifiers) override;

private:
  int32 copy_, sharedCopy_, constraint_;
};

// A bitmap of the current UI wizard's description (none without one; not referenced).
UBitmap* toolSkinBitmap(const char* name);

// The frame of a tool button made from a background holding four states stacked vertically.
URect getToolButtonFrame(CmObject* bitmap);
