/*
 * Lays out a caption, text field and browse button, and keeps the path object and the string value
 * telling the same story. Typed text reaches the view because it is the value's dependent, and a
 * browse press because it is the button's command; update tells the two apart. Accepted text is
 * copied into the path, while a chosen path is written back to the text by updateText. The path
 * and value are counted references that may be shared with other holders, so changes are made
 * inside those objects.
 */
#include "UPathSelectorView.h"
#include "FClass.h"
#include "FFileType.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "UFileSelector.h"
#include "ULabel.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextButton.h"
#include "UTextEdit.h"

namespace {
CmObject* newPathSelectorView() { return new (std::nothrow) UPathSelectorView; }

// All the kind bits are compared, not just one: style 0x14 masks to 0x10 and means a file, while
// 0x04 masks to 0 and means a folder.
int32 kindOf(int32 style) {
  return (style & UPathSelectorView::kKindMask) == UPathSelectorView::kFileKind ? FPath::kFile
                                                                                : FPath::kFolder;
}
} // namespace

CM_DEFINE_CLASS(UPathSelectorView, UView, newPathSelectorView, 0)

UPathSelectorView::UPathSelectorView() { fileTypes_.setOwnership(CmContainer::kSharing); }

UPathSelectorView::UPathSelectorView(const URect& frame, int32 style, FNPath* path,
                                     const char* caption, const char* buttonTitle,
                                     UStringValue* textValue)
    : UView(frame, nullptr), style_(style) {
  fileTypes_.setOwnership(CmContainer::kSharing);
  FNPath* start = nullptr;
  // A given text value takes precedence, and the path argument is then ignored. Each branch leaves
  // one local reference in start, whether the path was created or passed in.
  if (textValue) {
    text_ = textValue;
    text_->addReference();
    start = new (std::nothrow) FNPath(textValue->getString().text(), kindOf(style));
  } else {
    text_ = new (std::nothrow) UStringValue;
    if (path) {
      start = path;
      start->addReference();
    } else {
      start = new (std::nothrow) FNPath(kindOf(style));
    }
  }
  setPath(start);
  // setPath has taken the view's own reference, so the local one goes.
  if (start) start->dropReference();
  // Registered only after setPath has written the first text, so that this text does not come back
  // to the view as if it had been typed.
  if (text_) text_->addDependent(this);
  build(caption, buttonTitle);
}

// The copy shares the path and the text value with the original, so an edit through either view
// reaches both. The file types are entered in a list of its own, and later additions to one view
// do not show in the other. It becomes a dependent of the value in its own right.
UPathSelectorView::UPathSelectorView(const UPathSelectorView& other)
    : UView(other),
      style_(other.style_),
      path_(other.path_),
      text_(other.text_),
      button_(other.button_) {
  fileTypes_.setOwnership(CmContainer::kSharing);
  fileTypes_.addAllFrom(other.fileTypes_);
  if (path_) path_->addReference();
  // The copy refers to the same button, so it keeps the button alive.
  if (button_) button_->addReference();
  if (text_) {
    text_->addReference();
    text_->addDependent(this);
  }
}

UPathSelectorView::~UPathSelectorView() {
  if (text_) {
    // The value may outlive the view through other holders, so the view must be off its dependents
    // before it goes; otherwise the next change would notify a destroyed object.
    text_->removeDependent(this);
    text_->dropReference();
  }
  if (path_) path_->dropReference();
  if (button_) button_->dropReference();
  fileTypes_.removeAll();
}

// The caption moves the field's left or top edge and the button its right edge; the field gets
// what is left. With width 300, gap 4, a caption ending at 50 and a button 60 wide, the field runs
// from 54 to 236. With the caption above, it starts at 0 and lies half a gap below the caption.
// Parts that cannot be made are left out, and the field takes their room.
void UPathSelectorView::build(const char* caption, const char* buttonTitle) {
  UScheme* scheme = getScheme();
  const int32 fieldHeight = scheme ? scheme->getMetric(3) : 20;
  const int32 buttonHeight = scheme ? scheme->getMetric(1) : 20;
  const int32 gap = scheme ? scheme->getMetric(0) : 4;
  const int32 width = getWidth();
  int32 fieldLeft = 0, fieldTop = 0, fieldRight = width;
  if (caption) {
    ULabel* label = new (std::nothrow) ULabel(URect(0, 0, 10, fieldHeight), caption, 1, 1);
    if (label) {
      label->sizeToFit(0, 0);
      const URect f = label->getFrame();
      if (style_ & kCaptionAbove)
        fieldTop = f.bottom + gap / 2;
      else
        fieldLeft = f.right + gap;
      addView(label);
    }
  }
  if (buttonTitle) {
    const URect frame(0, 0, 0, buttonHeight);
    UView* made = scheme ? scheme->createControl(0, frame, 0, nullptr, buttonTitle) : nullptr;
    // The cast below is unchecked, so a view that is not a control must be released and replaced
    // here.
    if (made && !made->isTypeOf("UControl")) {
      made->dropReference();
      made = nullptr;
    }
    // The scheme makes no controls of its own while no control classes are registered:
    // then the framework's text button.
    if (!made) made = new (std::nothrow) UTextButton(frame, 0, nullptr, buttonTitle);
    if (made) {
      button_ = static_cast<UControl*>(made);
      // Only the fitted width is used; the height stays the scheme's button height, and the button
      // is placed against the right edge.
      button_->sizeToFit(0, 0);
      const int32 buttonWidth = button_->getFrame().getWidth();
      button_->setFrame(URect(width - buttonWidth, fieldTop, width, fieldTop + buttonHeight), true);
      button_->setCommand(this, kBrowseTag);
      button_->setAttachment(0x400);
      // The subview list adopts the creation reference; the view keeps one of its own.
      button_->addReference();
      addView(button_);
      fieldRight = width - buttonWidth - gap;
    }
  }
  URect field(fieldLeft, fieldTop, fieldRight, fieldTop + fieldHeight);
  // Centres a lower field on the button: heights 16 and 22 move it down by 3.
  if (button_ && fieldHeight < buttonHeight) field.offset(0, (buttonHeight - fieldHeight) / 2);
  UTextEdit* edit =
      new (std::nothrow) UTextEdit(field, (style_ & kHideWhenDisabled) ? 9 : 1, text_, nullptr, 0);
  if (edit) {
    edit->setAlignment(1);
    edit->setAttachment(0x500);
    addView(edit);
  }
}

// The new reference is taken before the old one is dropped. Null is allowed and empties the text.
// The text is rewritten even for the same object, whose contents may have changed.
void UPathSelectorView::setPath(FNPath* path) {
  if (path != path_) {
    if (path) path->addReference();
    if (path_) path_->dropReference();
    path_ = path;
  }
  updateText();
}

void UPathSelectorView::updateText() {
  if (text_) text_->setText(path_ ? path_->getFullPath().text() : "");
  changed(1);
}

bool UPathSelectorView::hasPath() const { return path_ && !path_->getFullPath().isEmpty(); }

// Without kMustExist even a null path passes. For a folder, existence alone is not enough: a file
// of that name is refused.
bool UPathSelectorView::validate(FNPath* path) const {
  if (!(style_ & kMustExist)) return true;
  if (!path) return false;
  FNFileSystem& fs = FNFileSystem::global();
  if (isFolderKind()) return fs.exists(path) && fs.isFolder(path);
  return fs.exists(path);
}

// The value alone decides; the button is not asked, and a view without a value counts as disabled.
bool UPathSelectorView::isEnabled() const { return text_ && text_->isEnabled(); }

bool UPathSelectorView::setEnabled(bool enabled) {
  if (text_) text_->setEnabled(enabled);
  if (button_) button_->setControlEnabled(enabled);
  return true;
}

void UPathSelectorView::addFileType(FFileType* type) {
  if (type) fileTypes_.append(type);
}

// For a file, style 0x14 gives kOpenFile and 0x10 gives kSaveFile; without the file bit, 0x04
// gives kChooseFolder and 0 gives kChooseOrCreateFolder.
int32 UPathSelectorView::browseMode() const {
  const bool mustExist = (style_ & kMustExist) != 0;
  // The button tests the file bit by itself.
  if (style_ & kFileKind) return mustExist ? kOpenFile : kSaveFile;
  return mustExist ? kChooseFolder : kChooseOrCreateFolder;
}

bool UPathSelectorView::takePathFromText() {
  if (!text_ || !path_) return false;
  const FString& typed = text_->getString();
  // The text is tried out on a separate path, so a refusal leaves the current one intact to
  // restore the field from. Nothing is announced here; that is left to the caller.
  FNPath candidate(typed.text(), kindOf(style_));
  // A text the platform's paths cannot hold leaves the path empty: refused, not cut.
  const bool unusable = !typed.isEmpty() && candidate.getFullPath().isEmpty();
  if (unusable || !validate(&candidate)) {
    text_->setText(path_->getFullPath().text());
    return false;
  }
  *path_ = candidate;
  return true;
}

bool UPathSelectorView::runFileSelector(int32 mode, FNPath& path) {
  // The selector shares the view's type list and starts at the path.
  UFileSelector selector(mode, nullptr, &fileTypes_, 0, &path);
  // With the view's window as parent the selector belongs to that window; a view outside a window
  // runs it without one.
  if (UWindow* window = getWindow()) selector.setParentWindow(window);
  if (selector.run() < 1) return false;
  // Only the first selected path counts, and the caller's path is written only when there is one.
  FNPath* chosen = selector.getSelectedPath(0);
  if (!chosen) return false;
  path = *chosen;
  return true;
}

void UPathSelectorView::update(CmObject* changedObject, int32 message) {
  // The text value is recognised by identity and handled completely here, so its messages never
  // reach the browse test below, whatever its tag.
  if (changedObject && changedObject == text_) {
    if (message == 1) {
      takePathFromText();
      // Announced after a refusal too, when the field has gone back to the current path.
      changed(1);
    }
    return;
  }
  if (!changedObject || !changedObject->isTypeOf("UValue")) return;
  UValue* value = static_cast<UValue*>(changedObject);
  if (value->getValue() == 0 || value->getTag() != kBrowseTag) return;
  // Text still in the field is taken first, so the selector starts there; refused text leaves the
  // current path as the start. The copy below keeps the path unchanged when the user cancels.
  takePathFromText();
  if (!path_) return;
  FNPath chosen(*path_);
  if (runFileSelector(browseMode(), chosen)) {
    *path_ = chosen;
    // Writes the chosen path to the field and announces the change to the view's dependents.
    updateText();
  }
}

// The view's top-left corner stays and only its right and bottom edges move. With the frame's left
// at 10, subviews reaching to 236 and a margin of 5, the new right edge is 251. Hidden subviews
// count as well. Without subviews the frame is left alone and the result is false.
bool UPathSelectorView::sizeToFit(int32 rightMargin, int32 bottomMargin) {
  URect all;
  bool any = false;
  for (int32 i = 0; i < countSubviews(); ++i) {
    const URect f = getSubview(i)->getFrame();
    // The first frame starts the union, so the empty initial rectangle has no part in it.
    if (!any)
      all = f;
    else
      all.join(f);
    any = true;
  }
  if (!any) return false;
  const bool fixed = (getFlags() & kSubviewsFixed) != 0;
  // Holds the subviews in place while the frame changes; otherwise their attachments would move or
  // stretch them and spoil the extent just measured.
  setFlag20(true);
  const URect frame = getFrame();
  setFrame(URect(frame.left, frame.top, frame.left + all.right + rightMargin,
                 frame.top + all.bottom + bottomMargin),
           true);
  setFlag20(fixed);
  return true;
}
