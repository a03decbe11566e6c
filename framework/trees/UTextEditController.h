// The controller of a window that shows a text stream: it makes the viewer for the
// template's view "editView" (inside a scroll view), opens a text file into it ("openFile")
// and saves the stream to a file ("saveFile"), and names the window after the stream's
// file. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"
#include "URect.h"
#include "UValueContainer.h"

class FFileType;
class FStream;
class UTextStreamViewer;

class UTextEditController : public CmObject, public UValueContainer {
public:
  enum Tag : int32 { kOpenFile, kSaveFile };
  // The scroll view around the viewer: both scroll bars, a border, transparent.
  static constexpr uint32 kScrollStyle = 147;
  static constexpr int32 kHeaderHeight = 16;

  // The stream gets one reference (null: none yet).
  explicit UTextEditController(FStream* stream);
  UTextEditController(const UTextEditController&) = delete;
  ~UTextEditController() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UTextEditController"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  // "Before Open": the window's title.
  int32 handleMessage(FMessage& message) override;

  // IController.
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  CmObject* getObject() override { return this; }
  int32 notify(FMessage& message) override { return handleMessage(message); }
  bool isTypeOf(const char* name) override {
    return static_cast<const UTextEditController&>(*this).isTypeOf(name);
  }
  // For the view node "editView": a viewer of the stream over the node's size, the client
  // of a new scroll view over the node's rectangle; null for other nodes.
  UView* createView(FTagNode* node, UIDescription* description) override;
  // The same for a rectangle (the caller gets the scroll view's reference).
  UView* createEditView(const URect& rect);

  // Adopts the stream, shows it in the viewer and names the window after it.
  void setStream(FStream* stream);
  FStream* getStream() const { return stream_; }
  UTextStreamViewer* getViewer() const { return viewer_; }
  // Appends a copy of the type to the file selectors' types.
  void addFileType(const FFileType& type);
  const CmLinkedList& getFileTypes() const { return fileTypes_; }
  // The window of this controller gets the name as its title; without one, the file name
  // of a file stream with a path, else "Untitled".
  void updateTitle(const char* name);

private:
  void openFile();
  void saveFile();

  FStream* stream_ = nullptr;
  UTextStreamViewer* viewer_ = nullptr;
  CmLinkedList fileTypes_;
};
