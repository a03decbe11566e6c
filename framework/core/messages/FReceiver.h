// A numbered record of a target object. Made with a target it takes a fresh id from the
// global receiver id set (first id 1000, growth 128) and gives it back when it ends; made
// with a given id (a search key) it has no target and gives nothing back.
#pragma once
#include "CmObject.h"

class FReceiver : public CmObject {
  CM_DECLARE_CLASS
public:
  explicit FReceiver(CmObject* target);
  explicit FReceiver(int32 id) : id_(id) {}
  FReceiver(const FReceiver& other);
  FReceiver& operator=(const FReceiver&) = delete;
  ~FReceiver() override;
  CmObject* clone() const override;
  // A receiver with a fresh id and no target.
  static CmObject* create();

  bool isEqual(const CmObject* other) const override;
  // Ids order as signed numbers.
  int32 compare(const CmObject* other) const override;

  int32 getId() const { return id_; }
  CmObject* getTarget() const { return target_; }

  // Hands out and takes back receiver ids; safe from any thread.
  static int32 allocateId();
  static void releaseId(int32 id);

private:
  int32 id_ = 0;
  CmObject* target_ = nullptr;
  bool ownsId_ = false;
};
