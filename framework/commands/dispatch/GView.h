// The generic editor's views. A GView shows a model object: it holds a reference to the
// model and is its dependent while bound. A GViewer edits: it keeps the selection of its
// model's objects, the controller of its window, the action processor its edits are
// recorded by, and answers the standard "Edit" queries; the hooks that know how objects
// are drawn, hit and dropped answer neutrally here and belong to concrete viewers (the
// tree viewers among them). User-interface thread only.
#pragma once
#include "UView.h"

class GSelection;
class IController;
class FMessage;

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

private:
  CmObject* model_ = nullptr;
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
  IController* controller_ = nullptr;
  CmObject* actionContext_ = nullptr;
};
