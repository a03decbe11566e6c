// Several customsettings definitions (layouts) of one name prefix for one custom view: the
// user switches between them from the "Layout" menu, the layout last shown is kept in the
// defaults group named by the prefix, and "customview.visible." values stay bound through
// proxies that follow the current layout's settings. UExtCustomView is the custom view
// whose settings come from such layouts. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "CmTArray.h"
#include "FString.h"
#include "IController.h"
#include "UCustomView.h"
#include "UValueContainer.h"
#include <new>

class UCustomViewSettings;
class UExtCustomView;
class UIDescription;
class UMenu;

class UCustomLayoutItem : public CmObject {
public:
  // The customsettings has the style "default".
  static constexpr int32 kDefault = 0x2;
  UCustomLayoutItem() = default;
  UCustomLayoutItem(const char* layoutName, const char* layoutTitle, int32 layoutFlags)
      : name(layoutName), title(layoutTitle), flags(layoutFlags) {}
  UCustomLayoutItem(const UCustomLayoutItem& other)
      : CmObject(other), name(other.name), title(other.title), flags(other.flags) {}
  UCustomLayoutItem& operator=(const UCustomLayoutItem&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCustomLayoutItem(*this); }

  FString name;
  FString title;
  int32 flags = 0;
};

class UCustomViewLayouts : public CmObject, public IController {
public:
  // The menu command message (its "Tag" the layout's position).
  static constexpr int32 kMenuCommand = 1002;
  // The defaults string of the layout last shown.
  static constexpr const char* kLayoutKey = "Layout";

  explicit UCustomViewLayouts(const char* layoutPrefix = nullptr);
  UCustomViewLayouts(const UCustomViewLayouts&) = delete;
  ~UCustomViewLayouts() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // The layouts of the description's customsettings whose names start with the prefix,
  // in their order (the caller's reference); null when none matches.
  static UCustomViewLayouts* create(UIDescription* description, const char* layoutPrefix);

  // Takes over the caller's reference.
  bool addLayout(UCustomLayoutItem* item);
  UCustomLayoutItem* findLayout(const char* layoutName) const;
  int32 countLayouts() const { return layouts_.count(); }
  UCustomLayoutItem* getLayout(int32 index) const {
    return index >= 0 && index < layouts_.count() ? layouts_.at(index) : nullptr;
  }
  // The view (not counted) and its controller (counted).
  void setView(UExtCustomView* view, IController* viewController);
  UExtCustomView* getView() const { return view_; }
  // New settings of the layout stored under "Layout", else of the first default one,
  // else of the first (the caller's reference); null without layouts.
  [[nodiscard]] UCustomViewSettings* getCurrentSettings();
  // Stores the name of the view's settings ("" without) as "Layout".
  void saveCurrentLayout();
  // The "Layout" menu (the caller's reference): the layouts by title, the current marked.
  [[nodiscard]] UMenu* createLayoutsMenu();
  // Shows the layout instead of the current one (nothing when it is the current one).
  void selectLayout(UCustomLayoutItem* item);
  // Whether a layout's customsettings has a customitem of the name.
  bool containsItem(const char* itemName) const;
  // The proxies point at the settings' item values (nowhere without settings).
  void rebindValues(UCustomViewSettings* settings);

  // The menu command (answered 1).
  int32 handleMessage(FMessage& message) override;
  // Its own values; "customview.visible." with an item of some layout: a proxy of the
  // current settings' item value.
  UValue* getValue(const char* name) override;

  FString prefix;

private:
  UIDescription* description() const;
  UCustomViewSettings* currentSettings() const;
  [[nodiscard]] UCustomViewSettings* makeSettings(UCustomLayoutItem* item);
  void bindVisibleValue(UValue* proxy, const char* itemName, UCustomViewSettings* settings);

  CmTArray<UCustomLayoutItem*> layouts_;
  UValueContainer values_;
  UExtCustomView* view_ = nullptr;
  IController* controller_ = nullptr;
};

// A custom view whose settings are the current layout's; its context menu offers the
// layouts first. It holds a reference on its layouts.
class UExtCustomView : public UCustomView {
public:
  // Takes over the caller's reference to the layouts (which may be null).
  UExtCustomView(UCustomViewLayouts* layouts, IController* controller, const URect& frame);
  // A copy shares the layouts (one reference of its own); the layouts keep their view.
  UExtCustomView(const UExtCustomView& other);
  ~UExtCustomView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UExtCustomView(*this); }
  // The context-menu request gets the layouts menu, then the settings' menu (answered 2).
  int32 handleMessage(FMessage& message) override;
  UCustomViewLayouts* getLayouts() const { return layouts_; }

private:
  UCustomViewLayouts* layouts_ = nullptr;
};
