/*
 * Runs a graphic handler's settings view as a modal dialog and turns the outcome into a yes or no
 * for the caller; a static object's constructor hands that entry point and the error alert to the
 * write hooks during static initialisation.
 */
#include "UGraphicSettingsDialog.h"
#include "FClass.h"
#include "UAlert.h"
#include "UGraphicFileHandler.h"
#include "UTranslator.h"
#include <new>

namespace {
UTranslatableString kImageOptions = {"Image Options", 0};

void showWriteError(const char* text) { UAlert::show(text, nullptr, nullptr, nullptr); }

struct ConnectGraphicWriteDialogs {
  ConnectGraphicWriteDialogs() {
    SetGraphicWriteDialogs(&UGraphicSettingsDialog::run, &showWriteError);
  }
} gConnectGraphicWriteDialogs;
} // namespace

CM_DEFINE_CLASS(UGraphicSettingsDialog, UStandardDialog, nullptr, 0)

UGraphicSettingsDialog::UGraphicSettingsDialog(UView* settingsView)
    : UStandardDialog(settingsView, 0, true, UTranslatableString::get(kImageOptions), nullptr,
                      nullptr) {}

bool UGraphicSettingsDialog::run(UView* settingsView) {
  auto* dialog = new (std::nothrow) UGraphicSettingsDialog(settingsView);
  if (!dialog) {
    // No dialog exists to take the view's reference over, so it is released here; the caller gives
    // it up in either case.
    if (settingsView) settingsView->dropReference();
    return false;
  }
  dialog->runModal();
  // Read before the release below, which may destroy the dialog.
  const bool confirmed = !dialog->isCancelled();
  dialog->dropReference();
  return confirmed;
}
