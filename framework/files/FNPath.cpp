/*
 * Keeps a native path as a folder text and a name, with a kind and a file type, and derives its
 * other forms from them: full text, relative and absolute paths, a free name, an archive record
 * and attributes. The full path is the two texts simply joined, so a folder text followed by a
 * name has to end with a separator; the loaders restore one that is missing. Relative paths are
 * made and resolved by climbing parent folders, and makeRelative() and resolveRelative() agree on
 * the meaning of "." and "..". Questions about the disk go to the global file system, and the
 * location overrides are shared by all paths.
 */
#include "FNPath.h"
#include "AsciiChar.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "MultiByteText.h"
#include "UTranslator.h"
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {
CmObject* newNativePath() { return new (std::nothrow) FNPath(FPath::kFile); }

// Components that ask the host for a path get an empty native one.
FUnknown* newPathInterface() {
  // The reference from creation is not released here; it passes to the receiver of the interface.
  FNPath* path = new (std::nothrow) FNPath(FPath::kFile);
  return path ? path->getPathInterface() : nullptr;
}
FHostClassInit gPathHostClasses([] {
  FHostClasses::registerHostClass(IID_IPath, &newPathInterface);
  FHostClasses::registerHostClass(IID_IPath2, &newPathInterface);
});

struct LocationNames {
  FString company{"Marnovask"};
  FString application;
  // Indexed directly by the location number, so callers check the range first, and a new location
  // must fit the five slots.
  FString overrides[5];
};
LocationNames& locationNames() {
  static LocationNames names;
  return names;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the digits that end a text (-1 when it does not end in one) and where they start.
int32 trailingNumber(const FString& text, int32* start) {
  // For "file-07" the scan stops at 5, just after the dash, and the value is 7.
  int32 i = text.length();
  while (i > 0 && isDigit(text.text()[i - 1])) --i;
  if (start) *start = i;
  if (i == text.length()) return -1;
  int64 value = 0;
  // The loop ends once the value reaches the 32-bit limit, so a long run of digits cannot overflow
  // the 64-bit sum; the result is then held at 0x7FFFFFFF.
  for (int32 k = i; k < text.length() && value < 0x7FFFFFFF; ++k)
    value = value * 10 + (text.text()[k] - '0');
  return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32>(value);
}

bool nothingUnder(FNFileSystem& fs, FNPath& path) {
  return path.isFolder() ? !fs.isFolder(&path) : !fs.exists(&path);
}

// Archive strings go through a scratch string so a short read leaves the target alone.
bool loadString(FArchive& archive, FString& target) {
  FString read;
  if (!read.load(archive)) return false;
  target = read;
  return true;
}
void replaceSeparators(FString& text, char from, char to) {
  if (text.isEmpty()) return;
  FString copy(text);
  // The replacement works in place on a zero-ended buffer, hence the private copy with its
  // terminator.
  std::vector<char> bytes(copy.text(), copy.text() + copy.length() + 1);
  MultiByteReplaceCharInLanguage(bytes.data(), from, to);
  text.assign(bytes.data(), -1);
}
} // namespace

CM_DEFINE_CLASS(FNPath, FPath, newNativePath, 0)

FNPath::FNPath(int32 kind) { setKind(kind); }

FNPath::FNPath(const char* nativeText, int32 kind) {
  setKind(kind);
  setNativePath(nativeText);
}

FNPath::FNPath(const char* name, const FPath& folderPath, int32 kind) {
  setName(name);
  setKind(kind);
  FString folder = folderPath.folder();
  // The base path's own name becomes the last folder: "C:\Data\" with the name "Logs" gives
  // "C:\Data\Logs\". A base without a name, such as a root, gives its folder text unchanged.
  if (!folderPath.name().isEmpty()) {
    folder += folderPath.name();
    folder += getSeparator();
  }
  setFolder(folder.text());
}

FNPath::FNPath(const FNPath& other) : FPath(other), foundSize_(other.foundSize_) {}

FNPath::FNPath(const FNPath* base, const FNPath* target) { makeRelative(base, target); }

FNPath::FNPath(const char* name, int32 location, int32 kind, const char* subfolder, bool create) {
  setName(name);
  setKind(kind);
  FString text;
  if (location < kUserDataFolder || location > kSystemFolder || !getLocationFolder(location, text))
    return;
  FNFileSystem& fs = FNFileSystem::global();
  FNPath folder(text.text(), kFolder);
  FString folderText = folder.getFullPath();
  if (!endsWithSeparator(folderText)) folderText += getSeparator();
  // Set before anything is checked or made, so that each early return below still leaves a path
  // inside the location folder, only without the subfolder.
  setFolder(folderText.text());
  if (!fs.isFolder(&folder) && (!create || !fs.makeFolder(&folder))) return;
  if (subfolder && *subfolder) {
    FNPath sub(subfolder, folder, kFolder);
    if (create && !fs.isFolder(&sub) && !fs.makeFolder(&sub)) return;
    folderText = sub.getFullPath();
  }
  setFolder(folderText.text());
}

FNPath& FNPath::operator=(const FNPath& other) {
  if (this == &other) return *this;
  nameRef() = other.name();
  setKind(other.getKind());
  fileTypeRef().assign(other.fileType());
  folderRef() = other.folder();
  return *this;
}

CmObject* FNPath::clone() const { return new (std::nothrow) FNPath(*this); }

// Kind and file type do not count: a file and a folder with the same texts are equal.
bool FNPath::equals(const FNPath& other) const {
  return folder().compare(other.folder(), 2) == 0 && name().compare(other.name(), 2) == 0;
}

bool FNPath::isEqual(const CmObject* other) const {
  return other && other->isTypeOf("FNPath") && equals(*static_cast<const FNPath*>(other));
}

int32 FNPath::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("FNPath")) return -1;
  const FNPath& path = *static_cast<const FNPath*>(other);
  // The folder decides first, so sorting keeps the entries of one folder together.
  const int32 byFolder = folder().compare(path.folder(), 2);
  return byFolder != 0 ? byFolder : name().compare(path.name(), 2);
}

bool FNPath::getFullPath(FString& fullPath) const {
  fullPath = folder();
  fullPath += name();
  return true;
}

bool FNPath::setFullPath(const char* text, int32 kind) {
  setKind(kind);
  setNativePath(text);
  return true;
}

FString FNPath::getNativePath() const {
  char buffer[kNativeBufferSize];
  getNativePath(buffer);
  return FString(buffer);
}

bool FNPath::normalize(char replacement) {
  // The name loses its separators while the folder text must keep them, hence two different
  // cleaners.
  FNFileSystem::cleanName(nameRef(), replacement);
  FNFileSystem::makeValidFolderText(folderRef(), replacement);
  return true;
}

// Finds a free name by numbering: when "report.txt" is taken it tries "report-01.txt", and
// "report-07.txt" goes on with "report-08.txt". Only the probe is renamed while searching, so on
// failure the path keeps its name.
bool FNPath::makeUnique() {
  if (name().isEmpty()) setName(UTranslator::global().translate("Untitled"));
  FNFileSystem& fs = FNFileSystem::global();
  FNPath probe(*this);
  if (nothingUnder(fs, probe)) return true;

  FString extension, base;
  const bool hasExtension = getExtension(extension);
  getNameWithoutExtension(base);
  if (base.isEmpty()) base = "file";

  // Wider than the 32-bit numbers read from names, so that one past 0x7FFFFFFF ends the loop below
  // instead of overflowing.
  int64 counter = 1;
  int32 digits = 0;
  const int32 number = trailingNumber(base, &digits);
  if (number >= 0 && digits > 0 && base.text()[digits - 1] == '-') {
    counter = static_cast<int64>(number) + 1;
    base.remove(digits - 1, -1);
  }
  // Keeps the whole name within 260 characters, where cleanName would cut it. With "txt" the base
  // may have 253: 253 + 3 for "-01" + 4 for ".txt" = 260. Numbers above 100 get two more places.
  int32 limit = hasExtension ? 256 - extension.length() : 257;
  if (counter > 100) limit -= 2;
  if (limit < 1) limit = 1;
  if (base.length() > limit) base.remove(limit, -1);

  // A folder path starts as listed and simply counts upward. Any other path lists its parent
  // folder once, after the first candidate proves taken, to avoid probing number after number.
  bool listed = isFolder();
  while (counter < 0x7FFFFFFF) {
    FString candidate;
    if (hasExtension)
      candidate.printf("%s-%02d.%s", base.text(), static_cast<int>(counter), extension.text());
    else
      candidate.printf("%s-%02d", base.text(), static_cast<int>(counter));
    ++counter;
    probe.setName(candidate.text());
    if (nothingUnder(fs, probe)) {
      setName(candidate.text());
      return true;
    }
    if (listed) continue;
    listed = true;
    // Jump past the highest number already used in the folder by names of this base.
    FNPath parent(*this);
    parent.ascend();
    FNFileIterator iterator(&parent);
    int64 highest = -1;
    while (FNPath* entry = iterator.next()) {
      const FString& entryName = entry->name();
      // A loose match: case is ignored, only the shorter length is compared, and the last three
      // characters of the base may differ. An extra match can do no more than raise the next
      // number, and the candidate made from it is probed again.
      const int32 n = entryName.length() < base.length() ? entryName.length() : base.length();
      bool same = true;
      for (int32 i = 0; i < n && same; ++i)
        if (ascii::upper(entryName.text()[i]) != ascii::upper(base.text()[i]) &&
            i < base.length() - 3)
          same = false;
      if (!same) continue;
      FString entryBase;
      entry->getNameWithoutExtension(entryBase);
      const int32 value = trailingNumber(entryBase, nullptr);
      if (value > highest) highest = value;
    }
    // With "report-01" to "report-40" present, the first try fails and the counter jumps from 2 to
    // 41. When no entry ends in a number, highest stays -1 and the counter keeps its value.
    if (highest + 1 > 0) {
      counter = highest + 1;
      if (counter > 100) {
        limit -= 2;
        if (limit < 1) limit = 1;
        if (base.length() > limit) base.remove(limit, -1);
      }
    }
  }
  return false;
}

void FNPath::adjustExtension(bool replace) {
  const FFileType& type = fileType();
  if (findExtension(true) > 0 && type.isValid()) return;
  const FString& extension = type.getExtension();
  // A type without a DOS extension has nothing to add; a bare trailing dot would be dropped
  // by the file system and name another file.
  if (extension.isEmpty()) return;
  if (replace) {
    const int32 position = findExtension(false);
    // The position is that of the first character after the dot, so the dot goes as well; a new
    // one is added below.
    if (position > 0) nameRef().remove(position - 1, -1);
  }
  // Leaves room for the dot and the extension within 260: for "xml", 256 + 1 + 3.
  const int32 most = 259 - extension.length();
  if (nameRef().length() > most) nameRef().remove(most < 0 ? 0 : most, -1);
  nameRef() += '.';
  nameRef() += extension;
}

// Tries the cheapest source first: a known extension, then, if allowed, the content, and last a
// bare type made from the unknown extension in lower case. A folder ends up with a cleared type.
void FNPath::determineFileType(bool readContent) {
  if (determining_) return;
  fileTypeRef().clear();
  if (isFolder()) return;
  // A local function, so that each return ends only the search and the system item step after it
  // still runs.
  [&] {
    FString extension;
    const bool hasExtension = getExtension(extension);
    if (hasExtension) {
      if (const FFileType* known = FFileType::fromExtension(extension.text())) {
        setFileType(*known);
        return;
      }
    }
    if (readContent) {
      FNFileSystem& fs = FNFileSystem::global();
      // While the stream is being opened, a call that comes back to this method for the same path
      // returns at once instead of opening it again.
      determining_ = true;
      FStream* stream = fs.openStream(this, 5, nullptr);
      determining_ = false;
      if (stream) {
        const FFileType* found = FFileType::detect(*stream);
        fs.closeStream(stream);
        if (found) {
          setFileType(*found);
          return;
        }
      }
    }
    if (hasExtension) {
      extension.toLower();
      fileTypeRef().setExtension(extension.text());
      fileTypeRef().setUnixExtension(extension.text());
    }
  }();
  if (!name().isEmpty()) takeSystemItemInfo();
}

// Writes into this path how target is reached from base. From "C:\a\b" to "C:\a\c\x.txt" the
// folder text becomes "..\c\" and the name "x.txt". Base must be a folder and target absolute,
// otherwise nothing changes and the answer is false.
bool FNPath::makeRelative(const FNPath* base, const FNPath* target) {
  if (!base || !target || !base->isFolder() || !target->isAbsolute()) return false;
  const char separator = getSeparator();
  // Every result shares the target's name, kind and file type; only the folder text differs.
  auto takeTarget = [&](const char* folderText) {
    nameRef() = target->name();
    setKind(target->getKind());
    fileTypeRef().assign(target->fileType());
    folderRef() = folderText;
  };
  if (base->equals(*target)) {
    takeTarget("");
    // The same path has no steps to write, so "." stands for it; resolveRelative() reads that as
    // the base itself.
    nameRef() = ".";
    return true;
  }
  FNPath parent(*target);
  parent.ascend();
  const bool parentWasRoot = parent.isRoot();
  FString relative;
  if (parent.equals(*base)) {
    takeTarget("");
    return true;
  }
  // Looks for the nearest common folder. Each outer round moves one folder name from the target's
  // side to the front of relative; the inner loop then climbs from base, counting steps, until
  // both sides meet or the root is reached.
  for (;;) {
    if (!parentWasRoot) {
      FString step = parent.name();
      step += separator;
      relative.insertAt(0, step);
      if (!parent.ascend()) break;
    }
    FNPath up(*base);
    for (int32 steps = 0;; ++steps) {
      if (parent.equals(up)) {
        FString prefix;
        for (int32 i = 0; i < steps; ++i) {
          prefix += "..";
          prefix += separator;
        }
        prefix += relative;
        takeTarget(prefix.text());
        return true;
      }
      if (up.isRoot() || !up.ascend()) break;
    }
    // A target lying directly in a root has no folder names to move, so one round is enough.
    if (parentWasRoot) break;
  }
  // Nothing in common (another drive, for example): the target as it is.
  takeTarget(target->folder().text());
  return true;
}

bool FNPath::makeRelativeTo(const FNPath* base) {
  if (!isAbsolute()) return false;
  // makeRelative() overwrites this path while it still reads the target, so the target must be a
  // copy.
  FNPath target(*this);
  return makeRelative(base, &target);
}

// The reverse of makeRelative(): with base "C:\a\b", folder text "..\c\" and name "x.txt" it
// climbs once, then enters "c" and "x.txt", giving "C:\a\c\x.txt". The new path carries one
// reference for the caller; an absolute path or a missing base gives null.
FNPath* FNPath::resolveRelative(const FNPath* base) const {
  if (isAbsolute() || !base) return nullptr;
  FNPath* result = new (std::nothrow) FNPath(*base);
  if (!result) return nullptr;
  result->setFileType(fileType());
  const char separator = getSeparator();
  const char* rest = folder().text();
  while (rest[0] == '.' && rest[1] == '.' && rest[2] == separator) {
    result->ascend();
    rest += 3;
  }
  if (name() == ".") return result;
  if (name() == "..") {
    result->ascend();
    return result;
  }
  while (*rest) {
    const char* end = MultiByteFindCharInLanguage(rest, separator);
    const int32 length =
        end ? static_cast<int32>(end - rest) : static_cast<int32>(std::strlen(rest));
    // An empty part, as between two separators in a row, adds no folder.
    if (length > 0) result->descend(FString(rest, length).text(), kFolder);
    rest += length;
    if (*rest == separator) ++rest;
  }
  result->descend(name().text(), getKind());
  return result;
}

bool FNPath::makeAbsolute(const FNPath* base) {
  // Resolved into a separate path first, so a failure leaves this one untouched.
  FNPath* resolved = resolveRelative(base);
  if (!resolved) return false;
  *this = *resolved;
  resolved->release();
  return true;
}

int32 FNPath::countParentSteps() const {
  int32 count = 0;
  const char* text = folder().text();
  // Takes three characters per step: "..\..\c\" gives 2, and a closing ".." without a separator is
  // not counted.
  while (std::strlen(text) >= 3 && text[0] == '.' && text[1] == '.') {
    ++count;
    text += 3;
  }
  return count;
}

// The lowest set bit among the first 26 wins: 1 gives "A:", 4 gives "C:", and 12 also gives "C:".
// No such bit gives null; otherwise the caller gets one reference.
FNPath* FNPath::forDrive(uint32 unitMask) {
  for (int bit = 0; bit < 26; ++bit) {
    if (unitMask & (1u << bit)) {
      const char root[3] = {static_cast<char>('A' + bit), ':', 0};
      FNPath* drive = new (std::nothrow) FNPath(kFolder);
      if (drive) drive->folderRef() = root;
      return drive;
    }
  }
  return nullptr;
}

// Archive form: name, file type, version, kind, folder text. This build writes version 1
// (backslash separators) or 2 ('/' separators) after its own separator.
bool FNPath::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  const int32 version = getSeparator() == '\\' ? 1 : 2;
  const bool written =
      name().store(archive) && fileType().writeTo(archive) && stream->writeInt32(version) &&
      stream->writeInt16u(static_cast<uint16>(getKind())) && folder().store(archive);
  // An error already recorded in the archive is kept; only an unmarked failure is set here.
  if (!written && archive.getStatus() == FArchive::kNoError)
    archive.setStatus(FArchive::kStreamError);
  return written && archive.getStatus() == FArchive::kNoError;
}

bool FNPath::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  // The fields must be read in the order writeTo() stores them. Once one read fails, whole turns
  // false and the reads after it are skipped, since the stream position no longer means anything.
  bool whole = loadString(archive, nameRef());
  FFileType type;
  whole = whole && type.readFrom(archive);
  if (whole) setFileType(type);
  int32 version = -1;
  if (whole && !stream->readInt32(version)) {
    version = -1;
    whole = false;
  }
  uint16 kind = 0;
  if (whole && stream->readInt16u(kind))
    setKind(kind);
  else
    whole = false;
  folderRef() = "";
  if (whole && version == 0) {
    // The oldest form: volume number, folder number, an unused word, the volume's name.
    int16 volume = 0, unused = 0;
    int32 folderId = 0;
    uint8 volumeName[32];
    whole = stream->readInt16(volume) && stream->readInt32(folderId) && stream->readInt16(unused) &&
            stream->read(volumeName, 32) == 32;
    // An old volume that cannot be found here is not a read failure: the name and type stay, with
    // an empty folder text.
    if (whole && !resolveVolumeRecord(volume, folderId, volumeName)) folderRef() = "";
  } else if (whole && (version == 1 || version == 2)) {
    whole = loadString(archive, folderRef());
    const char stored = version == 1 ? '\\' : '/';
    if (stored != getSeparator()) replaceSeparators(folderRef(), stored, getSeparator());
  }
  // Without the separator, "C:\a" and "x" would join to "C:\ax".
  if (!folderRef().isEmpty() && !endsWithSeparator(folderRef()) && !name().isEmpty())
    folderRef() += getSeparator();
  // A record cut short is a failure, not a path.
  if (!whole) {
    archive.setStatus(FArchive::kStreamError);
    return false;
  }
  return true;
}

// Attribute form: "Name", "Path" (the folder text), "Type" (the kind), "FileType" (nested).
// A folder written with '/' separators also carries "PathType" 2, so that every reader
// turns it into its own separators; a missing "PathType" means backslashes.
bool FNPath::storeAttributes(FAttributes& attributes) const {
  attributes.setFString("Name", name());
  if (!folder().isEmpty()) {
    attributes.setFString("Path", folder());
    if (getSeparator() == '/') attributes.setInt("PathType", 2);
  }
  if (getKind() != kFile) attributes.setInt("Type", getKind());
  // Folders carry no file type, and loadAttributes() does not look for one on them.
  if (!isFolder() && fileType().isValid()) attributes.saveObject("FileType", fileType());
  return true;
}

bool FNPath::loadAttributes(FAttributes& attributes) {
  FString text;
  // Without a name there is no stored path; this one stays as it was and the load still succeeds.
  if (!attributes.getString("Name", text)) return true;
  nameRef() = text;
  FString folderText;
  attributes.getString("Path", folderText);
  int32 kind = 0;
  attributes.getInt("Type", kind);
  // Must come before the file type, because isFolder() below depends on the kind.
  setKind(kind);
  if (!isFolder()) {
    FFileType type;
    if (attributes.loadObject("FileType", type)) setFileType(type);
  }
  int32 pathType = 1;
  attributes.getInt("PathType", pathType);
  // Any value other than 1 is read as '/' separators.
  const char stored = pathType == 1 ? '\\' : '/';
  if (stored != getSeparator()) replaceSeparators(folderText, stored, getSeparator());
  folderRef() = folderText;
  if (!folderRef().isEmpty() && !endsWithSeparator(folderRef()) && !name().isEmpty())
    folderRef() += getSeparator();
  return true;
}

bool FNPath::getLocationFolder(int32 location, FString& nativeText) {
  if (location < kUserDataFolder || location > kSystemFolder) return false;
  // The range check above protects this index. A forced folder wins over the system's answer and
  // is returned without a look at the disk.
  const FString& forced = locationNames().overrides[location];
  if (!forced.isEmpty()) {
    nativeText = forced;
    return true;
  }
  return systemLocation(location, nativeText);
}

void FNPath::setLocationOverride(int32 location, const char* nativeText) {
  if (location < kUserDataFolder || location > kSystemFolder) return;
  // An empty text removes the override, and the system's folder is used again.
  locationNames().overrides[location] = nativeText;
}

void FNPath::setApplicationNames(const char* company, const char* application) {
  locationNames().company = company;
  locationNames().application = application;
}

// Both getters answer references into the shared record, so a text held by a caller changes with
// the next setApplicationNames().
const FString& FNPath::getCompanyName() { return locationNames().company; }
const FString& FNPath::getApplicationName() { return locationNames().application; }
