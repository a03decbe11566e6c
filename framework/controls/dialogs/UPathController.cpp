/*
 * Keeps a path object and a bound text value in step and opens the file selector on request. setUp
 * creates the two values whose tags update uses to tell a typed text from a press of the browse
 * button. Both ways end by writing into the same path object, which then announces the change to
 * its dependents.
 */
#include "UPathController.h"
#include "FClass.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "UDesktop.h"
#include "UFileSelector.h"
#include "UStringValue.h"

CM_DEFINE_CLASS(UPathController, CmObject, nullptr, 0)

UPathController::UPathController(FNPath* path) { setUp(path); }

UPathController::UPathController(bool isFolder) : isFolder_(isFolder ? 1 : 0) { setUp(nullptr); }

// The path is released after the values, so it is still valid should removing them cause a last
// notification.
UPathController::~UPathController() {
  // The values go first: they point at this object as their command.
  removeAllValues();
  if (path_) path_->dropReference();
}

// The values are made before the path, because updateText looks "pathString" up by name. A path
// made here needs no extra reference: the creation reference is the controller's.
void UPathController::setUp(FNPath* path) {
  addStringValue(this, kPathTag, "pathString");
  addBoolValue(this, kBrowseTag, "browse");
  if (path) {
    setPath(path);
    return;
  }
  path_ = new (std::nothrow) FNPath(isFolder_ ? FPath::kFolder : FPath::kFile);
  updateText();
}

void UPathController::setPath(FNPath* path) {
  // A null path leaves the current one in place. The new reference is taken before the old one is
  // dropped; setting the same path again only refreshes the folder flag and the text.
  if (path && path != path_) {
    path->addReference();
    if (path_) path_->dropReference();
    path_ = path;
  }
  if (path_) isFolder_ = path_->isFolder() ? 1 : 0;
  updateText();
}

void UPathController::updateText() {
  UValue* v = getValue("pathString");
  if (v && path_) v->setTextNotifying(path_->getFullPath().text());
}

bool UPathController::validate(FNPath& path) const {
  if (!(options_ & kMustExist)) return true;
  FNFileSystem& fs = FNFileSystem::global();
  return isFolder_ ? fs.exists(&path) && fs.isFolder(&path) : fs.exists(&path);
}

bool UPathController::takePathFromText() {
  UValue* v = getValue("pathString");
  if (!v || !path_ || !v->isTypeOf("UStringValue")) return false;
  UStringValue* text = static_cast<UStringValue*>(v);
  const FString typed = text->getString();
  const FString current = path_->getFullPath();
  // An unchanged text needs no check and no announcement. This also ends the round trip when
  // updateText's own notification comes back through update.
  if (typed.compare(current, 0) == 0) return true;
  FNPath candidate(typed.text(), isFolder_ ? FPath::kFolder : FPath::kFile);
  // A text the platform's paths cannot hold leaves the path empty: refused, not cut.
  const bool unusable = !typed.isEmpty() && candidate.getFullPath().isEmpty();
  if (unusable || !validate(candidate)) {
    text->setText(current.text());
    return false;
  }
  *path_ = candidate;
  path_->changed(1);
  return true;
}

bool UPathController::runFileSelector(int32 mode, FNPath& path) {
  UFileSelector selector(mode, nullptr, &path);
  // Owned by the window this controller drives.
  if (UWindow* window = UDesktop::get().findWindowByController(this))
    selector.setParentWindow(window);
  if (selector.run() < 1) return false;
  FNPath* chosen = selector.getSelectedPath(0);
  if (!chosen) return false;
  path = *chosen;
  return true;
}

void UPathController::update(CmObject* changedObject, int32) {
  if (!changedObject || !changedObject->isTypeOf("UValue")) return;
  UValue* value = static_cast<UValue*>(changedObject);
  if (value->getTag() == kPathTag) {
    takePathFromText();
    return;
  }
  // A press gives the button's value a non-zero state; its return to zero opens nothing.
  if (value->getTag() != kBrowseTag || value->getValue() == 0 || !path_) return;
  // A typed text is taken first so that the selector starts from it; if it is refused, the
  // selector starts at the current path.
  takePathFromText();
  // The selector works on a copy, so a cancelled or refused choice leaves the path untouched.
  FNPath chosen(*path_);
  if (runFileSelector(isFolder_ ? 3 : 0, chosen) && validate(chosen)) {
    *path_ = chosen;
    updateText();
    path_->changed(1);
  }
}
