// The table of installed fonts: one per process, made and filled on first use (the
// platform's font list: GDI's display fonts on Windows, the ATSUI fonts on the Mac),
// sorted by face, with the fonts chosen recently in a used list. The table owns its
// entries. Deleted at exit by the font-description cache's terminator (it has no name).
// Main thread only.
#pragma once
#include "CmArray.h"
#include "UFont.h"
#include <functional>
#include <new>

class GCommand;
class UMenu;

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
  // Puts the installed entry with that face into the used list unless an equal font is
  // already there (a new entry tells the table's dependents, message 1); its position in
  // the used list. A face that is not installed: on Windows it joins the installed list
  // first; on the Mac a new entry of its own (font id 0) goes to the end of the used list
  // at once, untold. -1 without memory for it.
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
  // The command of category "Text Font" names an installed face: that entry, else null.
  UFontDesc* findFontForCommand(const GCommand* command) const;
  // Adds the faces of the used fonts that are installed, then, when the menu then holds
  // any item, a separator, then every installed face; the filter, when given, chooses the
  // fonts. The items are plain command items (tag 0, no target).
  using FontFilter = std::function<bool(const UFontDesc&)>;
  void fillMenu(UMenu& menu, const FontFilter& filter = nullptr) const;
  bool nameEquals(int32 index, const char* name) const;
  int32 indexOf(const char* name) const;

  // Appends an entry while building (the platform body calls it); the table owns it.
  void addInstalled(UFontDesc* entry) { fonts_.add(entry); }
  void setDefaultFont(UFontDesc* entry) { defaultFont_ = entry; }

private:
  // The platform's font list: fills fonts_ and picks the default font.
  void build();
  // useFont for a face that is not installed (the platform's rule).
  int32 useUnlisted(const UFont& font);
  // Appends an installed entry to the used list unless an equal one is there; its position.
  int32 addUsed(UFontDesc* entry);

  CmArray fonts_{64, 32};
  CmArray used_{16, 16};
  UFontDesc* defaultFont_ = nullptr;
};
