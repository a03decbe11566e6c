// The controller of the find dialog of a text buffer: the values its template binds to
// ("findText", "matchCase", "matchWholeWord", "findNext", "close" and the "history" list),
// the search in the buffer's editor view, and the settings kept in a defaults group (the
// search history "FindHistory", at most 31 shown, and the two options), written back when
// the dialog closes through "close". The dialog is built from the template
// "FindTextDialog", held here as text, by the application's template source.
// User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "UValueContainer.h"

class CmLinkedList;
class UTextEditorBuffer;
class UWindow;

class UTextFindConroller : public CmObject, public UValueContainer {
public:
  // The values' tags.
  enum Tag : int32 { kFindText, kMatchCase, kMatchWholeWord, kFindNext, kClose, kHistory };
  // History entries shown in the dialog, and the bytes of a selection taken as the first
  // search text (one less than this).
  static constexpr int32 kHistoryShown = 31;
  static constexpr int32 kSelectionLimit = 50;
  // The find dialog's template and its name.
  static const char* const kTemplateName;
  static const char* const kTemplate;

  // The buffer gets one more reference; the group is looked up (made when missing).
  UTextFindConroller(UTextEditorBuffer* buffer, const char* groupName);
  UTextFindConroller(const UTextFindConroller&) = delete;
  ~UTextFindConroller() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UTextFindConroller"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return nullptr; }

  // Changes of the controller's values: a search, or closing.
  void update(CmObject* changedObject, int32 message) override;
  // "ModelCompare" (the buffer) and "Windowized" (the dialog's window is built).
  int32 handleMessage(FMessage& message) override;

  // IController: the values by name; counted as the object.
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  CmObject* getObject() override { return this; }
  int32 notify(FMessage& message) override { return handleMessage(message); }
  bool isTypeOf(const char* name) override {
    return static_cast<const UTextFindConroller&>(*this).isTypeOf(name);
  }

  // Builds the dialog from the template (the find template when none is named), names it
  // after the group and makes its window a child of the owner (the desktop's when null);
  // nothing when it cannot be built. The dialog's window, or null.
  UWindow* showFindDialog(UWindow* owner, const char* templateName);

  UTextEditorBuffer* getBuffer() const { return buffer_; }
  const FString& getGroupName() const { return groupName_; }

private:
  void search(bool fromTextField);
  void closeDialog();
  // The stored history list (null when the group has none).
  CmLinkedList* storedHistory() const;

  UTextEditorBuffer* buffer_ = nullptr;
  FString groupName_;
};
