/*
 * Turns a hook's name, or a host class's id, into its position in one of four fixed tables; that
 * number decides where the hook goes in its list. The order of the rows is therefore behaviour,
 * not layout. The public functions only choose the table, and hostClassRank first writes the id as
 * text; rankIn does the search. The tables are constant-initialised and nothing is kept between
 * calls, so ranks can be asked for while static objects are still being built.
 */
#include "FHookOrder.h"
#include "FUID.h"
#include <cstring>

namespace {
// With ranks from this table, FHookList::insertRanked puts a hook before the first listed one of a
// higher rank: if "FXmlParser" (0) and "FComponentRegistry" (3) are listed, "UBitmap" (1) goes
// between them.
const char* const kPreInitializers[] = {"FXmlParser", "UBitmap", "FResourceArchive",
                                        "FComponentRegistry", "UBitmapFileHandler"};

// A new row raises the rank of the rows below it but leaves their order among themselves alone, so
// only its own place needs thought. Names must match the hook's name exactly, including case; a
// misspelt row raises no error, and its hook simply sorts behind the whole table.
const char* const kInitializers[] = {"UTranslator",
                                     "FNFileSystem",
                                     "UWindow",
                                     "GPreferenceValue",
                                     "FUrlFileHandler",
                                     "FUrlHttpHandler",
                                     "FUrlHttpsHandler",
                                     "UFileSelector",
                                     "FPlugDependencies",
                                     "UKeyCode",
                                     "UWindowManager",
                                     "UOffscreen",
                                     "UDrawDevice",
                                     "NUrlMsgHandler",
                                     "GWindowsBrowser",
                                     "UControl",
                                     "UPlugView",
                                     "UExpansionBox",
                                     "UConverter",
                                     "NStream",
                                     "UColorCell",
                                     "UColorSelector",
                                     "GApplication",
                                     "UListKeyDialog",
                                     "GCommandEditController",
                                     "UChildWindow",
                                     "NSocket",
                                     "UComboBox"};

// The empty name is the font-description cache's.
const char* const kTerminators[] = {"UBitmap",           "FPlugDependencies",
                                    "UOnlineHelp",       "UOffscreen",
                                    "UDrawDevice",       "UAlphaBlend",
                                    "UCursor",           "NMessenger",
                                    "UPlugView",         "UTextEditorView",
                                    "NStream",           "",
                                    "NDialUpConnection", "GEditModifierPreference",
                                    "UChildWindow",      "NSocket"};

// The host classes by their ids' text form.
const char* const kHostClasses[] = {
    "739A30DB226448128FE9297A89EEF4FC", // ITranslator
    "BAA3B8AD4C64430A96965596F49206ED", // ITranslator2
    "C0FD6F819CA111D5BECC00A0C9A636BC", // IAlert
    "77A13DE65D2A46539C0E58C1E1102A6A", // IDynamicLibrary
    "0E02C7B9ED1D4612AEFCDB68382D04ED", // IFileIterator
    "E75C4FCC3E32494D85F22763851CEED4", // IFileSystem
    "759BEAA751174612AC736F59458878A3", // IPlatform
    "1BC828870EE84A338981D81E7B58EC93", // IPlatform2
    "14960B00A15411D5BECC00A0C9A636BC", // IDefaultPool
    "6A534E7EFB5C424C8FA860356CAA9C13", // IDefaultPool2
    "A0D22837EA2D40E287DBDD7985F89A2A", // IMenuItem
    "12EF090461EE43BC81EFD6283544BCB1", // IMenu
    "A1C994FE749E4BFDAE8F5A055AFE8B5E", // IPath
    "6A5B58086DF24D239BE7B86E0540D4BC", // IPath2
    "207C074C532441C38979A6F76DA5024D", // IDesktop
    "1E918FA196E911D5BECC00A0C9A636BC", // IXmlParser
    "2537E8B9F40C48858FFD8E5D5FE6C312", // IXmlParser2
    "B17ED555CA824F33AF3AE93C6B7260B7", // IXmlWriter
    "315541883023454AA3CCDDFAEB024D1B", // IGuiDescription
    "E31B24EB95854378A66D182783280BB5", // IGuiDescription2
    "6F1A92484D0548A688FCF26AAF46D307", // UValue class
    "2004266062E44B3C9384A3AA1968EF4B", // UFloatValue class
    "FDD71653030545AD95DBBBB846E2BD74", // UStringValue class
    "220D8C5AF2FE42E9B8B0EBC09CC2DE74", // UStringListValue class
    "5ABBE926A52F4F46935936575562669A", // UIntValue class
    "09DBE9EC892B4721908E53D0941493DF", // IBitmap
    "E81976E8EFDC46B48201FD4BF66433AD", // IUrl
    "AB108A084C06492AB99ED67943466024", // ITime
    "C7C3FC5810D14FD0923DBFF36627C573", // IDate
    "EDBE024B94EB41919A0CE1E39E98018F", // IAttributeList
    "7EB175D76C6D43B4AD946475746484DC", // IAttributeList2
    "FA1E32F9CA6D46F5A982F956B1191B58", // IAttributes
    "23F569F36EBE44D69C0364CE6908C3E8", // IWindowManager
    "EC01E581CC4E4A06AFD4AD62BDBDBE15", // IProgress
    "762F3F6111D1411592F97AC6F239460F", // IActionManager
    "41D044E83C8641ED8C35949EA64E65FF", // UMatrixValue class
    "B7FB7C209E0311D5BECC00A0C9A636BC", // IStringListPanel
    "9CB036D5D1F34E26908E80AD78962E01", // UTextEditorValue class
    "C43DB5586A6A11D68E300003930B0DAE", // NStream class
    "306627A694D04879828E0215647EA9A3", // IMemoryAllocator
    "231C02C481A047259C48705D5EDC66B3", // IHostMenuBar
    "0407EB0437134E289A8234AB4877B109", // IComparer
    "7EA3DDA10790497797A48588C1B71185", // IComponentFactory
    "BF9D436FF792463589ED1234829B3E9F", // INetAddressLookup
    "EAE9229E58A740ACA051C4D71B496D5A", // UMenuValue class
};

// Taking the array by reference lets the compiler supply N, so rows can be added without keeping a
// count. The scan stops at the first match, so a name repeated further down has no effect.
template <size_t N>
int32 rankIn(const char* const (&table)[N], const char* name) {
  // Has to come before the scan, because strcmp needs a real string.
  if (!name) return FHookOrder::kUnlisted;
  for (size_t i = 0; i < N; ++i)
    if (std::strcmp(table[i], name) == 0) return static_cast<int32>(i);
  // The largest int32, hence behind any table position. Unlisted hooks share this value, and
  // insertRanked only goes before a strictly greater rank, so they keep their registration order.
  return FHookOrder::kUnlisted;
}
} // namespace

int32 FHookOrder::preInitializerRank(const char* name) { return rankIn(kPreInitializers, name); }
int32 FHookOrder::initializerRank(const char* name) { return rankIn(kInitializers, name); }
// The shut-down order is a table of its own, not the start-up order reversed: "UOffscreen" comes
// before "UDrawDevice" in both (11 and 12 at start-up, 3 and 4 here).
int32 FHookOrder::terminatorRank(const char* name) { return rankIn(kTerminators, name); }

int32 FHookOrder::hostClassRank(const FUID& id) {
  // Leaves room for the 32 digits and the terminator of the id's text form.
  char text[40] = {};
  id.toString(text);
  // The comparison is by text, so it depends on FUID::toString writing the form used in the table:
  // 32 upper-case digits without separators. If that form changed, the ids would quietly become
  // unlisted. The id in the first row gives 0.
  return rankIn(kHostClasses, text);
}
