// The document application's general preferences, the settings they change and the
// sending of the usage profile on the user's request.
#include "FDefaultPool.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "GActionProcessor.h"
#include "GApplication.h"
#include "UModalDialog.h"
#include "GPrefLink.h"
#include "GPreferenceManager.h"
#include "UAlert.h"
#include "UController.h"
#include "UFloatValue.h"
#include "UKnob.h"
#include "USlider.h"
#include "UStringValue.h"
#include "UTranslatedFormat.h"
#include "UsageProfile.h"
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

namespace {
// Preference tags.
constexpr int32 kShowTipsTag = 1000;
constexpr int32 kMaxUndoTag = 1001;
constexpr int32 kAutoSaveTag = 1002;
constexpr int32 kAutoSaveIntervalTag = 1003;
constexpr int32 kAutoSaveFilesTag = 1004;
constexpr int32 kStartupTag = 1005;
constexpr int32 kKnobModeTag = 1006;
constexpr int32 kDragDelayTag = 1007;
constexpr int32 kSliderModeTag = 1008;
constexpr int32 kUsageProfileTag = 1010;
constexpr int32 kSendUsageTag = 1012;

// The usage report needs at least this many records and this many actions.
constexpr int32 kMinimumRecords = 5;
constexpr int64 kMinimumActions = 20;

// Settings (in the group "GApplication") naming where a usage report goes and where the
// page about usage profiling is; nothing is sent while the address is not set.
constexpr const char* kReportAddressKey = "Usage Report Address";
constexpr const char* kInfoAddressKey = "Usage Profiling Info Address";

GApplication::UsageReportSender gReportSender = nullptr;

bool isFloatPref(UValue* value) { return CmObjectCast("UFloatValue", value) != nullptr; }

// The translated group names of a path (at most two).
struct TranslatedPath {
  // Places without a group are null, so "General" alone gives General, null, null; addPreference
  // gets the array without a count.
  TranslatedPath(const char* first, const char* second) {
    texts[0] = translateText(first);
    texts[1] = second ? translateText(second) : nullptr;
    texts[2] = nullptr;
  }
  const char* texts[3];
};

// Adds a preference with its callback, translated title and path; the defaults key when
// given, else the preset identifier when given.
GPreferenceValue* addValue(GPreferenceManager& manager, int32 kind, const char* title, int32 tag,
                           UValue* value, const TranslatedPath& path, const char* key,
                           const char* identifier, const char* sortKey, const char* unit) {
  // The constructor calls preferenceChanged with phase 0, so the value already shows the current
  // setting after this. The tag and the range must be right beforehand: the callback selects by
  // the tag and, for the undo depth, uses the maximum.
  auto* p = new (std::nothrow)
      GPreferenceValue(kind, translateText(title), &GApplication::preferenceChanged, tag, value);
  if (!p) {
    // Without a preference nothing has taken over the caller's reference to the value, so it is
    // dropped here.
    if (value) value->dropReference();
    return nullptr;
  }
  p->setTitle(translateText(title));
  if (unit) p->setHint(unit);
  // setDefaultsKey also writes the current value when the group has no such key yet. setStorageKey
  // leaves the group empty, so no defaults are touched.
  if (key)
    p->setDefaultsKey(GApplication::kDefaultsGroup, key);
  else if (identifier)
    p->setStorageKey(identifier);
  const char** groups = const_cast<const char**>(path.texts);
  return manager.addPreference(p, groups, sortKey) ? p : nullptr;
}

UStringListValue* listOf(std::initializer_list<const char*> texts) {
  auto* list = new (std::nothrow) UStringListValue(nullptr);
  if (!list) return nullptr;
  for (const char* t : texts) list->addString(translateText(t));
  return list;
}
} // namespace

int32 GApplication::getMaxUndoCount() { return GActionProcessor::getUndoDepth(); }
void GApplication::setMaxUndoCount(int32 count) { GActionProcessor::setUndoDepth(count); }
void GApplication::setUsageReportSender(UsageReportSender sender) { gReportSender = sender; }

namespace {
GApplication::StartupDialogMaker gStartupDialogMaker = nullptr;
} // namespace

void GApplication::setStartupDialogMaker(StartupDialogMaker maker) { gStartupDialogMaker = maker; }

void GApplication::showStartupDialog() {
  // The flag is set only while the dialog runs: a call made during runModal does nothing, and a
  // later call can show a dialog again.
  if (startupDialogShown_ || !gStartupDialogMaker) return;
  UModalDialog* dialog = gStartupDialogMaker(this);
  if (!dialog) return;
  startupDialogShown_ = true;
  (void)dialog->runModal();
  startupDialogShown_ = false;
  dialog->dropReference();
}

void GApplication::showAlert(const char* text) {
  UAlert::show(text, translateText("OK"), nullptr, nullptr);
}

// Each addValue reads the current setting at once, so a setting needs its starting value before
// its preference is registered; that value becomes the preference's default.
void GApplication::registerPreferences(uint32 flags) {
  GPreferenceManager* manager = preferences_;
  if (!manager) return;
  const TranslatedPath controls("Editing", "Controls");
  const TranslatedPath general("General", nullptr);
  const TranslatedPath editing("Editing", nullptr);
  if (flags & kKnobModePref)
    addValue(*manager, GPreferenceValue::kOptionMenu, "Knob Mode", kKnobModeTag,
             listOf({"Circular", "Relative Circular", "Linear"}), controls, "Knob Mode", nullptr,
             "z Controls", nullptr);
  if (flags & kSliderModePref)
    addValue(*manager, GPreferenceValue::kOptionMenu, "Slider Mode", kSliderModeTag,
             listOf({"Jump", "Touch", "Ramp", "Relative"}), controls, "Slider Mode", nullptr,
             "z Controls", nullptr);
  if (flags & kShowTipsPref)
    addValue(*manager, GPreferenceValue::kCheckBox, "Show Tips", kShowTipsTag, nullptr, general,
             "Show Tips", nullptr, nullptr, nullptr);
  if (flags & kDragDelayPref) {
    // The delay is set before addValue reads it back, so the preference starts at 200, within its
    // range of 0 to 500, and has 200 as its default.
    UController::get().setDragDelay(200);
    addValue(*manager, GPreferenceValue::kValueBox, "Drag Delay", kDragDelayTag,
             new (std::nothrow) UIntValue(0, 500), editing, "Drag Delay", nullptr, nullptr, "ms");
  }
  if (flags & kMaxUndoPref)
    addValue(*manager, GPreferenceValue::kValueBox, "Maximum Undo", kMaxUndoTag,
             new (std::nothrow) GMaxUndoValue(1, 100000), general, "Maximum Undo", nullptr, nullptr,
             nullptr);
  if (flags & kAutoSavePref) {
    addValue(*manager, GPreferenceValue::kCheckBox, "Auto Save", kAutoSaveTag, nullptr, general,
             nullptr, "GApplication - AutosaveOnOff", nullptr, nullptr);
    // The value is in minutes while the application keeps milliseconds: the range 0.5 to 60 stands
    // for 30000 to 3600000. preferenceChanged converts both ways.
    addValue(*manager, GPreferenceValue::kValueBox, "Auto Save Interval", kAutoSaveIntervalTag,
             new (std::nothrow) UFloatValue(0.5f, 60.f), general, nullptr,
             "GApplication - AutosaveInterval", nullptr, "min");
    if (flags & kBackupFilesPref)
      addValue(*manager, GPreferenceValue::kValueBox, "Maximum Backup Files", kAutoSaveFilesTag,
               new (std::nothrow) UIntValue(1, 25), general, nullptr,
               "GApplication - AutosaveVersions", nullptr, nullptr);
  }
  if (flags & kStartupPref) {
    UStringListValue* actions =
        listOf({"Open Last Project", "Open 'Default' Template", "Show Open Dialog",
                "Show Template Dialog", "Show Open Options Dialog"});
    // The new entry moves the others up by one: "Open Last Project" is at 0 in mode 1 and at 1
    // otherwise. It must be in the list before addValue reads the startup action into it.
    if (actions && getMode() != 1) actions->insertAt(0, translateText("Do Nothing"));
    addValue(*manager, GPreferenceValue::kOptionMenu, "On Startup", kStartupTag, actions, general,
             nullptr, "GApplication - StartupAction", nullptr, nullptr);
  }
  if (flags & kUsageProfilePref) {
    addValue(*manager, GPreferenceValue::kCheckBox, "Usage Profile", kUsageProfileTag, nullptr,
             general, "Usage Profile", nullptr, nullptr, nullptr);
    // With neither key nor identifier, this entry has no storage key. As a scheme check box it
    // passes a change of its edit value on at once, without waiting for apply.
    addValue(*manager, GPreferenceValue::kSchemeCheckBox, "Send Usage Profile to Marnovask",
             kSendUsageTag, nullptr, general, nullptr, nullptr, nullptr, nullptr);
    FString address;
    // The group is looked up without being created. When it or the setting is missing, address
    // stays empty and the link preference is still added but gives no view.
    if (FDefaults* g = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, false))
      if (const char* a = g->getString(kInfoAddressKey)) address = a;
    auto* link =
        new (std::nothrow) GPrefLink(translateText("Usage Profiling Info"), address.text());
    if (link) manager->addPreference(link, const_cast<const char**>(general.texts), nullptr);
  }
}

// Phase 1 carries the value into the setting; with another phase the setting is read back into the
// value. A new tag needs both directions, and cases that use the application must allow for its
// being null.
void GApplication::preferenceChanged(UValue* value, int32 phase) {
  if (!value) return;
  const bool store = phase == 1;
  GApplication* app = getDocumentApplication();
  UController& controller = UController::get();
  const int32 v = value->getValue();
  switch (value->getTag()) {
    case kShowTipsTag:
      if (store)
        controller.setShowTips(v != 0);
      else
        value->setValue(controller.getShowTips() ? 1 : 0);
      break;
    // The value's maximum stands for an undo depth of -1. With the range 1 to 100000, storing
    // 100000 sets -1 and storing 99999 sets 99999; a depth of -1 is shown as 100000.
    case kMaxUndoTag:
      if (store)
        GActionProcessor::setUndoDepth(v == value->getMax() ? -1 : v);
      else
        value->setValue(GActionProcessor::getUndoDepth() == -1 ? value->getMax()
                                                               : GActionProcessor::getUndoDepth());
      break;
    case kAutoSaveTag:
      if (!app) break;
      if (store)
        app->setAutoSave(v != 0);
      else
        value->setValue(app->isAutoSave() ? 1 : 0);
      break;
    case kAutoSaveIntervalTag: {
      if (!app || !isFloatPref(value)) break;
      auto* minutes = static_cast<UFloatValue*>(value);
      if (store) {
        // Rounding makes up for the inexact float: 0.7 is held as slightly less, which gives about
        // 41999.999 and is rounded to 42000, where a plain cast would cut it to 41999. The range
        // check keeps the cast to int32 defined.
        const double ms = std::lround(static_cast<double>(minutes->getFloat()) * 60000.0);
        if (ms >= 0 && ms <= std::numeric_limits<int32>::max())
          app->setAutoSaveInterval(static_cast<int32>(ms));
      } else {
        minutes->setFloat(static_cast<float>(app->getAutoSaveInterval() / 60000.0));
      }
      break;
    }
    case kAutoSaveFilesTag:
      if (!app) break;
      if (store)
        app->setAutoSaveFiles(v);
      else
        value->setValue(app->getAutoSaveFiles());
      break;
    case kStartupTag:
      if (!app) break;
      if (store)
        app->setStartupAction(v);
      else
        value->setValue(app->getStartupAction());
      break;
    case kKnobModeTag:
      if (store) {
        UKnob::setKnobMode(static_cast<int16>(v));
        if (app) app->knobModeChanged();
      } else {
        value->setValue(UKnob::getKnobMode());
      }
      break;
    case kDragDelayTag:
      if (store)
        controller.setDragDelay(static_cast<uint32>(v < 0 ? 0 : v));
      else
        value->setValue(static_cast<int32>(controller.getDragDelay()));
      break;
    case kSliderModeTag:
      if (store)
        USlider::setSliderMode(static_cast<int16>(v));
      else
        value->setValue(USlider::getSliderMode());
      break;
    case kUsageProfileTag:
      if (!app) break;
      if (store)
        app->setUsageProfiling(v != 0);
      else
        value->setValue(app->isUsageProfiling() ? 1 : 0);
      break;
    case kSendUsageTag:
      // Only the button's press (the value turned on) sends; resetting it to 0 does not.
      if (store && v != 0) {
        // The value goes back to 0 before sending, so the button is already released while an
        // alert may be showing. The test used v, read at the start, so the reset does not stop the
        // sending.
        value->setValue(0);
        if (app) app->sendUsageProfile();
      } else if (!store) {
        value->setValue(0);
      }
      break;
    default: break;
  }
}

// The order of the steps protects the collected counts: removeAll is reached only after the report
// has been saved and renamed, and each failure before that returns false.
bool GApplication::sendUsageProfile() {
  if (usage_.count() < kMinimumRecords || usage_.totalCount() < kMinimumActions) {
    const char* format = translateFormat(
        "Too few actions, yet (less than %d). Continue working with the "
        "program and try again later.");
    // The whole message, however long the translation.
    const int n = std::snprintf(nullptr, 0, format, static_cast<int>(kMinimumActions));
    // The first snprintf only measures, so n leaves out the closing null. The second gets size() +
    // 1 because the string has room for that null behind its characters. A failed measurement (n
    // below 0) gives an empty text.
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::snprintf(&text[0], text.size() + 1, format, static_cast<int>(kMinimumActions));
    showAlert(text.c_str());
    return false;
  }
  // Nothing is written, moved or emptied unless the report can go out.
  FString recipient;
  if (FDefaults* g = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, false))
    if (const char* a = g->getString(kReportAddressKey)) recipient = a;
  if (recipient.isEmpty() || !gReportSender) return false;
  const FString current = settingsFilePath("Usage Profile");
  const FString sent = settingsFilePath("Sent Usage Profile");
  if (!usage_.saveUsageProfile(current.text(), getName().text(), getVersion())) return false;
  FNFileSystem& files = FNFileSystem::global();
  FNPath sentPath(sent.text(), FPath::kFile);
  // The report sent before has to go first, since its name is needed for the rename below.
  if (files.exists(&sentPath) && !files.deleteFile(&sentPath)) return false;
  FNPath currentPath(current.text(), FPath::kFile);
  // The bare name here must be that of the file in sent, because the sender is handed that path.
  if (!files.rename(&currentPath, "Sent Usage Profile.xml")) return false;
  // Counting starts afresh before the sender runs. If the sender returns false, the counts are not
  // put back; their data stays in the sent file.
  usage_.removeAll();
  return gReportSender(recipient.text(), getName().text(), sent.text());
}
