// Choosing a file or folder path: an optional caption, a text field bound to a string value
// that holds the path's text, and an optional browse button that opens the file selector.
// The view keeps its path object and the text in step: a typed text becomes the path (with
// style kMustExist only when it names an existing file or folder, else the field shows the
// current path again; a text the platform's paths cannot hold is refused the same way).
// The view holds one reference on the path and on the value and is the value's dependent.
// User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "UView.h"
#include <new>

class FNPath;
class UStringValue;
class UControl;
class FFileType;

class UPathSelectorView : public UView {
public:
  // Style bits.
  static constexpr int32 kCaptionAbove = 0x1;
  static constexpr int32 kHideWhenDisabled = 0x2;
  static constexpr int32 kMustExist = 0x4;
  static constexpr int32 kKindMask = 0xF0;
  static constexpr int32 kFileKind = 0x10;
  // The browse button's tag.
  static constexpr int32 kBrowseTag = 101;
  // The file selector's modes.
  enum SelectorMode : int32 {
    kOpenFile = 0,
    kSaveFile = 2,
    kChooseFolder = 3,
    kChooseOrCreateFolder = 4
  };

  // The default form: no path, no value, no button, style 0.
  UPathSelectorView();
  // With a text value the path is made from its text; else from the path object (or
  // empty). Caption and button title may be null (no caption, no button).
  UPathSelectorView(const URect& frame, int32 style, FNPath* path, const char* caption,
                    const char* buttonTitle, UStringValue* textValue);
  UPathSelectorView(const UPathSelectorView& other);
  UPathSelectorView& operator=(const UPathSelectorView&) = delete;
  ~UPathSelectorView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UPathSelectorView(*this); }

  void update(CmObject* changedObject, int32 message) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;

  // The path object (no reference for the caller); null in the default form.
  FNPath* getPath() const { return path_; }
  void setPath(FNPath* path);
  // The value's text becomes the path's full text; the view announces a change.
  void updateText();
  bool hasPath() const;
  bool isFolderKind() const { return (style_ & kKindMask) != kFileKind; }
  // True without kMustExist; else whether the file or folder exists.
  bool validate(FNPath* path) const;
  virtual bool isEnabled() const;
  // The text value's enabled state and the button's.
  bool setEnabled(bool enabled) override;
  void addFileType(FFileType* type);
  const CmLinkedList& getFileTypes() const { return fileTypes_; }
  int32 getStyle() const { return style_; }
  UStringValue* getTextValue() const { return text_; }
  UControl* getButton() const { return button_; }
  // The file selector's mode the browse button uses.
  int32 browseMode() const;
  // The path from the value's text. False when it was refused (the field shows the current
  // path again).
  bool takePathFromText();

protected:
  // Runs the file selector in the mode, starting at the path, with the view's file types,
  // owned by the view's window; true with the chosen path in it (false: cancelled).
  virtual bool runFileSelector(int32 mode, FNPath& path);

private:
  void build(const char* caption, const char* buttonTitle);

  int32 style_ = 0;
  FNPath* path_ = nullptr;
  UStringValue* text_ = nullptr;
  UControl* button_ = nullptr;
  CmLinkedList fileTypes_;
};
