/*
 * Runs a modal dialog described by a named template and links it to its controller while it is
 * open. The template source in gTemplates, shared by the controllers, supplies both the
 * description and the views; runDialog asks for the description first, then builds the views,
 * sizes the dialog around them, adds the buttons and blocks until it closes. dialog_ is set only
 * during that time, which is what lets closeDialog and the destructor reach the running dialog.
 */
#include "UDialogController.h"
#include "FClass.h"
#include "FInitializer.h"
#include "UIDescription.h"
#include "UIViewNodes.h"
#include "UIWizard.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include "UTranslator.h"
#include "UView.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace {
CmObject* newDialogController() { return new (std::nothrow) UDialogController; }

IDialogTemplates* gTemplates = nullptr;

// The templates of the UI wizard's description (the current wizard, else the global one).
class WizardTemplates : public IDialogTemplates {
public:
  // Without a wizard, a description, a name or a matching node the answer is false and out is left
  // untouched.
  bool findTemplate(const char* name, UDialogTemplate& out) override {
    UIWizard* wizard = this->wizard();
    UIDescription* d = wizard ? wizard->peekDescription() : nullptr;
    FTemplateNode* node = d && name ? d->findTemplate(name) : nullptr;
    if (!node) return false;
    out.buttons = static_cast<uint32>(node->getButtons());
    out.help = node->getHelp();
    out.title = node->getTitle();
    out.style = node->getStyle();
    return true;
  }
  UView* createViewFromTemplate(const char* name, IController* controller, int32) override {
    UIWizard* wizard = this->wizard();
    return wizard ? wizard->createViewFromTemplate(name, controller) : nullptr;
  }
  bool addDescriptionText(const char* text) override {
    UIWizard* wizard = this->wizard();
    return wizard && wizard->addDescriptionText(text);
  }

private:
  static UIWizard* wizard() {
    UIWizard* current = UIWizard::getCurrent();
    return current ? current : UIWizard::instance();
  }
};

WizardTemplates gWizardTemplates;

// The application's dialogs come from the UI wizard unless another source is set.
bool useWizardTemplates() {
  // A source set before this initializer runs is kept.
  if (!gTemplates) gTemplates = &gWizardTemplates;
  return true;
}
FInitializer gTemplatesInitializer(useWizardTemplates, "UDialogController", nullptr);
} // namespace

// Gives the wizard's source even while another one is set, so that a caller can still turn to it.
IDialogTemplates* UDialogController::getWizardTemplates() { return &gWizardTemplates; }

CM_DEFINE_CLASS(UDialogController, CmObject, newDialogController, 0)

UDialogController::UDialogController(const char* templateName, int32 options)
    : templateName_(templateName), options_(options) {}

UDialogController::~UDialogController() {
  // A controller going away while its dialog runs: the dialog no longer names it.
  if (dialog_) dialog_->setController(nullptr);
}

void UDialogController::setTemplateSource(IDialogTemplates* source) { gTemplates = source; }
IDialogTemplates* UDialogController::getTemplateSource() { return gTemplates; }

CmObject* UDialogController::clone() const {
  // Only an exact UDialogController is copied. A derived class that does not override clone gets
  // null instead of a copy that has lost its own part; a running dialog is not carried over.
  if (std::strcmp(getClassName(), "UDialogController") != 0) return nullptr;
  return new (std::nothrow) UDialogController(templateName_, options_);
}

UValue* UDialogController::getValue(const char*, int32) { return nullptr; }

bool UDialogController::closeDialog() {
  if (!dialog_) return false;
  return dialog_->close();
}

bool UDialogController::getTemplate(UDialogTemplate& out) const {
  // Reset first, so that a failed lookup leaves the defaults and not an earlier template's data.
  out = UDialogTemplate();
  if (!templateName_ || !gTemplates) return false;
  return gTemplates->findTemplate(templateName_, out);
}

UView* UDialogController::createView() {
  if (!templateName_ || !gTemplates) return nullptr;
  return gTemplates->createViewFromTemplate(templateName_, this, options_);
}

UView* UDialogController::findControlWithTag(UView* root, int32 tag) {
  return UModalDialog::findControlWithTag(root, tag);
}

// The result tells whether the dialog was shown, not which button closed it. False means no
// template name, no such template or no memory for the dialog.
bool UDialogController::runDialog(int32 style, const char* title) {
  dialog_ = nullptr;
  if (!templateName_) return false;
  UDialogTemplate info;
  // A template that does not exist shows nothing (an empty dialog would only be closed).
  if (!getTemplate(info)) return false;
  // The template's views are built with the dialog scheme current.
  UScheme* savedScheme = UScheme::switchCurrent(UModalDialog::getDialogScheme());
  UView* root = createView();
  // An empty title falls back to the translated template name.
  const char* shownTitle = title && *title ? title : UTranslator::global().translate(templateName_);
  // The frame starts empty, because the size follows from the root view and the button row.
  auto* dialog = new (std::nothrow) UModalDialog(URect(), style, shownTitle);
  if (!dialog) {
    if (root) root->dropReference();
    UScheme::restoreCurrent(savedScheme);
    return false;
  }
  dialog_ = dialog;
  dialog->setStateName(templateName_);
  dialog->setController(this);
  UScheme* scheme = UModalDialog::getDialogScheme();
  const int32 m = scheme->getMetric(UModalDialog::kMetricMargin);
  const int32 bh = scheme->getMetric(UModalDialog::kMetricButtonHeight);
  const int32 bw = scheme->getMetric(UModalDialog::kMetricButtonWidth);
  if (root) {
    URect frame = root->getFrame();
    // Moves the root's corner to (m, m) whatever the template says: with m 10, a root at (4, 6) is
    // offset by (6, 4).
    frame.offset(m - frame.left, m - frame.top);
    root->setFrame(frame, false);
    // The dialog adopts the reference.
    dialog->addView(root);
    dialog->fitToSubviews(m, m);
    root->setAttachment(UView::kAttachAll);
    if (style != UModalDialog::kPlainStyle && (style & kSizable)) {
      URect limits;
      dialog->getSizeLimits(limits);
      // The root's size becomes the dialog's least size, while the upper limits stay as they were.
      limits.left = root->getWidth();
      limits.top = root->getHeight();
      dialog->setSizeLimits(limits);
    }
  }
  const bool ok = (info.buttons & UDialogTemplate::kOk) != 0;
  const bool cancel = (info.buttons & UDialogTemplate::kCancel) != 0;
  const bool help = !info.help.isEmpty();
  const int32 k = (ok ? 1 : 0) + (cancel ? 1 : 0) + (help ? 1 : 0);
  if (k > 0) {
    UPoint size = dialog->getSize();
    size.v += bh + 2 * m;
    // The row needs k buttons and a margin on both sides of each. With OK, Cancel and Help, bw 80
    // and m 10, that is 240 + 40 = 280, so a dialog 200 wide grows to 280 and one 400 wide stays.
    size.h = std::max(size.h, k * bw + (k + 1) * m);
    // The button row goes below the root view, which keeps its size (layout updates are
    // suspended meanwhile).
    const bool fixed = (dialog->getFlags() & UView::kSubviewsFixed) != 0;
    // The earlier state is saved in fixed and put back after the resize, so a dialog whose
    // subviews were already fixed stays so.
    dialog->setFlag20(true);
    dialog->setSize(size);
    dialog->setFlag20(fixed);
  }
  // Cancel comes only together with OK.
  if (ok)
    dialog->addOkCancelButtons(kOkTag, cancel ? kCancelTag : UModalDialog::kNoCancel, nullptr);
  if (help) dialog->addHelpButton(info.help.text());
  // A negative tag asks for no other default button, and kOkTag needs no search when the OK button
  // was just added.
  const int32 tag = getDefaultButtonTag();
  if (!(ok && tag == kOkTag) && tag >= 0)
    if (UView* button = findControlWithTag(root, tag)) dialog->setDefaultButton(button);
  // Centred only now, when the size is final.
  dialog->centerOnScreen();
  dialog->runModal();
  // Both links are cut before the reference is dropped, so closeDialog cannot reach a dialog that
  // is gone, and a dialog that someone else still holds no longer names this controller.
  dialog_ = nullptr;
  dialog->setController(nullptr);
  dialog->dropReference();
  UScheme::restoreCurrent(savedScheme);
  return true;
}
