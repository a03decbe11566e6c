// The volume list: the mount table's root, disks and network file systems in name order,
// each of its kind (network, removable, hard disk), without the system's own file systems;
// a path's kind is its volume's. On a mount table of the test's own.
#include "CmArray.h"
#include "CoreServices/Files.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "TempFolder.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
class VolumeListMac : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"data", "share", "with space"})
      std::filesystem::create_directories(folder_.at(name));
    table_ = folder_.file("mountinfo");
    std::ofstream t(table_);
    int id = 20;
    const auto line = [&](const std::string& point, const char* type, const char* source) {
      std::string escaped;
      for (char c : point) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
      t << id << " 1 0:" << id << " / " << escaped << " rw,relatime shared:1 - " << type << " "
        << source << " rw\n";
      ++id;
    };
    line("/", "overlay", "overlay");
    line("/proc", "proc", "proc");
    line("/dev/shm", "tmpfs", "shm");
    line(folder_.text("data"), "ext4", "/dev/vda2");
    line(folder_.text("share"), "nfs4", "server:/export");
    line(folder_.text("with space"), "ext4", "/dev/vdb1");
    // Listed, but its folder is not there: no root to show.
    line(folder_.text("gone"), "ext4", "/dev/vdc1");
    // A volume that the desktop mounted for a removable disk.
    line("/media/qxm-test-stick", "vfat", "/dev/sdz1");
    t.close();
    setenv("QXM_MOUNT_TABLE", table_.c_str(), 1);
  }
  void TearDown() override { unsetenv("QXM_MOUNT_TABLE"); }

  std::vector<std::string> list(int32 mask) {
    CmArray found(8, 8);
    found.setOwnership(CmContainer::kOwning);
    EXPECT_TRUE(FNFileSystem::global().enumerateDrives(found, mask));
    std::vector<std::string> roots;
    for (int32 i = 0; i < found.count(); ++i) {
      FString text;
      static_cast<FNPath*>(found.at(i))->getFullPath(text);
      roots.push_back(text.text());
    }
    return roots;
  }
  std::string folder(const char* name) { return folder_.text(name); }

  testsupport::TempFolder folder_{"volumes"};
  std::string table_;
};

TEST_F(VolumeListMac, ListsTheVolumesOfEachKind) {
  using V = std::vector<std::string>;
  constexpr int32 kAll =
      FNFileSystem::kHarddisk | FNFileSystem::kRemovable | FNFileSystem::kNetwork;
  struct Case {
    const char* name;
    int32 mask;
    V roots;
  } cases[] = {
      {"all", kAll, V{"/", folder("data"), folder("share"), folder("with space")}},
      {"hard disks", FNFileSystem::kHarddisk, V{"/", folder("data"), folder("with space")}},
      {"network", FNFileSystem::kNetwork, V{folder("share")}},
      {"none", 0, V{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list(c.mask), c.roots);
  }
}

TEST_F(VolumeListMac, APathIsOfItsVolumesKind) {
  struct Case {
    std::string path;
    int32 kind;
  } cases[] = {
      {folder_.text("share") + "/docs/a.txt", FNFileSystem::kNetwork},
      {folder_.text("share"), FNFileSystem::kNetwork},
      {folder_.text("shared") + "/b.txt", FNFileSystem::kHarddisk}, // beside the share
      {folder_.text("data") + "/x", FNFileSystem::kHarddisk},
      {"/proc/cpuinfo", FNFileSystem::kHarddisk}, // no volume of its own: the root's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FNPath path(c.path.c_str(), FPath::kFile);
    EXPECT_EQ(FNFileSystem::global().driveKindOf(&path), c.kind);
  }
}

// A path's root is the mount point of its volume, as the volume list names it; a path that
// does not exist yet has its folder's volume.
TEST_F(VolumeListMac, APathsRootIsItsVolumesMountPoint) {
  std::filesystem::create_directories(folder_.text("data") + "/deep/er");
  struct Case {
    std::string path;
    int32 kind;
    std::string root;
  } cases[] = {
      {folder_.text("data") + "/deep/er", FPath::kFolder, folder("data")},
      {folder_.text("data") + "/deep/missing.txt", FPath::kFile, folder("data")},
      {folder_.text("data"), FPath::kFolder, folder("data")},
      {folder_.text("share") + "/docs/a.txt", FPath::kFile, folder("share")},
      {folder_.text("shared") + "/b.txt", FPath::kFile, "/"}, // beside the share
      {"/proc/cpuinfo", FPath::kFile, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FNPath path(c.path.c_str(), c.kind);
    FNPath* root = FNFileSystem::global().getRoot(&path);
    ASSERT_NE(root, nullptr);
    FString text;
    root->getFullPath(text);
    std::string got = text.text();
    if (got.size() > 1 && got.back() == '/') got.pop_back();
    EXPECT_EQ(got, c.root);
    root->release();
  }
}

// The system's volume query tells the kinds apart by the server address and the ejectable
// bit; the system's own file systems are no volumes.
TEST_F(VolumeListMac, TheVolumeQueryGivesEachKindsMarks) {
  const auto numberOf = [](const std::string& volumeName) {
    std::string pascal(1, static_cast<char>(volumeName.size()));
    pascal += volumeName;
    HParamBlockRec block{};
    block.volumeParam.ioNamePtr = reinterpret_cast<unsigned char*>(&pascal[0]);
    block.volumeParam.ioVolIndex = -1;
    return PBHGetVInfoSync(&block) == noErr ? block.volumeParam.ioVRefNum : FSVolumeRefNum(0);
  };
  const auto query = [](FSVolumeRefNum volume, GetVolParmsInfoBuffer& parms) {
    HParamBlockRec block{};
    block.ioParam.ioVRefNum = volume;
    block.ioParam.ioBuffer = reinterpret_cast<char*>(&parms);
    block.ioParam.ioReqCount = static_cast<int32_t>(sizeof parms);
    return PBHGetVolParmsSync(&block);
  };
  struct Case {
    const char* name;
    bool server, ejectable;
  } cases[] = {{"share", true, false}, {"qxm-test-stick", false, true}, {"data", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FSVolumeRefNum volume = numberOf(c.name);
    ASSERT_LT(volume, 0);
    GetVolParmsInfoBuffer parms{};
    ASSERT_EQ(query(volume, parms), noErr);
    EXPECT_EQ(parms.vMServerAdr != 0, c.server);
    EXPECT_EQ((parms.vMExtendedAttributes & (1 << bIsEjectable)) != 0, c.ejectable);
  }
  EXPECT_EQ(numberOf("proc"), 0);
  EXPECT_EQ(numberOf("shm"), 0);
  // Six volumes: the root, the four of the temporary folder and the stick.
  GetVolParmsInfoBuffer parms{};
  EXPECT_EQ(query(-6, parms), noErr);
  EXPECT_EQ(query(-7, parms), nsvErr);
}
} // namespace
