// The window browser: every open window of the application as a tree (the top-level
// windows, with the windows they own below them), and buttons that bring windows to the
// front, minimise, restore or close them, the selected ones, the selected ones with their
// owned windows, or all. The window menu's "Windows..." opens it: as a document window
// (one at a time, its placement kept in the defaults group "GWindowsBrowser") when the
// application runs with document windows in a frame, otherwise as a modal dialog.
// User-interface thread only.
#pragma once
#include "GTreeInformer.h"
#include "UDocWindow.h"
#include "UModalDialog.h"
#include "UView.h"

class GTreeView;
class UStringListValue;

class GWindowsInformer : public GTreeInformer {
  CM_DECLARE_CLASS
public:
  static constexpr uint32 kInformerFlags = 3;
  // Makes its tree over the desktop, expanded, and follows the desktop's changes.
  explicit GWindowsInformer(bool build);
  GWindowsInformer();
  GWindowsInformer(const GWindowsInformer&) = delete;
  ~GWindowsInformer() override;
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  const char* getName(CmObject* object) override;
  int32 getObjectIcon(CmObject* object, bool open, UBitmap*& out) override;
  bool onCellClick(GTreeEntry* entry, const URect& cell, int32 column, GTreeViewerBase* viewer,
                   int32 kind) override;
  bool acceptEntry(GTreeEntry* entry) override;
  bool getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) override;
  int32 hasChildObjects(CmObject* object, bool foldersOnly) override;
  bool mayHaveChildren(CmObject* object, GTreeEntry* parent) override;
  // Makes the tree again from the desktop; the viewers lose their selections.
  void rebuild();

private:
  GTree* ownTree_ = nullptr;
};

class GWindowsBrowserView : public UView {
public:
  // Button tags.
  static constexpr int32 kOk = 1;
  static constexpr int32 kCancel = -1;
  static constexpr int32 kMinimize = 1000;
  static constexpr int32 kRestore = 1001;
  static constexpr int32 kClose = 1002;
  static constexpr int32 kChildFlag = 1003;
  static constexpr int32 kActivate = 1004;
  // Modes of modeValue.
  static constexpr int32 kSelected = 0;
  static constexpr int32 kCascaded = 1;
  static constexpr int32 kAll = 2;

  GWindowsBrowserView();
  explicit GWindowsBrowserView(const URect& rect);
  GWindowsBrowserView(const GWindowsBrowserView&) = delete;
  ~GWindowsBrowserView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  // Runs a button's command as a click on it does.
  void perform(int32 tag);

  GWindowsInformer* getInformer() const { return informer_; }
  UStringListValue* getModeValue() const { return modeValue_; }
  GTreeView* getTreeView() const { return treeView_; }
  // The objects selected in the tree.
  void collectSelected(CmContainer& out) const;

private:
  void addButton(const URect& frame, const char* caption, int32 tag);
  GWindowsInformer* informer_ = nullptr;
  UStringListValue* modeValue_ = nullptr;
  GTreeView* treeView_ = nullptr;
};

class GWindowsBrowserWindow : public UDocWindow {
public:
  static constexpr uint32 kStyle = 0x420F3;
  // The factory's window has no content; the other one is built and shown.
  GWindowsBrowserWindow();
  explicit GWindowsBrowserWindow(bool build);
  GWindowsBrowserWindow(const GWindowsBrowserWindow&) = delete;
  ~GWindowsBrowserWindow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  void update(CmObject* changedObject, int32 message) override;
  GWindowsBrowserView* getContent() const { return content_; }

private:
  GWindowsBrowserView* content_ = nullptr;
  bool built_ = false;
};

class GWindowsBrowserDialog : public UModalDialog {
public:
  static constexpr int32 kStyle = 8192;
  GWindowsBrowserDialog();
  explicit GWindowsBrowserDialog(bool build);
  GWindowsBrowserDialog(const GWindowsBrowserDialog&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;
  GWindowsBrowserView* getContent() const { return content_; }

private:
  GWindowsBrowserView* content_ = nullptr;
};

// Opens the browser as the application runs: the window (an open one brought to the
// front) with document windows in a frame, else the dialog, run and released.
void openWindowsBrowser();
