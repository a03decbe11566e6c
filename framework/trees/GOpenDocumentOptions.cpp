/*
 * Builds the start-up dialog from the application's recent documents and turns the user's choice
 * into a message the application handles later. The constructor fills the list, lays out a column
 * of buttons and gives each one a tag; a click comes back through update, which maps the tag to a
 * posted message or a quit request and then closes the dialog. The dialog keeps no paths of its
 * own: the selected one is read from the application when it is needed. A null application is
 * allowed throughout and simply yields no documents and no messages.
 */
#include "GOpenDocumentOptions.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "GApplication.h"
#include "GRecentDocumentPaths.h"
#include "IMessageLoop.h"
#include "IViewServices.h"
#include "UControl.h"
#include "UFont.h"
#include "UKeyCode.h"
#include "UScheme.h"
#include "UStringList.h"
#include "UTranslatedFormat.h"
#include "UTranslator.h"
#include "UValue.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
CmObject* newOpenDocumentOptions() { return new (std::nothrow) GOpenDocumentOptions; }

UModalDialog* makeStartupDialog(GApplication* application) {
  return new (std::nothrow) GOpenDocumentOptions(application);
}
// The document application makes its start-up dialog through this hook.
const bool gStartupDialog = (GApplication::setStartupDialogMaker(&makeStartupDialog), true);

constexpr int32 kStartupWidth = 400;
constexpr int32 kStartupHeight = 200;
constexpr int32 kStartupMaxWidth = 500;
constexpr int32 kStartupWidthWithPaths = 800;
constexpr int32 kStartupMinListWidth = 120;
constexpr int32 kStartupMinHeight = 150;
constexpr int32 kStartupButtonPadding = 20;
constexpr size_t kStartupMaxTitle = 256;
// Scheme entries: the label font and the list's row height ("listrowheight").
constexpr int32 kStartupLabelFont = 1;
constexpr int32 kStartupListRowHeight = 7;

// A missing or empty translation falls back to the English text, so a button never loses its
// caption.
const char* startupText(const char* english) {
  const char* t = UTranslator::global().translate(english);
  return t && *t ? t : english;
}

// The buffer bounds the title: snprintf cuts a longer one at kStartupMaxTitle characters and still
// terminates it.
FString startupTitle(GApplication* application) {
  char title[kStartupMaxTitle + 1] = {};
  // A translation is the format only when its conversions are the original's.
  std::snprintf(title, sizeof title, translateFormat("%s Open Document Options"),
                application ? application->getName().text() : "");
  return FString(title);
}

// Points into the application's own list, so the result must not outlive the application.
GRecentDocumentPaths* startupRecent(GApplication* application) {
  return application ? &application->getRecentDocuments() : nullptr;
}

// Two recent documents of the same name: every row shows its full path.
bool startupNamesRepeat(const GRecentDocumentPaths& recent) {
  // Compares every pair and skips null paths; a list of none or one never repeats.
  for (int32 i = 0; i < recent.count(); ++i)
    for (int32 j = i + 1; j < recent.count(); ++j)
      if (recent.at(i) && recent.at(j) &&
          std::strcmp(recent.at(i)->getName().text(), recent.at(j)->getName().text()) == 0)
        return true;
  return false;
}
} // namespace

CM_DEFINE_CLASS(GOpenDocumentOptions, UModalDialog, newOpenDocumentOptions, 0)

GOpenDocumentOptions::GOpenDocumentOptions(GApplication* application)
    : UModalDialog(URect(0, 0, kStartupWidth, kStartupHeight), kStyle,
                   startupTitle(application).text()),
      application_(application),
      singleMode_(application && application->getMode() == 1) {
  (void)gStartupDialog;
  setStateName(kStateName);
  const int32 m = metric(kMetricMargin), bh = metric(kMetricButtonHeight);
  GRecentDocumentPaths* recent = startupRecent(application);
  const int32 documents = recent ? recent->count() : 0;
  const bool fullPaths = recent && startupNamesRepeat(*recent);

  const char* captions[] = {startupText("Open Selection"), startupText("Open Other..."),
                            startupText("New Project"),
                            singleMode_ ? startupText("Quit") : startupText("Cancel")};
  // Runs parallel to captions: the same index picks the caption, the tag and the place in the
  // button column, so both arrays must change together.
  const int32 tags[] = {kOpenSelectionTag, kOpenOtherTag, kNewProjectTag, kCancelTag};
  const UFont& font = getScheme()->getFont(kStartupLabelFont);
  int32 buttonWidth = metric(kMetricButtonWidth);
  // The widest caption sets one width for all the buttons, because translated captions can outgrow
  // the scheme's standard width.
  for (const char* caption : captions)
    buttonWidth =
        std::max(buttonWidth, UFont::getStringWidth(font, caption) + kStartupButtonPadding);

  // The button column sits against the right margin and the list takes what is left. With a width
  // of 400, a margin of 10 and buttons of 100, left is 290 and the list spans 10 to 280.
  const int32 left = getWidth() - m - buttonWidth;
  list_ = new (std::nothrow) UStringList(
      URect(m, m, left - m, getHeight() - m),
      UMatrixView::kVScroll | UMatrixView::kSelect | UMatrixView::kExclusive, 0, nullptr);
  // Without its list the dialog is marked incomplete and gets no buttons; list_ stays null, which
  // getSelectedPath checks.
  if (!list_) {
    setIncomplete();
    return;
  }
  for (int32 i = 0; i < documents; ++i) {
    FNPath* path = recent->at(i);
    FString text;
    if (!path) continue;
    if (fullPaths)
      (void)path->getFullPath(text);
    else
      text = path->getName();
    if (!list_->addString(text.text())) setIncomplete();
  }
  if (documents > 0) list_->selectRow(0);
  list_->setAttachment(kAttachAll);
  addView(list_); // the dialog adopts the list's reference

  for (int32 i = 0; i < 4; ++i) {
    // The first three buttons stack down from the top and the last one hangs from the bottom. With
    // a margin of 10 and a height of 20 the tops are 10, 40 and 70.
    const int32 top = i < 3 ? m + i * (bh + m) : getHeight() - m - bh;
    UView* button = newButton(URect(left, top, left + buttonWidth, top + bh), nullptr, captions[i]);
    auto* control = static_cast<UControl*>(CmObjectCast("UControl", button));
    // A button that is no UControl has not been handed to addView yet, so its reference is dropped
    // here; the remaining buttons are still made.
    if (!control) {
      if (button) button->dropReference();
      setIncomplete();
      continue;
    }
    control->setCommand(this, tags[i]);
    button->setAttachment(i < 3 ? kAttachRight | kAttachTop : kAttachRight | kAttachBottom);
    if (tags[i] == kOpenSelectionTag && documents == 0) control->setControlEnabled(false);
    // With no recent documents "Open Selection" is disabled, so "New Project" becomes the default
    // instead.
    if (tags[i] == (documents > 0 ? kOpenSelectionTag : kNewProjectTag)) setDefaultButton(button);
    addView(button);
  }
  const int32 maxWidth = fullPaths ? kStartupWidthWithPaths : kStartupMaxWidth;
  const int32 maxHeight =
      getScheme()->getMetric(kStartupListRowHeight) * (documents + 1) + bh + 3 * m;
  // The maximum height allows one row more than there are documents. Three documents with rows of
  // 16, a button of 20 and margins of 10 give 16 * 4 + 20 + 30 = 114, which is raised to 150 so
  // that the maximum never falls below the minimum.
  setSizeLimits(URect(buttonWidth + 3 * m + kStartupMinListWidth, kStartupMinHeight, maxWidth,
                      std::max(maxHeight, kStartupMinHeight)));
}

GOpenDocumentOptions::GOpenDocumentOptions() : application_(nullptr) {}

GOpenDocumentOptions::~GOpenDocumentOptions() { post(2, nullptr); }

bool GOpenDocumentOptions::onAttached(UView* parent) {
  const bool attached = UModalDialog::onAttached(parent);
  IViewServices::get().moveFocus(true, true);
  return attached;
}

bool GOpenDocumentOptions::onKeyDown(int32 event) {
  const int32 character = event & 0xFF;
  // Ctrl+Q may arrive as the letter or as its control character 0x11, so both are accepted.
  // Outside controller mode 1 the key goes to the base dialog.
  if (singleMode_ && (keyModifiers(event) & UKeyCode::kCtrl) &&
      (character == 'q' || character == 'Q' || character == 0x11)) {
    requestQuit();
    close();
    return true;
  }
  return UModalDialog::onKeyDown(event);
}

void GOpenDocumentOptions::update(CmObject* changedObject, int32) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  // Senders that are not a UValue, unknown tags and "Open Selection" without a path all return
  // early and leave the dialog open; the other cases reach close().
  if (!value) return;
  switch (value->getTag()) {
    case kOpenSelectionTag: {
      FNPath* path = getSelectedPath();
      if (!path) return;
      post(1, path);
      break;
    }
    case kOpenOtherTag: post(1, nullptr); break;
    case kNewProjectTag: post(0, nullptr); break;
    case kCancelTag:
      if (singleMode_) requestQuit();
      break;
    default: return;
  }
  close();
}

FNPath* GOpenDocumentOptions::getSelectedPath() const {
  GRecentDocumentPaths* recent = startupRecent(application_);
  if (!recent || !list_) return nullptr;
  return recent->at(list_->getFirstSelected());
}

// Does nothing without an application or a messenger, so a dialog from the class factory is
// destroyed without posting.
void GOpenDocumentOptions::post(int32 type, FNPath* path) {
  if (!application_ || !gMessenger) return;
  auto* message = new (std::nothrow) FMessage(kMessage);
  if (!message) return;
  message->setInt("Type", type);
  if (path) message->setObject("Path", path, false);
  gMessenger->post(application_, message);
}

// The application can refuse through canQuit; the callers close the dialog either way.
void GOpenDocumentOptions::requestQuit() {
  if (application_ && application_->canQuit()) IMessageLoop::get().requestQuit();
}
