// Run-time translation of the user-interface texts, which the code writes in English.
// UTranslator is one global object (UTranslator::global) holding the dictionary of the
// user's language, read at start-up from "translation.xml" (DictionnaryParser). It answers
// ITranslator for components; addRef and release do not count. Main thread only.
//
//   UTranslator::global().loadDictionary();             // at start-up
//   const char* text = UTranslator::global().translate("Open");
//   static UTranslatableString kOpen = {"Open", 0};
//   const char* label = UTranslatableString::get(kOpen); // translated once, then kept
#pragma once
#include "CmTypes.h"
#include "FUnknown.h"
#include "FUID.h"
#include <string>
#include <vector>

class CmBuffer;

extern const FUID IID_ITranslator;
extern const FUID IID_ITranslator2;

// The translator as components see it. Results: 0 success, 1 false, kInvalidArgument,
// kNotImplemented.
class ITranslator : public FUnknown {
public:
  // Parses a dictionary text (its languages are not added); *out receives 0.
  virtual tresult loadDictionaryText(const char* text, int32 length, int32* out) = 0;
  virtual tresult reserved() = 0;
  // Copies the current two-letter code into buffer (at least 3 bytes).
  virtual tresult getLanguageCode(char* buffer) = 0;
  virtual tresult translateInto(const char* english, char* buffer, int32 size) = 0;
  virtual tresult prepare(const char* english) = 0;
  // Parses the named raw-data resource of a module once per key.
  virtual tresult loadDictionaryResource(void* module, const char* resourceName,
                                         const char* key) = 0;

protected:
  ~ITranslator() = default;
};

class UTranslator;

// The language choice: the stored preference, the current language and the languages the
// dictionary declares.
class FLanguageSetting {
public:
  explicit FLanguageSetting(UTranslator& translator) : translator_(translator) {}
  // Reads the stored choice ("Language" under the application's key of the current user);
  // without a two-character choice the current language is the system's.
  void readStored();
  // Falls back to "us" (discarding the dictionary) when the current language is not
  // declared, and sets the framework's language override.
  void apply();
  // Index of the current language among the declared ones, 0 when absent.
  int32 isAvailable() const;
  // Stores the chosen language for the next start (the current one is not changed); false
  // when nothing was stored.
  bool store(int32 index);

  static constexpr const char* kRestartMessage =
      "You must restart the application for the language switch to take effect.";

private:
  UTranslator& translator_;
};

class UTranslator : public ITranslator {
public:
  UTranslator();
  ~UTranslator();
  UTranslator(const UTranslator&) = delete;
  UTranslator& operator=(const UTranslator&) = delete;

  static UTranslator& global();

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  tresult loadDictionaryText(const char* text, int32 length, int32* out) override;
  tresult reserved() override { return kNotImplemented; }
  tresult getLanguageCode(char* buffer) override;
  tresult translateInto(const char* english, char* buffer, int32 size) override;
  tresult prepare(const char* english) override;
  tresult loadDictionaryResource(void* module, const char* resourceName, const char* key) override;

  // The start-up load: stored choice, "translation.xml" in the program's folder (else the
  // program's raw-data resource of that name), then the language check. False when no
  // dictionary could be read.
  bool loadDictionary();
  // How a module's raw-data resource is read (module null: the program's own): the screen
  // layer, which holds the resources, connects it at start-up. It answers false when the
  // resource is missing or empty. Without a reader no resource dictionary is found.
  using ResourceReader = bool (*)(void* module, const char* name, std::string& bytes);
  static void setResourceReader(ResourceReader reader);
  static ResourceReader getResourceReader();
  // Defines a name for the UI descriptions' conditions: the skins layer connects it. The
  // language setting defines "Language:Asia" through it for double-byte languages.
  using NameDefiner = void (*)(const char* name);
  static void setNameDefiner(NameDefiner definer);
  static NameDefiner getNameDefiner();
  static constexpr const char* kAsianLanguageName = "Language:Asia";
  // Parses a dictionary text; false (and the error report) when it does not parse.
  bool parseDictionary(const char* text, int32 length, bool addLanguages);

  // The translation, else the "us" override, else english itself; null for null.
  const char* translate(const char* english) const;
  // The English key of the first entry translated as text (the "us" overrides without a
  // dictionary); null when none.
  const char* findOriginal(const char* translated) const;

  void addLanguage(const char* code, const char* name);
  void addEntry(const char* key, const char* language, const char* text);
  // Drops the dictionary (the "us" overrides stay).
  void discardDictionary();
  bool hasDictionary() const { return !buckets_.empty(); }
  // Forgets everything: languages, dictionary, overrides, pool, current language.
  void reset();

  int32 countLanguages() const { return static_cast<int32>(languages_.size()); }
  const char* getLanguageCodeAt(int32 index) const;
  const char* getLanguageNameAt(int32 index) const;
  const char* getCurrentLanguage() const { return currentLanguage_; }
  void setCurrentLanguage(const char* code);
  const char* getStoredChoice() const { return storedChoice_; }
  void setStoredChoice(const char* code);
  FLanguageSetting& getLanguageSetting() { return setting_; }

  // Where the error box and the restart message go (title, text); without a handler they
  // are only kept as the last message.
  using MessageHandler = void (*)(const char* title, const char* text);
  void setMessageHandler(MessageHandler handler) { messageHandler_ = handler; }
  void showMessage(const char* title, const char* text);
  const std::string& getLastMessage() const { return lastMessage_; }

  // Registry key of the language choice under the current user: "Software\<maker>\<app>".
  static std::string settingsKey();
  static int32 bucketOf(const char* text);

  static constexpr int32 kBucketCount = 2048;
  static constexpr int32 kHashedBytes = 30;
  static constexpr uint32 kPoolBlockSize = 40960;
  static constexpr const char* kFileName = "translation.xml";

private:
  struct Pair {
    const char* first;
    const char* second;
  };
  // Copies text into the string pool; the copy lives as long as the pool.
  const char* store(const char* text);
  const Pair* findEntry(const char* english) const;

  std::vector<Pair> languages_;
  std::vector<std::vector<Pair>> buckets_;
  std::vector<Pair> usOverrides_;
  std::vector<CmBuffer*> pool_;
  std::vector<std::string> loadedKeys_;
  char currentLanguage_[3] = {};
  char storedChoice_[3] = {};
  FLanguageSetting setting_{*this};
  MessageHandler messageHandler_ = nullptr;
  std::string lastMessage_;
};

// A static translatable text: translated on first use and kept.
struct UTranslatableString {
  const char* text;
  uint8 translated;

  static const char* get(UTranslatableString& record);
};

// Null when text parses as a dictionary, else the position of the error, with the error
// report in errorBuffer (at most errorSize - 1 bytes and a terminator).
const char* ValidateDictionaryText(const char* text, int32 length, char* errorBuffer,
                                   int32 errorSize);
