// The tree view of a resource archive: a tree over the archive's root, made once, gone with
// the archive's close.
#include "FNPath.h"
#include "FResourceArchive.h"
#include "GTree.h"
#include "TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// Closing is checked through a reference of the test's own, because the archive's reference alone
// would not let the tree be read afterwards.
TEST(FFileArchive, ItsTreeIsATreeOverTheRootMadeOnceAndReleasedByClose) {
  testsupport::TempFolder tmp("archtree");
  std::filesystem::create_directories(tmp.at("in/Sub"));
  std::ofstream(tmp.at("in/a.txt")) << "alpha";
  std::ofstream(tmp.at("in/Sub/b.txt")) << "bravo";
  FNPath target(tmp.text("x.mrf").c_str(), FPath::kFile);
  FNPath source(tmp.text("in").c_str(), FPath::kFolder);
  auto* archive = new FResourceArchive(&target);
  // The archive must have a root before a tree can be asked for; the last check shows that without
  // one getTree answers null.
  ASSERT_TRUE(archive->createFromFolder(&source, FResourceArchive::kRecursive, nullptr));
  ASSERT_NE(archive->getRoot(), nullptr);
  auto* tree = static_cast<GTree*>(CmObjectCast("GTree", archive->getTree()));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->getRoot()->getDataObject(), archive->getRoot());
  EXPECT_STREQ(tree->getRoot()->getName().text(), "");
  EXPECT_EQ(tree->getFlags(), static_cast<uint32>(GTree::kSortedEntries));
  EXPECT_EQ(archive->getTree(), tree) << "made on the first request only";
  // Taken before close so that the tree outlives it. The count of 1 afterwards is this reference
  // alone, and dropping it ends the test's use of the tree.
  tree->addReference();
  archive->close();
  EXPECT_EQ(tree->getRefCount(), 1) << "the archive let its tree go";
  EXPECT_EQ(archive->getTree(), nullptr) << "no root, no tree";
  tree->dropReference();
  archive->release();
}
