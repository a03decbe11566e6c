/*
 * Wraps a ready-made view in a modal dialog and answers whether the user confirmed. The
 * constructor places the content, sizes the window around it and then adds the buttons. While the
 * dialog runs, button values arrive in update, which closes it unless the controller refuses. The
 * outcome travels in cancelled_, which starts at 1, is cleared only by an accepted OK, and is read
 * by the static functions before they drop their reference.
 */
#include "UStandardDialog.h"
#include "FClass.h"
#include "FMessage.h"
#include "IController.h"
#include "UDialogController.h"
#include "UScheme.h"
#include "UValue.h"
#include <algorithm>
#include <new>

CM_DEFINE_CLASS(UStandardDialog, UModalDialog, nullptr, 0)

namespace {
const char* dialogTitle(const char* title, UView* content) {
  if (title && *title) return title;
  return content ? content->titleString().text() : "";
}

URect contentFrame(UView* content) { return content ? content->getFrame() : URect(0, 0, 200, 100); }
} // namespace

UStandardDialog::UStandardDialog(UView* content, int32 style, bool withCancel, const char* title,
                                 const char* helpTopic, IController* controller)
    : UModalDialog(contentFrame(content), style, dialogTitle(title, content)),
      withCancel_(withCancel) {
  if (controller) setController(controller);
  const int32 m = metric(kMetricMargin), bh = metric(kMetricButtonHeight),
              bw = metric(kMetricButtonWidth);
  if (content) {
    const URect f = content->getFrame();
    // Only the origin moves, the size stays: a 300 by 120 view with a margin of 10 ends up at 10,
    // 10, 310, 130.
    content->setFrame(URect(m, m, m + f.getWidth(), m + f.getHeight()), false);
    addView(content);
    content->setAttachment(kAttachAll);
    fitToSubviews(m, bh + 2 * m);
  }
  const bool withHelp = helpTopic && *helpTopic;
  const int32 h = 1 + (withCancel ? 1 : 0) + (withHelp ? 1 : 0);
  // One margin goes before each button and one after the last: with buttons 80 wide and a margin
  // of 10, OK, Cancel and help need 3 * 80 + 4 * 10 = 280, so a window 200 wide is widened to 280.
  const int32 needed = h * bw + (h + 1) * m;
  if (getWidth() < needed) setSize(UPoint(needed, getHeight()));
  addOkCancelButtons(1, withCancel ? -1 : kNoCancel, nullptr);
  if (withHelp) addHelpButton(helpTopic);
  if (content) setStateName(content->getClassName());
  // Must follow the widening: the final size becomes the smallest one allowed, while growth is
  // practically unlimited.
  setSizeLimits(URect(getWidth(), getHeight(), 0x7FFFFFFF, 0x7FFFFFFF));
}

void UStandardDialog::update(CmObject* changedObject, int32) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value) return;
  if (value->getTag() == 1) {
    FMessage apply("modal apply");
    IController* controller = getController();
    // A refusal leaves before cancelled_ changes, so a later Cancel still counts as cancelled.
    // Without a controller, OK closes at once.
    if (controller && controller->notify(apply) == kRefuse) return;
    cancelled_ = 0;
    close();
  } else if (value->getTag() == -1) {
    close();
  }
}

bool UStandardDialog::run(UView* content, int32 style, bool withCancel, const char* title) {
  auto* dialog =
      new (std::nothrow) UStandardDialog(content, style, withCancel, title, nullptr, nullptr);
  if (!dialog) return false;
  dialog->runModal();
  const bool confirmed = !withCancel || !dialog->isCancelled();
  dialog->dropReference();
  return confirmed;
}

bool UStandardDialog::runTemplate(const char* templateName, IController* controller, int32 style,
                                  const char* title, IDialogTemplates* templates) {
  if (!templates) templates = UDialogController::getTemplateSource();
  UDialogTemplate info;
  // Tested before the scheme is switched, so this exit has nothing to restore; the later exits
  // must each restore it.
  if (!templateName || !templates || !templates->findTemplate(templateName, info)) return false;
  // The content is built, and the dialog runs, with the dialog scheme current.
  UScheme* savedScheme = UScheme::switchCurrent(getDialogScheme());
  UView* content = templates->createViewFromTemplate(templateName, controller, 0);
  if (!content) {
    UScheme::restoreCurrent(savedScheme);
    return false;
  }
  const bool withCancel = (info.buttons & UDialogTemplate::kCancel) != 0;
  FString shownTitle = title && *title ? title : info.title.text();
  if (shownTitle.isEmpty())
    shownTitle = content->titleString().isEmpty() ? templateName : content->titleString().text();
  // The dialog adopts the content's reference.
  auto* dialog = new (std::nothrow)
      UStandardDialog(content, style ? style : info.style, withCancel, shownTitle.text(),
                      info.help.isEmpty() ? nullptr : info.help.text(), controller);
  if (!dialog) {
    // No dialog came into being to adopt the content, so its reference is dropped here.
    content->dropReference();
    UScheme::restoreCurrent(savedScheme);
    return false;
  }
  // Replaces the state name the constructor took from the content's class, so that dialogs from
  // different templates do not share one.
  dialog->setStateName(templateName);
  if (!dialog->getDefaultButton())
    if (UView* button = findControlWithTag(content, 1)) dialog->setDefaultButton(button);
  dialog->runModal();
  const bool confirmed = !withCancel || !dialog->isCancelled();
  dialog->dropReference();
  UScheme::restoreCurrent(savedScheme);
  return confirmed;
}
