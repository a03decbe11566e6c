/*
 * Sets up file selectors for graphic files and runs them. Each New function collects the types
 * from the bitmap class, hands them to a UFileSelector and returns it unrun; each Select function
 * builds such a selector, runs it, takes a reference to the first path and releases the selector.
 */
#include "UGraphicFileSelector.h"
#include "CmLinkedList.h"
#include "FFileType.h"
#include "FNPath.h"
#include "UDIBitmap.h"
#include "UFileSelector.h"
#include "UImagePreview.h"
#include <new>

namespace {
constexpr int32 kGraphicFileSelectorPreviewWidth = 200, kGraphicFileSelectorPreviewHeight = 150;

// The graphic types (not owned by the list: the handler registry keeps them).
CmLinkedList* graphicTypes(bool writableOnly) {
  auto* types = new (std::nothrow) CmLinkedList();
  if (types) UDIBitmap::collectFileTypes(*types, writableOnly);
  return types;
}

// The chosen path, with a reference of the caller's own.
FNPath* graphicFileSelectorRunSelector(UFileSelector* selector) {
  if (!selector) return nullptr;
  FNPath* chosen = selector->run() > 0 ? selector->getSelectedPath(0) : nullptr;
  // The reference must be taken before the callers release the selector, whose results own the
  // path.
  if (chosen) chosen->addReference();
  return chosen;
}
} // namespace

UFileSelector* NewGraphicOpenSelector(const char* title, bool withPreview) {
  CmLinkedList* types = graphicTypes(false);
  auto* selector =
      new (std::nothrow) UFileSelector(UFileSelector::kOpenFile, title, types, 0, nullptr);
  // The selector holds its own reference to the list, so this one is given up; if the selector
  // could not be made, this frees the list.
  if (types) types->dropReference();
  if (selector && withPreview) {
    if (auto* preview = new (std::nothrow) UImagePreview(
            URect(0, 0, kGraphicFileSelectorPreviewWidth, kGraphicFileSelectorPreviewHeight))) {
      selector->setAddedWindow(preview);
      preview->dropReference();
    }
  }
  return selector;
}

UFileSelector* NewGraphicSaveSelector(const char* title, FPath* startFolder) {
  CmLinkedList* types = graphicTypes(true);
  // Index 0 stays selected when no writable type equals the bitmap type.
  int32 preselected = 0;
  for (int32 i = 0; types && i < types->count(); ++i) {
    const auto* type = static_cast<const FFileType*>(types->at(i));
    if (type && type->isEqual(&gFileTypeBitmap)) {
      preselected = i;
      break;
    }
  }
  // Any other kind of path becomes null, and the selector then looks for a remembered folder.
  FNPath* start =
      startFolder && startFolder->isTypeOf("FNPath") ? static_cast<FNPath*>(startFolder) : nullptr;
  auto* selector =
      new (std::nothrow) UFileSelector(UFileSelector::kSaveFile, title, types, preselected, start);
  if (types) types->dropReference();
  return selector;
}

FNPath* SelectGraphicFileToOpen(const char* title, bool withPreview) {
  UFileSelector* selector = NewGraphicOpenSelector(title, withPreview);
  FNPath* chosen = graphicFileSelectorRunSelector(selector);
  if (selector) selector->dropReference();
  return chosen;
}

FNPath* SelectGraphicFileToSave(const char* title, FPath* startFolder, int32* chosenType) {
  UFileSelector* selector = NewGraphicSaveSelector(title, startFolder);
  FNPath* chosen = graphicFileSelectorRunSelector(selector);
  // Read before the selector is released. A chosen path implies a selector, so a failed creation
  // takes the -1 branch.
  if (chosenType) *chosenType = chosen ? selector->getSelectedType() : -1;
  if (selector) selector->dropReference();
  return chosen;
}
