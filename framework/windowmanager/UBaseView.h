// A view that can live inside a larger view or be put into a top-level window of its own:
// a document window (mode 1), a panel (2), a pop-up window (3) or a dialog (5); mode 4 asks
// for the mode stored under "State" in the view's defaults group, and the view's context
// menu then offers "Always on Top", which moves it between a document window and a panel.
// While it is its window's only view (its main view) it forwards show, hide, moves, sizes,
// titles and limits to the window, and it passes messages on to an attached controller.
// User-interface thread only.
#pragma once
#include "FString.h"
#include "UPen.h"
#include "UView.h"

class IController;
class UScheme;
class UWindow;
class IWindowShape;

class UBaseView : public UView {
public:
  enum Mode : int32 {
    kNotWindowized = 0,
    kDocumentWindow = 1,
    kPanel = 2,
    kPopupWindow = 3,
    kStoredMode = 4,
    kDialog = 5
  };
  // The context-menu command that toggles between a document window and a panel.
  static constexpr int32 kAlwaysOnTopCommand = 111000;

  UBaseView();
  UBaseView(const URect& frame, uint32 windowStyle, const char* name);
  UBaseView(const UBaseView&) = delete;
  ~UBaseView() override;
  CM_DECLARE_CLASS

  // Windowizing: true always; a mode outside 0 to 5 changes nothing.
  virtual bool setWindowMode(int32 mode, bool center);
  virtual void closeWindow();
  virtual void setStateName(const char* name);

  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;
  int32 handleMessage(FMessage& message) override;
  bool show() override;
  bool hide() override;
  UScheme* getScheme() const override;
  void setTitle(const char* title) override;
  bool setSubviewFrame(UView* view, const URect& frame, bool attached) override;
  bool onAttached(UView* parent) override;

  void setController(IController* controller);
  IController* getController() const { return controller_; }
  int32 getMode() const { return mode_; }
  void setMode(int32 mode) { mode_ = mode; }
  uint32 getWindowStyle() const { return windowStyle_; }
  void setWindowStyle(uint32 style) { windowStyle_ = style; }
  bool setDefaultMode(int32 mode, bool force);
  const FString& getDefaultsName() const { return defaultsName_; }
  void setDefaultsName(const char* name) { defaultsName_ = name ? name : ""; }
  const FString& getStateName() const { return stateName_; }
  const FString& getShapeName() const { return shapeName_; }
  void setShapeName(const char* name) { shapeName_ = name ? name : ""; }
  // The window shape of the loaded description's template named by the shape name (no
  // reference for the caller), or null without a description, template or shape.
  IWindowShape* getShape() const;
  void setScheme(UScheme* scheme) { scheme_ = scheme; }
  // The window when this view is its only view, else null.
  UWindow* getOwnWindow() const;
  void bringWindowToFront();
  void getPosition(UPoint& out) const;
  void moveTo(const UPoint& p);
  void getSize(UPoint& out) const;
  void setSize(const UPoint& size);
  void setSizeLimits(const URect& limits);
  const URect& getSizeLimits() const { return sizeLimits_; }
  // The size limits as a content rectangle: minimum width and height in left and top,
  // maximum width and height in right and bottom.
  void setContentRect(const URect& rect) { setSizeLimits(rect); }
  void setWindowArea(const URect& area);
  void setBackgroundBrush(const UBrush& brush);
  void setStateRestored(bool restored);
  bool wasWindowizedWithStoredMode() const { return (flags_ & 0x1) != 0; }

private:
  void fillDefaultsName();
  // A message passed on to the controller: 0 when the controller is the window's own.
  int32 forward(FMessage& message, bool& forwarded);
  UWindow* makeWindow(int32 mode, const URect& frame);

  uint32 windowStyle_ = 0;
  int32 mode_ = kNotWindowized;
  uint32 flags_ = 0;
  FString defaultsName_;
  FString stateName_;
  IController* controller_ = nullptr;
  FString shapeName_;
  URect windowArea_;
  URect sizeLimits_;
  UBrush background_;
  bool backgroundSet_ = false;
  bool positionSet_ = false;
  UScheme* scheme_ = nullptr;
};
