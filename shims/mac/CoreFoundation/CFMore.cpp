/*
 * Implements URLs, folder bundles, dictionaries, numbers, attributed strings, formatted text and
 * user notices on top of POSIX calls and the shared reference counting. Bundle functions turn a
 * bundle into a folder, build a path below it and hand back a file URL only where their checks
 * pass; executables are opened with dlopen and their functions looked up in that handle. Functions
 * with Create or Copy in their name give the caller a reference to release, while Get functions
 * lend what the container holds.
 */
#include "CFInternal.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// The creating functions fill either the path, for files, or the text, for a URL given as a
// string, and leave the other empty. Readers tell the two kinds apart by that.
struct QxmCFURL : qxmcf::Object {
  QxmCFURL() : Object(qxmcf::kURL) {}
  std::string path;
  std::string text;
};

struct QxmCFFolderBundle;

namespace {
// Bundles are unique per folder: making one on a folder that has one answers it retained.
std::map<std::string, QxmCFFolderBundle*>& bundlesByFolder() {
  // The map holds bare pointers and no references. An entry stays valid because the bundle's
  // destructor removes it, after which the same folder gets a new bundle.
  static std::map<std::string, QxmCFFolderBundle*> bundles;
  return bundles;
}
} // namespace

struct QxmCFFolderBundle : qxmcf::Object {
  QxmCFFolderBundle() : Object(qxmcf::kBundle) {}
  ~QxmCFFolderBundle() override {
    if (code) dlclose(code);
    bundlesByFolder().erase(folder);
  }
  std::string folder;
  // The loaded executable (dlopen), or null.
  void* code = nullptr;
};

struct QxmCFDictionary : qxmcf::Object {
  QxmCFDictionary() : Object(qxmcf::kDictionary) {}
  ~QxmCFDictionary() override {
    for (auto& e : entries) {
      CFRelease(e.first);
      CFRelease(e.second);
    }
  }
  // Pairs stay in the order they were first added, and lookups walk them from the front. Both key
  // and value hold a reference.
  std::vector<std::pair<const void*, const void*>> entries;
};

struct QxmCFNumber : qxmcf::Object {
  QxmCFNumber() : Object(qxmcf::kNumber) {}
  double value = 0;
};

struct QxmCFBoolean : qxmcf::Object {
  explicit QxmCFBoolean(bool v) : Object(qxmcf::kBoolean), value(v) { refs = 1 << 30; }
  bool value;
};

struct QxmCFAttributedString : qxmcf::Object {
  QxmCFAttributedString() : Object(qxmcf::kAttributedString) {}
  ~QxmCFAttributedString() override {
    CFRelease(string);
    CFRelease(attributes);
  }
  CFStringRef string = nullptr;
  CFDictionaryRef attributes = nullptr;
};

namespace {
QxmCFBoolean gTrue(true), gFalse(false);

std::string utf8Of(CFStringRef s) {
  std::string out;
  if (s && CFGetTypeID(s) == qxmcf::kString) qxmcf::encode(s->chars, kCFStringEncodingUTF8, out);
  return out;
}

// Strings are equal when their UTF-16 text is equal; objects of other types match only by address.
bool sameKey(const void* a, const void* b) {
  if (a == b) return true;
  if (CFGetTypeID(a) == qxmcf::kString && CFGetTypeID(b) == qxmcf::kString)
    return static_cast<CFStringRef>(a)->chars == static_cast<CFStringRef>(b)->chars;
  return false;
}

// The main bundle is the program's: its resources are the files of the folder "Resources"
// beside the program (what Contents/Resources is beside Contents/MacOS in a bundle).
std::string mainResources() {
  char buffer[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. A
  // program at /opt/x/tool gives "/opt/x/Resources/".
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  std::string program(buffer, static_cast<size_t>(n));
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return std::string();
  return program.substr(0, slash) + "/Resources/";
}

bool isFile(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts as a file.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

const CFBooleanRef kCFBooleanTrue = &gTrue;
const CFBooleanRef kCFBooleanFalse = &gFalse;
const int kCFTypeDictionaryKeyCallBacks = 0;
const int kCFTypeDictionaryValueCallBacks = 0;

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer,
                                                 CFIndex length, Boolean) {
  if (!buffer || length <= 0) return nullptr;
  const char* text = reinterpret_cast<const char*>(buffer);
  // The path ends at the first zero byte or at the given length, whichever comes first, so the
  // buffer need not be terminated.
  const size_t n = strnlen(text, static_cast<size_t>(length));
  auto* url = new QxmCFURL;
  url->path.assign(text, n);
  return url;
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
  // The terminating zero needs room too: a path of 10 bytes fits from a buffer length of 11. A
  // shorter buffer is left untouched.
  if (!url || !buffer || maxBufLen <= 0 || url->path.size() + 1 > static_cast<size_t>(maxBufLen))
    return false;
  std::memcpy(buffer, url->path.c_str(), url->path.size() + 1);
  return true;
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef) {
  if (!URLString) return nullptr;
  const std::string text = utf8Of(URLString);
  const size_t colon = text.find(':');
  // A colon in first place would mean an empty scheme, so it is refused like a missing one.
  if (text.empty() || colon == std::string::npos || colon == 0) return nullptr;
  for (size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return nullptr;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x7F up are refused, so text beyond ASCII must arrive percent-encoded. The zero
    // byte is caught by the first test, before strchr, which would also match its own terminator.
    if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c)) return nullptr;
    // A percent sign needs two hex digits after it: "a:%41" passes, "a:%4" ends too early and
    // gives null.
    if (c == '%' &&
        (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
         !std::isxdigit(static_cast<unsigned char>(text[i + 2]))))
      return nullptr;
  }
  auto* url = new QxmCFURL;
  url->text = text;
  return url;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle,
                                       Boolean) {
  if (!filePath) return nullptr;
  const std::string path = utf8Of(filePath);
  if (path.empty()) return nullptr;
  auto* url = new QxmCFURL;
  url->path = path;
  return url;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle) {
  if (!url || url->path.empty()) return nullptr;
  return CFStringCreateWithCString(nullptr, url->path.c_str(), kCFStringEncodingUTF8);
}

const char* QxmCFURLText(CFURLRef url) { return url ? url->text.c_str() : ""; }
const char* QxmCFURLPath(CFURLRef url) { return url ? url->path.c_str() : ""; }

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL) {
  struct stat st;
  if (!bundleURL || stat(bundleURL->path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  // Trailing slashes are dropped so that "/p/Demo" and "/p/Demo/" share one map entry; the root
  // "/" keeps its only character.
  std::string folder = bundleURL->path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  auto known = bundlesByFolder().find(folder);
  if (known != bundlesByFolder().end()) {
    // The caller owns a reference in this case as well, so each successful create is paired with
    // one CFRelease.
    CFRetain(known->second);
    return reinterpret_cast<CFBundleRef>(known->second);
  }
  auto* bundle = new QxmCFFolderBundle;
  bundle->folder = folder;
  bundlesByFolder()[folder] = bundle;
  return reinterpret_cast<CFBundleRef>(bundle);
}

namespace {
// The main bundle is a different struct without a folder or code handle, so it must not be cast to
// this one. It gives null here, which makes the executable functions below report failure for it.
const QxmCFFolderBundle* folderBundle(CFBundleRef bundle) {
  return bundle && bundle != CFBundleGetMainBundle()
             ? reinterpret_cast<const QxmCFFolderBundle*>(bundle)
             : nullptr;
}

// The value of <key>CFBundleExecutable</key> in Contents/Info.plist, or empty.
std::string executableNameOf(const std::string& folder) {
  std::ifstream in(folder + "/Contents/Info.plist");
  if (!in) return std::string();
  std::stringstream text;
  text << in.rdbuf();
  const std::string plist = text.str();
  const size_t key = plist.find("<key>CFBundleExecutable</key>");
  if (key == std::string::npos) return std::string();
  // The list is searched as plain text, not parsed: the first <string> after the key is taken as
  // its value.
  const size_t open = plist.find("<string>", key);
  // A missing opening tag carries npos into close, so the single test below covers both tags.
  const size_t close = open == std::string::npos ? open : plist.find("</string>", open);
  if (close == std::string::npos) return std::string();
  // 8 is the length of "<string>", skipped at the start and taken off the count.
  std::string name = plist.substr(open + 8, close - open - 8);
  // A name with a slash is treated as no name, which keeps the path directly inside Contents/MacOS
  // and leads to the folder-name fallback.
  return name.find('/') == std::string::npos ? name : std::string();
}

// Contents/MacOS/<CFBundleExecutable>, else Contents/MacOS/<folder name without extension>.
std::string executablePathOf(const std::string& folder) {
  std::string name = executableNameOf(folder);
  if (name.empty()) {
    const size_t slash = folder.rfind('/');
    name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // "/p/Demo.plugin" gives "Demo". A dot in first place is kept, since cutting there would leave
    // an empty name.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
  }
  const std::string path = folder + "/Contents/MacOS/" + name;
  return isFile(path) ? path : std::string();
}
} // namespace

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
  const QxmCFFolderBundle* b = folderBundle(bundle);
  const std::string path = b ? executablePathOf(b->folder) : std::string();
  if (path.empty()) return nullptr;
  auto* url = new QxmCFURL;
  url->path = path;
  return url;
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
  auto* b = const_cast<QxmCFFolderBundle*>(folderBundle(bundle));
  if (!b) return false;
  // A second load succeeds without another dlopen, so the single dlclose on unload or destruction
  // balances it.
  if (b->code) return true;
  const std::string path = executablePathOf(b->folder);
  if (path.empty()) return false;
  // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
  // library's symbols from resolving those of libraries loaded later.
  b->code = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return b->code != nullptr;
}

Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle) {
  const QxmCFFolderBundle* b = folderBundle(bundle);
  return b && b->code;
}

void CFBundleUnloadExecutable(CFBundleRef bundle) {
  auto* b = const_cast<QxmCFFolderBundle*>(folderBundle(bundle));
  if (!b || !b->code) return;
  dlclose(b->code);
  // Clearing the handle keeps the destructor from closing it again and allows a new load. Function
  // pointers obtained earlier must not be used after the unload.
  b->code = nullptr;
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName) {
  const QxmCFFolderBundle* b = folderBundle(bundle);
  if (!b || !b->code || !functionName) return nullptr;
  const std::string name = utf8Of(functionName);
  return name.empty() ? nullptr : dlsym(b->code, name.c_str());
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName) {
  if (!bundle || !resourceName) return nullptr;
  std::string path;
  if (CFBundleGetMainBundle() == bundle) {
    path = mainResources();
    if (path.empty()) return nullptr;
  } else {
    path = reinterpret_cast<const QxmCFFolderBundle*>(bundle)->folder + "/Contents/Resources/";
  }
  if (subDirName) path += utf8Of(subDirName) + "/";
  const std::string name = utf8Of(resourceName);
  // The resource name must be a single path component; folders go in through subDirName.
  if (name.empty() || name.find('/') != std::string::npos) return nullptr;
  path += name;
  // Name "icon", type "png" and subfolder "img" give ".../Resources/img/icon.png". A null type
  // adds no dot.
  if (resourceType) path += "." + utf8Of(resourceType);
  if (!isFile(path)) return nullptr;
  auto* url = new QxmCFURL;
  url->path = path;
  return url;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
  if (!bundle) return nullptr;
  std::string path;
  if (CFBundleGetMainBundle() == bundle) {
    path = mainResources();
    // The suffix has 11 characters: "/opt/x/Resources/" has 17 and is cut to "/opt/x". An empty
    // path, or a program directly in the root, leaves no folder and gives null.
    if (path.size() <= std::strlen("/Resources/")) return nullptr;
    path.resize(path.size() - std::strlen("/Resources/"));
  } else {
    path = reinterpret_cast<const QxmCFFolderBundle*>(bundle)->folder;
  }
  auto* url = new QxmCFURL;
  url->path = path;
  return url;
}

CFTypeID CFDictionaryGetTypeID(void) { return qxmcf::kDictionary; }

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, const void*,
                                                 const void*) {
  return new QxmCFDictionary;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex count, const void*, const void*) {
  auto* d = new QxmCFDictionary;
  // Going through CFDictionarySetValue means that a repeated key keeps its last value and that
  // pairs with a null key or value are skipped.
  for (CFIndex i = 0; keys && values && i < count; ++i) CFDictionarySetValue(d, keys[i], values[i]);
  return d;
}

void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value) {
  if (!dict || !key || !value) return;
  // The new value is retained before the old one is released; setting the value already held could
  // otherwise free it in between.
  CFRetain(value);
  for (auto& e : dict->entries)
    if (sameKey(e.first, key)) {
      CFRelease(e.second);
      // The reference taken above passes to the entry. The key stored first stays, and the equal
      // key passed now is not retained.
      e.second = value;
      return;
    }
  dict->entries.emplace_back(CFRetain(key), value);
}

const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key) {
  if (!dict || !key) return nullptr;
  for (const auto& e : dict->entries)
    if (sameKey(e.first, key)) return e.second;
  return nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dict) {
  return dict ? static_cast<CFIndex>(dict->entries.size()) : 0;
}

CFTypeID CFNumberGetTypeID(void) { return qxmcf::kNumber; }

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
  if (!value) return nullptr;
  auto* n = new QxmCFNumber;
  // The type decides how many bytes are read from the pointer: four for the 32-bit type, eight as
  // a double for the others. A double holds each 32-bit integer exactly.
  if (type == kCFNumberSInt32Type)
    n->value = *static_cast<const int32_t*>(value);
  else
    n->value = *static_cast<const double*>(value);
  return n;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
  if (!number || !value || CFGetTypeID(number) != qxmcf::kNumber) return false;
  if (type == kCFNumberSInt32Type)
    *static_cast<int32_t*>(value) = static_cast<int32_t>(number->value);
  else
    *static_cast<double*>(value) = number->value;
  return true;
}

CFAttributedStringRef CFAttributedStringCreate(CFAllocatorRef, CFStringRef string,
                                               CFDictionaryRef attributes) {
  if (!string) return nullptr;
  auto* s = new QxmCFAttributedString;
  s->string = static_cast<CFStringRef>(CFRetain(string));
  // Missing attributes become an empty dictionary, so readers of an attributed string get a
  // dictionary to query and not null.
  s->attributes = attributes ? static_cast<CFDictionaryRef>(CFRetain(attributes))
                             : CFDictionaryCreate(nullptr, nullptr, nullptr, 0, nullptr, nullptr);
  return s;
}

CFStringRef CFAttributedStringGetString(CFAttributedStringRef string) {
  return string ? string->string : nullptr;
}

CFDictionaryRef CFAttributedStringGetAttributes(CFAttributedStringRef string) {
  return string ? string->attributes : nullptr;
}

// ---- formatted strings and user notices ----

namespace {
// write may take fewer bytes than asked, so the loop goes on from where it stopped. An error or a
// result of 0 ends it and the rest is dropped.
void writeWhole(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t done = ::write(fd, p, left);
    if (done <= 0) return;
    p += done;
    left -= static_cast<size_t>(done);
  }
}
} // namespace

CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef, CFStringRef format,
                                     ...) {
  if (!format) return nullptr;
  const std::string pattern = utf8Of(format);
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  // The first vsnprintf uses up its argument list, so the second pass needs a copy made
  // beforehand. Each list gets its own va_end.
  va_copy(again, arguments);
  // With no buffer this only measures. "%d items" with 12 gives 8, so 9 bytes are reserved below
  // for the text and its zero. A negative result means a formatting error and leads to null.
  const int length = std::vsnprintf(nullptr, 0, pattern.c_str(), arguments);
  va_end(arguments);
  CFStringRef made = nullptr;
  if (length >= 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), pattern.c_str(), again);
    made = CFStringCreateWithCString(alloc, text.c_str(), kCFStringEncodingUTF8);
  }
  va_end(again);
  return made;
}

SInt32 CFUserNotificationDisplayNotice(CFTimeInterval, CFOptionFlags, CFURLRef, CFURLRef, CFURLRef,
                                       CFStringRef alertHeader, CFStringRef alertMessage,
                                       CFStringRef) {
  // A null header still writes its line break, while a null message adds no line.
  std::string text = utf8Of(alertHeader) + "\n";
  if (alertMessage) text += utf8Of(alertMessage) + "\n";
  writeWhole(STDERR_FILENO, text);
  if (const char* log = std::getenv("QXM_SHIM_NOTICE_LOG")) {
    // Append mode puts each write at the file's end, and a newly made file is readable and
    // writable by its owner only. A failed open is ignored, and the notice still answers 0.
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      writeWhole(fd, text);
      ::close(fd);
    }
  }
  return 0;
}
