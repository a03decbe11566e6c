// The built-in key-command editor (placeholder while the dialog is being built).
#pragma once
#include "UModalDialog.h"

class GCommandManager;

class GCommandEditor : public UModalDialog {
public:
  GCommandEditor();
  explicit GCommandEditor(GCommandManager* manager);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // Asks for a key or macro file and reads it into the manager; true when one was read.
  static bool importKeyFile(GCommandManager& manager);
};
