// The font table's menu and commands: kept with the commands, which the drawing layer
// below them cannot include.
#include "UFontTable.h"
#include "GCommand.h"
#include "UMenu.h"

UFontDesc* UFontTable::findFontForCommand(const GCommand* command) const {
  if (!command) return nullptr;
  return fontForSetting(command->getCategory().text(), command->getName().text());
}

void UFontTable::fillMenu(UMenu& menu, const FontFilter& filter) const {
  auto chosen = [&](const UFontDesc* font) { return font && (!filter || filter(*font)); };
  for (int32 i = 0; i < used_.count(); ++i) {
    const UFontDesc* font = getUsedAt(i);
    if (chosen(font) && fonts_.indexOfEqual(font) >= 0)
      menu.addCommandItem(font->getFaceName(), 0, nullptr);
  }
  if (menu.countItems() > 0) menu.addSeparator();
  for (int32 i = 0; i < fonts_.count(); ++i)
    if (chosen(getAt(i))) menu.addCommandItem(getAt(i)->getFaceName(), 0, nullptr);
}
