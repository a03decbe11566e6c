/*
 * Keeps the user interface texts of one language and looks them up by their English wording.
 * Loading first settles the current language from the stored choice or the system, then lets the
 * parser feed languages and entries in, and finally checks that the language was declared. The
 * order matters because addEntry keeps just the entries of the current language and the "us"
 * replacements. The tables hold bare pointers to texts copied into pool_, so those texts live
 * until reset. FLanguageSetting links the translator to the registry, and the functions at the end
 * serve single records and dictionary checks.
 */
#include "UTranslator.h"
#include "CmBuffer.h"
#include "DictionnaryParser.h"
#include "FCrashReport.h"
#include "FFileStream.h"
#include "FHostClassEntry.h"
#include "FNPath.h"
#include "FPath.h"
#include "FRegistry.h"
#include "FSystemLanguage.h"
#include <cstring>
#include <new>

const FUID IID_ITranslator(0x739A30DB, 0x22644812, 0x8FE9297A, 0x89EEF4FC);
const FUID IID_ITranslator2(0xBAA3B8AD, 0x4C64430A, 0x96965596, 0xF49206ED);

namespace {
// Languages written in a double-byte code page.
bool isDoubleByteLanguage(const char* code) {
  return std::strncmp(code, "jp", 2) == 0 || std::strncmp(code, "zh", 2) == 0 ||
         std::strncmp(code, "ko", 2) == 0;
}

// Copies at most two characters of code into a three-byte buffer.
void copyCode(char* buffer, const char* code) {
  // Clearing all three bytes first keeps the result terminated for a null, empty or one-character
  // code.
  buffer[0] = buffer[1] = buffer[2] = '\0';
  if (code && code[0]) {
    buffer[0] = code[0];
    buffer[1] = code[1];
  }
}

// Two characters decide, so a longer code such as "usa" matches "us".
bool sameCode(const char* a, const char* b) { return std::strncmp(a, b, 2) == 0; }

const char* systemCode() {
  const char* code = FSystemLanguage::nameAt(FSystemLanguage::systemIndex());
  return code ? code : "us";
}

// Dictionary files larger than this are not read.
constexpr int64 kMaxFileSize = 64 * 1024 * 1024;

// Both hooks belong to the process, not to a translator, and are null until set; the callers test
// them first.
UTranslator::ResourceReader gResourceReader = nullptr;
UTranslator::NameDefiner gNameDefiner = nullptr;

// Unlike a usual factory this creates nothing: every request, under either id, gets the one shared
// translator.
FUnknown* globalTranslator() { return &UTranslator::global(); }
FHostClassInit gTranslatorHostClasses([] {
  FHostClasses::registerHostClass(IID_ITranslator, &globalTranslator);
  FHostClasses::registerHostClass(IID_ITranslator2, &globalTranslator);
});

// The crash notice is shown in the user's language.
const char* translateCrashNotice(const char* english) {
  return UTranslator::global().translate(english);
}
struct CrashNoticeTranslation {
  // Runs during static initialization but stores just the function; the translator itself is not
  // needed until a notice is translated.
  CrashNoticeTranslation() { FCrashReport::setTranslateFunction(&translateCrashNotice); }
} gCrashNoticeTranslation;
} // namespace

UTranslator::UTranslator() = default;

UTranslator::~UTranslator() { reset(); }

UTranslator& UTranslator::global() {
  // Built on the first call, so other static initializers can use it whatever their order.
  static UTranslator translator;
  return translator;
}

void UTranslator::reset() {
  languages_.clear();
  buckets_.clear();
  usOverrides_.clear();
  loadedKeys_.clear();
  // The tables above point into these blocks, so they are emptied before the blocks go. Texts that
  // translate handed out from the pool end here too.
  for (CmBuffer* block : pool_) block->release();
  pool_.clear();
  currentLanguage_[0] = storedChoice_[0] = '\0';
  lastMessage_.clear();
}

// No reference is counted, since the object handed out is normally the static one. An unknown id
// sets the pointer to null.
tresult UTranslator::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_FUnknown.equals(iid) || IID_ITranslator.equals(iid) || IID_ITranslator2.equals(iid)) {
    *obj = static_cast<ITranslator*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kResultFalse;
}

// Just the first kHashedBytes bytes count, so long texts with the same beginning share a bucket
// and findEntry must compare them in full. Leaving the reductions aside, "AB" gives 65 * 63 + 66 =
// 4161. The signed cast makes a byte such as 0xE9 count as -23 on every platform, and the
// remainder keeps the result a valid bucket index.
int32 UTranslator::bucketOf(const char* text) {
  uint32 h = 0;
  for (int32 i = 0; i < kHashedBytes && text[i]; ++i) {
    const int32 c = static_cast<signed char>(text[i]);
    h = static_cast<uint32>(h * 63u + static_cast<uint32>(c)) % kBucketCount;
  }
  return static_cast<int32>(h);
}

// Copies the text with its zero into the newest block, or into a new one when the room left is too
// small; what remains in older blocks is not used again. With 10 bytes left, "Open" takes 5 and
// leaves 5. The pool holds pointers to blocks, so its own growth moves no text. Null means that
// memory ran out.
const char* UTranslator::store(const char* text) {
  const uint32 n = static_cast<uint32>(std::strlen(text)) + 1;
  CmBuffer* block = pool_.empty() ? nullptr : pool_.back();
  if (!block || block->getSize() - block->getFillSize() < n) {
    // A text larger than a block gets a block of its own size.
    const uint32 size = n > kPoolBlockSize ? n : kPoolBlockSize;
    block = new (std::nothrow) CmBuffer(static_cast<int32>(size));
    // The buffer object may exist without its memory, which shows as a size that is too small.
    if (!block || block->getSize() < size) {
      if (block) block->release();
      return nullptr;
    }
    pool_.push_back(block);
  }
  char* copy = block->data() + block->getFillSize();
  std::memcpy(copy, text, n);
  block->setFillSize(block->getFillSize() + n);
  return copy;
}

const UTranslator::Pair* UTranslator::findEntry(const char* english) const {
  // The buckets are created with the first entry, so before that there is nothing to index.
  if (buckets_.empty()) return nullptr;
  for (const Pair& entry : buckets_[static_cast<size_t>(bucketOf(english))])
    if (std::strcmp(entry.first, english) == 0) return &entry;
  return nullptr;
}

// The first name declared for a code stays. A double-byte language is listed only when it is the
// system's own language.
void UTranslator::addLanguage(const char* code, const char* name) {
  if (!code || !name) return;
  for (const Pair& language : languages_)
    if (sameCode(language.first, code)) return;
  if (isDoubleByteLanguage(code) && !sameCode(code, systemCode())) return;
  const char* codeCopy = store(code);
  const char* nameCopy = store(name);
  if (codeCopy && nameCopy) languages_.push_back({codeCopy, nameCopy});
}

// An entry for the current language goes into the hash table, a differing "us" text into the
// overrides, and anything else is dropped. The current language must therefore be set before a
// dictionary is parsed.
void UTranslator::addEntry(const char* key, const char* language, const char* text) {
  if (!key || !language || !text) return;
  // "=" means the English text for every language, the "us" overrides included.
  if (std::strcmp(text, "=") == 0) text = key;
  if (std::strcmp(language, currentLanguage_) == 0) {
    // The first entry for a key wins, so dictionaries loaded later can add texts but not replace
    // them.
    if (findEntry(key)) return;
    const char* keyCopy = store(key);
    // A text equal to its key shares the key's copy. The entry is still needed: with "Open" stored
    // as itself, translate stops there and does not reach a "us" override for "Open".
    const char* translation = std::strcmp(text, key) == 0 ? keyCopy : store(text);
    if (!keyCopy || !translation) return;
    if (buckets_.empty()) buckets_.resize(kBucketCount);
    buckets_[static_cast<size_t>(bucketOf(keyCopy))].push_back({keyCopy, translation});
    return;
  }
  if (std::strcmp(language, "us") == 0 && std::strcmp(text, key) != 0) {
    const char* keyCopy = store(key);
    const char* replacement = store(text);
    if (keyCopy && replacement) usOverrides_.push_back({keyCopy, replacement});
  }
}

// The "us" overrides stay and go on answering, and the pooled texts remain until reset.
void UTranslator::discardDictionary() { buckets_.clear(); }

// The table comes first, then the overrides, then the English text itself. In that last case the
// answer is the caller's own pointer and lives no longer than the argument.
const char* UTranslator::translate(const char* english) const {
  if (!english) return nullptr;
  if (const Pair* entry = findEntry(english)) return entry->second;
  for (const Pair& pair : usOverrides_)
    if (std::strcmp(pair.first, english) == 0) return pair.second;
  return english;
}

// The tables are keyed by English text, so this walks them from end to end. Once a table exists
// the overrides are not searched. Where two keys share a translation, the first one met is the
// answer, and null means none was found.
const char* UTranslator::findOriginal(const char* translated) const {
  if (!translated) return nullptr;
  if (buckets_.empty()) {
    for (const Pair& pair : usOverrides_)
      if (std::strcmp(pair.second, translated) == 0) return pair.first;
    return nullptr;
  }
  for (const std::vector<Pair>& bucket : buckets_)
    for (const Pair& entry : bucket)
      if (std::strcmp(entry.second, translated) == 0) return entry.first;
  return nullptr;
}

const char* UTranslator::getLanguageCodeAt(int32 index) const {
  return index >= 0 && index < countLanguages() ? languages_[static_cast<size_t>(index)].first
                                                : nullptr;
}

const char* UTranslator::getLanguageNameAt(int32 index) const {
  return index >= 0 && index < countLanguages() ? languages_[static_cast<size_t>(index)].second
                                                : nullptr;
}

void UTranslator::setCurrentLanguage(const char* code) { copyCode(currentLanguage_, code); }

void UTranslator::setStoredChoice(const char* code) { copyCode(storedChoice_, code); }

void UTranslator::showMessage(const char* title, const char* text) {
  // The text is kept even when no handler is set to show it.
  lastMessage_ = text ? text : "";
  if (messageHandler_) messageHandler_(title, text);
}

bool UTranslator::parseDictionary(const char* text, int32 length, bool addLanguages) {
  DictionnaryParser parser(this, addLanguages);
  if (parser.parse(text, length)) return true;
  showMessage("Translation Error", parser.errorReport().c_str());
  return false;
}

std::string UTranslator::settingsKey() {
  std::string key = "Software\\";
  key += FNPath::getCompanyName().text();
  key += "\\";
  key += FNPath::getApplicationName().text();
  return key;
}

bool UTranslator::loadDictionary() {
  // Must come before any parsing, because addEntry compares each entry with the language chosen
  // here.
  setting_.readStored();
  bool loaded = false;
  FString folder;
  if (FNPath::getLocationFolder(FNPath::kProgramFolder, folder)) {
    std::string path = folder.text();
    if (!path.empty() && path.back() != FNPath::nativeSeparator())
      path += FNPath::nativeSeparator();
    path += kFileName;
    FFileStream file(1);
    if (file.openNative(path.c_str(), false)) {
      const int64 size = file.seek(0, 2);
      // The limit also keeps the size within the int32 that the parser takes. The second seek
      // returns to the start after measuring.
      if (size > 0 && size <= kMaxFileSize && file.seek(0, 0) == 0) {
        std::vector<char> bytes(static_cast<size_t>(size));
        if (file.read(bytes.data(), size) == size)
          loaded = parseDictionary(bytes.data(), static_cast<int32>(size), true);
      }
      file.close();
    }
  }
  std::string bytes;
  // The resource is the fallback when the file is missing, unreadable or does not parse.
  if (!loaded && gResourceReader && gResourceReader(nullptr, kFileName, bytes) &&
      bytes.size() <= static_cast<size_t>(kMaxFileSize))
    loaded = parseDictionary(bytes.data(), static_cast<int32>(bytes.size()), true);
  // Runs even when nothing was loaded; no language is then declared by this load, and unless an
  // earlier one declared it the choice falls back to "us".
  setting_.apply();
  return loaded;
}

void UTranslator::setResourceReader(ResourceReader reader) { gResourceReader = reader; }
UTranslator::ResourceReader UTranslator::getResourceReader() { return gResourceReader; }
void UTranslator::setNameDefiner(NameDefiner definer) { gNameDefiner = definer; }
UTranslator::NameDefiner UTranslator::getNameDefiner() { return gNameDefiner; }

tresult UTranslator::loadDictionaryText(const char* text, int32 length, int32* out) {
  if (out) *out = 0;
  return parseDictionary(text, length, false) ? kResultOk : kResultFalse;
}

tresult UTranslator::getLanguageCode(char* buffer) {
  if (!buffer) return kInvalidArgument;
  // The buffer needs room for three bytes: two for the code and one for the zero.
  const char* code = currentLanguage_[0] ? currentLanguage_ : systemCode();
  buffer[0] = code[0];
  buffer[1] = code[0] ? code[1] : '\0';
  buffer[2] = '\0';
  return kResultOk;
}

tresult UTranslator::translateInto(const char* english, char* buffer, int32 size) {
  if (!english || !buffer || size <= 0) return kInvalidArgument;
  const char* text = translate(english);
  size_t n = std::strlen(text);
  // The cut counts bytes and leaves one for the zero: "Open" in a buffer of 4 becomes "Ope".
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return kResultOk;
}

tresult UTranslator::prepare(const char* english) {
  translate(english);
  return kResultOk;
}

tresult UTranslator::loadDictionaryResource(void* module, const char* resourceName,
                                            const char* key) {
  // A key that was loaded before makes the call succeed without reading again; with a null key the
  // resource is read each time.
  if (key)
    for (const std::string& loaded : loadedKeys_)
      if (loaded == key) return kResultOk;
  std::string bytes;
  if (!resourceName || !gResourceReader || !gResourceReader(module, resourceName, bytes) ||
      bytes.size() > static_cast<size_t>(kMaxFileSize))
    return kResultFalse;
  if (!parseDictionary(bytes.data(), static_cast<int32>(bytes.size()), false)) return kResultFalse;
  // Recorded only after a successful parse, so a failed load can be tried again under the same
  // key.
  if (key) loadedKeys_.emplace_back(key);
  return kResultOk;
}

void FLanguageSetting::readStored() {
  FString value;
  const FPath path("Language", (UTranslator::settingsKey() + "\\").c_str(), FPath::kFile);
  // A value of any other length is ignored, which leaves an earlier stored choice in force;
  // without one the system language is used.
  if (gRegistry.readString(FRegistry::kCurrentUser, path, value) && value.length() == 2)
    translator_.setStoredChoice(value.text());
  if (std::strlen(translator_.getStoredChoice()) == 2)
    translator_.setCurrentLanguage(translator_.getStoredChoice());
  else
    translator_.setCurrentLanguage(systemCode());
}

void FLanguageSetting::apply() {
  bool declared = false;
  for (int32 i = 0; i < translator_.countLanguages(); ++i)
    if (sameCode(translator_.getLanguageCodeAt(i), translator_.getCurrentLanguage()))
      declared = true;
  // With "fr" chosen and just "us" and "de" declared, any "fr" entries are dropped and the
  // language becomes "us".
  if (!declared) {
    translator_.discardDictionary();
    translator_.setCurrentLanguage("us");
  }
  FSystemLanguage::setOverride(FSystemLanguage::indexOfCode(translator_.getCurrentLanguage()));
  // UI descriptions can test for a language written in a double-byte code page.
  if (isDoubleByteLanguage(translator_.getCurrentLanguage()) && gNameDefiner)
    gNameDefiner(UTranslator::kAsianLanguageName);
}

// Answers the index of the current language in the list; 0 stands both for the first language and
// for one that is not declared.
int32 FLanguageSetting::isAvailable() const {
  for (int32 i = 0; i < translator_.countLanguages(); ++i)
    if (sameCode(translator_.getLanguageCodeAt(i), translator_.getCurrentLanguage())) return i;
  return 0;
}

// Saves the choice for a later readStored and leaves the current language as it is, hence the
// restart message. False when the index is out of range, the language is already current or the
// registry refuses the write.
bool FLanguageSetting::store(int32 index) {
  const char* code = translator_.getLanguageCodeAt(index);
  if (!code || sameCode(code, translator_.getCurrentLanguage())) return false;
  // Cut to two characters, because readStored accepts no other length.
  char choice[3] = {code[0], code[0] ? code[1] : '\0', '\0'};
  const FPath path("Language", (UTranslator::settingsKey() + "\\").c_str(), FPath::kFile);
  if (!gRegistry.writeString(FRegistry::kCurrentUser, path, choice)) return false;
  translator_.showMessage("Language", translator_.translate(FLanguageSetting::kRestartMessage));
  return true;
}

const char* UTranslatableString::get(UTranslatableString& record) {
  if (!record.text || !record.text[0]) return "";
  // The lookup replaces the English text in the record, so it must happen once; a second one would
  // search for the translation as if it were English. A record read before the dictionary is
  // loaded keeps the text it got then.
  if (!record.translated) {
    record.text = UTranslator::global().translate(record.text);
    record.translated = 1;
  }
  return record.text;
}

// Parses without a translator, so no entries are stored. Null means the text is valid; otherwise
// the answer points into the caller's text at the error, and the report is cut to fit the buffer.
const char* ValidateDictionaryText(const char* text, int32 length, char* errorBuffer,
                                   int32 errorSize) {
  DictionnaryParser parser(nullptr, false);
  if (parser.parse(text, length)) {
    if (errorBuffer && errorSize > 0) errorBuffer[0] = '\0';
    return nullptr;
  }
  if (errorBuffer && errorSize > 0) {
    const std::string report = parser.errorReport();
    size_t n = report.size();
    if (n > static_cast<size_t>(errorSize - 1)) n = static_cast<size_t>(errorSize - 1);
    std::memcpy(errorBuffer, report.data(), n);
    errorBuffer[n] = '\0';
  }
  return text + parser.getErrorPosition();
}
