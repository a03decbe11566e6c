/*
 * Shows the desktop's windows as a tree beside a column of buttons that act on them. The informer
 * feeds the tree from UDesktop and rebuilds it when the desktop reports a change. The view
 * receives the buttons' values in update and runs the commands in perform, which reads the mode at
 * that moment. A document window or a modal dialog hosts the view; OK goes up to the host's
 * update, which closes it. The default constructors serve the class factories and build no
 * content.
 */
#include "GWindowsBrowser.h"
#include "CmLinkedList.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "GTree.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "IViewServices.h"
#include "UController.h"
#include "UControl.h"
#include "UDesktop.h"
#include "UOptionToggle.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextButton.h"
#include "UTranslatedFormat.h"
#include "UWindowsMenu.h"
#include <new>

namespace {
constexpr const char* kGroup = "GWindowsBrowser";
// The tree view's arguments.
constexpr uint32 kTreeFlags = 1082;
constexpr uint32 kTreeScrollStyle = 19;
constexpr int32 kTreeHeaderHeight = 16;
constexpr const char* kHelpTopic = "window/windows";

CmObject* newInformer() { return new (std::nothrow) GWindowsInformer; }
CmObject* newBrowserView() { return new (std::nothrow) GWindowsBrowserView; }
CmObject* newBrowserWindow() { return new (std::nothrow) GWindowsBrowserWindow; }
CmObject* newBrowserDialog() { return new (std::nothrow) GWindowsBrowserDialog; }

bool initBrowserDefaults() {
  // Values already in the group stay, so a placement saved earlier survives and this can run
  // repeatedly. An XPos of -1 means that no place is stored, and the window is then centred.
  if (FDefaults* group = FDefaultPool::get().findDefaults(kGroup, 0, true)) {
    group->setIntIfAbsent("Width", 350);
    group->setIntIfAbsent("Height", 350);
    group->setIntIfAbsent("XPos", -1);
    group->setIntIfAbsent("YPos", -1);
  }
  return true;
}
FInitializer gBrowserInitializer(&initBrowserDefaults, kGroup, nullptr);

// Sets the defaults again before the lookup, so a caller does not depend on gBrowserInitializer
// having run. The result can be null, and callers test it.
FDefaults* browserDefaults() {
  (void)initBrowserDefaults();
  return FDefaultPool::get().findDefaults(kGroup, 0, true);
}

bool runsWithFrame() { return IViewServices::get().getMDIClientWindow() != nullptr; }

// Null when the object is not a UWindow; the informer's methods rely on this to turn away foreign
// objects.
UWindow* asWindow(CmObject* object) {
  return static_cast<UWindow*>(CmObjectCast("UWindow", object));
}

// The window menu's "Windows..." opens the browser.
const bool gMenuHook = (UMenuBar::setBrowserOpener(&openWindowsBrowser), true);
} // namespace

// ---- The informer ----

CM_DEFINE_CLASS(GWindowsInformer, GTreeInformer, newInformer, 0)

GWindowsInformer::GWindowsInformer() = default;

GWindowsInformer::GWindowsInformer(bool)
    : GTreeInformer(new (std::nothrow) GTree(nullptr, &UDesktop::get(), 0), kInformerFlags) {
  (void)gMenuHook;
  // The made reference is kept until the informer ends (the base holds one of its own).
  ownTree_ = GTreeInformer::getTree();
  // Expanded at once, so that owned windows show without the user opening their owners.
  if (ownTree_) ownTree_->expandAll(true);
  UDesktop::get().addDependent(this);
}

GWindowsInformer::~GWindowsInformer() {
  // Undoes the addDependent of the building constructor, so the desktop does not notify an
  // informer that has ended.
  UDesktop::get().removeDependent(this);
  if (ownTree_) ownTree_->dropReference();
}

const char* GWindowsInformer::getName(CmObject* object) {
  UWindow* window = asWindow(object);
  if (!window) return nullptr;
  return window->titleString().text();
}

int32 GWindowsInformer::getObjectIcon(CmObject*, bool, UBitmap*&) { return -1; }

// Only a double click that is not a cell move is handled, and not on the desktop's own row.
// Bringing the window to the front can take the focus from the browser, so the focus is set back
// to the viewer.
bool GWindowsInformer::onCellClick(GTreeEntry* entry, const URect&, int32, GTreeViewerBase* viewer,
                                   int32 kind) {
  if (!(kind & kClickDouble) || (kind & kClickCellMove) || !entry) return false;
  UWindow* window = asWindow(entry->getDataObject());
  if (!window || window == &UDesktop::get()) return false;
  window->bringToFront();
  if (viewer) IViewServices::get().setFocusView(viewer);
  return true;
}

bool GWindowsInformer::acceptEntry(GTreeEntry* entry) {
  return entry && asWindow(entry->getDataObject()) != nullptr;
}

// The desktop is the root and lists top-level windows; another window lists its child windows. If
// A owns B and both are on the desktop, B appears only below A. If B's owner is not on the
// desktop, B is listed at the top, as it would otherwise be missing from the tree.
bool GWindowsInformer::getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) {
  UWindow* window = asWindow(object);
  if (!window) return false;
  outFlags = 0x2; // the desktop's order
  if (window == &UDesktop::get()) {
    // The desktop's windows without an owner that is on the desktop too.
    for (UWindow* w : UDesktop::get().getWindows())
      if (!w->getOwner() || !UDesktop::get().containsWindow(w->getOwner())) (void)out.add(w);
    return true;
  }
  for (UWindow* child : window->getChildWindows()) (void)out.add(child);
  return true;
}

int32 GWindowsInformer::hasChildObjects(CmObject* object, bool) {
  UWindow* window = asWindow(object);
  if (!window) return 0;
  if (window == &UDesktop::get()) return UDesktop::get().getWindows().empty() ? 0 : 1;
  return window->getChildWindows().empty() ? 0 : 1;
}

// True for a window even if it has no children now; hasChildObjects gives the actual state.
bool GWindowsInformer::mayHaveChildren(CmObject* object, GTreeEntry*) {
  return asWindow(object) != nullptr;
}

// Any message from the desktop leads to a full rebuild, whatever its number, so no single change
// has to be traced to an entry. Other senders go to the base class.
void GWindowsInformer::update(CmObject* changedObject, int32 message) {
  if (changedObject != &UDesktop::get()) {
    GTreeInformer::update(changedObject, message);
    return;
  }
  rebuild();
}

// Works in three steps whose order matters: the viewers let go of selection and focus, the tree is
// made again, and the viewers then measure and redraw the new tree.
void GWindowsInformer::rebuild() {
  for (int32 i = 0; i < countViewers(); ++i)
    if (GTreeViewerBase* viewer = getViewer(i)) {
      // Done before setRoot, so that no viewer keeps a selected or focused entry of the tree being
      // replaced.
      viewer->selectAll(false);
      viewer->setFocusEntry(nullptr, false, false);
    }
  if (ownTree_) {
    (void)ownTree_->setRoot(&UDesktop::get());
    ownTree_->expandAll(true);
  }
  for (int32 i = 0; i < countViewers(); ++i)
    if (GTreeViewerBase* viewer = getViewer(i)) {
      // The number of rows may differ now, so the extent is computed again before the redraw.
      viewer->updateExtent(true, true);
      viewer->invalidate();
    }
}

// ---- The content view ----

CM_DEFINE_CLASS(GWindowsBrowserView, UView, newBrowserView, 0)

GWindowsBrowserView::GWindowsBrowserView() = default;

// Lays out the tree on the left and a button column of width w at the right edge, m0 apart. With
// m0 = 8, m2 = 60 and a right bound of 350, w is 90, the column starts at 252 and the tree ends at
// 244.
GWindowsBrowserView::GWindowsBrowserView(const URect& rect) : UView(rect, "") {
  // The order must match kSelected, kCascaded and kAll, because the index in this list is the mode
  // that perform compares.
  const char* modes[] = {translateText("Selected"), translateText("Cascaded"), translateText("All"),
                         nullptr};
  modeValue_ = new (std::nothrow) UStringListValue(modes);
  if (modeValue_) modeValue_->setValue(kSelected);
  informer_ = new (std::nothrow) GWindowsInformer(true);
  UScheme* scheme = getScheme();
  const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m2 = scheme->getMetric(2);
  const int32 w = m2 * 3 / 2;
  const URect bounds = getSizeRect();
  if (informer_) {
    URect treeRect(bounds.left + m0, bounds.top + m0, bounds.right - m0 - (m0 + w),
                   bounds.bottom - m0);
    treeView_ = new (std::nothrow)
        GTreeView(treeRect, informer_, kTreeFlags, kTreeScrollStyle, kTreeHeaderHeight);
    if (treeView_) {
      treeView_->setAttachment(kAttachAll);
      if (!addView(treeView_)) treeView_ = nullptr;
    }
  }
  // From here top runs down the column; each control is placed at top, which then moves past it.
  const int32 left = bounds.right - m0 - w;
  int32 top = bounds.top + m0;
  addButton(URect(left, top, left + w, top + m1), translateText("OK"), kOk);
  top += m1 + 2 * m0;
  const int32 toggleHeight = m1 - m0 / 2;
  // The title before the value, which takes the rest of the width: a fixed share of the
  // width clips "Mode" or "Cascaded" in the scheme's fonts.
  if (auto* toggle =
          new (std::nothrow) UOptionToggle(URect(left, top, left + w, top + toggleHeight),
                                           UTextDisplay::kTitleRight | UTextDisplay::kSizeDisplay,
                                           modeValue_, translateText("Mode"), -1)) {
    toggle->setAttachment(kAttachTop | kAttachRight);
    if (!addView(toggle)) toggle->dropReference();
  }
  top += toggleHeight;
  struct Button {
    const char* caption;
    int32 tag;
  };
  const Button buttons[] = {{"Activate", kActivate},
                            {"Minimize", kMinimize},
                            {"Restore", kRestore},
                            {"Close Windows", kClose}};
  const bool frame = runsWithFrame();
  for (const Button& b : buttons) {
    // With a frame the button is left out before top moves, so the next ones close up without a
    // gap.
    if (b.tag == kActivate && frame) continue;
    top += m0;
    addButton(URect(left, top, left + w, top + m1), translateText(b.caption), b.tag);
    top += m1;
  }
  // The help topic at the column's foot while an online help system exists; it keeps to the
  // column's corner when the view is resized.
  const URect helpRect(left, bounds.bottom - m0 - m1, left + w, bounds.bottom - m0);
  if (UView* help = UModalDialog::makeHelpButton(scheme, helpRect, kHelpTopic)) {
    help->setAttachment(kAttachRight | kAttachBottom);
    if (!addView(help)) help->dropReference();
  }
  (void)sizeToFit(m0, m0);
}

// Releases the two objects this view made and kept. The tree view is not released here, because
// addView placed it among the subviews.
GWindowsBrowserView::~GWindowsBrowserView() {
  if (informer_) informer_->dropReference();
  if (modeValue_) modeValue_->dropReference();
}

// The button reports to this view's update, and the tag tells the commands apart. It keeps to the
// top right corner while the tree takes up a change of size. A button that addView refuses is
// still held here and is released.
void GWindowsBrowserView::addButton(const URect& frame, const char* caption, int32 tag) {
  auto* button = new (std::nothrow) UTextButton(frame, 0, nullptr, caption);
  if (!button) return;
  button->setCommand(this, tag);
  button->setAttachment(kAttachTop | kAttachRight);
  if (!addView(button)) button->dropReference();
}

// Adds to out without clearing it; without an informer out stays as it was.
void GWindowsBrowserView::collectSelected(CmContainer& out) const {
  if (informer_) (void)informer_->collectSelection(out, true, nullptr);
}

// Sorts changed values by tag: OK and Cancel go to the host window, kChildFlag sets the
// follow-minimise switch directly, and the rest reach perform. Anything but a changed UValue
// belongs to the base class.
void GWindowsBrowserView::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value || message != UValue::kChanged) {
    UView::update(changedObject, message);
    return;
  }
  // A new mode starts nothing by itself; it counts when the next command runs.
  if (value == modeValue_) return;
  const int32 tag = value->getTag();
  if (tag == kOk || tag == kCancel) {
    // The value is passed on unchanged, because the window and the dialog each read its tag to
    // decide what closing means.
    if (UWindow* window = getWindow()) window->update(value, UValue::kChanged);
    return;
  }
  if (tag == kChildFlag) {
    (void)UWindow::setFollowMinimize(value->getValue() > 0);
    return;
  }
  // A button's value changes on press and again on release. Without this test one click would run
  // the command twice.
  if (value->getValue() != value->getMax()) return; // the button is released
  perform(tag);
}

// Collects the target windows for the mode first and acts on them afterwards. A missing mode value
// counts as kSelected, and an unknown tag does nothing.
void GWindowsBrowserView::perform(int32 tag) {
  const int32 mode = modeValue_ ? modeValue_->getValue() : kSelected;
  // Following is on only for kCascaded, so that owned windows go along with the selected ones. The
  // setting is shared by the application's windows, so the old value is put back at the end; a new
  // early return would have to restore it too.
  const bool saved = UWindow::setFollowMinimize(mode == kCascaded);
  CmLinkedList targets; // not owning: the windows stay the desktop's
  auto selected = [&] { collectSelected(targets); };
  switch (tag) {
    case kClose: {
      UController& controller = UController::get();
      // The earlier value is kept and restored after the loop, so an override that was already on
      // stays on.
      const bool override = controller.isBlockOverride();
      controller.setBlockOverride(true);
      // In this mode only windows without an owner are asked to close, while minimise and restore
      // below address owned windows as well.
      if (mode == kAll) {
        for (UWindow* w : UDesktop::get().getWindows())
          if (!w->getOwner()) (void)targets.add(w);
      } else {
        selected();
      }
      // Closing changes the desktop's lists: the targets are collected first.
      for (int32 i = 0; i < targets.count(); ++i)
        if (UWindow* w = asWindow(targets.at(i))) (void)w->requestClose();
      controller.setBlockOverride(override);
      break;
    }
    case kActivate:
    case kMinimize:
    case kRestore: {
      // The first selected window comes to the front in any mode. Activate then continues into the
      // shared loop, where tag == kMinimize is false, so the targets are restored just as with
      // kRestore.
      if (tag == kActivate) {
        CmLinkedList first;
        collectSelected(first);
        if (UWindow* w = first.count() > 0 ? asWindow(first.at(0)) : nullptr) w->bringToFront();
      }
      // Copied into targets before any window changes state, so the loop below does not walk the
      // desktop's own list.
      if (mode == kAll) {
        for (UWindow* w : UDesktop::get().getWindows()) (void)targets.add(w);
      } else {
        selected();
      }
      for (int32 i = 0; i < targets.count(); ++i)
        if (UWindow* w = asWindow(targets.at(i)))
          if (w != &UDesktop::get()) (void)w->setMinimized(tag == kMinimize);
      break;
    }
    default: break;
  }
  (void)UWindow::setFollowMinimize(saved);
}

// ---- The browser window ----

CM_DEFINE_CLASS(GWindowsBrowserWindow, UDocWindow, newBrowserWindow, 0)

GWindowsBrowserWindow::GWindowsBrowserWindow() = default;

// Builds the content, places the window from the stored defaults, shows it and refreshes the tree,
// in that order. The rebuild has to follow show, or the browser's own row could be missing.
GWindowsBrowserWindow::GWindowsBrowserWindow(bool)
    : UDocWindow(URect(0, 0, 350, 350), kStyle, translateText("Windows")), built_(true) {
  // The view's constructor fits it to its controls, so the frame is set back to the whole window
  // before the attachments take effect.
  content_ = new (std::nothrow) GWindowsBrowserView(getSizeRect());
  if (content_) {
    (void)content_->setFrame(getSizeRect(), false);
    content_->setAttachment(kAttachAll);
    if (!addView(content_)) content_ = nullptr;
  }
  FDefaults* group = browserDefaults();
  // A missing group gives -1 as well, so the else branch below can use group without a test.
  const int32 x = group ? group->getInt("XPos") : -1;
  if (x == -1) {
    centerOnScreen();
  } else {
    (void)moveTo(UPoint(x, group->getInt("YPos")));
    (void)setSize(UPoint(group->getInt("Width"), group->getInt("Height")));
  }
  UScheme* scheme = getScheme();
  const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m2 = scheme->getMetric(2);
  const int32 w = m2 * 3 / 2;
  // The least height just holds the column with a frame. With m0 = 8 and m1 = 24 it is 56 + 144 =
  // 200: the last command button ends at 164 and the help button starts at 168. A further button
  // needs m0 + m1 more here.
  setSizeLimits(URect(2 * w, 7 * m0 + 6 * m1, 1000, 1000));
  (void)show();
  // The browser itself is one of the windows it lists.
  if (content_ && content_->getInformer()) content_->getInformer()->rebuild();
}

GWindowsBrowserWindow::~GWindowsBrowserWindow() {
  // A window from the factory or from clone was never placed, so it must not overwrite the stored
  // placement.
  if (!built_) return;
  if (FDefaults* group = browserDefaults()) {
    const UPoint size = getSize();
    const UPoint position = getPosition();
    group->setInt("Width", size.h);
    group->setInt("Height", size.v);
    group->setInt("XPos", position.h);
    group->setInt("YPos", position.v);
  }
}

CmObject* GWindowsBrowserWindow::clone() const { return new (std::nothrow) GWindowsBrowserWindow; }

// OK and Cancel arrive here from the content view, and both just close the window; the commands
// have already run in the view.
void GWindowsBrowserWindow::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (value && message == UValue::kChanged &&
      (value->getTag() == GWindowsBrowserView::kOk ||
       value->getTag() == GWindowsBrowserView::kCancel)) {
    (void)requestClose();
    return;
  }
  UDocWindow::update(changedObject, message);
}

// ---- The browser dialog ----

CM_DEFINE_CLASS(GWindowsBrowserDialog, UModalDialog, newBrowserDialog, 0)

GWindowsBrowserDialog::GWindowsBrowserDialog() = default;

// A constructor cannot return a failure, so missing content is marked with setIncomplete. When
// addView refuses the view, content_ is cleared so that update does not use it.
GWindowsBrowserDialog::GWindowsBrowserDialog(bool)
    : UModalDialog(URect(0, 0, 450, 350), kStyle, translateText("Windows")) {
  content_ = new (std::nothrow) GWindowsBrowserView(getSizeRect());
  if (!content_) {
    setIncomplete();
    return;
  }
  if (!addView(content_)) {
    content_ = nullptr;
    setIncomplete();
    return;
  }
  // The view has already fitted itself to its controls, so the dialog takes its size from the
  // view, not from the 450 x 350 it started with.
  fitToSubviews(0, 0);
}

void GWindowsBrowserDialog::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  // Tag 0 stands for an object that is no value; it equals neither kOk nor kCancel.
  const int32 tag = value ? value->getTag() : 0;
  if (!value || message != UValue::kChanged ||
      (tag != GWindowsBrowserView::kOk && tag != GWindowsBrowserView::kCancel)) {
    UModalDialog::update(changedObject, message);
    return;
  }
  // OK also activates the first selected object, while Cancel only closes. The message is posted
  // rather than handled here, so the dialog goes on to close without waiting for it.
  if (tag == GWindowsBrowserView::kOk && content_) {
    CmLinkedList selected;
    content_->collectSelected(selected);
    if (selected.count() > 0 && gMessenger)
      if (auto* activate = new (std::nothrow) FMessage("Activate"))
        gMessenger->post(selected.at(0), activate);
  }
  (void)close();
}

// With a frame, a browser that is already open is reused, so two windows never compete for the one
// stored placement. Without a frame, the call returns after the modal dialog has ended.
void openWindowsBrowser() {
  if (runsWithFrame()) {
    UWindow* open = UDesktop::get().findWindowIf(
        [](UWindow* w) { return w->isTypeOf("GWindowsBrowserWindow"); });
    if (open) {
      open->bringToFront();
      return;
    }
    // The window is shown by its constructor; its own reference goes when it closes.
    (void)new (std::nothrow) GWindowsBrowserWindow(true);
    return;
  }
  auto* dialog = new (std::nothrow) GWindowsBrowserDialog(true);
  if (!dialog) return;
  (void)dialog->runModal();
  // The reference from new is still held after the modal run and is given up here.
  dialog->dropReference();
}
