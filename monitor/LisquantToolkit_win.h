#pragma once

// The monitor's own revision of the editor toolkit (Windows only): integer geometry, a
// frame that is itself a child window, a draw context that is a GDI device context,
// bitmaps from bitmap resources and controls that track the mouse by polling the buttons.
// Everything runs on the user-interface thread; module-wide state is not guarded.

#include "Lisquant.h"

#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CPoint {
  int32_t x = 0, y = 0;
};

struct CRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  CRect() = default;
  CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  // Edges included.
  bool pointInside(const CPoint& p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  CRect moved(int32_t dx, int32_t dy) const {
    return CRect(left + dx, top + dy, right + dx, bottom + dy);
  }
};

struct CColor {
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};
inline CColor makeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  CColor c;
  c.red = r;
  c.green = g;
  c.blue = b;
  c.alpha = a;
  return c;
}

// The global colours of this revision.
extern const CColor kTransparentCColor; // (255, 255, 255, 0)
extern const CColor kBlackCColor;
extern const CColor kWhiteCColor;
extern const CColor kGreyCColor; // (127, 127, 127)
extern const CColor kRedCColor;
extern const CColor kGreenCColor;
extern const CColor kBlueCColor;

// Cursor numbers of the frame's setCursor (other numbers restore the default cursor).
enum CCursorType : int32_t {
  kCursorDefault = 0,
  kCursorWait,
  kCursorHSize,
  kCursorVSize,
  kCursorSizeAll,
  kCursorNESWSize,
  kCursorNWSESize,
  kCursorCopy,
  kCursorNotAllowed,
  kCursorHand
};

// Button state bits; kButtonsFromSystem asks the receiver to read them itself.
enum : int32_t {
  kLButton = 1,
  kMButton = 2,
  kRButton = 4,
  kShift = 8,
  kControl = 16,
  kAlt = 32,
  kModifierMask = 0x78,
  kButtonsFromSystem = -1
};
enum { kLeftText = 0, kCenterText = 1, kRightText = 2 };

class CReferenceCounter {
public:
  virtual ~CReferenceCounter() {}
  void remember() { references_++; }
  void forget() {
    if (--references_ <= 0) delete this;
  }

private:
  int32_t references_ = 1;
};

class CFrame;
class CControl;

// What a drag carries: the names of the dropped files.
class CDragContainer {
public:
  void addFile(const std::string& name) { files_.push_back(name); }
  int32_t getCount() const { return static_cast<int32_t>(files_.size()); }
  // The name at an index, or null.
  const char* getFile(int32_t index) const {
    return index >= 0 && index < getCount() ? files_[static_cast<size_t>(index)].c_str() : nullptr;
  }

private:
  std::vector<std::string> files_;
};

// A GDI device context with the toolkit's drawing state. Without a device context it takes
// the window's and gives it back when destroyed; the previous pen, brush and font are
// selected back then.
class CDrawContext {
public:
  CDrawContext(CFrame* frame, HDC dc, HWND window);
  ~CDrawContext();
  CDrawContext(const CDrawContext&) = delete;
  CDrawContext& operator=(const CDrawContext&) = delete;

  void setFrameColor(CColor color);
  void setFillColor(CColor color);
  void setFontColor(CColor color);
  void setLineWidth(int32_t width);
  // Fonts 0 to 7 of the font table; size 0 is the font's own size; style 1 bold, 2 italic, 4 underline.
  void setFont(int32_t number, int32_t size = 0, int32_t style = 0);
  void setFontFace(const char* face, int32_t size, int32_t style);
  // Fills (left + 1, top + 1, right, bottom): the top row and left column stay.
  void fillRect(const CRect& rect);
  void drawRect(const CRect& rect);
  void moveTo(CPoint p);
  void lineTo(CPoint p);
  void drawString(const char* text, const CRect& rect, bool opaque, int32_t align);
  void setClip(const CRect& rect);

  HDC getSystemContext() const { return dc_; }
  CPoint offset;
  CFrame* getFrame() const { return frame_; }

private:
  void updatePen();
  CFrame* frame_;
  HDC dc_;
  HWND window_;
  bool ownsDC_;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ previousPen_, previousBrush_, previousFont_;
  CColor frameColor_, fillColor_, fontColor_;
  int32_t lineWidth_ = 1;
  CPoint penAt_;
  CRect clip_;
};

// A bitmap from a bitmap resource of the plug-in module; size 0 when it does not load.
class CBitmap : public CReferenceCounter {
public:
  explicit CBitmap(int32_t resourceId);
  // Takes over a bitmap made elsewhere (deleted with this one).
  explicit CBitmap(HBITMAP bitmap);
  ~CBitmap() override;
  int32_t getWidth() const { return width_; }
  int32_t getHeight() const { return height_; }
  bool isLoaded() const { return handle_ != nullptr; }
  void draw(CDrawContext* context, const CRect& rect, CPoint offset);
  // Leaves out the pixels of the transparent colour: through a prepared mask, else the
  // frame's "TransparentBlt", else a mask made for this drawing.
  void drawTransparent(CDrawContext* context, const CRect& rect, CPoint offset);
  // Blends with a constant alpha (0 to 255) through the frame's "AlphaBlend"; draws
  // nothing without it.
  void drawAlphaBlend(CDrawContext* context, const CRect& rect, CPoint offset, uint8_t alpha);
  void setTransparentColor(CColor color);
  CColor getTransparentColor() const { return transparentColor_; }
  // Makes the mask of the transparent colour that transparent drawing then uses.
  bool prepareMask();

private:
  CColor transparentColor_ = makeColor(255, 255, 255, 0);
  HBITMAP mask_ = nullptr;
  HBITMAP handle_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

class CView : public CReferenceCounter {
public:
  explicit CView(const CRect& size);
  ~CView() override;
  virtual void draw(CDrawContext* context);
  // The press, with the buttons or kButtonsFromSystem; tracks the mouse until released.
  virtual void mouse(CDrawContext* context, CPoint where, int32_t buttons);
  virtual bool onWheel(CDrawContext* context, CPoint where, float distance);
  // 1 handled, -1 not handled.
  virtual int32_t onKeyDown(const QxmKeyCode& key);
  // Drag notifications, with the point in the coordinates of the view's parent.
  virtual void onDragEnter(CDrawContext* /*context*/, CDragContainer* /*drag*/, CPoint /*where*/) {}
  virtual void onDragLeave(CDrawContext* /*context*/, CDragContainer* /*drag*/, CPoint /*where*/) {}
  virtual void onDragMove(CDrawContext* /*context*/, CDragContainer* /*drag*/, CPoint /*where*/) {}
  virtual bool onDrop(CDrawContext* /*context*/, CDragContainer* /*drag*/, CPoint /*where*/) {
    return false;
  }
  virtual bool attached(CFrame* parent);
  virtual bool removed(CFrame* parent);
  virtual bool isTypeOf(const char* name) const;
  virtual void setDirty(bool state = true) { dirty = state; }
  virtual bool isDirty() const { return dirty; }
  void setMouseEnabled(bool state) { mouseEnabled = state; }
  bool getMouseEnabled() const { return mouseEnabled; }
  void setTransparency(bool state) { transparent = state; }
  bool getTransparency() const { return transparent; }
  // The constant alpha a transparent view is blended with (255: not blended).
  void setAlphaValue(uint8_t alpha) { alphaValue = alpha; }
  uint8_t getAlphaValue() const { return alphaValue; }
  const CRect& getViewSize() const { return size; }
  void setViewSize(const CRect& rect) { size = rect; }
  const CRect& getMouseableArea() const { return mouseableArea; }
  void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
  void setBackground(CBitmap* bitmap);
  CBitmap* getBackground() const { return background; }
  CFrame* getFrame() const { return frame; }
  // The container holding this view (null for a view of the frame).
  CView* getParentView() const { return parentView; }
  void setParentView(CView* parent) { parentView = parent; }
  // The sum of the top-left corners of the enclosing containers.
  CPoint containerOrigin() const;
  // Reads the buttons when asked to.
  int32_t buttonsOf(int32_t buttons) const;

protected:
  CRect size;
  CRect mouseableArea;
  CFrame* frame = nullptr;
  CView* parentView = nullptr;
  CBitmap* background = nullptr;
  bool dirty = true;
  bool mouseEnabled = true;
  bool transparent = false;
  uint8_t alphaValue = 255;
  // Draws the background bitmap, transparently when the view's flag is set.
  void drawBackground(CDrawContext* context, const CRect& rect, CPoint offset);
};

class CControlListener {
public:
  virtual ~CControlListener() {}
  virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
  virtual int32_t controlModifierClicked(CDrawContext* /*context*/, CControl* /*control*/,
                                         int32_t /*buttons*/) {
    return 0;
  }
};

class CControl : public CView {
public:
  CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap = nullptr);
  virtual void setValue(float newValue);
  float getValue() const { return value; }
  void setMin(float v) { vmin = v; }
  void setMax(float v) { vmax = v; }
  float getMin() const { return vmin; }
  float getMax() const { return vmax; }
  void setDefaultValue(float v) { defaultValue = v; }
  float getDefaultValue() const { return defaultValue; }
  virtual void bounceValue();
  int32_t getTag() const { return tag; }
  void setTag(int32_t t) { tag = t; }
  CControlListener* getListener() const { return listener; }
  bool isTypeOf(const char* name) const override;
  // Offers a press with a modifier to the listener; true when it took it.
  bool offerModifierClick(CDrawContext* context, int32_t buttons);
  void tell(CDrawContext* context) {
    if (listener) listener->valueChanged(context, this);
  }
  // The system's double-click time, at least 250 ms (read when the control is made).
  uint32_t getDoubleClickTime() const { return doubleClickTime; }

protected:
  CControlListener* listener;
  int32_t tag;
  float value = 0.0f;
  float vmin = 0.0f;
  float vmax = 1.0f;
  float defaultValue = 0.5f;
  float wheelIncrement = 0.1f;
  uint32_t doubleClickTime;
};

class CKickButton : public CControl {
public:
  CKickButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
              CBitmap* bitmap);
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
  bool isTypeOf(const char* name) const override;

private:
  int32_t imageHeight_;
};

class COnOffButton : public CControl {
public:
  COnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap);
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
  bool isTypeOf(const char* name) const override;
};

class CMovieBitmap : public CControl {
public:
  CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
               int32_t heightOfOneImage, CBitmap* bitmap);
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext*, CPoint, int32_t) override {}
  bool isTypeOf(const char* name) const override;

private:
  int32_t images_;
  int32_t imageHeight_;
};

// The help page: a click on its area shows the bitmap over the display area as the frame's
// modal view; a click on the page hides it.
class CSplashScreen : public CControl {
public:
  CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap,
                const CRect& displayArea);
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
  bool isTypeOf(const char* name) const override;
  void unSplash();

private:
  CRect displayArea_;
  CRect keptSize_;
  CRect keptMouseable_;
};

class COptionMenu;

// Measures and draws the entries of an option menu that are owner-drawn (every choosable
// entry of a menu that has a drawer).
class COptionMenuItemDrawer {
public:
  virtual ~COptionMenuItemDrawer() {}
  // The entry's size in pixels.
  virtual void measureItem(COptionMenu* menu, int32_t index, int32_t& width, int32_t& height) = 0;
  // Draws the entry into `rect` of the context; `selected` while it is highlighted.
  virtual void drawItem(CDrawContext* context, COptionMenu* menu, int32_t index, const CRect& rect,
                        bool selected) = 0;
};

// A pop-up menu of texts ("-" separator, "-T" title, "-G" grayed, "-M" sub-menu opener;
// at most 1024 entries of at most 255 bytes). Its value is the chosen entry's index.
class COptionMenu : public CControl {
public:
  enum { kMaxEntries = 1024, kMaxEntryLength = 255 };
  enum Style { kMultipleCheckStyle = 1, kPopupStyle = 0x200, kCheckStyle = 0x400 };

  COptionMenu(const CRect& size, CControlListener* listener, int32_t tag,
              CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr, int32_t style = 0);
  ~COptionMenu() override;
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
  bool isTypeOf(const char* name) const override;

  // Adds at the end (index -1) or at an index; false beyond 1024 entries.
  bool addEntry(const char* text, int32_t index = -1);
  // Adds a sub-menu at the end: its entry is "-M" and the title; the menu keeps a reference.
  bool addEntry(COptionMenu* subMenu, const char* title);
  bool removeEntry(int32_t index);
  void removeAllEntry();
  // The sub-menus in the order they were added; an entry "-M" opens the next one.
  int32_t getNbSubMenus() const { return static_cast<int32_t>(subMenus_.size()); }
  COptionMenu* getSubMenu(int32_t index) const;
  int32_t getNbEntries() const { return static_cast<int32_t>(entries_.size()); }
  // The text of an entry as stored (numbers included), or null.
  const char* getEntry(int32_t index) const;
  // The index of the current entry, counting separators when asked, else only entries.
  int32_t getCurrent(bool countSeparator = true) const;
  bool setCurrent(int32_t index);
  void setPrefixNumbers(int32_t n) { prefixNumbers_ = n; }
  void setNbItemsPerColumn(int32_t n) { itemsPerColumn_ = n; }
  void setFontColor(CColor c) { fontColor_ = c; }
  void setBackColor(CColor c) { backColor_ = c; }
  // Whether the control shows its current entry's text (on by default); a menu whose
  // bitmap is a labelled button shows only the bitmap.
  void setCurrentTextShown(bool shown) { currentTextShown_ = shown; }
  bool isCurrentTextShown() const { return currentTextShown_; }
  // Chooses an entry as the pop-up would: sets the value and tells the listener.
  void choose(CDrawContext* context, int32_t index);
  // Owner-drawn entries (not owned by the menu; null: the system draws the texts).
  void setItemDrawer(COptionMenuItemDrawer* drawer) { itemDrawer_ = drawer; }
  COptionMenuItemDrawer* getItemDrawer() const { return itemDrawer_; }
  // While the pop-up is open: measures or draws an owner-drawn entry by its identifier.
  bool measureItem(MEASUREITEMSTRUCT* item);
  bool drawItem(CFrame* frame, const DRAWITEMSTRUCT* item);

private:
  // One native menu for this menu and its sub-menus; every choosable entry gets the next
  // identifier (from 1) and its (menu, index) in `choices`. Null when it cannot be made.
  HMENU makeNativeMenu(std::vector<std::pair<COptionMenu*, int32_t>>& choices, int32_t depth);

  std::vector<std::string> entries_;
  std::vector<bool> checked_;
  std::vector<COptionMenu*> subMenus_;
  // The entries of the open pop-up by identifier (from 1).
  std::vector<std::pair<COptionMenu*, int32_t>> popupChoices_;
  COptionMenuItemDrawer* itemDrawer_ = nullptr;
  int32_t style_;
  int32_t prefixNumbers_ = 0;
  int32_t itemsPerColumn_ = -1;
  bool currentTextShown_ = true;
  CColor fontColor_ = makeColor(0, 0, 0);
  CColor backColor_ = makeColor(255, 255, 255);
  CBitmap* clickBackground_;
};

// The memory device context and bitmap under an offscreen (made before, freed after it).
class COffscreenSurface {
protected:
  COffscreenSurface(HWND window, int32_t width, int32_t height);
  ~COffscreenSurface();
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previousBitmap = nullptr;
};

// A draw context over a memory device context compatible with the frame window's, with a
// bitmap of its own size, filled and outlined in a colour when made.
class COffscreenContext : private COffscreenSurface, public CDrawContext {
public:
  COffscreenContext(CFrame* frame, int32_t width, int32_t height, CColor background);
  int32_t getWidth() const { return width_; }
  int32_t getHeight() const { return height_; }
  // Copies a part of this offscreen from `source` to the destination rectangle of another context.
  void copyTo(CDrawContext* target, const CRect& destination, CPoint source = CPoint{});

private:
  int32_t width_, height_;
};

// A view holding views, whose positions are relative to its own top-left. It may draw them
// through an offscreen of its own size (made on first use, filled with black). Presses,
// the wheel and drags reach the child under the point.
class CViewContainer : public CView {
public:
  explicit CViewContainer(const CRect& size);
  ~CViewContainer() override;
  bool addView(CView* view);
  bool removeView(CView* view);
  int32_t getNbViews() const { return static_cast<int32_t>(views_.size()); }
  CView* getView(int32_t index) const;
  // The topmost child under a point of the container's parent, or null.
  CView* getViewAt(CPoint where) const;
  void setBackgroundColor(CColor color) { backgroundColor_ = color; }
  void useOffscreen(bool state);
  bool usesOffscreen() const { return offscreenMode_; }
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
  bool onWheel(CDrawContext* context, CPoint where, float distance) override;
  void onDragEnter(CDrawContext* context, CDragContainer* drag, CPoint where) override;
  void onDragLeave(CDrawContext* context, CDragContainer* drag, CPoint where) override;
  void onDragMove(CDrawContext* context, CDragContainer* drag, CPoint where) override;
  bool onDrop(CDrawContext* context, CDragContainer* drag, CPoint where) override;
  bool attached(CFrame* parent) override;
  bool removed(CFrame* parent) override;
  bool isTypeOf(const char* name) const override;
  void setDirty(bool state = true) override;
  // Dirty when it or any view inside it is.
  bool isDirty() const override;

private:
  // Runs a call on a child with the point relative to the container and the context's
  // offset moved by its origin for the call.
  template <typename Call>
  void withChildOffset(CDrawContext* context, CPoint& where, Call call);

  std::vector<CView*> views_;
  CView* dragTarget_ = nullptr;
  COffscreenContext* offscreen_ = nullptr;
  bool offscreenMode_ = false;
  CColor backgroundColor_ = makeColor(0, 0, 0);
};

class AEffGUIEditor;

// The editor's window: a child window of the host's, drawing its background bitmap and its
// views; owns its views. Presses reach the view under the mouse (the modal view first).
class CFrame : public CView {
public:
  using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                       BLENDFUNCTION);
  using TransparentBltProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

  CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor);
  ~CFrame() override;

  // The drawing functions of "msimg32.dll", null when it or they are missing.
  AlphaBlendProc getAlphaBlend() const { return alphaBlend_; }
  TransparentBltProc getTransparentBlt() const { return transparentBlt_; }

  bool isOpen() const { return window_ != nullptr; }
  HWND getSystemWindow() const { return window_; }
  bool isTypeOf(const char* name) const override;
  // The system cursor of a cursor number; the first call remembers the cursor it replaces,
  // which other numbers (and the frame's destruction) restore.
  void setCursor(int32_t type);
  AEffGUIEditor* getEditor() const { return editor_; }
  AudioEffect* getEffect() const;
  bool addView(CView* view);
  bool removeView(CView* view);
  int32_t getNbViews() const { return static_cast<int32_t>(views_.size()); }
  CView* getView(int32_t index) const;
  bool setModalView(CView* view);
  CView* getModalView() const { return modalView_; }
  void draw(CDrawContext* context) override;
  // Turns dirty views into a repaint.
  void idle();
  void handlePress(CDrawContext* context, CPoint where, int32_t buttons);
  bool handleWheel(CDrawContext* context, CPoint where, float distance);
  int32_t onKeyDown(const QxmKeyCode& key) override;
  int32_t onKeyUp(const QxmKeyCode& key);
  CPoint getCurrentMousePosition() const;
  int32_t getCurrentButtons() const;
  // The button whose press message is being handled (0 outside one).
  int32_t getPressedButton() const { return pressedButton_; }
  uint32_t getTicks() const;
  // Runs the editor's idle work while a view tracks the mouse.
  void doIdleStuff();
  void setDirty(bool state = true) override;
  // A new size: through the host when it can size the window, else the frame window and
  // its ancestors up to a multiple-document client are resized; false when unchanged or closed.
  bool setSize(int32_t width, int32_t height);
  // Drop support: the frame's drop target registered (on) or revoked (off).
  bool setDropActive(bool active);
  bool isDropActive() const { return dropRegistered_; }
  // Drags over the frame, with window coordinates: they reach the view under the point.
  void onDragEnter(CDrawContext* context, CDragContainer* drag, CPoint where) override;
  void onDragLeave(CDrawContext* context, CDragContainer* drag, CPoint where) override;
  void onDragMove(CDrawContext* context, CDragContainer* drag, CPoint where) override;
  bool onDrop(CDrawContext* context, CDragContainer* drag, CPoint where) override;

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
  HWND window_ = nullptr;
  HWND parentWindow_ = nullptr;
  HMODULE imageLibrary_ = nullptr;
  AlphaBlendProc alphaBlend_ = nullptr;
  TransparentBltProc transparentBlt_ = nullptr;
  bool oleStarted_ = false;
  bool classCounted_ = false; // this frame counts in the module's window-class count
  int32_t pressedButton_ = 0;
  IDropTarget* dropTarget_ = nullptr;
  bool dropRegistered_ = false;
  AEffGUIEditor* editor_;
  std::vector<CView*> views_;
  CView* modalView_ = nullptr;
  CView* dragTarget_ = nullptr;
  CView* viewAt(CPoint where) const;
  friend class COptionMenu;
  // The option menu whose pop-up is open (its owner-drawn entries come to the window).
  COptionMenu* editingMenu_ = nullptr;
};

// The module instance of the plug-in (the library that holds this code).
HINSTANCE moduleInstance();

// The editor base: the effect's editor with a frame of this revision.
class AEffGUIEditor : public LisquantEditorLink {
public:
  explicit AEffGUIEditor(AudioEffect* effect);
  ~AEffGUIEditor() override;

  bool getRect(ERect** rect) override;
  bool open(void* ptr) override;
  void close() override;
  void idle() override;
  bool onKeyDown(QxmKeyCode& keyCode) override;
  bool onKeyUp(QxmKeyCode& keyCode) override;
  bool onWheel(float distance) override;
  bool setKnobMode(int32_t mode) override;
  virtual void doIdleStuff();
  static int32_t getKnobMode() { return knobMode; }
  CFrame* getFrame() const { return frame; }
  void* frameWindow() override { return frame ? frame->getSystemWindow() : nullptr; }

protected:
  ERect rect{};
  CFrame* frame = nullptr;
  uint32_t lastTicks = 0;
  bool inIdleStuff = false;
  static int32_t knobMode;
};
