/*
 * Answers which localisations the main bundle has and which of them the user prefers. The
 * preferences come from the environment until a test hook sets its own list, and are then matched
 * against the names the caller passes. The lists live in file-level variables without a lock, and
 * callers get fresh arrays that they release.
 */
#include "CFInternal.h"
#include <cctype>
#include <cstdlib>
#include <cstring>

struct QxmCFBundle : qxmcf::Object {
  // The huge starting count keeps CFRelease from reaching zero and calling delete on an object
  // with static storage.
  QxmCFBundle() : Object(qxmcf::kBundle) { refs = 1 << 30; } // the main bundle is never freed
};

namespace {
QxmCFBundle gMainBundle;
std::vector<std::string> gLocalizations{"English"};
// Tells a preference list that was set but is empty from one that was never set; only the latter
// lets the environment decide.
bool gPreferredSet = false;
std::vector<std::string> gPreferred;
TextEncoding gTextEncoding = 0;

// Language codes of the environment and the localisation names bundles use for them.
struct CodeName {
  const char* code;
  const char* name;
};
const CodeName kNames[] = {
    {"en", "English"}, {"de", "German"},     {"fr", "French"},    {"ja", "Japanese"},
    {"es", "Spanish"}, {"it", "Italian"},    {"nl", "Dutch"},     {"sv", "Swedish"},
    {"da", "Danish"},  {"fi", "Finnish"},    {"no", "Norwegian"}, {"nb", "Norwegian"},
    {"pl", "Polish"},  {"pt", "Portuguese"}, {"ru", "Russian"},   {"zh", "Chinese"},
    {"ko", "Korean"},  {"cs", "Czech"},      {"hu", "Hungarian"}, {"tr", "Turkish"},
    {"el", "Greek"},
};

std::vector<std::string> environmentPreferences() {
  std::vector<std::string> out;
  const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* v : vars) {
    const char* value = std::getenv(v);
    // An unset or empty variable passes the choice on to the next one.
    if (!value || !*value) continue;
    std::string all(value);
    size_t start = 0;
    // The bound includes the end of the text, so a trailing colon yields one empty item, whose
    // empty code matches no table entry.
    while (start <= all.size()) {
      size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      std::string item = all.substr(start, end - start);
      std::string code;
      for (char c : item) {
        // The code ends at the first character that is no letter: "de_DE.UTF-8:en" gives "de" and
        // "en", hence German, then English.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      }
      for (const CodeName& cn : kNames)
        if (code == cn.code) out.push_back(cn.name);
      start = end + 1;
    }
    // The first variable with a value decides alone, even when none of its codes is in the table.
    break;
  }
  return out;
}

CFArrayRef makeArray(const std::vector<std::string>& names) {
  auto* a = new QxmCFArray;
  for (const std::string& n : names)
    a->values.push_back(CFStringCreateWithCString(nullptr, n.c_str(), kCFStringEncodingUTF8));
  return a;
}

std::string toText(const void* value) {
  std::string out;
  // The type of null is 0, so a null element gives empty text just as a non-string does.
  if (CFGetTypeID(value) != qxmcf::kString) return out;
  qxmcf::encode(static_cast<CFStringRef>(value)->chars, kCFStringEncodingUTF8, out);
  return out;
}

bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
} // namespace

CFBundleRef CFBundleGetMainBundle(void) { return &gMainBundle; }

CFArrayRef CFBundleCopyBundleLocalizations(CFBundleRef bundle) {
  if (!bundle) return nullptr;
  return makeArray(gLocalizations);
}

// The user's preferred names (in order) that the given list holds; the list's first name
// when none of them is there.
CFArrayRef CFBundleCopyPreferredLocalizationsFromArray(CFArrayRef localizations) {
  std::vector<std::string> available;
  for (CFIndex i = 0; i < CFArrayGetCount(localizations); ++i)
    available.push_back(toText(CFArrayGetValueAtIndex(localizations, i)));
  const std::vector<std::string> prefs = gPreferredSet ? gPreferred : environmentPreferences();
  std::vector<std::string> picked;
  // The preferences form the outer loop, so the result follows the user's order and not the order
  // of the available names.
  for (const std::string& p : prefs)
    for (const std::string& a : available)
      if (sameName(p, a)) {
        bool seen = false;
        for (const std::string& q : picked) seen = seen || q == a;
        // The available list's spelling is kept, and a name enters once: "nb:no" names Norwegian
        // twice but picks it once.
        if (!seen) picked.push_back(a);
      }
  if (picked.empty() && !available.empty()) picked.push_back(available.front());
  return makeArray(picked);
}

TextEncoding GetApplicationTextEncoding(void) { return gTextEncoding; }

void QxmShimSetBundleLocalizations(const char* const* names, int count) {
  gLocalizations.clear();
  // Null restores the default, while a non-null list with count 0 leaves the bundle without
  // localisations.
  if (!names) {
    gLocalizations.push_back("English");
    return;
  }
  for (int i = 0; i < count; ++i) gLocalizations.push_back(names[i]);
}

void QxmShimSetPreferredLocalizations(const char* const* names, int count) {
  gPreferred.clear();
  gPreferredSet = names != nullptr;
  for (int i = 0; names && i < count; ++i) gPreferred.push_back(names[i]);
}

void QxmShimSetApplicationTextEncoding(TextEncoding encoding) { gTextEncoding = encoding; }
