// Plexcart as the program is linked: its start-up hooks are the program's tables in their
// order before anything ran, and the real application object, run to its end, ends through
// the terminators: what the start-up made is gone afterwards. A CTest test of its own (the
// terminators run once a process).
#include "FHostClassEntry.h"
#include "FInitializer.h"
#include "FPlugDependencies.h"
#include "FPreInitializer.h"
#include "FTerminator.h"
#include "FUrl.h"
#include "IUpdateHandler.h"
#include "NSocket.h"
#include "PlexcartTest.h"
#include "UConsole.h"
#include "UOffscreen.h"
#include <iterator>
#include <utility>
#include <string>
#include <vector>
#include "UIDescription.h"
#include "UIWizard.h"
#include "UColorCell.h"
#include "UIResourceNodes.h"
#include "UScheme.h"
#ifdef _WIN32
#include "UImagingLibrary_win.h"
#include <windows.h>
#endif

using namespace plexcarttest;

extern const FUID IID_IUpdateHandler;

namespace {
#ifdef _WIN32
const bool kWindows = true;
#else
const bool kWindows = false;
#endif

struct Row {
  const char* name;
  bool windowsOnly;
};
const Row kPreInitializers[] = {{"FXmlParser", false},
                                {"UBitmap", true},
                                {"FResourceArchive", false},
                                {"FComponentRegistry", false},
                                {"UBitmapFileHandler", false}};
const Row kInitializers[] = {{"UTranslator", false},
                             {"FNFileSystem", false},
                             {"UWindow", true},
                             {"GPreferenceValue", false},
                             {"FUrlFileHandler", false},
                             {"FUrlHttpHandler", false},
                             {"FUrlHttpsHandler", false},
                             {"UFileSelector", false},
                             {"FPlugDependencies", false},
                             {"UKeyCode", false},
                             {"UWindowManager", false},
                             {"UOffscreen", false},
                             {"UDrawDevice", false},
                             {"NUrlMsgHandler", false},
                             {"GWindowsBrowser", false},
                             {"UControl", false},
                             {"UPlugView", false},
                             {"UExpansionBox", false},
                             {"UConverter", false},
                             {"NStream", false},
                             {"UColorCell", false},
                             {"UColorSelector", false},
                             {"GApplication", false},
                             {"UListKeyDialog", false},
                             {"GCommandEditController", false},
                             {"UChildWindow", true},
                             {"NSocket", false},
                             {"UComboBox", false}};
const Row kTerminators[] = {{"UBitmap", true},           {"FPlugDependencies", false},
                            {"UOnlineHelp", false},      {"UOffscreen", false},
                            {"UDrawDevice", false},      {"UAlphaBlend", true},
                            {"UCursor", false},          {"NMessenger", false},
                            {"UPlugView", false},        {"UTextEditorView", true},
                            {"NStream", false},          {"", false},
                            {"NDialUpConnection", true}, {"GEditModifierPreference", false},
                            {"UChildWindow", true},      {"NSocket", false}};

// The static host classes in their table's order, by their ids.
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

template <typename Hook>
std::vector<std::string> pendingNames() {
  std::vector<std::string> names;
  for (int32 i = 0; i < Hook::countPending(); ++i)
    names.push_back(Hook::pendingAt(i)->getName() ? Hook::pendingAt(i)->getName() : "");
  return names;
}

// The program's list begins with the table's rows of this platform, in the table's order;
// what follows is the framework's own wiring, named in no table.
template <size_t N>
void expectTableFirst(const Row (&table)[N], const std::vector<std::string>& program,
                      const char* kind) {
  SCOPED_TRACE(kind);
  std::vector<std::string> expected;
  for (const Row& row : table)
    if (kWindows || !row.windowsOnly) expected.push_back(row.name);
  ASSERT_GE(program.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(program.begin(), program.begin() + expected.size()), expected);
  for (size_t i = expected.size(); i < program.size(); ++i)
    for (const Row& row : table) EXPECT_NE(program[i], row.name) << "out of the table's order";
}

#ifdef _WIN32
bool classRegistered(const char* name) {
  WNDCLASSEXA info{};
  info.cbSize = sizeof info;
  return GetClassInfoExA(GetModuleHandleA(nullptr), name, &info) != FALSE;
}
#endif
} // namespace

class PlexcartExitTest : public PlexcartTest {
protected:
  bool runsTerminators() const override { return true; }
};

TEST_F(PlexcartExitTest, StartsWithTheTablesInOrderAndEndsThroughTheTerminators) {
  ASSERT_FALSE(FInitializer::isInitialized()) << "runs in a process of its own";
  expectTableFirst(kPreInitializers, pendingNames<FPreInitializer>(), "pre-initializers");
  expectTableFirst(kInitializers, pendingNames<FInitializer>(), "initializers");
  expectTableFirst(kTerminators, pendingNames<FTerminator>(), "terminators");

  bool offscreen = false, dependencies = false, handler = false, dialogBack = false,
       sockets = false;
  int32 cellBackground = 0;
  std::vector<int32> ports, defaults;
#ifdef _WIN32
  bool plugViewClass = false, childClass = false, imaging = false;
#endif
  // With a UI wizard, the start-up gives its description the colour "dialogback".
  ASSERT_NE(UIWizard::instance(), nullptr);
  {
    PApplication app;
    // Its construction registered the static host classes, in their table's order.
    std::vector<std::string> hostClasses,
        expectedHostClasses(std::begin(kHostClasses), std::end(kHostClasses));
    for (int32 i = 0; i < FHostClasses::count(); ++i) {
      char text[40] = {};
      FHostClasses::at(i)->getClassId().toString(text);
      hostClasses.push_back(text);
    }
    EXPECT_EQ(hostClasses, expectedHostClasses);
    // The console writes in colour 15 and shows no cursor.
    ASSERT_NE(app.getConsole(), nullptr);
    EXPECT_FALSE(app.getConsole()->isCursorVisible());
    EXPECT_EQ(app.getConsole()->getForeground(), 15);
    // The dependency singleton's host class comes with its initializer, not before.
    EXPECT_EQ(FHostClasses::createObject(IID_IUpdateHandler), nullptr);
    Steps steps = {
        painted(app), [&] {
          offscreen = UOffscreen::hasSharedBuffer();
          dependencies = FPlugDependencies::existing() != nullptr;
          // Started twice (the stream's and the socket's initializers).
          sockets = NSocket::isAvailable();
          FUnknown* h = FHostClasses::createObject(IID_IUpdateHandler);
          handler = h != nullptr && h == FPlugDependencies::existing();
          // The network's and the window manager's initializers ran: the URL
          // handlers' ports and their groups of defaults.
          for (const char* scheme : {"http", "https", "stmp"})
            ports.push_back(FUrl::defaultPortOf(scheme));
          const std::pair<const char*, const char*> keys[] = {{"Window Manager", "Keep Open"},
                                                              {"GWindowsBrowser", "Width"},
                                                              {"GWindowsBrowser", "Height"},
                                                              {"GWindowsBrowser", "XPos"},
                                                              {"GWindowsBrowser", "YPos"}};
          for (const auto& key : keys) {
            int32 value = 0;
            defaults.push_back(FDefaultPool::get().getInt(key.first, key.second, value) ? value
                                                                                        : 0x7fff);
          }
          UColor colour;
          dialogBack = UIWizard::instance()->getDescription()->getSchemeColor("dialogback", colour);
          // The name is bound to the colour cells' background: a scheme loading it sets it.
          {
            const UColor saved = UColorCell::dialogBack();
            FSchemeNode section;
            (void)section.addChild(new FColorNode("dialogback", UColor(0x3A5A7A)));
            UScheme scheme;
            scheme.loadFromNode(&section);
            cellBackground = UColorCell::dialogBack().getRGB();
            UColorCell::dialogBack() = saved;
          }
#ifdef _WIN32
          // The imaging library's three drawing functions were looked up.
          imaging = UImagingLibrary::isLoaded() && UImagingLibrary::alphaBlend() &&
                    UImagingLibrary::transparentBlt() && UImagingLibrary::gradientFill();
          plugViewClass = classRegistered("UPlugViewWindowClass");
          childClass = classRegistered("MarnovaskChildWindowClass");
#endif
          return true;
        }};
    run(app, std::move(steps));
    // The run is over, the application not yet: nothing has ended.
    EXPECT_GT(FTerminator::countPending(), 0);
    EXPECT_TRUE(UOffscreen::hasSharedBuffer());
  }
  // While it ran, the start-up's work was there.
  EXPECT_TRUE(offscreen);
  EXPECT_TRUE(dependencies);
  EXPECT_TRUE(handler);
  EXPECT_TRUE(dialogBack);
  EXPECT_EQ(cellBackground, 0x3A5A7A);
  EXPECT_TRUE(sockets);
  EXPECT_EQ(ports, (std::vector<int32>{80, 443, 6991}));
  EXPECT_EQ(defaults, (std::vector<int32>{1, 350, 350, -1, -1}));
  // At its end every terminator ran once, and no hook list is left.
  EXPECT_EQ(FTerminator::countPending(), 0);
  EXPECT_EQ(FInitializer::countPending(), 0);
  EXPECT_EQ(FPreInitializer::countPending(), 0);
  EXPECT_FALSE(UOffscreen::hasSharedBuffer());
  EXPECT_EQ(FPlugDependencies::existing(), nullptr);
  EXPECT_FALSE(NSocket::isAvailable());
  EXPECT_EQ(FHostClasses::createObject(IID_IUpdateHandler), nullptr);
#ifdef _WIN32
  EXPECT_TRUE(plugViewClass);
  EXPECT_TRUE(childClass);
  EXPECT_TRUE(imaging);
  EXPECT_FALSE(UImagingLibrary::isLoaded());
  EXPECT_FALSE(classRegistered("UPlugViewWindowClass"));
  EXPECT_FALSE(classRegistered("MarnovaskChildWindowClass"));
#endif
}
