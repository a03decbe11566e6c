// The application's clipboard: a data package that also puts the text form of what is
// added to it on the system clipboard, so that the program pastes the objects themselves
// while other programs see their text. It never reads the system clipboard back into its
// items: getText reads text that other programs placed there. One instance lives for the
// whole run (TheClipboard).
//
// Kinds of system clipboard data: 0 plain text, 1 rich text, 2 picture (tested for only).
// Windows: CF_TEXT, the registered format "Rich Text Format", CF_BITMAP. Mac: 'utxt'
// (UTF-16) for both texts, 'PICT'.
#pragma once
#include "UDataPackage.h"

class CmString;

class UClipboard : public UDataPackage {
  CM_DECLARE_CLASS
public:
  enum Kind : int32 { kPlainText = 0, kRichText = 1, kPicture = 2 };

  UClipboard() = default;
  UClipboard(const UClipboard& other) = default;
  ~UClipboard() override = default;
  CmObject* clone() const override;

  // Empties the system clipboard, then the items.
  void removeAll() override;
  void clear() { removeAll(); }
  // Puts the object's text (when the converter writes it as "Text File") on the system
  // clipboard in place of what was there, then appends the object in every case.
  bool add(CmObject* object) override;

  // Puts a string's text on the system clipboard beside what is there; false when the
  // object does not fit the kind, for pictures, or when the clipboard cannot be written.
  [[nodiscard]] static bool putText(const CmObject* object, int32 kind);
  // True when the system clipboard holds data of the kind.
  static bool hasFormat(int32 kind);
  static bool hasFlavor(int32 kind) { return hasFormat(kind); }
  // The system clipboard's text of the kind as a new string (the caller releases it);
  // null for pictures, when there is none or when it cannot be read.
  static CmString* getText(int32 kind);
  static CmString* getData(int32 kind) { return getText(kind); }

private:
  // Replaces the system clipboard's contents by the text (the platform's part of add).
  static void putSystemText(const char* text, int32 length);
  static void clearSystem();
};

// The application-wide clipboard.
UClipboard& TheClipboard();
