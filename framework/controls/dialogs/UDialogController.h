// The controller of a modal dialog built from a dialog template: runDialog builds the
// template's views with this controller, puts them into a UModalDialog with the OK, Cancel
// and help buttons the template asks for, runs it and releases it. The controller is the
// IController of the views it builds (getObject answers the controller itself, so the
// dialog's updates reach it); subclasses answer their values by name and react to changes.
//
// Templates come from a template source: the UI wizard's description from start-up on;
// without one no template exists. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "IController.h"

class UModalDialog;
class UView;

// What a dialog template says about the dialog around its views.
struct UDialogTemplate {
  // "buttons" flags: "ok" 0x1, "cancel" 0x2.
  static constexpr uint32 kOk = 0x1;
  static constexpr uint32 kCancel = 0x2;
  uint32 buttons = 0;
  // The "help" topic (empty: no help button).
  FString help;
  // The "title" and "style" of the template (empty, 0: none given).
  FString title;
  int32 style = 0;
};

// The templates of the application's UI description.
class IDialogTemplates {
public:
  virtual ~IDialogTemplates() = default;
  // The template's attributes; false when there is no template of the name.
  virtual bool findTemplate(const char* name, UDialogTemplate& out) = 0;
  // The template's view tree built with the controller; its root view gets the options.
  // Null when it cannot be built. The caller gets one reference.
  [[nodiscard]] virtual UView* createViewFromTemplate(const char* name, IController* controller,
                                                      int32 options) = 0;
  // Adds the templates of a UI description text; false when the source takes none.
  virtual bool addDescriptionText(const char* text) {
    (void)text;
    return false;
  }
};

class UDialogController : public CmObject, public IController {
public:
  // The style flag of a sizable dialog (the root view's size becomes its minimum).
  static constexpr int32 kSizable = 0x1;
  static constexpr int32 kOkTag = 1;
  static constexpr int32 kCancelTag = -1;

  // The template name is kept as given (not copied); null for the factory's controller.
  UDialogController(const char* templateName = nullptr, int32 options = 0);
  UDialogController(const UDialogController&) = delete;
  ~UDialogController() override;
  CM_DECLARE_CLASS
  // A new controller (one reference) with the template name and options; no running dialog
  // names it. Classes built on this one are not copied by it (null), so that no copy loses
  // what they add.
  CmObject* clone() const override;

  // A value of the subclass by name; null in the base.
  virtual UValue* getValue(const char* name, int32 index);
  // Closes the running dialog; false without one.
  virtual bool closeDialog();
  // The tag of the control that becomes the default button (1: the OK button).
  virtual int32 getDefaultButtonTag() { return kOkTag; }

  // Builds, runs and releases the dialog; returns when it has closed. Nothing without a
  // template name or when the template does not exist (answered false).
  bool runDialog(int32 style, const char* title);
  // The template's views built with this controller, without a dialog (one reference for
  // the caller); null without template.
  using IController::createView;
  UView* createView();
  // The template's attributes; false when the template does not exist.
  bool getTemplate(UDialogTemplate& out) const;
  static UView* findControlWithTag(UView* root, int32 tag);

  const char* getTemplateName() const { return templateName_; }
  int32 getOptions() const { return options_; }
  UModalDialog* getDialog() const { return dialog_; }

  // IController (its counting is the object's).
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  CmObject* getObject() override { return this; }
  UValue* getValue(const char* name) override { return getValue(name, 0); }

  // The template source of the application (not owned); null removes it.
  static void setTemplateSource(IDialogTemplates* source);
  static IDialogTemplates* getTemplateSource();
  // The templates of the UI wizard's description (the source installed at start-up).
  static IDialogTemplates* getWizardTemplates();

private:
  const char* templateName_ = nullptr;
  UModalDialog* dialog_ = nullptr;
  int32 options_ = 0;
};
