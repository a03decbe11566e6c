// The generic editor's views. A GView shows a model object: it holds a reference to the
// model and is its dependent while bound. A GViewer edits: it keeps the selection of its
// model's objects, the controller of its window, the action processor its edits are
// recorded by, and answers the standard "Edit" queries; the hooks that know how objects
// are drawn, hit and dropped answer neutrally here and belong to concrete viewers (the
// tree viewers among them). User-interface thread only.
#pragma once
#include "UView.h"
#include <vector>

class CmContainer;
class FMessage;
class FString;
class GEditController;
class GEditUnitController;
class GManipulator;
class GSelection;
class GTool;
class GViewLayer;
class IController;
class UCrossHairCursor;

class GView : public UView {
  CM_DECLARE_CLASS
public:
  GView() = default;
  GView(const URect& frame, CmObject* model);
  GView(const GView& other);
  ~GView() override;
  CmObject* clone() const override;
  int32 handleMessage(FMessage&) override { return 0; }

  virtual CmObject* getModel() const { return model_; }
  // Unbinds and releases the old model, references and binds the new one.
  virtual void setModel(CmObject* model);
  // Layers: sub-views shown and hidden by id (the view's layer list holds them).
  virtual bool addLayer(GViewLayer* layer);
  virtual GViewLayer* findLayer(int32 id) const;
  virtual bool removeLayer(GViewLayer* layer);
  virtual bool removeLayerById(int32 id);
  virtual bool showLayer(int32 id);
  virtual bool hideLayer(int32 id);
  // A UValue whose tag is a layer's id shows the layer while non-zero, hides it at zero.
  void update(CmObject* changedObject, int32 message) override;

  bool isLayerShown(int32 id) const;
  bool hasShownLayer() const;
  // Swap a sub-view with its next or previous sibling.
  bool moveForward(UView* view);
  bool moveBackward(UView* view);

private:
  CmObject* model_ = nullptr;
  std::vector<GViewLayer*>* layers_ = nullptr;
};

// A sub-view of a GView with an id, stretched with its parent, shown and hidden whole.
class GViewLayer : public UView {
  CM_DECLARE_CLASS
public:
  GViewLayer() = default;
  GViewLayer(const URect& frame, int32 id, bool visible);
  GViewLayer(const GViewLayer& other) : UView(other), id_(other.id_) {}
  CmObject* clone() const override;
  bool show() override;
  bool hide() override;
  bool bringToFront(UView* view) override;
  bool sendToBack(UView* view) override;
  int32 getId() const { return id_; }

private:
  int32 id_ = 0;
};

class GViewer : public GView {
  CM_DECLARE_CLASS
public:
  // Generic viewer flags.
  static constexpr uint32 kCopyUnitTool = 0x1;
  static constexpr uint32 kDragBothAxes = 0x2;
  static constexpr uint32 kFullRowLook = 0x4;
  static constexpr uint32 kAnnounceSelected = 0x8;

  // Messages of the edit commands, with the action as the object attribute "Action".
  static constexpr int32 kPerformCommand = 2000;
  static constexpr int32 kQueryCommand = 2001;

  GViewer() = default;
  GViewer(const URect& frame, CmObject* model);
  // The copy shares the selection, controller and flags (the selection referenced again).
  GViewer(const GViewer& other);
  ~GViewer() override;
  CmObject* clone() const override;

  // Answers the standard "Edit" queries (message 2001); nothing else.
  int32 handleMessage(FMessage& message) override;
  bool onDragEnter(const UPoint& p, CmObject* pack) override;
  bool onDragLeave(const UPoint& p, CmObject* pack) override;
  bool canDrop(const UPoint& p, CmObject* pack) override { return checkDrop(p, pack); }
  bool onAttached(UView* parent) override;
  bool onDetached(UView* parent) override;
  // Editing: a press goes to the tool's manipulator (without a tool to the sub-views); the
  // tool follows the modifier keys and the mouse; a drop of the own selection is a "Move"
  // or "Duplicate" action.
  bool onMouseDown(const UPoint& p) override;
  bool onMouseUp(const UPoint& p) override;
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseLeave(const UPoint& p) override;
  bool onKeyDown(int32 event) override;
  bool onKeyUp(int32 event) override;
  void onFocusGained() override;
  int32 drop(const UPoint& p, CmObject* pack) override;

  // The edit unit the viewer belongs to (not counted); setting passes it to sub-viewers.
  virtual GEditUnitController* getEditUnit() const { return editUnit_; }
  virtual void setEditUnit(GEditUnitController* unit);
  virtual GEditController* getEditController() const;
  // The own tool, else the nearest enclosing viewer's.
  virtual GTool* getTool() const;
  virtual void setTool(GTool* tool);
  // Hooks of concrete viewers, neutral here.
  virtual bool selectionWillChange(GSelection*) { return false; }
  virtual bool selectionDidChange(GSelection*) { return false; }
  virtual GManipulator* findManipulator(GTool* tool, const UPoint& p);
  virtual bool finishManipulation(GManipulator*) { return false; }
  virtual bool onManipulatorPhase(GManipulator*, const UPoint&) { return false; }
  virtual bool onDirectManipulation(GManipulator*, const UPoint&) { return false; }
  virtual bool snapPoint(UPoint&, CmObject* /*context*/) { return true; }
  virtual CmObject* objectAt(const UPoint&) { return nullptr; }
  virtual bool collectObjectsInRect(const URect&, CmContainer&) { return false; }
  virtual bool onPressObject(CmObject*) { return false; }
  virtual bool queryDropText(const UPoint&, CmObject*, FString&) { return false; }
  virtual bool getGrabOffset(const UPoint&, CmObject*, UPoint&) { return false; }
  virtual bool autoScroll(CmObject* pack, bool horizontal, bool vertical);
  virtual bool adjustCrossHairPoint(UPoint& p, GManipulator* manipulator);
  // Draws the cross-hair's parts that meet the area (concrete viewers call it when drawing).
  virtual void drawCrossHair(const URect& r);
  virtual bool showsCrossHairWhileDragging() const { return false; }

  // The nearest ancestor that is a GViewer.
  GViewer* findParentViewer() const;
  // The cross-hair lives in the outermost viewer only; quiet forms do not tell the unit.
  int32 showCrossHair(const UPoint& p, GManipulator* manipulator, bool verticalOnly = false,
                      bool quiet = false);
  int32 moveCrossHair(const UPoint& p, GManipulator* manipulator, bool quiet = false);
  void hideCrossHair(bool quiet = false);
  bool getCrossHairPosition(UPoint& out) const;
  UCrossHairCursor* getCrossHair() const { return crossHair_; }

  // The selection, made by createSelection on first use.
  virtual GSelection* getSelection();
  virtual GSelection* createSelection();
  // Takes over the caller's reference; the old selection is released.
  virtual void setSelection(GSelection* selection);
  virtual CmObject* createDragObject(GSelection*) { return nullptr; }
  virtual bool getObjectBounds(CmObject*, URect&) { return false; }
  virtual bool getSelectionBounds(GSelection* selection, URect& out);
  virtual bool acceptsObject(const UPoint&, CmObject*) { return false; }
  virtual bool acceptsDragPack(const UPoint& p, CmObject* pack);
  // Whether a drag's package (or the drag this program runs) started in this viewer.
  bool isDragFromHere(CmObject* pack) const;
  // For a package whose first item is a non-empty selection of another viewer: its items
  // become model objects (the source's drag object; the objects inside an area selection;
  // else each selected object as a "GModel" where it is one or converts to one, else
  // itself). True when the items were replaced.
  bool prepareDragPack(CmObject* pack);
  // Whether what is dragged over the viewer may be dropped here.
  virtual bool checkDrop(const UPoint& p, CmObject* pack) { return acceptsDragPack(p, pack); }

  // The processor that records the viewer's undoable edits; null when there is none (the
  // edits then use the application's). Not counted.
  virtual CmObject* getActionContext() const { return actionContext_; }
  void setActionContext(CmObject* processor) { actionContext_ = processor; }
  // The controller of the window the viewer is attached to (null before).
  IController* getController() const { return controller_; }
  uint32 getViewerFlags() const { return viewerFlags_; }
  void setViewerFlags(uint32 flags) { viewerFlags_ = flags; }
  bool hasViewerFlag(uint32 flag) const { return (viewerFlags_ & flag) != 0; }
  GSelection* peekSelection() const { return selection_; }

protected:
  GSelection* selection_ = nullptr;
  uint32 viewerFlags_ = 0;

private:
  // The modifier key of a key event as the tool's bit (1 Shift, 2 Alt, 4 Ctrl), or 0.
  bool trackModifierKey(int32 event, bool down);

  IController* controller_ = nullptr;
  CmObject* actionContext_ = nullptr;
  GTool* tool_ = nullptr;
  GEditUnitController* editUnit_ = nullptr;
  UCrossHairCursor* crossHair_ = nullptr;
};
