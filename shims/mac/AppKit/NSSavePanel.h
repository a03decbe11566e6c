// Stand-in for Cocoa's open and save panels: a plain panel window drawn with cairo (title,
// folder, a list of the folder's entries, a name field, Cancel and Open/Save buttons),
// run application-modally or as a sheet over a window (a panel window over it while the
// window takes no input). Input: a click picks a list entry (Shift or Command adds to the
// choice when several may be chosen), a double click opens a folder or confirms a file,
// Return confirms what is chosen or typed, Escape cancels. URLs are plain file paths.
// Main thread only.
#pragma once
#include "AppKit.h"

#include <string>
#include <vector>

enum : int32_t { NSCancelButton = 0, NSOKButton = 1 };

class NSSavePanel : public NSObject {
 public:
  // Told when a sheet ends (Cocoa's modal delegate with its did-end selector).
  class SheetDelegate {
   public:
    virtual ~SheetDelegate() = default;
    virtual void openPanelDidEnd_returnCode_contextInfo(NSSavePanel* panel, int32_t returnCode,
                                                        void* contextInfo) = 0;
  };

  // A new panel, autoreleased.
  static NSSavePanel* savePanel();

  void setTitle(const std::string& utf8);
  const std::string& title() const { return panelTitle; }
  // Uniform type identifiers or file-name extensions; empty for every file.
  void setAllowedFileTypes(const std::vector<std::string>& types) { allowed = types; }
  const std::vector<std::string>& allowedFileTypes() const { return allowed; }

  // Runs until the user ends the panel; answers NSOKButton or NSCancelButton. Either
  // argument may be null (the home folder; no name).
  int32_t runModalForDirectory_file(const char* directory, const char* file);
  // Shows the panel over the window and returns at once; the delegate is told of the end
  // (from the event loop).
  void beginSheetForDirectory_file_modalForWindow_modalDelegate_didEndSelector_contextInfo(
      const char* directory, const char* file, NSWindow* window, SheetDelegate* delegate,
      void* contextInfo);
  // Ends a running panel as if Cancel had been pressed (cancel:) or OK (ok:).
  void cancel(NSObject* sender);
  void ok(NSObject* sender);

  // The chosen file (save panels) or the first chosen item; empty when none.
  std::string URL() const { return chosen.empty() ? std::string() : chosen.front(); }

  // Stand-in only: the running panel (null when none), its window, the folder shown, the
  // names listed (folders end in "/", ".." first where there is a parent) and the entries
  // the name field holds.
  static NSSavePanel* currentPanel();
  NSWindow* panelWindow() const { return window; }
  const std::string& directory() const { return folder; }
  const std::vector<std::string>& listedNames() const { return names; }
  std::string nameFieldValue() const;
  // Stand-in only: the panel's layout in its window (top-left pixels).
  static constexpr int kWidth = 420, kHeight = 326;
  static constexpr int kListTop = 48, kRowHeight = 18, kRows = 11;
  static constexpr int kFieldTop = 256;
  static constexpr int kButtonTop = 292, kButtonHeight = 24, kCancelLeft = 230, kOKLeft = 320,
                       kButtonWidth = 80;

  // Stand-in only: called by the panel's views.
  void clickRow(int row, bool extend, bool doubleClick);
  void scrollRows(int rows);
  void confirm();
  bool isOpenPanel() const { return open; }
  bool isChosenRow(int row) const;
  int firstRow() const { return scrollTop; }

 protected:
  explicit NSSavePanel(bool isOpen);
  ~NSSavePanel() override;

  void start(const char* directory, const char* file, NSWindow* parent);
  void finish(int32_t code);
  void showFolder(const std::string& path);
  bool matchesAllowed(const std::string& name) const;
  std::vector<std::string> allowedExtensions() const;

  bool open;
  bool canChooseFiles = true, canChooseDirectories = false, allowsMultiple = false;
  std::vector<std::string> chosen;  // the result of the last confirmed run

 private:
  std::string panelTitle;
  std::vector<std::string> allowed;
  std::string folder;
  std::vector<std::string> names;
  std::vector<bool> picked;
  int scrollTop = 0;
  NSWindow* window = nullptr;
  NSTextField* nameField = nullptr;
  NSWindow* sheetParent = nullptr;
  SheetDelegate* delegate = nullptr;
  void* context = nullptr;
  bool running = false;
  int32_t result = NSCancelButton;
};

class NSOpenPanel : public NSSavePanel {
 public:
  // A new panel, autoreleased.
  static NSOpenPanel* openPanel();

  void setCanChooseFiles(bool on) { canChooseFiles = on; }
  void setCanChooseDirectories(bool on) { canChooseDirectories = on; }
  void setAllowsMultipleSelection(bool on) { allowsMultiple = on; }
  bool allowsMultipleSelection() const { return allowsMultiple; }
  bool canChooseDirectoriesValue() const { return canChooseDirectories; }

  // Types: null or empty for every file.
  int32_t runModalForDirectory_file_types(const char* directory, const char* file,
                                          const std::vector<std::string>* types);
  void beginSheetForDirectory_file_types_modalForWindow_modalDelegate_didEndSelector_contextInfo(
      const char* directory, const char* file, const std::vector<std::string>* types,
      NSWindow* window, SheetDelegate* delegate, void* contextInfo);
  // Every chosen item, in the panel's order.
  const std::vector<std::string>& URLs() const { return chosen; }

 private:
  NSOpenPanel() : NSSavePanel(true) {}
};
