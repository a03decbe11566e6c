// The table of installed fonts: one per process, made and filled on first use (the
// platform's font list: GDI's display fonts on Windows, the ATSUI fonts on the Mac),
// sorted by face, with the fonts chosen recently in a used list. The table owns its
// entries. Deleted at exit by the font-description cache's terminator (it has no name).
// Main thread only.
#pragma once
#include "CmArray.h"
#include "UFont.h"
#include <new>

class UFontTable : public CmObject {
public:
  UFontTable();
  UFontTable(const UFontTable& other);
  ~UFontTable() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFontTable(*this); }

  static UFontTable& get();
  static UFontTable& instance() { return get(); }
  static void destroy();

  // Exact match ignoring case, else the first entry whose face occurs in the name.
  UFontDesc* findFont(const char* name) const;
  // Puts the entry with that face (added when missing) into the used list unless an equal
  // font is already there; its position in the used list.
  int32 useFont(const UFont& font);
  int32 useFont(const char* name);
  int32 addRecent(const UFont& font) { return useFont(font); }
  int32 getCount() const { return fonts_.count(); }
  UFontDesc* getAt(int32 index) const;
  UFontDesc* getDefaultFont() const { return defaultFont_; }
  const CmArray& getUsedList() const { return used_; }
  UFontDesc* getUsedAt(int32 index) const;
  bool clearUsed();
  bool clearRecent() { return clearUsed(); }
  // For the setting "Text Font": the installed font of that face.
  UFontDesc* fontForSetting(const char* name, const char* value) const;
  bool nameEquals(int32 index, const char* name) const;
  int32 indexOf(const char* name) const;

  // Appends an entry while building (the platform body calls it); the table owns it.
  void addInstalled(UFontDesc* entry) { fonts_.add(entry); }
  void setDefaultFont(UFontDesc* entry) { defaultFont_ = entry; }

private:
  // The platform's font list: fills fonts_ and picks the default font.
  void build();

  CmArray fonts_{64, 32};
  CmArray used_{16, 16};
  UFontDesc* defaultFont_ = nullptr;
};
