/*
 * CTabView links CTabChildView records into a list and listens to the buttons; a button's tag
 * leads back to its record, and the record to the page that gets shown. A record releases its page
 * when it is destroyed, whereas its button pointer holds no reference, since the button lives in
 * the button container. Tabs should therefore be added and removed through CTabView, which keeps
 * list, container and tags together.
 */
#pragma once
// Shows one of several pages at a time with a row or column of tab buttons along one edge.
// Each tab is a page view (its record holds the reference it was given) and a button in
// the tab button container, the tab view's first child. Only the shown page is a child of
// the tab view. Button tags are 20000 + the tab's position.

#include "CViewContainer.h"
#include "controls/CButtons.h"

namespace qxmgui {

class CTabChildView;
class CFontDesc;

class CTabView : public CViewContainer, public CControlListener {
public:
  enum TabPosition : int32_t { kTabLeft = 0, kTabRight, kTabTop, kTabBottom };
  enum TabAlignment : int32_t { kTabAlignCenter = 0, kTabAlignStart, kTabAlignEnd };
  static constexpr int32_t kTabButtonTagStart = 20000;

  CTabView(const CRect& size, CFrame* parent, const CRect& tabSize, CBitmap* background = nullptr,
           TabPosition tabPosition = kTabTop, int32_t style = 0);
  CTabView(const CRect& size, CFrame* parent, CBitmap* tabBitmap, CBitmap* background = nullptr,
           TabPosition tabPosition = kTabTop, int32_t style = 0);
  ~CTabView() override;
  CTabView(const CTabView&) = delete;
  CTabView& operator=(const CTabView&) = delete;

  bool isTypeOf(const char* className) const override;
  // Copying is not supported, so code that clones views must expect nullptr here.
  CBaseObject* newCopy() const override { return nullptr; }
  void setViewSize(const CRect& rect, bool invalid = true) override;
  void setAutosizeFlags(int32_t flags) override { autosizeFlags = flags; }
  void drawBackgroundRect(CDrawContext* context, const CRect& updateRect) override;

  virtual bool addTab(CView* view, const char* name = nullptr, CBitmap* tabBitmap = nullptr);
  // Overwrites the button's size, mouse area, listener and tag, so values set on it beforehand are
  // lost. Returns false if either argument is null.
  virtual bool addTab(CView* view, CControl* button);
  virtual bool removeTab(CView* view);
  virtual bool removeAllTabs();
  virtual bool selectTab(int32_t index);
  virtual int32_t getCurrentSelectedTab() const { return currentTab_; }
  virtual CRect& getTabViewSize(CRect& rect) const;
  // Affects only the tabs that exist at the time of the call and whose button is a CTabButton.
  virtual void setTabFontStyle(CFontDesc* font, CCoord fontSize = 12,
                               CColor selectedColor = kBlackCColor,
                               CColor deselectedColor = kWhiteCColor);
  virtual void alignTabs(TabAlignment alignment = kTabAlignCenter);
  // Used when a tab is added; pages already present keep their size, so set the insets first.
  virtual void setTabViewInsets(const CPoint& inset) { tabViewInset_ = inset; }
  void valueChanged(CControl* pControl) override;
  using CViewContainer::notify;

  // Expects a record from this view's list, or nullptr to show no page.
  void setCurrentChild(CTabChildView* childView);
  int32_t getNumberOfTabs() const { return numberOfChilds_; }
  CViewContainer* getTabButtonContainer() const;
  CControl* getTabButton(int32_t index) const;

private:
  CTabChildView* childAt(int32_t index) const;

  int32_t numberOfChilds_ = 0;
  int32_t currentTab_ = -1;
  TabPosition tabPosition_;
  int32_t style_;
  // Size of the whole tab image with both states, so a button and a strip along the top or bottom
  // are half this height.
  CRect tabSize_;
  CPoint tabViewInset_;
  CBitmap* tabBitmap_ = nullptr;
  CTabChildView* firstChild_ = nullptr;
  CTabChildView* lastChild_ = nullptr;
  // The record whose page is in the child views; nullptr when no page is shown.
  CTabChildView* currentChild_ = nullptr;
};

// List node for one tab. The neighbour links carry no references; CTabView mends them before it
// releases a record.
class CTabChildView : public CBaseObject {
public:
  explicit CTabChildView(CView* page) : view(page) {}
  ~CTabChildView() override {
    if (view) {
      view->forget();
    }
  }
  CTabChildView(const CTabChildView&) = delete;
  CTabChildView& operator=(const CTabChildView&) = delete;

  CView* view;
  CTabChildView* previous = nullptr;
  CTabChildView* next = nullptr;
  // Valid only while the button is in the button container, so removeTab releases the record right
  // after the button.
  CControl* button = nullptr;
};

class CTabButton : public COnOffButton {
public:
  CTabButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
             const char* name);
  CTabButton(const CTabButton& button);
  ~CTabButton() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CTabButton(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  void onDragEnter(CDragContainer* drag, const CPoint& where) override;

  void setTextFont(CFontDesc* font);
  void setActiveTextColor(const CColor& color) { activeTextColor_ = color; }
  void setInactiveTextColor(const CColor& color) { inactiveTextColor_ = color; }
  const std::string& getName() const { return name_; }
  CFontDesc* getTextFont() const { return font_; }
  CColor getActiveTextColor() const { return activeTextColor_; }
  CColor getInactiveTextColor() const { return inactiveTextColor_; }

private:
  std::string name_;
  // Holds a reference, taken in both constructors and dropped in the destructor; draw leaves out
  // the text if it is null.
  CFontDesc* font_ = nullptr;
  CColor activeTextColor_ = kBlackCColor;
  CColor inactiveTextColor_ = CColor(90, 90, 90, 255);
};

} // namespace qxmgui
