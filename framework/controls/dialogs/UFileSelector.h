// Asks the user for files or a folder with the platform's file dialogs: open one file, open
// several, save, and choose a folder (modes 3 and 4 behave the same). The selector's list of
// file types becomes the dialog's type filter; a selector without a start path starts in the
// folder remembered for the type chosen first and, after an open, remembers the folder of the
// first chosen file there. The chosen paths come back as FNPath objects; several files come
// back sorted by name. A view given with setAddedWindow is shown in a panel of the open and
// save dialogs (the added window) and told about selection changes and the outcome with
// "FileSelector" messages. One dialog at a time, user-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"
#include "FFileType.h"
#include "FNPath.h"
#include "FString.h"
#include "URect.h"
#include <string>

class UAddedWindow;
class UView;
class UWindow;
struct AEDesc;
struct EventRecord;
struct NavCBRec;

class UFileSelector : public CmObject {
public:
  enum Mode : int32 {
    kOpenFile = 0,
    kOpenFiles = 1,
    kSaveFile = 2,
    kChooseFolder = 3,
    kChooseOrCreateFolder = 4
  };
  // Notification kinds of notify.
  enum Notification : int32 {
    kNewSelectedPath = 0,
    kNewSelectedFolder = 1,
    kNewFileType = 2,
    kOkClicked = 3,
    kCancelClicked = 4
  };
  static constexpr const char* kDefaultsGroup = "UFileSelector";
  static constexpr const char* kLocationKey = "Location";
  static constexpr const char* kFolderGroup = "Default Paths";
  static constexpr int32 kDefaultLocationH = 300;
  static constexpr int32 kDefaultLocationV = 200;
  // The name buffer of the one-file dialogs and of the several-files dialog, in characters.
  static constexpr int32 kFileBufferSize = 260;
  static constexpr int32 kFilesBufferSize = 26000;

  // The factory's selector: open one file, no title, no types.
  UFileSelector();
  UFileSelector(int32 mode, const char* title, FNPath* startPath);
  // A list with a copy of the type.
  UFileSelector(int32 mode, const char* title, const FFileType* type, FNPath* startPath);
  // Shares the caller's list (one reference) or makes an empty one; selectedType is the
  // index of the filter shown first (-1: the combined entry of the open dialog).
  UFileSelector(int32 mode, const char* title, CmLinkedList* types, int32 selectedType,
                FNPath* startPath);
  UFileSelector(const UFileSelector&) = delete;
  UFileSelector& operator=(const UFileSelector&) = delete;
  ~UFileSelector() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  void setParentWindow(UWindow* window) { parentWindow_ = window; }
  // The view of the added panel (one reference taken; null forgets it).
  void setAddedWindow(UView* view);
  UView* getAddedView() const { return addedView_; }
  // The added window while a dialog shows the panel, else null.
  UAddedWindow* getAddedWindow() const { return addedWindow_; }
  // Builds the added window around the added view (none without a view); closeAddedWindow
  // closes it and forgets it.
  UAddedWindow* openAddedWindow();
  void closeAddedWindow();
  // Windows: the hook dialog's panel: the view's frame gets left 105 and the right edge of
  // the dialog's OK button, the added window becomes a child of the hook dialog as wide as
  // the dialog's client area, and the hook dialog is placed below the standard controls.
  // False when there is no view or the window cannot be made.
  bool placeAddedWindow(void* hookDialog);
  // The left edge of the view inside the Windows panel.
  static constexpr int32 kAddedViewLeft = 105;

  // Shows the dialog of the mode; the number of chosen paths (0: cancelled or failed).
  int32 run();
  int32 countSelectedPaths() const { return results_.count(); }
  // The n-th chosen path (no reference added), null outside the results.
  FNPath* getSelectedPath(int32 n) const;
  // The n-th type of the list, null outside the list.
  FFileType* getFileType(int32 n) const;
  // The first type whose Mac type equals the value, null when none.
  FFileType* findFileType(uint32 macType) const;
  int32 countFileTypes() const { return types_ ? types_->count() : 0; }

  int32 getMode() const { return mode_; }
  int32 getSelectedType() const { return selectedType_; }
  void setSelectedType(int32 index) { selectedType_ = index; }
  const FFileType* getCurrentType() const { return currentType_; }
  const FString& getTitle() const { return title_; }
  bool isSave() const { return save_ != 0; }

  // The filters of the platform's dialogs, each entry a display text and a pattern, each
  // ended by a NUL, the whole ended by one more NUL. The open filter lists every type, a
  // combined entry when more than one extension occurs (selectedType -1 then becomes its
  // index) and the any-type entry; the save filter lists the types with a DOS extension.
  static std::string buildOpenFilter(const CmLinkedList* types, int32* selectedType);
  static std::string buildSaveFilter(const CmLinkedList* types);
  // True when the open filter of the list has the combined entry (at index count).
  static bool hasAllTypesEntry(const CmLinkedList* types);

  // Takes the open dialog's answer: the name buffer (NUL-separated, ended by an empty
  // text) and the 1-based filter index. One full path, or a folder followed by names that
  // are joined to it and sorted. Sets the selected type and the current type, adds the
  // paths and tells the added view; the number of paths added.
  int32 acceptOpenAnswer(const char* buffer, size_t length, int32 filterIndex);
  // Takes the save dialog's path and 1-based filter index: the chosen type's extension is
  // appended unless the name already ends in it. False (nothing added) when replace answers
  // false for an existing file; replace is asked only then.
  bool acceptSaveAnswer(const char* fullPath, int32 filterIndex, bool (*replace)(FNPath* path));
  // Takes the folder browser's answer.
  bool acceptFolderAnswer(const char* fullPath);

  // The label of the folder browser's new-folder prompt: "In directory:", two line feeds
  // and the folder, whose text beyond 50 characters is shown as its first 48 and "..".
  static std::string createPromptLabel(const std::string& folder);

  // The folder remembered for files of the type (the file system's selector key under
  // "Default Paths"); false when none is stored.
  static bool getRememberedFolder(const FFileType& type, FNPath& folder);
  // Remembers the folder that holds the file for files of the type.
  static void rememberFolder(const FFileType& type, const FNPath& file);

  // Where the dialog opens: the stored point, or (300, 200).
  static UPoint getLocation();
  static void setLocation(const UPoint& where);
  // Gives the defaults group its location when the group is still empty.
  static void addDefaultLocation();

  // A "FileSelector" message of the kind to the added window (which gives it to the view),
  // with the path under "SelectedPath" or the type under "FileType" when given. -1 (nothing
  // sent) when there is no added window.
  int32 notify(int32 kind, CmObject* object);

  // Mac: 1 while a file dialog runs (the controller holds back documents meanwhile); the
  // application's preference that hides file-name extensions (initially 1), which the save
  // dialog follows.
  static int32 dialogRunning;
  static int16 hideExtensions;
  // Mac: packages are shown and may be opened.
  void setShowPackages(bool show) { packages_ = show ? 1 : 0; }
  // Mac: the type popup's choice, 1 for all listed types, else the picked entry's Mac type.
  uint32 getTypeChoice() const { return typeChoice_; }
  // Mac: Navigation's object filter of the open dialogs (true shows the item) and the event
  // callback of the three dialogs.
  static bool filterItem(AEDesc* item, void* info, void* selector, uint16 filterMode);
  static void handleNavEvent(uint32 callbackSelector, NavCBRec* record, void* selector);
  // Mac: places the panel at (x, y) of the dialog's window and builds the added window,
  // whose native window is the dialog's.
  void embedAddedWindow(void* dialogWindow, int32 x, int32 y);
  UPoint getPanelOrigin() const { return panelOrigin_; }

private:
  void init(int32 mode, const char* title, FNPath* startPath);
  // Mac: the dialog's update of the added window (the panel drawn in the custom area) and
  // a press in the dialog's content, which goes to the added window.
  void drawAddedWindow(NavCBRec* record);
  void clickAddedWindow(const EventRecord& event);
  // The platform's dialogs; each adds the chosen paths and sends the outcome.
  void runOpenDialog();
  void runSaveDialog();
  void runFolderDialog();
  // The type at the index, null outside the list.
  const FFileType* typeAt(int32 index) const { return getFileType(index); }

  int32 mode_ = kOpenFile;
  FString title_;
  FNPath* startPath_ = nullptr;
  CmLinkedList* types_ = nullptr;
  CmLinkedList results_;
  const FFileType* currentType_ = nullptr;
  int32 selectedType_ = 0;
  uint8 save_ = 0;
  uint8 packages_ = 0;
  uint32 typeChoice_ = 0;
  UWindow* parentWindow_ = nullptr;
  UView* addedView_ = nullptr;
  UAddedWindow* addedWindow_ = nullptr;
  UPoint panelOrigin_;
};
