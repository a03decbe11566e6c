// Navigation Services' file dialogs in the HIToolbox stand-in: open (one or several files),
// save and choose-folder, each a movable window drawn with cairo. From the top: the title,
// an "Up" button and the folder shown, the type popup (a click picks the next entry), the
// save name field, the folder's entries (folders first, then files, by name; double-click
// enters a folder or accepts a file; a package, a bundle such as an application, is one
// item chosen as a file, listed only with kNavSupportPackages and entered only with
// kNavAllowOpenPackages), and the "Cancel" and action buttons at the bottom right. A dialog
// given no location starts in the folder where the process's last dialog ended (the first
// in the working folder). Return accepts, Escape cancels, the arrow keys move the selection; in the save
// dialog typed characters and BackSpace edit the name. A client that asks for a custom area
// (customize) gets it between the list and the buttons: the dialog grows for it, its
// updates and presses there go to the event callback. A drag of the grow box (the
// bottom-right corner) or a resize from outside resizes the dialog, never below the size it
// opened with: the custom area takes the added width and height and the client hears about
// it (adjust rectangle, with the new area). The object filter decides which
// entries are listed; the event callback hears start, location and selection changes,
// popup picks, accept, cancel and terminate, and a null event about every 50 ms. A dialog
// that asks for a sheet runs the same way (its run returns once the user has acted).
// Items travel as 'fsrf' descriptors (Files.h's FSRef, the item's POSIX path). Timers keep
// firing while a dialog runs. Main thread only.
#pragma once
#include "CoreServices/LaunchServices.h"
#include "Dialogs.h"
#include <string>
#include <vector>

typedef UInt32 NavEventCallbackMessage;
typedef UInt32 NavCustomControlMessage;
typedef UInt16 NavFilterModes;

enum : NavEventCallbackMessage {
  kNavCBEvent = 0,
  kNavCBCustomize = 1,
  kNavCBStart = 2,
  kNavCBTerminate = 3,
  kNavCBAdjustRect = 4,
  kNavCBNewLocation = 5,
  kNavCBShowDesktop = 6,
  kNavCBSelectEntry = 7,
  kNavCBPopupMenuSelect = 8,
  kNavCBAccept = 9,
  kNavCBCancel = 10
};
enum : NavCustomControlMessage { kNavCtlSetLocation = 8, kNavCtlSelectCustomType = 21 };
enum : OptionBits {
  kNavNoTypePopup = 0x1,
  kNavAllFilesInPopup = 0x10,
  kNavAllowPreviews = 0x40,
  kNavAllowMultipleFiles = 0x80,
  kNavAllowInvisibleFiles = 0x100,
  kNavSelectAllReadableItem = 0x800,
  kNavSupportPackages = 0x1000,
  kNavAllowOpenPackages = 0x2000,
  kNavDontConfirmReplacement = 0x10000
};
constexpr NavFilterModes kNavFilteringBrowserList = 0;
constexpr NavUserAction kNavUserActionOpen = 2;
constexpr NavUserAction kNavUserActionSaveAs = 3;
constexpr NavUserAction kNavUserActionChoose = 4;
constexpr WindowModality kWindowModalityAppModal = 2;
constexpr WindowModality kWindowModalityWindowModal = 3;

// The classic event record the callback gets: null events (what 0), updates of the dialog's
// window (message: the WindowRef) and presses in its custom area (where: global).
enum : UInt16 { nullEvent = 0, mouseDown = 1, updateEvt = 6, kHighLevelEvent = 23 };
struct EventRecord {
  UInt16 what;
  uintptr_t message;
  UInt32 when;
  Point where;
  UInt16 modifiers;
};

struct NavMenuItemSpec {
  UInt16 version;
  OSType menuCreator;
  OSType menuType; // here: the entry's number in the popup
  unsigned char menuItemName[256];
};

struct NavEventData {
  union {
    EventRecord* event;
    void* param; // location: an AEDesc*; selection: an AEDescList*; popup: a NavMenuItemSpec*
  } eventDataParms;
  int16_t itemHit;
};

struct NavCBRec {
  UInt16 version;
  NavDialogRef context;
  WindowRef window; // the dialog's window
  // Window coordinates. Customize offers an empty area (right left of left) at the place
  // of the client's panel, which answers the size it asks for; afterwards the area given.
  Rect customRect;
  Rect previewRect;
  NavEventData eventData;
  NavUserAction userAction;
};
typedef NavCBRec* NavCBRecPtr;

struct NavFileOrFolderInfo {
  UInt16 version;
  Boolean isFolder;
  Boolean visible;
};

struct NavReplyRecord {
  UInt16 version;
  Boolean validRecord;
  Boolean replacing;
  AEDescList selection;     // 'fsrf' items; save: the folder
  CFStringRef saveFileName; // save: the typed name (the reply's; NavDisposeReply frees it)
  Boolean saveFileExtensionHidden;
};

typedef void (*NavEventProcPtr)(NavEventCallbackMessage selector, NavCBRecPtr parms,
                                void* callBackUD);
typedef Boolean (*NavObjectFilterProcPtr)(AEDesc* theItem, void* info, void* callBackUD,
                                          NavFilterModes filterMode);
typedef NavEventProcPtr NavEventUPP;
typedef NavObjectFilterProcPtr NavObjectFilterUPP;
typedef void* NavPreviewUPP;
typedef void* NavTypeListHandle;
NavEventUPP NewNavEventUPP(NavEventProcPtr proc);
void DisposeNavEventUPP(NavEventUPP upp);
NavObjectFilterUPP NewNavObjectFilterUPP(NavObjectFilterProcPtr proc);
void DisposeNavObjectFilterUPP(NavObjectFilterUPP upp);

OSStatus NavCreateGetFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle types,
                                NavEventUPP eventProc, NavPreviewUPP previewProc,
                                NavObjectFilterUPP filterProc, void* clientData, NavDialogRef* out);
OSStatus NavCreatePutFileDialog(const NavDialogCreationOptions* options, OSType fileType,
                                OSType fileCreator, NavEventUPP eventProc, void* clientData,
                                NavDialogRef* out);
OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* options, NavEventUPP eventProc,
                                     NavObjectFilterUPP filterProc, void* clientData,
                                     NavDialogRef* out);
// Set location: an AEDesc* of an existing folder ('fsrf' or 'alis'); a file stands for the
// folder that holds it. Select custom type: a NavMenuItemSpec* whose type is the entry.
OSStatus NavCustomControl(NavDialogRef dialog, NavCustomControlMessage selector, void* parms);
OSStatus NavDialogSetSaveFileExtensionHidden(NavDialogRef dialog, Boolean hidden);
// noErr with a valid record after the user accepted; userCanceledErr (-128) otherwise.
OSStatus NavDialogGetReply(NavDialogRef dialog, NavReplyRecord* reply);
OSStatus NavDisposeReply(NavReplyRecord* reply);

// The stand-in's own, for tests: the file dialog that runs now, once it is on the screen.
// Rectangles in global coordinates; rows are the listed entries that are visible.
struct QxmNavDialogState {
  int kind = 0; // 0 open, 1 save, 2 choose folder
  std::string title;
  std::string folder;
  std::vector<std::string> rows;
  std::vector<Rect> rowBounds;
  std::vector<int> selected; // indexes into rows
  bool multiple = false;
  std::vector<std::string> popup; // empty without a type popup
  int popupIndex = 0;
  Rect popupBounds{0, 0, 0, 0};
  std::string name;
  Rect nameBounds{0, 0, 0, 0};
  bool extensionHidden = false;
  Rect upBounds{0, 0, 0, 0};
  Rect okBounds{0, 0, 0, 0};
  Rect cancelBounds{0, 0, 0, 0};
  Rect customBounds{0, 0, 0, 0}; // empty without a custom area
  Rect growBounds{0, 0, 0, 0};   // the grow box at the bottom-right corner
  WindowRef window = nullptr;
};
bool QxmRunningNavDialog(QxmNavDialogState* out);
