// The Mac build's file dialogs are not part of this library yet: every dialog ends as
// cancelled, with no result.
#include "UFileSelector.h"

void UFileSelector::runOpenDialog() {
  save_ = 0;
  notify(kCancelClicked, nullptr);
}

void UFileSelector::runSaveDialog() {
  save_ = 1;
  notify(kCancelClicked, nullptr);
}

void UFileSelector::runFolderDialog() { notify(kCancelClicked, nullptr); }
