// The start-up dialog of a document application: the recent documents in a string list (their
// names, or their full paths when two share a name) and the buttons "Open Selection", "Open
// Other...", "New Project" and "Cancel" ("Quit" when the application runs in controller mode
// 1). Each button posts the application a "StartupAction" message (Type 1 with or without the
// chosen "Path", Type 0 for a new document) or asks to quit, and closes the dialog; the dialog
// going posts "StartupAction" Type 2, which brings it back in mode 1 while no document is
// open. The application makes it by its class name and runs it modally.
// User-interface thread only.
#pragma once
#include "UModalDialog.h"
#include <new>

class FNPath;
class GApplication;
class UStringList;

class GOpenDocumentOptions : public UModalDialog {
  CM_DECLARE_CLASS
public:
  static constexpr int32 kOpenSelectionTag = 1;
  static constexpr int32 kOpenOtherTag = 101;
  static constexpr int32 kNewProjectTag = 100;
  static constexpr int32 kCancelTag = -1;
  static constexpr int32 kStyle = 12289;
  static constexpr const char* kStateName = "open options";
  static constexpr const char* kMessage = "StartupAction";

  // The class factory's dialog: empty, without a native window.
  GOpenDocumentOptions();
  // For the application (null: no recent documents, mode 0).
  explicit GOpenDocumentOptions(GApplication* application);
  GOpenDocumentOptions(const GOpenDocumentOptions&) = delete;
  // Posts "StartupAction" Type 2 to the application.
  ~GOpenDocumentOptions() override;
  CmObject* clone() const override { return nullptr; }

  bool onAttached(UView* parent) override;
  bool onKeyDown(int32 event) override;
  // The buttons' tags.
  void update(CmObject* changedObject, int32 message) override;

  UStringList* getList() const { return list_; }
  // The recent document the list's selected row shows; null without one.
  FNPath* getSelectedPath() const;

private:
  void post(int32 type, FNPath* path);
  void requestQuit();

  GApplication* application_;
  UStringList* list_ = nullptr;
  bool singleMode_ = false;
};
