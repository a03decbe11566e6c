// The modal dialog around one ready-made content view: sized to the view with OK, an
// optional Cancel and an optional help button below it; OK becomes the message
// "modal apply" to the window's controller, which may refuse it (-1) to keep the dialog
// open. run and runTemplate build, run and destroy one and answer whether the user
// confirmed.
// User-interface thread only.
#pragma once
#include "UModalDialog.h"

class IController;
class IDialogTemplates;

class UStandardDialog : public UModalDialog {
public:
  // The controller's answer to "modal apply" that keeps the dialog open.
  static constexpr int32 kRefuse = -1;

  UStandardDialog(UView* content, int32 style, bool withCancel, const char* title,
                  const char* helpTopic, IController* controller);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // OK (tag 1): "modal apply" to the controller, then closed unless refused; Cancel
  // (tag -1): closed.
  void update(CmObject* changedObject, int32 message) override;

  bool isCancelled() const { return cancelled_ != 0; }
  bool hasCancel() const { return withCancel_; }

  // True without a Cancel button or when OK was chosen.
  static bool run(UView* content, int32 style, bool withCancel, const char* title);
  // The same for the content built from a template (with the dialog scheme current) of the
  // given source, else the application's: Cancel and help as its "buttons" and "help" say,
  // the title and style given, else the template's (the title then the content's, else the
  // template name). False also when the template does not exist.
  static bool runTemplate(const char* templateName, IController* controller, int32 style,
                          const char* title, IDialogTemplates* templates = nullptr);

private:
  uint8 cancelled_ = 1;
  bool withCancel_ = false;
};
