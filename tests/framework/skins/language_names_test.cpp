// The names the language setting defines for the UI descriptions' conditions.
#include "FSystemLanguage.h"
#include "UIWizard.h"
#include "UTranslator.h"
#include <cstring>
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include "CoreFoundation/CoreFoundation.h"
#endif

namespace {
// The global wizard for one test: made when missing and released again at the end.
class GlobalWizardScope {
public:
  GlobalWizardScope() : made_(UIWizard::peekInstance() == nullptr) {
    wizard_ = UIWizard::instance();
  }
  ~GlobalWizardScope() {
    if (!wizard_) return;
    wizard_->undefineName(UTranslator::kAsianLanguageName);
    if (made_) wizard_->dropReference();
  }
  UIWizard* get() const { return wizard_; }

private:
  bool made_;
  UIWizard* wizard_ = nullptr;
};

const char* const kJapaneseAndGermanTable =
    "<LanguageTable><language key=\"jp\">Japanese</language>"
    "<language key=\"de\">Deutsch</language></LanguageTable>";
} // namespace

TEST(LanguageNames, TheSkinsLayerDefinesTheLanguagesNamesInTheGlobalWizard) {
  UTranslator::NameDefiner definer = UTranslator::getNameDefiner();
  ASSERT_NE(definer, nullptr);
  GlobalWizardScope wizard;
  ASSERT_NE(wizard.get(), nullptr);
  ASSERT_FALSE(wizard.get()->isDefined(UTranslator::kAsianLanguageName));
  definer(UTranslator::kAsianLanguageName);
  EXPECT_TRUE(wizard.get()->isDefined(UTranslator::kAsianLanguageName));
}

#if !defined(_WIN32)
// On a Japanese system a dictionary that declares Japanese makes the language setting define
// "Language:Asia"; German defines nothing.
TEST(LanguageNames, ADoubleByteLanguageDefinesLanguageAsia) {
  QxmShimSetApplicationTextEncoding(1);
  FSystemLanguage language;
  ASSERT_STREQ(FSystemLanguage::nameAt(FSystemLanguage::systemIndex()), "jp");
  GlobalWizardScope wizard;
  ASSERT_NE(wizard.get(), nullptr);
  struct Case {
    const char* code;
    bool defined;
  };
  for (const Case& c : {Case{"de", false}, Case{"jp", true}}) {
    SCOPED_TRACE(c.code);
    UTranslator translator;
    ASSERT_TRUE(translator.parseDictionary(
        kJapaneseAndGermanTable, static_cast<int32>(std::strlen(kJapaneseAndGermanTable)), true));
    ASSERT_EQ(translator.countLanguages(), 2);
    translator.setCurrentLanguage(c.code);
    translator.getLanguageSetting().apply();
    EXPECT_STREQ(translator.getCurrentLanguage(), c.code);
    EXPECT_EQ(wizard.get()->isDefined(UTranslator::kAsianLanguageName), c.defined);
  }
  FSystemLanguage::clearOverride();
  QxmShimSetApplicationTextEncoding(0);
}
#endif
