// Menus as records: the HMENU registry, making menus in code and from RT_MENU
// resources, and reading and changing their items (check marks, enabled
// state). The open menu's window is controls/menu_window.cpp. Start reading at
// LoadMenuW.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <unordered_map>

#include "platform/error.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/controls/menu_internal.h"

namespace platform {

namespace {

// Handles are never reused, like window handles, so a stale one stays invalid.
struct MenuRegistry {
  // Each record sits behind its own pointer, so a MenuRecord* stays good while other menus are
  // made or destroyed and ends only when its own entry is erased.
  std::unordered_map<HMENU, std::unique_ptr<MenuRecord>> menus;
  // Starts above zero, so a null HMENU is never handed out. Handles run 0x100, 0x110, 0x120 and so
  // on.
  UINT_PTR next = 0x100;
};

// The registry is built on the first call, so a menu can be made at any point of start-up.
MenuRegistry& Registry()
{
  static MenuRegistry registry;
  return registry;
}

HMENU NewMenu()
{
  auto& registry = Registry();
  HMENU handle = reinterpret_cast<HMENU>(registry.next);
  registry.next += 0x10;
  registry.menus[handle] = std::make_unique<MenuRecord>();
  return handle;
}

// Where an item lives: its menu and index there.
struct ItemPlace {
  // Filled by FindItem only when it succeeds. The index holds until the record's items are
  // inserted or removed, so use it at once.
  HMENU menu = nullptr;
  MenuRecord* record = nullptr;
  size_t index = 0;
};

// By position in this menu, or by command in it and its submenus (depth first).
bool FindItem(HMENU menu, UINT item, UINT flags, ItemPlace* place, int depth = 0)
{
  MenuRecord* record = FindMenuRecord(menu);
  // Depth 0 to 16 is searched; the limit ends the recursion even if submenus should lead back to
  // each other.
  if (record == nullptr || depth > 16) return false;
  if ((flags & MF_BYPOSITION) != 0) {
    if (item >= record->items.size()) return false;
    *place = {menu, record, item};
    return true;
  }
  for (size_t index = 0; index < record->items.size(); ++index) {
    const MenuItem& candidate = record->items[index];
    // An item with a submenu is never matched itself by command; the search goes into its submenu
    // instead. Separators are skipped because their id is 0 and would answer to command 0. With
    // duplicate ids the first one met wins.
    if ((candidate.flags & MF_POPUP) != 0) {
      if (FindItem(candidate.submenu, item, flags, place, depth + 1)) return true;
    } else if ((candidate.flags & MF_SEPARATOR) == 0 && candidate.id == item) {
      *place = {menu, record, index};
      return true;
    }
  }
  return false;
}

// A submenu may be given to one menu only, and never to itself or its own submenus.
bool CanAdopt(HMENU menu, HMENU submenu)
{
  // This test comes first because the loop at the end dereferences the submenu's record.
  if (submenu == menu || FindMenuRecord(submenu) == nullptr) return false;
  for (const auto& [handle, record] : Registry().menus) {
    for (const MenuItem& item : record->items)
      if (item.submenu == submenu) return false;
  }
  for (const MenuItem& item : FindMenuRecord(submenu)->items)
    if (item.submenu == menu) return false;
  return true;
}

// Fills item from the arguments of InsertMenuW. On false the item may be half filled and must be
// dropped.
bool MakeItem(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text, MenuItem* item)
{
  // Keeps only what describes the item; MF_BYPOSITION and other call flags are not stored.
  item->flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  // A separator wins over all other flags: id and text are ignored, and even MF_POPUP is dropped.
  if ((flags & MF_SEPARATOR) != 0) {
    item->flags = MF_SEPARATOR;
    return true;
  }
  // For a submenu the id argument carries its HMENU, and the item's own id stays 0.
  if ((flags & MF_POPUP) != 0) {
    HMENU submenu = reinterpret_cast<HMENU>(id);
    if (!CanAdopt(menu, submenu)) return false;
    item->submenu = submenu;
  } else {
    item->id = static_cast<UINT>(id);
  }
  // A std::wstring must not be built from a null pointer, so null becomes an empty text.
  item->text = text != nullptr ? text : L"";
  return true;
}

// ---- RT_MENU reading ------------------------------------------------------------------

constexpr DWORD RESOURCE_POPUP = 0x10;
// Marks the last item of a level. For a popup, ReadLevel looks at it only after the nested level
// has been read.
constexpr DWORD RESOURCE_END = 0x80;
constexpr DWORD RESOURCE_STATE = 0x1 | 0x2 | 0x8 | 0x800;

// A cursor over the resource bytes. It relies on at never passing size, since size - at is
// unsigned and would wrap.
struct MenuReader {
  const BYTE* bytes;
  size_t size;
  size_t at;

  bool ReadDword(DWORD* value)
  {
    if (size - at < 4) return false;
    // Copied rather than read through a DWORD pointer, so the position need not be aligned.
    std::memcpy(value, bytes + at, 4);
    at += 4;
    return true;
  }
  // Each character takes a whole DWORD and a zero DWORD ends the text, so "OK" uses 12 bytes.
  // Bytes that run out before the zero are a failure.
  bool ReadText(std::wstring* text)
  {
    text->clear();
    for (;;) {
      DWORD character = 0;
      if (!ReadDword(&character)) return false;
      if (character == 0) return true;
      // Beyond the last Unicode code point, so the bytes are not text.
      if (character > 0x10FFFF) return false;
      text->push_back(static_cast<WCHAR>(character));
    }
  }
};

// Reads one level of items into menu; false for bytes that are no menu.
bool ReadLevel(MenuReader& reader, HMENU menu, int depth)
{
  if (depth > 16) return false;
  for (;;) {
    DWORD flags = 0;
    if (!reader.ReadDword(&flags)) return false;
    MenuItem item;
    item.flags = flags & RESOURCE_STATE;
    // Only a plain item has a command DWORD between flags and text. A plain "OK" takes 20 bytes; a
    // popup "OK" takes 16, followed by its own items.
    if ((flags & RESOURCE_POPUP) == 0) {
      DWORD command = 0;
      if (!reader.ReadDword(&command)) return false;
      item.id = command;
    }
    if (!reader.ReadText(&item.text)) return false;
    if ((flags & RESOURCE_POPUP) != 0) {
      item.flags = (item.flags & ~MF_SEPARATOR) | MF_POPUP;
      item.submenu = NewMenu();
      // The submenu is hooked into its parent before its items are read. If the nested level
      // fails, DestroyMenu on the top menu still reaches it.
      FindMenuRecord(menu)->items.push_back(item);
      if (!ReadLevel(reader, item.submenu, depth + 1)) return false;
    } else {
      // Drops any command and text read with a separator, giving the same record as MakeItem does.
      if ((item.flags & MF_SEPARATOR) != 0) item = MenuItem{MF_SEPARATOR, 0, L"", nullptr};
      FindMenuRecord(menu)->items.push_back(item);
    }
    if ((flags & RESOURCE_END) != 0) return true;
  }
}

}  // namespace

MenuRecord* FindMenuRecord(HMENU menu)
{
  auto& menus = Registry().menus;
  auto found = menus.find(menu);
  return found == menus.end() ? nullptr : found->second.get();
}

// Items that open a submenu count as selectable too; a check mark plays no part.
bool IsMenuItemSelectable(const MenuItem& item) { return (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0; }

}  // namespace platform

using platform::FindMenuRecord;
using platform::ItemPlace;
using platform::MenuItem;
using platform::MenuRecord;

HMENU CreatePopupMenu() { return platform::NewMenu(); }

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
  HRSRC resource = FindResourceW(instance, name, RT_MENU);
  if (resource == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(instance, resource);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  DWORD size = SizeofResource(instance, resource);
  // Reading starts at byte 8, so fewer bytes are refused, while exactly 8 give an empty menu.
  if (bytes == nullptr || size < 8) return nullptr;
  platform::MenuReader reader{static_cast<const BYTE*>(bytes), size, 8};
  HMENU menu = platform::NewMenu();
  if (size > 8 && !platform::ReadLevel(reader, menu, 0)) {
    // Also frees the submenus that were read before the failure.
    DestroyMenu(menu);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return menu;
}

BOOL DestroyMenu(HMENU menu)
{
  MenuRecord* record = FindMenuRecord(menu);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // Erasing the entry frees the record, so the items are moved out first. The entry goes before
  // the submenus do, so a handle met again during the recursion is simply not found.
  std::vector<MenuItem> items = std::move(record->items);
  platform::Registry().menus.erase(menu);
  for (const MenuItem& item : items)
    if (item.submenu != nullptr) DestroyMenu(item.submenu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenuRecord(menu) != nullptr ? TRUE : FALSE; }

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text)
{
  MenuRecord* record = FindMenuRecord(menu);
  MenuItem item;
  if (record == nullptr || !platform::MakeItem(menu, flags, id, text, &item)) return FALSE;
  // The end is the default place, used when the position is too large or the command is not found.
  size_t at = record->items.size();
  if ((flags & MF_BYPOSITION) != 0) {
    if (position < at) at = position;
  } else {
    ItemPlace place;
    if (platform::FindItem(menu, position, MF_BYCOMMAND, &place)) {
      // The command may have been found in a submenu; the new item then goes there, in front of
      // it.
      record = place.record;
      at = place.index;
    }
  }
  record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(at), item);
  platform::RepaintOpenMenu(menu);
  return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text)
{
  // The largest UINT is never below the item count, so InsertMenuW falls back to the end.
  return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

int GetMenuItemCount(HMENU menu)
{
  MenuRecord* record = FindMenuRecord(menu);
  // An invalid menu gives -1 and an empty one 0; callers that need items test for <= 0.
  return record != nullptr ? static_cast<int>(record->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos)
{
  ItemPlace place;
  if (pos < 0 || !platform::FindItem(menu, static_cast<UINT>(pos), MF_BYPOSITION, &place)) return static_cast<UINT>(-1);
  const MenuItem& item = place.record->items[place.index];
  // An item with a submenu has no command, so it gives the same -1 as a missing item.
  return item.submenu != nullptr ? static_cast<UINT>(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int pos)
{
  ItemPlace place;
  if (pos < 0 || !platform::FindItem(menu, static_cast<UINT>(pos), MF_BYPOSITION, &place)) return nullptr;
  return place.record->items[place.index].submenu;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
  ItemPlace place;
  if (!platform::FindItem(menu, item, flags, &place)) return static_cast<DWORD>(-1);
  MenuItem& target = place.record->items[place.index];
  DWORD former = target.flags & MF_CHECKED;
  // Without MF_CHECKED in flags the mark is removed. The former state is returned, or -1 when
  // there is no such item.
  target.flags = (target.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  if (former != (target.flags & MF_CHECKED)) platform::RepaintOpenMenu(place.menu);
  return former;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
  ItemPlace place;
  if (!platform::FindItem(menu, item, flags, &place)) return static_cast<BOOL>(-1);
  MenuItem& target = place.record->items[place.index];
  UINT former = target.flags & (MF_GRAYED | MF_DISABLED);
  // Both state bits are replaced together, so flags with neither of them enable the item.
  target.flags = (target.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  platform::RepaintOpenMenu(place.menu);
  return static_cast<BOOL>(former);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
  ItemPlace place;
  if (!platform::FindItem(menu, item, flags, &place)) return static_cast<UINT>(-1);
  return place.record->items[place.index].flags;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags)
{
  ItemPlace place;
  if (!platform::FindItem(menu, item, flags, &place)) return 0;
  const std::wstring& itemText = place.record->items[place.index].text;
  // Without a buffer the result is the full length, not counting the terminator.
  if (text == nullptr || maxCount <= 0) return static_cast<int>(itemText.size());
  // One place is kept for the terminator: "Open" with maxCount 3 gives "Op" and returns 2.
  size_t count = std::min(itemText.size(), static_cast<size_t>(maxCount - 1));
  std::wmemcpy(text, itemText.data(), count);
  text[count] = L'\0';
  return static_cast<int>(count);
}
