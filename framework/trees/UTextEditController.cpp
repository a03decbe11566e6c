/*
 * Connects a stream, the viewer that shows it and the title of the window around them. The two
 * values made in the constructor act as commands: a change to either arrives in update, which runs
 * the file selector for opening or saving. Opening passes through setStream, which exchanges the
 * shared stream, refreshes the viewer and retitles the window. Saving copies the same stream out
 * to disk and leaves it as the current one.
 */
#include "UTextEditController.h"
#include "FFileStream.h"
#include "FFileType.h"
#include "FMessage.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FSafeFile.h"
#include "FViewNode.h"
#include "UDesktop.h"
#include "UFileSelector.h"
#include "UScrollView.h"
#include "UTextStreamViewer.h"
#include "UTranslator.h"
#include <new>

namespace {
const char* translatedTitle(const char* text) {
  const char* shown = UTranslator::global().translate(text);
  // A missing or empty translation falls back to the given text, so the selector has a title
  // either way.
  return shown && *shown ? shown : text;
}
} // namespace

UTextEditController::UTextEditController(FStream* stream) : stream_(stream) {
  if (stream_) stream_->addReference();
  // The list owns the type copies that addFileType makes and releases them with itself.
  fileTypes_.setOwnership(CmContainer::kOwning);
  addBoolValue(this, kOpenFile, "openFile");
  addBoolValue(this, kSaveFile, "saveFile");
  addFileType(FFileType("Text File", "TXT ", "txt", "txt", "text/plain"));
}

UTextEditController::~UTextEditController() {
  // Each value drops its command but keeps its tag, so a value still held elsewhere cannot call a
  // controller that is gone.
  for (int32 i = 0; i < countValues(); ++i)
    valueAt(i)->setCommand(nullptr, valueAt(i)->getTag(), false);
  if (stream_) stream_->dropReference();
}

bool UTextEditController::isA(const char* className) const {
  return CmSameClassName(className, "UTextEditController");
}

bool UTextEditController::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UTextEditController") || CmObject::isTypeOf(className);
}

void UTextEditController::addFileType(const FFileType& type) {
  auto* copy = new (std::nothrow) FFileType(type);
  // The copy's reference passes to the list only when append succeeds; otherwise it is released
  // here.
  if (copy && !fileTypes_.append(copy)) copy->dropReference();
}

UView* UTextEditController::createView(FTagNode* node, UIDescription*) {
  // The type test comes first because it is what makes the cast to FViewNode below valid.
  if (!node || !node->isKindOf(FViewNode::kType) || node->getName().compare("editView", 1) != 0)
    return nullptr;
  return createEditView(static_cast<FViewNode*>(node)->getRect());
}

UView* UTextEditController::createEditView(const URect& rect) {
  // The viewer starts at the origin because it lies inside the scroll view: a rect of (10, 20,
  // 210, 120) gives it (0, 0, 200, 100), while the scroll view takes the rect itself.
  auto* viewer =
      new (std::nothrow) UTextStreamViewer(URect(0, 0, rect.getWidth(), rect.getHeight()), stream_);
  if (!viewer) return nullptr;
  auto* scroll = new (std::nothrow) UScrollView(rect, kScrollStyle, viewer, kHeaderHeight);
  if (!scroll) {
    // No scroll view took the viewer over, so its reference is still held here.
    viewer->dropReference();
    return nullptr;
  }
  viewer_ = viewer;
  return scroll;
}

void UTextEditController::setStream(FStream* stream) {
  // The new stream is referenced before the old one is dropped; if both are the same object, the
  // other order could destroy it in between.
  if (stream) stream->addReference();
  if (stream_) stream_->dropReference();
  stream_ = stream;
  if (viewer_) viewer_->setStream(stream_);
  updateTitle(nullptr);
}

void UTextEditController::updateTitle(const char* name) {
  UWindow* window = UDesktop::get().findWindowByController(this);
  // Without a window there is nothing to name yet; the "Before Open" message sets the title later.
  if (!window) return;
  if (name && *name) {
    window->setTitle(name);
    return;
  }
  FString title("Untitled");
  // Both casts are checked by class name, so a stream that is not a file, or has no such path,
  // keeps "Untitled".
  auto* file = static_cast<FFileStream*>(CmObjectCast("FFileStream", stream_));
  if (auto* path = file ? static_cast<FPath*>(CmObjectCast("FPath", file->getPath())) : nullptr)
    title = path->getName();
  window->setTitle(title.text());
}

int32 UTextEditController::handleMessage(FMessage& message) {
  if (message.isMessage("Before Open")) {
    updateTitle(nullptr);
    return 1;
  }
  return 0;
}

void UTextEditController::update(CmObject* changedObject, int32) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value || indexOfValue(value) < 0) return;
  // Only a raised value acts, so setting it back to 0 does not bring up the selector again.
  if (value->getTag() == kOpenFile && value->getValue() >= 1) openFile();
  if (value->getTag() == kSaveFile && value->getValue() > 0 && stream_) saveFile();
}

void UTextEditController::openFile() {
  UFileSelector selector(UFileSelector::kOpenFile, translatedTitle("Open File"),
                         fileTypes_.count() ? &fileTypes_ : nullptr, 0, nullptr);
  if (selector.run() <= 0) return;
  FNPath* path = selector.getSelectedPath(0);
  FStream* stream =
      path && gFileSystem ? gFileSystem->openStream(path, FFileStream::kRead, nullptr) : nullptr;
  if (!stream) return; // a file that cannot be opened leaves the current stream
  setStream(stream);
  // setStream has taken its own reference, so the one from opening is given back.
  stream->dropReference();
}

// The stream goes to a temporary file beside the chosen one, which replaces the file only
// once it is whole: a failed write leaves the old file as it was.
void UTextEditController::saveFile() {
  UFileSelector selector(UFileSelector::kSaveFile, translatedTitle("Save File"),
                         fileTypes_.count() ? &fileTypes_ : nullptr, 0, nullptr);
  if (selector.run() <= 0 || !gFileSystem) return;
  FNPath* path = selector.getSelectedPath(0);
  if (!path) return;
  // Copied as text because the replacement at the end needs both names; "a.txt" is first written
  // under "a.txt" plus the suffix.
  const FString target = path->getNativePath();
  FString temporary(target);
  temporary.append(FSafeFile::kTemporarySuffix);
  // The stream keeps a reference to its path.
  auto* temporaryPath = new (std::nothrow) FNPath(temporary.text(), FPath::kFile);
  if (!temporaryPath) return;
  FStream* out = gFileSystem->createStream(temporaryPath, FFileStream::kWrite, nullptr);
  if (!out) {
    temporaryPath->dropReference();
    return;
  }
  // The copy can move the stream's position, which the viewer's stream shares, so it is noted here
  // and restored whether or not the copy worked.
  const int64 at = stream_->tell();
  const bool copied = stream_->transferTo(*out);
  stream_->seek(at, 0);
  // Flushing before the error check lets a failure in the last buffered bytes count as well.
  out->flush();
  const bool whole = copied && !static_cast<FFileStream*>(out)->hasError();
  // The file is closed before the replacement, since some platforms refuse to rename a file that
  // is open.
  gFileSystem->closeStream(out);
  const bool replaced = whole && FSafeFile::replace(temporary.text(), target.text());
  // Reached after a failed copy and after a failed replacement, so no partial file stays beside
  // the target.
  if (!replaced) (void)gFileSystem->deleteFile(temporaryPath);
  temporaryPath->dropReference();
  // The window takes the saved file's name, although stream_ is still the stream it was before.
  if (replaced) updateTitle(path->getName().text());
}
