// The object behind the components' progress interface: owns its progress dialog from start
// to finish. The host-class registry makes a new one for each request. Released while a
// dialog is still open, it closes the dialog, so that no modal window outlives its operation.
// User-interface thread only.
#pragma once
#include "CmObject.h"
#include "IPlugProgress.h"

class UProgressDialog;

class UPlugProgress : public CmObject, public Plug::IProgress {
public:
  UPlugProgress() = default;
  UPlugProgress(const UPlugProgress&) = delete;
  UPlugProgress& operator=(const UPlugProgress&) = delete;
  ~UPlugProgress() override;

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  tresult start(int32 kind, const char* title, bool* abortFlag) override;
  tresult setMinimum(int32 value) override;
  tresult setMaximum(int32 value) override;
  tresult setValue(int32 value) override;
  tresult setText(const char* text) override;
  tresult setInnerMaximum(int32 value) override;
  tresult increment(int32 n) override;
  tresult setInnerText(const char* text) override;
  tresult show() override;
  tresult finish() override;

  // The dialog between start and finish, else null.
  UProgressDialog* getDialog() const { return dialog_; }
  bool isMultiStep() const { return multiStep_; }

  static FUnknown* create();
  static void registerHostClass();

private:
  UProgressDialog* dialog_ = nullptr;
  bool multiStep_ = false;
};
