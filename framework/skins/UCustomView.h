// A custom view: a part of a window whose content the user arranges. It shows the views
// built from the templates of its settings' shown items (or of the current variant), one
// after the other in a row or a column, and builds them again whenever the settings change.
// It builds itself when it is first attached, stores the settings' state when it goes, and
// offers the settings' context menu on a right click (plain settings) or through the
// context-menu request (extended settings). User-interface thread only.
#pragma once
#include "CmTArray.h"
#include "URowColumn.h"
#include "UView.h"
#include <new>

class IController;
class UCustomViewSettings;

class UCustomView : public UView {
public:
  // The view flag of views that take right clicks before the custom view's menu.
  static constexpr uint32 kOwnRightClicks = 0x8;
  static constexpr int32 kNeedsBuild = 0x2;

  UCustomView() = default;
  // Takes over the caller's reference to the settings (which may be null).
  UCustomView(UCustomViewSettings* settings, IController* controller, const URect& frame);
  UCustomView(const UCustomView& other);
  ~UCustomView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCustomView(*this); }

  // The context-menu request (2005 with "ContextMenu") of extended settings gets their
  // menu (answered 2); "UExpandViewAware" is answered 1.
  int32 handleMessage(FMessage& message) override;
  bool onMouseDown(const UPoint& p) override;
  bool setSubviewFrame(UView* subview, const URect& frame, bool invalidate) override;
  bool onAttached(UView* parent) override;

  // Grows the views from this one up to the first custom view by (dw, dh), their layouts
  // held meanwhile, and the window around them by as much (its size limits let go first);
  // the custom view keeps its new frame.
  static void resizeWithWindow(UView* view, int32 dw, int32 dh);

  // The size of this view that its window's size allows for (the frame it was made with,
  // then each size its groups gave it).
  const UPoint& getWindowShare() const { return windowShare_; }
  void setWindowShare(const UPoint& size) { windowShare_ = size; }

  UCustomViewSettings* getSettings() const { return settings_; }
  // Shows other settings (taking over the caller's reference; null shows none), attached
  // as the constructor attaches them: built at once when the view is attached, else
  // when it is attached.
  void replaceSettings(UCustomViewSettings* settings, IController* controller);
  UViewLayouter& getLayout() { return layout_; }
  bool needsBuild() const { return (state_ & kNeedsBuild) != 0; }

private:
  void takeSettings(UCustomViewSettings* settings, IController* controller);
  // The first subview's group limits go to the window.
  void updateGroupLimits();
  UViewLayouter layout_;
  UCustomViewSettings* settings_ = nullptr;
  int32 state_ = 0;
  UPoint windowShare_;
};

class UCustomSettingsGroup;
class UCustomSettingsItem;

// The row or column of one group of extended settings: the views of the group's shown
// items and of its child groups. Its extent along its direction is that of its content;
// the item views share the group's cross size.
class UCustomGroupView : public URowColumn {
public:
  UCustomGroupView() = default;
  // The group is referenced and points back to this view while it exists.
  explicit UCustomGroupView(UCustomSettingsGroup* group);
  UCustomGroupView(const UCustomGroupView& other);
  ~UCustomGroupView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCustomGroupView(*this); }
  // The plain view's drawing, not the row's.
  bool drawSubviews(const URect& update) override { return UView::drawSubviews(update); }

  // Lists the item (referenced) and adds its view, when it has one.
  void addItem(UCustomSettingsItem* item, UView* view);
  // The item's view at the position among the subviews (appended when out of range).
  void insertItem(UCustomSettingsItem* item, UView* view, int32 position);
  // Takes the item out of the list and its view (when it has one) out of the group,
  // releasing both.
  void removeItem(UCustomSettingsItem* item, UView* view);
  // Sizes this group and the groups above it to their content, and the custom view
  // around them to the top-most group.
  void fitUpwards();
  // Sizes the groups below and this one to their content (innermost first).
  void fitDownwards();

  // Size limits are rectangles (minimum width, minimum height, maximum width, maximum
  // height); kUnlimited is no limit.
  static constexpr int32 kUnlimited = 2147483647;
  // Adds the limits component by component, each sum saturating at kUnlimited.
  static void addSizeLimits(URect& limits, const URect& add);
  // A group child's own limits. An item view's are its size; a sizable item's minimum is
  // its template's size where that is smaller, and its maximum is unlimited towards the
  // right and bottom edges it is attached to. Any other view's are its size.
  void getChildSizeLimits(UView* child, URect& limits) const;
  // The children's limits together: along the direction the sums, across the largest
  // minimum and the smallest maximum (never below that minimum); all zero without children.
  void getSizeLimits(URect& limits) const;
  // A nested group asks the group above it. The top-most group gives its window these
  // limits plus the room around the group.
  void updateSizeLimits();
  // "updateSizeLimits" (answered 1).
  int32 handleMessage(FMessage& message) override;
  // A resize from outside (the window's, through attachments): the change along goes to
  // the first sizable item that can take it, else to the first child group whose limits
  // allow it, and every child takes the new size across. The group's own fitting passes
  // its sizes on unchanged.
  void onResized(const URect& oldBounds) override;
  // Resizes the first sizable item's view along the direction by the delta, passing over
  // one that would shrink below its template's size; the delta, or 0 when none took it.
  int32 adjustSizableItem(int32 delta);
  // Shrinks a sizable item by the amount; the amount taken, or 0.
  int32 takeFromSizableItem(int32 amount);
  UCustomSettingsGroup* getGroup() const { return group_; }
  int32 countItems() const { return items_.count(); }

private:
  // The item whose view the child is, or null.
  UCustomSettingsItem* itemOf(const UView* child) const;
  bool isColumn() const { return (layoutFlags & kVertical) != 0; }
  // Sizes the group to its children: along its direction their sum, across the largest
  // of their own cross sizes (an item view's from when it came), which every child takes.
  void fitToContent();
  // Every shown child takes the cross size (width in a column, height in a row).
  void giveCrossSize(int32 across);
  void remember(UView* view);
  int32 naturalCross(UView* child, bool column) const;
  struct Natural {
    UView* view = nullptr;
    int32 width = 0;
    int32 height = 0;
    bool operator==(const Natural& other) const { return view == other.view; }
  };
  // Non-zero while a group fits itself or its items (user-interface thread only): frames set
  // then are the groups' own and are not passed on again.
  static int32 selfSizing_;
  friend struct GroupSelfSizing;
  UCustomSettingsGroup* group_ = nullptr;
  CmTArray<UCustomSettingsItem*> items_;
  // The sizes the item views came with (not counted).
  CmTArray<Natural> naturals_;
};
