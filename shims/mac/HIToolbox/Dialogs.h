// Standard alerts and the Navigation save-changes question of the HIToolbox stand-in: a
// movable window drawn with cairo, the message at the top and up to three push buttons at
// the bottom right (other at the left, then cancel, then default at the right edge), run
// in its own loop until a button is clicked, Return or Enter press the default button, or
// Escape presses the cancel button. Timers keep firing while it runs. Main thread only.
#pragma once
#include "Controls.h"
#include "HIToolbox.h"
#include <string>

typedef struct OpaqueDialogPtr* DialogRef;
typedef int16_t AlertType;
typedef int16_t DialogItemIndex;
typedef void* ModalFilterUPP;
typedef UInt32 OptionBits;

constexpr AlertType kAlertStopAlert = 0;
constexpr AlertType kAlertNoteAlert = 1;
constexpr AlertType kAlertCautionAlert = 2;
constexpr AlertType kAlertPlainAlert = 3;
constexpr DialogItemIndex kAlertStdAlertOKButton = 1;
constexpr DialogItemIndex kAlertStdAlertCancelButton = 2;
constexpr DialogItemIndex kAlertStdAlertOtherButton = 3;
constexpr UInt32 kStdCFStringAlertVersionOne = 1;
// Where a standard alert opens: the default is the alert position of the main screen
// (across its middle, a third of the way down); the parent window's position is the same
// over the active document window (the front one when none is active).
constexpr int16_t kWindowDefaultPosition = 0;
constexpr int16_t kWindowAlertPositionMainScreen = 0x300A;
constexpr int16_t kWindowAlertPositionParentWindow = static_cast<int16_t>(0xB00A);

struct AlertStdCFStringAlertParamRec {
  UInt32 version;
  Boolean movable;
  Boolean helpButton;
  CFStringRef defaultText; // null: "OK"
  CFStringRef cancelText;  // null: no cancel button
  CFStringRef otherText;   // null: no other button
  int16_t defaultButton;
  int16_t cancelButton;
  int16_t position;
  OptionBits flags;
};

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version);
OSStatus CreateStandardAlert(AlertType type, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert);
// Runs and disposes the alert; the item hit is 1 (default), 2 (cancel) or 3 (other).
OSStatus RunStandardAlert(DialogRef alert, ModalFilterUPP filter, DialogItemIndex* outItemHit);

// Navigation Services: the save-changes question ("Save", "Don't Save", "Cancel").
typedef struct OpaqueNavDialogRef* NavDialogRef;
typedef UInt32 NavUserAction;
typedef UInt32 NavAskSaveChangesAction;
constexpr NavUserAction kNavUserActionNone = 0;
constexpr NavUserAction kNavUserActionCancel = 1;
constexpr NavUserAction kNavUserActionSaveChanges = 6;
constexpr NavUserAction kNavUserActionDontSaveChanges = 7;
struct NavDialogCreationOptions {
  UInt16 version;
  OptionBits optionFlags;
  CFStringRef clientName;
  CFStringRef windowTitle;
  CFStringRef message;
  WindowRef parentWindow;
  // The file dialogs' (Navigation.h): the proposed save name, the type popup's entries
  // (CFStrings) and the modality (kWindowModalityWindowModal 3 for a sheet).
  CFStringRef saveFileName;
  CFArrayRef popupExtension;
  WindowModality modality;
};
OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* out);
OSStatus NavCreateAskSaveChangesDialog(const NavDialogCreationOptions* options,
                                       NavAskSaveChangesAction action, void* eventProc,
                                       void* userData, NavDialogRef* out);
OSStatus NavDialogRun(NavDialogRef dialog);
NavUserAction NavDialogGetUserAction(NavDialogRef dialog);
void NavDialogDispose(NavDialogRef dialog);

// The stand-in's own, for tests: the alert that runs now (the innermost).
struct QxmAlertState {
  AlertType type = 0;
  bool saveChanges = false;
  std::string message;
  std::string buttons[3];         // default, cancel, other ("" when absent)
  Rect buttonBounds[3];           // global coordinates
  DialogItemIndex cancelItem = 0; // the item Escape presses (0: none)
  Rect iconBounds{0, 0, 0, 0};    // the kind's icon, global coordinates
  Rect bounds{0, 0, 0, 0};        // the alert's window, global coordinates
};
bool QxmRunningAlert(QxmAlertState* out);
