// The "Image Options" dialog: a graphic file handler's settings view, framed by the dialog
// scheme's margin, above OK and Cancel. It is the dialog of interactive graphic writes:
// loading the controls installs it, and the alert for a failed write, in the graphic file
// handlers' write hooks. User-interface thread only.
#pragma once
#include "UStandardDialog.h"

class UGraphicSettingsDialog : public UStandardDialog {
public:
  // The dialog takes over the view's reference.
  explicit UGraphicSettingsDialog(UView* settingsView);
  CM_DECLARE_CLASS

  // Builds, runs and releases the dialog; true when OK was chosen.
  static bool run(UView* settingsView);
};
