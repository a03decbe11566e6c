// The hidden device window of volume notifications: made with the first listener, gone with
// the last, and turning the system's news of media volumes into posted notifications.
#include "FMessage.h"
#include "FMessenger.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FNProcessPath.h"
#include "TempFolder.h"
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>
#include <dbt.h>

namespace {
// Collects ids and root texts side by side, one entry in both for each message. A message without
// a path as its root adds an empty text, so roots[0] exists whenever ids has an entry.
class WinVolumeListener : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage& message) override {
    ids.push_back(message.getId());
    CmObject* root = message.getObject("kRootPath");
    roots.push_back(root && root->isTypeOf("FNPath")
                        ? std::string(static_cast<FNPath*>(root)->getNativePath().text())
                        : std::string());
    return 1;
  }
  std::vector<uint32> ids;
  std::vector<std::string> roots;
};

// Looks the window up by its class name. FindWindowA sees top-level windows but not message-only
// ones, so the lookup depends on the window being a hidden top-level one.
HWND deviceWindow() { return FindWindowA("MarnovaskDevWnd", nullptr); }

// Plays the system's part by sending a device change straight to the window. SendMessageA returns
// after the window has handled it, so the local structure may be passed by address; a posted
// message would outlive it.
void sendVolumeNews(WPARAM event, DWORD deviceType, WORD flags, DWORD unitMask) {
  DEV_BROADCAST_VOLUME volume = {};
  volume.dbcv_size = sizeof volume;
  volume.dbcv_devicetype = deviceType;
  volume.dbcv_unitmask = unitMask;
  volume.dbcv_flags = flags;
  SendMessageA(deviceWindow(), WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
}
} // namespace

TEST(DeviceWindow, LivesWhileThereAreListeners) {
  FNFileSystem& fs = FNFileSystem::global();
  WinVolumeListener a, b;
  EXPECT_EQ(deviceWindow(), nullptr);
  ASSERT_TRUE(fs.addListener(&a));
  HWND window = deviceWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  ASSERT_TRUE(fs.addListener(&b));
  EXPECT_EQ(deviceWindow(), window);
  ASSERT_TRUE(fs.removeListener(&a));
  // One listener is still there, so the window must survive the first removal.
  EXPECT_NE(deviceWindow(), nullptr);
  ASSERT_TRUE(fs.removeListener(&b));
  EXPECT_EQ(deviceWindow(), nullptr);
  // The class stays registered: a new first listener gets a new window.
  ASSERT_TRUE(fs.addListener(&a));
  EXPECT_NE(deviceWindow(), nullptr);
  ASSERT_TRUE(fs.removeListener(&a));
}

TEST(DeviceWindow, MediaVolumeNewsBecomeNotifications) {
  struct Case {
    const char* name;
    WPARAM event;
    DWORD deviceType;
    WORD flags;
    uint32 expected; // 0: no notification
  };
  const Case cases[] = {
      {"media arrived", DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, DBTF_MEDIA, 3000},
      {"media removed", DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, DBTF_MEDIA, 3001},
      {"memory stick unplugged", DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 0, 0},
      {"not a volume", DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT, DBTF_MEDIA, 0},
      {"removal pending", DBT_DEVICEREMOVEPENDING, DBT_DEVTYP_VOLUME, DBTF_MEDIA, 0},
  };
  FNFileSystem& fs = FNFileSystem::global();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WinVolumeListener listener;
    // The listener has to come first: without one there is no window to send the news to.
    ASSERT_TRUE(fs.addListener(&listener));
    // Bit 0 of the unit mask is drive A, so bit 3 is D.
    sendVolumeNews(c.event, c.deviceType, c.flags, 1u << 3); // drive D
    gMessenger->flush();
    if (c.expected) {
      ASSERT_EQ(listener.ids, std::vector<uint32>{c.expected});
      // Two characters are compared, so a separator after the colon makes no difference.
      EXPECT_EQ(listener.roots[0].substr(0, 2), "D:");
    } else {
      EXPECT_TRUE(listener.ids.empty());
    }
    // The listener ends with this pass of the loop, and the next case must start without one.
    ASSERT_TRUE(fs.removeListener(&listener));
  }
}

// No program is associated with the extension: nothing opens, and the answer says so.
TEST(ShellOpenFileWin, ADocumentWithoutAnAssociatedProgramReportsFailure) {
  testsupport::TempFolder folder("shell");
  const std::string document = folder.file("data.qxmnoassoc");
  // The document is there, so the refusal is about its extension and not about a missing file.
  std::ofstream(document) << "text";
  EXPECT_FALSE(ShellOpenFile(nullptr, FNPath(document.c_str(), FPath::kFile)));
}
