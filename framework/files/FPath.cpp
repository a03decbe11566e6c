/*
 * Splits a path text at its last separator into folder and name, joins the two again, and moves
 * the pair up and down the folder tree. Joining only appends the name, so it relies on a folder
 * text that already ends in a separator. The separator comes from a virtual method, so a subclass
 * can reuse the same steps with its own. A missing file type is derived from the extension when it
 * is first asked for. Components work through a nested face that shares the path's reference count
 * and acts on its owner, filtering kinds and copying texts into the caller's buffers.
 */
#include "FPath.h"
#include "AsciiChar.h"
#include "FClass.h"
#include "MultiByteText.h"
#include "UTranslator.h"
#include <cstring>
#include <new>

const FUID IID_IPath(0xa1c994fe, 0x749e4bfd, 0xae8f5a05, 0x5afe8b5e);
const FUID IID_IPath2(0x6a5b5808, 0x6df24d23, 0x9be7b86e, 0x0540d4bc);

namespace {
CmObject* newPath() { return new (std::nothrow) FPath(); }

// Kinds from components: 1, 2 and 3 pass, anything else is a file.
int32 kindFromInterface(int32 kind) { return kind >= 1 && kind <= 3 ? kind : 0; }

// Copies a text into a caller buffer of the interface's path size. A longer text is refused
// (empty buffer, failure) rather than cut, so that a cut path never names another file.
tresult copyOut(const FString& text, char* buffer) {
  if (!buffer) return kInvalidArgument;
  // The terminating zero needs a byte too, so a text of kPathBufferSize - 1 bytes is the longest
  // that fits.
  if (text.length() >= IPath::kPathBufferSize) {
    buffer[0] = 0;
    return kResultFalse;
  }
  std::memcpy(buffer, text.text(), static_cast<size_t>(text.length()) + 1);
  return kResultOk;
}

// The limit leaves out the terminating zero, so the buffer must hold most + 1 bytes: 7 goes with
// an 8-byte field, 63 with a 64-byte one.
void copyCut(const FString& text, char* buffer, int32 most) {
  const int32 n = text.length() < most ? text.length() : most;
  std::memcpy(buffer, text.text(), static_cast<size_t>(n));
  buffer[n] = 0;
}

} // namespace

CM_DEFINE_CLASS(FPath, CmObject, newPath, 0)

FPath::FPath(const char* name, const char* folder, int32 kind)
    : name_(name), kind_(static_cast<uint16>(kind)) {
  // The folder is stored as given. Unlike setFolder, nothing appends a separator here, so the
  // caller passes a text that already ends in one.
  folder_ = folder;
}

// During construction virtual calls resolve to FPath, so the text is split at the backslash even
// while a subclass object is being built. A subclass with another separator has to set its path in
// its own constructor.
FPath::FPath(const char* fullPath, int32 kind) { FPath::setFullPath(fullPath, kind); }

FPath::FPath(const char* name, const FPath& folderPath, int32 kind)
    : name_(name), kind_(static_cast<uint16>(kind)) {
  folder_ = folderPath.folder_;
  // A folder "b" in "\a\" gives the new entry the folder text "\a\b\". If folderPath is not a
  // folder, its name is left out and the new entry lands beside it, in "\a\".
  if (folderPath.isFolder()) {
    folder_ += folderPath.name_;
    folder_ += folderPath.getSeparator();
  }
}

// interface_ is missing from the list because its default initializer must bind it to this new
// object. A copied face would still point to the other path and count references there.
FPath::FPath(const FPath& other)
    : CmObject(other),
      name_(other.name_),
      fileType_(other.fileType_),
      flags_(other.flags_),
      kind_(other.kind_),
      folder_(other.folder_) {}

CmObject* FPath::clone() const { return new (std::nothrow) FPath(*this); }

tresult FPath::queryInterface(const TUID iid, void** obj) {
  if (obj && (IID_IPath.equals(iid) || IID_IPath2.equals(iid))) {
    addReference();
    *obj = static_cast<IPath2*>(&interface_);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

bool FPath::isEqual(const CmObject* other) const {
  return other && other->isTypeOf("FPath") && equals(*static_cast<const FPath*>(other));
}

// Taking the remainder at every step keeps h below the table size, so 64 * h fits in 64 bits for
// texts of any length. For an empty folder, the name "ab" and 100 slots: 97, then (64 * 97 + 98) %
// 100 = 6.
int32 FPath::hash(int32 tableSize) const {
  if (tableSize <= 0) return 0;
  int64 h = 0;
  for (const char* p = folder_.text(); *p; ++p)
    h = (static_cast<signed char>(*p) + 64 * h) % tableSize;
  for (const char* p = name_.text(); *p; ++p)
    h = (64 * h + static_cast<signed char>(*p)) % tableSize;
  return static_cast<int32>(h);
}

// A plain FPath is not archived; the native path is.
bool FPath::readFrom(FArchive&) { return false; }
bool FPath::writeTo(FArchive&) const { return false; }

void FPath::setName(const char* text) { name_ = text; }
FString FPath::getName() const { return name_; }

// With match and a valid file type, the extension has to be one of the type's own two. Otherwise a
// loose rule decides what looks like an extension: at most 6 characters and no space. "song.mp3"
// gives 5, while "notes.v1 final" gives -1 because of the space.
int32 FPath::findExtension(bool match) const {
  const char* text = name_.text();
  const char* dot = MultiByteFindLastCharInLanguage(text, '.');
  if (!dot) return -1;
  const char* extension = dot + 1;
  if (match && fileType_.isValid()) {
    const FString& dos = fileType_.getExtension();
    const FString& other = fileType_.getUnixExtension();
    const bool same = (!dos.isEmpty() && dos.compare(extension, 2) == 0) ||
                      (!other.isEmpty() && other.compare(extension, 2) == 0);
    if (!same) return -1;
  } else {
    if (MultiByteLengthInLanguage(extension) > 6 || std::strchr(extension, ' ')) return -1;
  }
  return static_cast<int32>(extension - text);
}

bool FPath::getExtension(FString& extension) const {
  const int32 position = findExtension(true);
  if (position < 0) return false;
  extension.assign(name_.text() + position, -1);
  return true;
}

// The position lies just after the dot, so one less drops the dot as well: "song.mp3" has position
// 5 and keeps 4 characters. A name without an accepted extension is returned whole.
bool FPath::getNameWithoutExtension(FString& base) const {
  const int32 position = findExtension(true);
  if (position > 0)
    base.assign(name_.text(), position - 1);
  else
    base = name_;
  return true;
}

bool FPath::makeUnique() { return false; }

void FPath::setFileType(const FFileType& type) { fileType_.assign(type); }

void FPath::adjustExtension(bool) {}

// getFileType calls this only while the type is not valid, so the loose rule of findExtension
// applies. Setting both extensions in lower case turns "SONG.MP3" into a type with "mp3" twice.
// Without an extension the type stays as it was.
void FPath::determineFileType(bool) {
  FString extension;
  if (!getExtension(extension)) return;
  extension.toLower();
  fileType_.setExtension(extension.text());
  fileType_.setUnixExtension(extension.text());
}

bool FPath::endsWithSeparator(const FString& text) const {
  if (text.isEmpty()) return false;
  // Comparing just the last byte would not do: in some multi-byte encodings the second byte of a
  // character can have the value of the backslash.
  const char* last = MultiByteFindLastCharInLanguage(text.text(), getSeparator());
  return last && last == text.text() + text.length() - 1;
}

// The old name becomes the last folder component: "\a\" with "b" descends to "c" as "\a\b\" with
// "c". An empty name adds nothing, so no doubled separator arises.
void FPath::descend(const char* component, int32 kind) {
  const char separator = getSeparator();
  if (!folder_.isEmpty() && !endsWithSeparator(folder_)) folder_ += separator;
  if (!name_.isEmpty()) {
    folder_ += name_;
    folder_ += separator;
  }
  name_ = component;
  kind_ = static_cast<uint16>(kind);
}

bool FPath::ascend() {
  const char separator = getSeparator();
  kind_ = kFolder;
  if (isRootText(folder_.text())) {
    if (name_.isEmpty()) return false;
    name_ = "";
    // This matters where an override of isRootText accepts a root that does not begin with the
    // separator; such a root loses its trailing separator. A root of a single separator stays as
    // it is.
    if (endsWithSeparator(folder_) && folder_.text()[0] != separator)
      folder_.remove(folder_.length() - 1, 1);
    return true;
  }
  if (folder_.isEmpty()) return false;
  // The trailing separator has to go first, or the search below would find it and yield an empty
  // name. From "\a\b\" with "c", the text becomes "\a\b", the cut is 3, and the result is "\a\"
  // with "b".
  while (folder_.length() > 1 && endsWithSeparator(folder_))
    folder_.remove(folder_.length() - 1, 1);
  const char* text = folder_.text();
  const char* last = MultiByteFindLastCharInLanguage(text, separator);
  if (!last) return false;
  const int32 cut = static_cast<int32>(last - text) + 1;
  // text points into folder_, so the name is copied out before the folder is shortened.
  name_.assign(text + cut, -1);
  folder_.remove(cut, -1);
  return true;
}

bool FPath::isRoot() const { return isRootText(getFullPath().text()); }

bool FPath::isAbsolute() const { return folder_.isEmpty() || folder_.text()[0] == getSeparator(); }

bool FPath::isInside(const FPath& folder) const {
  if (!folder.isFolder()) return false;
  const FString mine = getFullPath();
  const FString other = folder.getFullPath();
  if (other.isEmpty() || other.length() > mine.length()) return false;
  // Paths with different case rules have no common way to be compared, so neither counts as inside
  // the other.
  if (isCaseSensitive() != folder.isCaseSensitive()) return false;
  const bool exact = isCaseSensitive();
  for (int32 i = 0; i < other.length(); ++i) {
    const char a = mine.text()[i], b = other.text()[i];
    if (exact ? a != b : ascii::upper(a) != ascii::upper(b)) return false;
  }
  return true;
}

bool FPath::getFolder(FString& folder) const {
  folder = folder_;
  return true;
}

void FPath::setFolder(const char* text) {
  folder_ = text;
  // An empty folder stays empty; a separator added here would turn a path that is only a name into
  // one under the root.
  if (!folder_.isEmpty() && !endsWithSeparator(folder_)) folder_ += getSeparator();
}

bool FPath::getFullPath(FString& fullPath) const {
  fullPath = folder_;
  fullPath += name_;
  return true;
}

FString FPath::getFullPath() const {
  FString text;
  getFullPath(text);
  return text;
}

bool FPath::setFullPath(const char* text, int32 kind) {
  const char separator = getSeparator();
  kind_ = static_cast<uint16>(kind);
  folder_ = text;
  // A bare root is a folder whatever kind was passed. It is handled before the trailing separator
  // is removed, which would leave nothing of it.
  if (isRootText(text)) {
    kind_ = kFolder;
    return true;
  }
  if (folder_.isEmpty()) return true;
  // "\a\b\" and "\a\b" both end as folder "\a\" and name "b", since one trailing separator is
  // dropped before the split.
  if (endsWithSeparator(folder_)) folder_.remove(folder_.length() - 1, 1);
  const char* all = folder_.text();
  const char* last = MultiByteFindLastCharInLanguage(all, separator);
  if (!last) return true;
  const char* rest = last + 1;
  while (*rest == separator) ++rest;
  // rest points into folder_, so the name must be taken before the remove below cuts that text.
  name_.assign(rest, -1);
  folder_.remove(static_cast<int32>(last - all) + 1, -1);
  return true;
}

bool FPath::isRootText(const char* text) const {
  return text && text[0] == getSeparator() && text[1] == 0;
}

// Only the two texts count, the same ones that hash reads; kind, flags and file type do not take
// part.
bool FPath::equals(const FPath& other) const {
  return name_.compare(other.name_, 0) == 0 && folder_.compare(other.folder_, 0) == 0;
}

void FPath::assign(const FPath& other) {
  if (this == &other) return;
  name_ = other.name_;
  folder_ = other.folder_;
  kind_ = other.kind_;
  fileType_.assign(other.fileType_);
  flags_ = other.flags_;
}

// A type name already set on a folder, or a valid type on anything else, is kept. The result
// refers to the path's own member, so it changes with the path and must not outlive it.
const FFileType& FPath::getFileType() {
  if (isFolder()) {
    if (fileType_.getName().isEmpty())
      fileType_.setName(UTranslator::global().translate("Directory"));
  } else if (!fileType_.isValid()) {
    determineFileType(true);
  }
  return fileType_;
}

// The component face.

tresult FPath::Interface::queryInterface(const TUID iid, void** obj) {
  // FUnknown is answered with this face itself. Any other id goes to the owner, so the object's
  // further interfaces can be reached from here too.
  if (obj && (IID_FUnknown.equals(iid) || IID_IPath.equals(iid) || IID_IPath2.equals(iid))) {
    addRef();
    *obj = static_cast<IPath2*>(this);
    return kResultOk;
  }
  return owner_->queryInterface(iid, obj);
}

tresult FPath::Interface::getFullPath(char* buffer) {
  return copyOut(owner_->getFullPath(), buffer);
}

tresult FPath::Interface::setFullPath(const char* text, int32 kind) {
  owner_->setFullPath(text, kindFromInterface(kind));
  return kResultOk;
}

tresult FPath::Interface::setName(const char* text) {
  owner_->setName(text);
  return kResultOk;
}

tresult FPath::Interface::getName(char* buffer) { return copyOut(owner_->name_, buffer); }
tresult FPath::Interface::getFolder(char* buffer) { return copyOut(owner_->folder_, buffer); }

tresult FPath::Interface::getKind(int32* kind) {
  if (!kind) return kInvalidArgument;
  *kind = owner_->kind_;
  return kResultOk;
}

tresult FPath::Interface::descend(const char* component, int32 kind) {
  owner_->descend(component, kindFromInterface(kind));
  return kResultOk;
}

tresult FPath::Interface::ascend() {
  owner_->ascend();
  return kResultOk;
}

tresult FPath::Interface::getFileType(FileTypeRecord* record) {
  if (!record) return kInvalidArgument;
  const FFileType& type = owner_->getFileType();
  // Clearing the record first leaves zeros, not old bytes, behind the shorter texts.
  std::memset(record, 0, sizeof(*record));
  record->macType = type.getMacType();
  copyCut(type.getExtension(), record->extension, 7);
  copyCut(type.getName(), record->name, 63);
  return kResultOk;
}

tresult FPath::Interface::setFileType(const FileTypeRecord* record) {
  if (!record) return kInvalidArgument;
  char extension[8], name[64];
  // The component's fields may lack a terminating zero. Local copies with the last byte forced to
  // zero keep the setters from reading past the field.
  std::memcpy(extension, record->extension, 8);
  std::memcpy(name, record->name, 64);
  extension[7] = 0;
  name[63] = 0;
  FFileType type(record->macType);
  type.setExtension(extension);
  type.setName(name);
  owner_->setFileType(type);
  return kResultOk;
}

tresult FPath::Interface::makeUnique() {
  owner_->makeUnique();
  return kResultOk;
}

tresult FPath::Interface::clone(IPath2** path) {
  if (!path) return kInvalidArgument;
  *path = nullptr;
  // getPathInterface adds no reference, so the caller receives the one the copy was created with
  // and gives it up through release.
  if (CmObject* copy = owner_->clone()) {
    *path = static_cast<FPath*>(copy)->getPathInterface();
  }
  return kResultOk;
}

tresult FPath::Interface::adjustExtension(int32 replace) {
  owner_->adjustExtension(replace != 0);
  return kResultOk;
}

tresult FPath::Interface::getExtension(char* buffer) {
  if (!buffer) return kInvalidArgument;
  FString extension;
  // The caller's buffer is taken to hold 32 bytes, zero included. A longer extension is refused
  // and, unlike in copyOut, the buffer is left untouched.
  if (!owner_->getExtension(extension) || extension.length() > 31) return kResultFalse;
  std::memcpy(buffer, extension.text(), static_cast<size_t>(extension.length()) + 1);
  return kResultOk;
}

tresult FPath::Interface::getNameWithoutExtension(char* buffer) {
  FString base;
  owner_->getNameWithoutExtension(base);
  return copyOut(base, buffer);
}
