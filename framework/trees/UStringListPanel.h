// A small component behind IStringListPanel: a document window holding a string list,
// offered to other components through the host-class registry. Its operations report the
// unexpected-state result until open has made the window. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FUID.h"
#include "FUnknown.h"

class UDocWindow;
class UStringList;

class IStringListPanel : public FUnknown {
public:
  virtual tresult open(const char* title) = 0;
  virtual tresult show(bool visible) = 0;
  virtual tresult addString(const char* text) = 0;
  virtual tresult removeAll() = 0;
  virtual int32 getCount() = 0;

protected:
  ~IStringListPanel() = default;
};

extern const FUID IID_IStringListPanel;

class UStringListPanel : public CmObject, public IStringListPanel {
public:
  static constexpr tresult kUnexpected = static_cast<tresult>(0x8000FFFF);
  static constexpr uint32 kWindowStyle = 0xD2;
  static constexpr uint32 kListFlags = 0x13;

  UStringListPanel() = default;
  UStringListPanel(const UStringListPanel&) = delete;
  ~UStringListPanel() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UStringListPanel"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return nullptr; }

  // The window went (closed by its user).
  void update(CmObject* changedObject, int32 message) override;
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  // 1 when the window exists already, else 0 with a new centred (hidden) window.
  tresult open(const char* title) override;
  tresult show(bool visible) override;
  tresult addString(const char* text) override;
  tresult removeAll() override;
  int32 getCount() override;

  UStringList* getList() const { return list_; }
  UDocWindow* getWindow() const { return window_; }

private:
  UStringList* list_ = nullptr;
  UDocWindow* window_ = nullptr;
};
