/*
 * Holds one file name as a bounded text and edits it, splits it, tests it against the disk, and
 * loads or saves it through a stream. Joined and converted texts are built in a stack buffer and
 * go through store, which checks the length and makes the text on first use; setName, ascend and
 * createSubfolder edit the text in place. The separator is worked out anew from the current text,
 * so an edit that adds or removes "://" also changes how later calls split it. Questions about
 * files go to the shared file-system object.
 */
#include "QxmPath.h"

#include "QxmFileStream.h"
#include "QxmNative.h"

#include <cstdio>
#include <cstring>

namespace {

// Stops at `limit`, so data without a terminator can be measured. Callers pass kMaxLength + 1 to
// have an overlong text come back as 1024, which store then refuses.
std::size_t boundedLength(const char* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n]) n++;
  return n;
}

// Copies `length` bytes and a terminator into a destination of `size` bytes; a text that
// does not fit leaves the destination empty.
bool copyOut(char* destination, int32_t size, const char* source, std::size_t length) {
  if (!destination || size <= 0) return false;
  if (length >= static_cast<std::size_t>(size)) {
    destination[0] = 0;
    return false;
  }
  std::memcpy(destination, source, length);
  destination[length] = 0;
  return true;
}

const char* findUrlMark(const char* text) { return text ? std::strstr(text, "://") : nullptr; }

} // namespace

QxmPath::QxmPath(const char* initial) {
  if (initial) assign(initial);
}

QxmPath::~QxmPath() { freeText(); }

void QxmPath::freeText() {
  QxmPlugObject::release(text_);
  text_ = nullptr;
}

bool QxmPath::store(const char* source, std::size_t length) {
  if (length > kMaxLength) return false;
  // The full 1,024 bytes are taken at once, so later edits never move the text.
  if (!text_) {
    text_ = static_cast<char*>(QxmPlugObject::allocate(kTextSize));
    if (!text_) return false;
  }
  // memmove, because `source` may point into this very text, as when a path is set from its own
  // getCString.
  std::memmove(text_, source, length);
  text_[length] = 0;
  return true;
}

char QxmPath::separator() const { return isUrl() ? '/' : qxmnative::pathSeparator(); }

int32_t QxmPath::lastSeparator() const {
  if (!text_) return -1;
  const char* p = std::strrchr(text_, separator());
  return p ? static_cast<int32_t>(p - text_) : -1;
}

bool QxmPath::setRaw(const char* source) {
  if (!source) {
    freeText();
    return true;
  }
  return store(source, boundedLength(source, kMaxLength + 1));
}

void QxmPath::getText(char* destination, int32_t size) const {
  if (!destination) return;
  copyOut(destination, size, text_ ? text_ : "", text_ ? std::strlen(text_) : 0);
}

// The order of the tests decides. "/tmp/a.txt" is slash-rooted although it also has an extension,
// "a.txt" is native through the dot four places from its end, and "notes" falls through to the
// file record kind.
int32_t QxmPath::getKind(const char* source) {
  if (!source) return kFileRecord;
  if (source[0] == '\\' && source[1] == '\\') return kNative;
  if (((source[0] >= 'a' && source[0] <= 'z') || (source[0] >= 'A' && source[0] <= 'Z')) &&
      source[1] == ':')
    return kNative;
  if (source[0] == '/') return kSlashRooted;
  if (std::strstr(source, "://")) return kNative;
  std::size_t n = boundedLength(source, 36);
  if (n >= 4 && n <= 35 && source[n - 4] == '.') return kNative;
  return kFileRecord;
}

bool QxmPath::assign(const char* source) {
  if (!source) {
    freeText();
    return true;
  }
  std::size_t n = boundedLength(source, kMaxLength + 1);
  if (n > kMaxLength) return false;
  // On Windows "/data/a.txt" becomes "C:\data\a.txt", two characters longer, hence the second
  // length check.
  if (getKind(source) == kSlashRooted && !qxmnative::slashRootedIsNative()) {
    if (n + 2 > kMaxLength) return false;
    char converted[kTextSize];
    converted[0] = 'C';
    converted[1] = ':';
    for (std::size_t i = 0; i < n; i++) converted[i + 2] = source[i] == '/' ? '\\' : source[i];
    return store(converted, n + 2);
  }
  // Any other text (a relative name included) is taken as it is: a bare text carries
  // no length, so it is never read as a binary record (assignBytes reads those).
  return store(source, n);
}

bool QxmPath::assignBytes(const char* data, int32_t size) {
  if (!data || size <= 0) return false;
  // The extra zeroed byte guarantees a terminator even when the data fills all 1,024 bytes.
  char scratch[kTextSize + 1];
  std::size_t n =
      size > kTextSize ? static_cast<std::size_t>(kTextSize) : static_cast<std::size_t>(size);
  std::memset(scratch, 0, sizeof(scratch));
  std::memcpy(scratch, data, n);
  // The cast keeps bytes of 128 and above from turning negative and passing the test. An ordinary
  // letter at offset 6 is above 63, so such data is read as plain text. In a record the name
  // starts at offset 70, and the bytes before it are dropped.
  if (getKind(scratch) == kFileRecord && n > kRecordSize &&
      static_cast<unsigned char>(scratch[6]) <= 63) {
    const char* after = scratch + kRecordSize;
    std::size_t length = boundedLength(after, n - kRecordSize);
    if (qxmnative::slashRootedIsNative()) return store(after, length);
    char converted[kTextSize];
    if (length + 3 > kMaxLength) return false;
    std::memcpy(converted, "c:\\", 3);
    std::memcpy(converted + 3, after, length);
    return store(converted, length + 3);
  }
  return assign(scratch);
}

bool QxmPath::isEqual(const char* other) const {
  return text_ && other && std::strcmp(text_, other) == 0;
}

bool QxmPath::isEmpty() const { return !text_ || !text_[0]; }

bool QxmPath::getName(char* destination, int32_t size) const {
  if (!text_) return false;
  int32_t at = lastSeparator();
  // A text without a separator, such as "a.txt", yields an empty name and still answers true if
  // the destination has room.
  if (at < 0) return copyOut(destination, size, "", 0);
  const char* name = text_ + at + 1;
  return copyOut(destination, size, name, std::strlen(name));
}

bool QxmPath::setName(const char* name) {
  int32_t at = lastSeparator();
  if (at < 0 || !name) return false;
  std::size_t n = std::strlen(name);
  if (static_cast<std::size_t>(at) + 1 + n > kMaxLength) return false;
  std::memcpy(text_ + at + 1, name, n + 1);
  return true;
}

void QxmPath::release() {
  // The object deletes itself at the last release, so it must have been made with new and must not
  // be touched afterwards.
  if (--references_ <= 0) delete this;
}

void QxmPath::copyText(char* destination, int32_t size) const { getText(destination, size); }

bool QxmPath::setText(const char* source) {
  // Null clears the path as in setRaw, but here the answer is false.
  if (!source) {
    freeText();
    return false;
  }
  return store(source, boundedLength(source, kMaxLength + 1));
}

bool QxmPath::append(const char* name) {
  if (!name) return false;
  std::size_t have = text_ ? std::strlen(text_) : 0;
  char sep = separator();
  // An empty path also gets a separator, so appending "a" to it gives a rooted text.
  bool needSeparator = have == 0 || text_[have - 1] != sep;
  std::size_t n = std::strlen(name);
  if (have + (needSeparator ? 1 : 0) + n > kMaxLength) return false;
  char joined[kTextSize];
  if (have) std::memcpy(joined, text_, have);
  if (needSeparator) joined[have++] = sep;
  std::memcpy(joined + have, name, n);
  return store(joined, have + n);
}

// Goes to the parent of the current folder: "C:\a\b\" becomes "C:\a\", and "C:\a\b.txt", whose
// folder is "C:\a", becomes "C:\". The first step drops the closing separator or the file name,
// the second drops the folder, and the separator is then put back.
bool QxmPath::ascend() {
  if (!text_) return false;
  std::size_t n = std::strlen(text_);
  if (n < 3) return false;
  char sep = separator();
  if (text_[n - 1] == sep) {
    text_[n - 1] = 0;
  } else {
    int32_t at = lastSeparator();
    if (at >= 0) text_[at] = 0;
  }
  int32_t at = lastSeparator();
  if (at >= 0) text_[at] = 0;
  n = std::strlen(text_);
  text_[n] = sep;
  text_[n + 1] = 0;
  return true;
}

bool QxmPath::prepend(const char* prefix) {
  if (!prefix) return false;
  if (isEmpty()) return assign(prefix);
  std::size_t p = std::strlen(prefix), have = std::strlen(text_);
  char sep = separator();
  bool needSeparator = p == 0 || prefix[p - 1] != sep;
  if (p + (needSeparator ? 1 : 0) + have > kMaxLength) return false;
  char joined[kTextSize];
  std::memcpy(joined, prefix, p);
  std::size_t at = p;
  if (needSeparator) joined[at++] = sep;
  std::memcpy(joined + at, text_, have + 1);
  // assign rather than store, so that a slash-rooted prefix is converted on Windows: "/x" before
  // "a" ends as "C:\x\a".
  return assign(joined);
}

bool QxmPath::createSubfolder(const char* name) {
  if (!name || !append(name)) return false;
  std::size_t n = std::strlen(text_);
  if (n + 1 > kMaxLength) return false;
  // The closing separator marks the text as a folder, which is what ascend relies on.
  text_[n] = separator();
  text_[n + 1] = 0;
  return IQxmFileSystem::instance().createDirectory(*this);
}

bool QxmPath::exists() const { return IQxmFileSystem::instance().exists(*this); }

bool QxmPath::makeUnique() {
  if (!text_) return false;
  if (!exists()) return true;
  char name[kTextSize];
  if (!getName(name, sizeof(name))) return false;
  char stem[kTextSize], extension[kTextSize];
  // Only the last dot splits the name, so "a.tar.gz" is tried as "a.tar1.gz", then "a.tar2.gz",
  // until a name is free; the path then holds that name.
  const char* dot = std::strrchr(name, '.');
  std::size_t stemLength = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
  std::memcpy(stem, name, stemLength);
  stem[stemLength] = 0;
  std::snprintf(extension, sizeof(extension), "%s", dot ? dot : "");
  // A folder cannot hold more names than this; the bound keeps a failing test finite.
  for (int32_t n = 1; n < 1000000; n++) {
    char candidate[kTextSize];
    int written = std::snprintf(candidate, sizeof(candidate), "%s%d%s", stem, n, extension);
    if (written < 0 || written >= static_cast<int>(sizeof(candidate)) || !setName(candidate))
      return false;
    if (!exists()) return true;
  }
  return false;
}

int32_t QxmPath::getTextSize() const {
  // Counts the terminator, so "ab" gives 3; a path without text reports the full buffer size.
  return text_ ? static_cast<int32_t>(std::strlen(text_)) + 1 : kTextSize;
}

int64_t QxmPath::getModificationTime() const {
  return isEmpty() ? 0 : IQxmFileSystem::instance().getModificationTime(*this);
}

bool QxmPath::isNewerThan(const QxmPath& other) const {
  if (isEmpty() || other.isEmpty()) return false;
  // A file whose time can't be read counts as 0, so any file with a later time is newer than it;
  // equal times answer false.
  return getModificationTime() > other.getModificationTime();
}

bool QxmPath::writeTo(QxmFileStream& stream) {
  // An unset path is stored as a lone terminator, since the reader finds the end of a name by its
  // zero byte.
  if (!text_ && !store("", 0)) return false;
  int32_t size = getTextSize();
  return stream.writeRaw(text_, size) == size;
}

int64_t QxmPath::readFrom(QxmFileStream& stream) {
  // The position is taken before reading, because the read below usually runs past the name. With
  // start 100 and the text "C:\a.txt", 8 characters and a terminator are used, so the stream ends
  // at 109.
  int64_t start = stream.getPosition();
  char data[kTextSize];
  std::memset(data, 0, sizeof(data));
  int64_t got = stream.readRaw(data, kTextSize);
  if (got <= 0) return -1;
  char scratch[kTextSize + 1];
  std::memset(scratch, 0, sizeof(scratch));
  std::memcpy(scratch, data, static_cast<std::size_t>(got));
  int64_t took;
  // This test must stay the same as the one in assignBytes, or the stream would resume at the
  // wrong place. A record with a 20-character name takes 70 + 20 + 1 = 91 bytes.
  if (getKind(scratch) == kFileRecord && got > kRecordSize &&
      static_cast<unsigned char>(scratch[6]) <= 63)
    took = kRecordSize +
           static_cast<int64_t>(boundedLength(scratch + kRecordSize, got - kRecordSize)) + 1;
  else
    took = static_cast<int64_t>(boundedLength(scratch, static_cast<std::size_t>(got))) + 1;
  if (!assignBytes(data, static_cast<int32_t>(got))) return -1;
  return stream.seek(start + took, 0);
}

// Leaves the stream after everything read, up to 1,024 bytes on, so it suits only callers that
// don't read on from the end of the name.
bool QxmPath::readFromNoSeek(QxmFileStream& stream) {
  char data[kTextSize];
  int64_t got = stream.readRaw(data, kTextSize);
  return got > 0 && assignBytes(data, static_cast<int32_t>(got));
}

bool QxmPath::isUrl() const { return findUrlMark(text_) != nullptr; }

bool QxmPath::getScheme(char* destination, int32_t size) const {
  const char* mark = findUrlMark(text_);
  if (!mark) return false;
  return copyOut(destination, size, text_, static_cast<std::size_t>(mark - text_)) && mark != text_;
}

bool QxmPath::getHost(char* destination, int32_t size) const {
  const char* mark = findUrlMark(text_);
  if (!mark) return false;
  const char* host = mark + 3;
  const char* slash = std::strchr(host, '/');
  if (!slash) return false;
  return copyOut(destination, size, host, static_cast<std::size_t>(slash - host)) && slash != host;
}

bool QxmPath::getUrlPath(char* destination, int32_t size) const {
  const char* mark = findUrlMark(text_);
  if (!mark) return false;
  const char* slash = std::strchr(mark + 3, '/');
  if (!slash) return false;
  const char* urlPath = slash + 1;
  return copyOut(destination, size, urlPath, std::strlen(urlPath)) && urlPath[0] != 0;
}

bool QxmPath::setHost(const char* host) {
  char scheme[kTextSize], urlPath[kTextSize];
  if (!host || !getScheme(scheme, sizeof(scheme)) || !getUrlPath(urlPath, sizeof(urlPath)))
    return false;
  char joined[kTextSize];
  int written = std::snprintf(joined, sizeof(joined), "%s://%s/%s", scheme, host, urlPath);
  if (written < 0 || written > kMaxLength) return false;
  return store(joined, static_cast<std::size_t>(written));
}
