// The dialogs of the file filters' export: the file selector's save dialog and the alert
// of a failed export, given to the converter's layer at start-up.
#include "FInitializer.h"
#include "FNPath.h"
#include "UAlert.h"
#include "UConverter.h"
#include "UFileSelector.h"
#include "UTranslatedFormat.h"
#include <new>

namespace {
FPath* chooseExportFile(const FFileType& type) {
  FString title = translateText("Export");
  title += " ";
  title += type.getName();
  UFileSelector selector(UFileSelector::kSaveFile, title.text(), &type, nullptr);
  if (selector.run() <= 0 || !selector.getSelectedPath(0)) return nullptr;
  return new (std::nothrow) FNPath(*selector.getSelectedPath(0));
}

void alertFailedExport(const char* fileName) {
  FString text = translateText("Could not export");
  text += " ";
  text += fileName ? fileName : "";
  UAlert::show(text.text(), nullptr, nullptr, nullptr);
}

bool installExportDialogs() {
  UFileFilter::setExportDialogs(chooseExportFile, alertFailedExport);
  return true;
}
FInitializer gExportDialogsInitializer(installExportDialogs, "UFileFilter", nullptr);
} // namespace
