/*
 * Resizes a panel around one expansion view, which is either handed over or built on demand by a
 * process-wide template builder. A click in the strip goes from onMouseDown through
 * toggleWithModifiers to setExpanded, for this panel alone or for a group gathered below an aware
 * ancestor. setExpanded does the real work: it adds or removes the view and asks the parent for
 * the new height. One reference to the expansion view moves back and forth, held by the view tree
 * while expanded and by the panel while kept aside.
 */
#include "UExpandView.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include <new>

namespace {
CmObject* newExpandView() { return new (std::nothrow) UExpandView; }
UExpandView::TemplateBuilder gExpansionTemplateBuilder = nullptr;
} // namespace

void UExpandView::setTemplateBuilder(TemplateBuilder builder) {
  gExpansionTemplateBuilder = builder;
}

CM_DEFINE_CLASS(UExpandView, UView, newExpandView, 0)

UExpandView::UExpandView(const URect& frame, uint32 style, const char* title)
    : UView(frame, title), style_(style), collapsedHeight_(frame.getHeight()) {
  // The title label comes with the controls; the title text is kept as the view's title.
}

// The copy shares the controller under a reference of its own. expansionView_ and expanded_ stay
// at their defaults, so the copy claims no reference to the other panel's view.
UExpandView::UExpandView(const UExpandView& other)
    : UView(other),
      style_(other.style_),
      collapsedHeight_(other.collapsedHeight_),
      templateController_(other.templateController_),
      templateName_(other.templateName_),
      name_(other.name_) {
  if (templateController_) templateController_->addReference();
}

UExpandView::~UExpandView() {
  // A subview is released by the view tree; one kept aside is released here.
  if (expansionView_ && expansionView_->getParent() != this) expansionView_->dropReference();
  expansionView_ = nullptr;
  if (templateController_) templateController_->dropReference();
}

// On false the reference stays with the caller. True means the view was taken, even if expanding
// at once failed.
bool UExpandView::setExpansionView(UView* view) {
  if (expansionView_ || !view) return false;
  expansionView_ = view;
  if (style_ & kExpandAtOnce) setExpanded(true);
  return true;
}

bool UExpandView::setExpansionTemplate(const char* name, CmObject* controller) {
  if (!templateName_.isEmpty() || templateController_) return false;
  templateName_ = name ? name : "";
  templateController_ = controller;
  if (controller) controller->addReference();
  if (style_ & kExpandAtOnce) setExpanded(true);
  return true;
}

bool UExpandView::setExpanded(bool expanded) {
  if (expanded == expanded_) return true;
  URect f = frame_;
  if (!expanded) {
    if (!expansionView_) return false;
    // Removal goes through the base class because this class's removeView would clear
    // expansionView_, which a static panel still needs.
    UView* view = expansionView_;
    // The list's reference goes; the adopted one is the expand view's again.
    (void)UView::removeView(view);
    if (!(style_ & kStaticExpand)) {
      if (templateController_) {
        // The controller hears of the reset while the view it was built with is still alive; the
        // reference is dropped only afterwards.
        FMessage reset("Reset State");
        reset.setObject("Parent", this, false);
        templateController_->handleMessage(reset);
      }
      expansionView_ = nullptr;
      view->dropReference();
    }
    f.bottom = f.top + collapsedHeight_;
    setFrameThroughParent(f, true);
  } else {
    // Without a view of its own the template is built again for the controller.
    if (!expansionView_ && templateController_ && gExpansionTemplateBuilder)
      expansionView_ = gExpansionTemplateBuilder(templateName_.text(), templateController_);
    if (!expansionView_) return false;
    int32 height = expansionView_->getFrame().getHeight();
    // With a strip of 20 and an expansion view of 100 the panel becomes 120 high, and the view is
    // placed at y = 20.
    f.bottom = f.top + getHeight() + height;
    setFrameThroughParent(f, true);
    URect e = expansionView_->getFrame();
    e.moveTo(UPoint(0, collapsedHeight_));
    // The width is read after the parent has applied the frame, so the view gets the width really
    // granted.
    e.right = e.left + getWidth();
    expansionView_->setFrame(e, true);
    // addView adopts the expand view's reference.
    addView(expansionView_);
  }
  invalidate();
  // Set last: while the frames above change, setSubviewFrame still sees the old state and does not
  // resize the panel a second time.
  expanded_ = expanded;
  return true;
}

bool UExpandView::removeView(UView* view) {
  if (!UView::removeView(view)) return false;
  if (view == expansionView_) expansionView_ = nullptr;
  return true;
}

bool UExpandView::setSubviewFrame(UView* subview, const URect& frame, bool invalidate) {
  bool result = UView::setSubviewFrame(subview, frame, invalidate);
  if (subview && subview == expansionView_ && expanded_) {
    URect f = frame_;
    // The height is read after the base class has applied it: a view grown from 100 to 150 under a
    // strip of 20 makes the panel 170 high.
    f.bottom = f.top + expansionView_->getFrame().getHeight() + collapsedHeight_;
    if (f != frame_) setFrameThroughParent(f, true);
  }
  return result;
}

bool UExpandView::containsView(const UView* view) const {
  if (UView::containsView(view)) return true;
  // A view kept aside while collapsed has no place in the subview list, so it is searched
  // separately.
  if (!expansionView_ || expansionView_->getParent() == this) return false;
  return view == expansionView_ || expansionView_->containsView(view);
}

bool UExpandView::onMouseDown(const UPoint& p) {
  bool taken = UView::onMouseDown(p);
  // The strip toggles only when no subview took the click and no view has captured the mouse.
  if (!taken && !IViewServices::get().getCaptureView() && (style_ & kTitleExpand) &&
      p.v < collapsedHeight_) {
    toggleWithModifiers(!expanded_);
    return true;
  }
  return taken;
}

UView* UExpandView::findAwareAncestor() const {
  for (UView* a = parent_; a; a = a->getParent()) {
    FMessage aware("UExpandViewAware");
    if (a->handleMessage(aware) == 1) return a;
  }
  return nullptr;
}

// False, for no aware ancestor or fewer than two panels found, tells the callers to act on this
// panel alone. They cast the results to UExpandView without a check.
bool UExpandView::collectSiblings(std::vector<UView*>& out) const {
  UView* ancestor = findAwareAncestor();
  if (!ancestor) return false;
  ancestor->collectViews("UExpandView", out, true);
  return out.size() > 1;
}

void UExpandView::setExpandedAll(bool expanded) {
  std::vector<UView*> siblings;
  if (!collectSiblings(siblings)) {
    setExpanded(expanded);
    return;
  }
  for (UView* v : siblings) static_cast<UExpandView*>(v)->setExpanded(expanded);
}

void UExpandView::expandExclusive() {
  std::vector<UView*> siblings;
  if (!collectSiblings(siblings)) {
    setExpanded(true);
    return;
  }
  // Collapse the others first, then expand this one.
  for (UView* v : siblings) {
    if (v != this) static_cast<UExpandView*>(v)->setExpanded(false);
  }
  setExpanded(true);
}

// Ctrl, tested first, changes this panel only and Alt the whole group. Without either, expanding
// collapses the others, while collapsing leaves them as they are.
void UExpandView::toggleWithModifiers(bool expanded) {
  int32 mods = IViewServices::get().getModifierFlags();
  if (mods & IViewServices::kCtrl)
    setExpanded(expanded);
  else if (mods & IViewServices::kAlt)
    setExpandedAll(expanded);
  else if (expanded)
    expandExclusive();
  else
    setExpanded(expanded);
}
