// The recently used documents: paths newest first, at most limit - 1 of them. A
// recent-documents menu names the list as the target of its items: choosing the item with
// tag n (menu command 1002) makes the application open a copy of the n-th path. The list
// keeps itself in the defaults store through the document application. User-interface
// thread only.
#pragma once
#include "CmObject.h"
#include "CmTArray.h"
#include "FString.h"
#include <new>

class FArchive;
class FAttributes;
class FMessage;
class FNPath;
class GApplication;

class GRecentDocumentPaths : public CmObject {
public:
  static constexpr int32 kDefaultLimit = 10;
  // A path longer than this is shown shortened in a menu.
  static constexpr int32 kMaxShownLength = 95;
  static constexpr int32 kShownEnds = 46;

  explicit GRecentDocumentPaths(int32 limit = kDefaultLimit);
  GRecentDocumentPaths(const GRecentDocumentPaths& other);
  GRecentDocumentPaths& operator=(const GRecentDocumentPaths&) = delete;
  ~GRecentDocumentPaths() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GRecentDocumentPaths(*this); }

  // A copy of the path goes to the front (an equal one already listed moves there); the
  // oldest go while the list is full. True when the list changed.
  bool add(const FNPath* path);
  void setLimit(int32 limit);
  int32 getLimit() const { return limit_; }
  int32 count() const { return paths_.count(); }
  // No reference added; null outside the list.
  FNPath* at(int32 index) const { return paths_.at(index); }
  void removeAll();
  void setTarget(GApplication* target) { target_ = target; }
  GApplication* getTarget() const { return target_; }
  // The text of a menu entry: the full path, or its first and last 46 characters around
  // "..." when it has 95 characters or more.
  static FString shownPath(const char* path);

  int32 handleMessage(FMessage& message) override;
  // Binary form: the count, then each path; reading drops paths whose file is gone.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // Every path as an "FNPath" object under the repeated key "Paths"; loading keeps only
  // paths whose file exists.
  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;

private:
  bool append(FNPath* path); // takes over the reference (released on failure)
  void trim(int32 keep);

  CmTArray<FNPath*> paths_;
  int32 limit_ = kDefaultLimit;
  GApplication* target_ = nullptr;
};
