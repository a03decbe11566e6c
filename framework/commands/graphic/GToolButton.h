// The tool buttons and the tool pop-up of the graphic editor. A tool button is an icon
// switch that stands for one tool: it shows the tool's icon (or its current option's), its
// title as tooltip, and, pressed while it is already on, a menu of the tool's options. The
// tool pop-up is a palette of all the edit controller's visible tools that opens under the
// mouse and picks a tool with a click (or with the release of the press that opened it).
// User-interface thread only.
#pragma once
#include "UPopupWindow.h"
#include "USwitch.h"

class GEditController;
class GTool;

class GToolButton : public UIconSwitch {
public:
  // Added to the caller's style bits: the switch stays on, and its value tells at once.
  static constexpr int32 kToolButtonStyle = 0x102;

  GToolButton();
  // Takes over the caller's reference to the tool.
  GToolButton(const URect& frame, UBitmap* bitmap, GTool* tool, int32 style, UValue* value);
  GToolButton(const GToolButton& other);
  ~GToolButton() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GToolButton(*this); }

  void update(CmObject* changedObject, int32 message) override;
  bool onMouseDown(const UPoint& p) override;

  GTool* getTool() const { return tool_; }
  // The icon for the tool's state: its current option's, else the tool's own.
  UBitmap* toolIcon() const;
  // The options menu below the button; true when a different option was picked.
  bool chooseOption();

private:
  void listen();
  GTool* tool_ = nullptr;
};

class GToolPopup : public UPopupWindow {
public:
  static constexpr uint32 kPopupStyle = 0x10000200;
  static constexpr const char* kBackgroundBitmap = "bmOnOffButtonToolBox";

  // Builds and shows the palette under the mouse (the controller is not referenced).
  GToolPopup(GEditController* controller, bool pickOnRelease);
  GToolPopup(const GToolPopup&) = delete;
  ~GToolPopup() override;
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  bool onMouseMove(const UPoint& p) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override { return onMouseMove(p); }
  bool onMouseLeave(const UPoint& p) override;
  bool onMouseUp(const UPoint& p) override;
  bool close() override;

  GEditController* getController() const { return controller_; }
  // The controller goes first: the palette no longer reaches it.
  void forgetController() { controller_ = nullptr; }
  bool picksOnRelease() const { return pickOnRelease_; }
  int32 countButtons() const;
  GToolButton* buttonAt(int32 index) const;
  // Buttons per row for n tools.
  static int32 rowLength(int32 n);

private:
  void build();
  void highlight(const UPoint& p);

  GEditController* controller_ = nullptr;
  bool pickOnRelease_ = false;
  bool trackingWasOff_ = true;
  bool closed_ = false;
};
