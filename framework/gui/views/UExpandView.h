// A collapsible panel: a title strip of fixed height that, when expanded, shows an
// expansion view below the strip and grows by its height. Expand views under a common
// ancestor that answers "UExpandViewAware" (a rack) can be expanded one at a time or all
// together. User-interface thread only.
#pragma once
#include "UView.h"
#include <new>

class UExpandView : public UView {
public:
  static constexpr uint32 kTitle = 0x1;
  static constexpr uint32 kExchange = 0x2;
  static constexpr uint32 kExpandAtOnce = 0x4;
  static constexpr uint32 kStaticExpand = 0x8;
  static constexpr uint32 kTitleExpand = 0x10;

  UExpandView() = default;
  UExpandView(const URect& frame, uint32 style, const char* title);
  UExpandView(const UExpandView& other);
  ~UExpandView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UExpandView(*this); }

  bool onMouseDown(const UPoint& p) override;
  bool containsView(const UView* view) const override;
  bool setSubviewFrame(UView* subview, const URect& frame, bool invalidate) override;
  // A removed expansion view goes with the caller; the expand view forgets it.
  bool removeView(UView* view) override;

  // Takes the caller's reference; only when none is set yet.
  bool setExpansionView(UView* view);
  bool setExpansionTemplate(const char* name, CmObject* controller);
  // Builds the view of a named template for a controller (one reference for the caller, or
  // null). The description library above the views sets it; without it an expand view with
  // a template has nothing to show.
  using TemplateBuilder = UView* (*)(const char* name, CmObject* controller);
  static void setTemplateBuilder(TemplateBuilder builder);
  bool setExpanded(bool expanded);
  bool isExpanded() const { return expanded_; }
  uint32 getStyle() const { return style_; }
  UView* getExpansionView() const { return expansionView_; }
  int32 getCollapsedHeight() const { return collapsedHeight_; }
  void setName(const char* name) { name_ = name ? name : ""; }
  const FString& getName() const { return name_; }

  UView* findAwareAncestor() const;
  bool collectSiblings(std::vector<UView*>& out) const;
  void setExpandedAll(bool expanded);
  void expandExclusive();
  void toggleWithModifiers(bool expanded);

private:
  uint32 style_ = 0;
  bool expanded_ = false;
  int32 collapsedHeight_ = 0;
  UView* expansionView_ = nullptr;
  CmObject* templateController_ = nullptr;
  FString templateName_;
  FString name_;
};
