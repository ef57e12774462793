// The window class registry: RegisterClassW and the other class calls, the
// lookup by name (case-insensitive) or atom, and the registrars that add the
// built-in classes of the dialog manager and of the libraries (the controls)
// the first time a name is not found. Start at LookUpClass.
#include "platform/window.h"

#include "platform/error.h"
#include "platform/window/class_registry.h"
#include "platform/window/window_manager.h"

#include <cwctype>

namespace platform {

// Both storing and finding a class go through this key form, so "Button" and "BUTTON" meet in one
// map entry. The text must not be null, because a std::wstring is built from it.
std::wstring LowerCaseName(const WCHAR* text)
{
  std::wstring lowered(text);
  for (WCHAR& character : lowered)
    character = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(character)));
  return lowered;
}

namespace {

// Searches only what is registered now and does not run the registrars. The map is keyed by name,
// so an atom needs a scan of all entries. The map owns the result, which is valid until the class
// is erased.
WindowClass* FindClass(LPCWSTR className)
{
  auto& classes = Wm().classes;
  if (IS_INTRESOURCE(className)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(className));
    for (auto& entry : classes)
      if (entry.second->atom == atom) return entry.second.get();
    return nullptr;
  }
  auto found = classes.find(LowerCaseName(className));
  return found == classes.end() ? nullptr : found->second.get();
}

struct ClassRegistrars {
  std::vector<ClassRegistrar> pending;
  bool ran = false;
};

ClassRegistrars& Registrars()
{
  // A function-local static is built on first use, so a static initializer in another source file
  // can add its registrar whatever the initialization order.
  static ClassRegistrars registrars;
  return registrars;
}

// The dialog class and every added library's classes, once per process.
void RegisterBuiltInClasses()
{
  ClassRegistrars& registrars = Registrars();
  if (registrars.ran) return;
  // Set before the registrars run: RegisterLayerClass looks its name up first, and that miss leads
  // back here. With the flag already set, the nested call returns at once instead of recursing.
  registrars.ran = true;
  RegisterDialogClass();
  for (ClassRegistrar registrar : registrars.pending)
    registrar();
}

}  // namespace

bool RegisterLayerClass(LPCWSTR name, WNDPROC procedure, UINT style)
{
  WNDCLASSW windowClass = {};
  // This lookup can itself run the registrars. On a miss the structure stays zeroed, so the fields
  // not set below register as zero.
  if (GetClassInfoW(nullptr, name, &windowClass)) return true;
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = name;
  return RegisterClassW(&windowClass) != 0;
}

void AddClassRegistrar(ClassRegistrar registrar)
{
  ClassRegistrars& registrars = Registrars();
  registrars.pending.push_back(registrar);
  if (registrars.ran) registrar();
}

WindowClass* LookUpClass(LPCWSTR className)
{
  if (className == nullptr) return nullptr;
  WindowClass* found = FindClass(className);
  if (found == nullptr) {
    // Only the first miss in the process does this work. Later misses cost a flag test and a
    // second search.
    RegisterBuiltInClasses();
    found = FindClass(className);
  }
  return found;
}

}  // namespace platform

using namespace platform;

// ---- Classes -----------------------------------------------------------------------

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
      IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpszClassName[0] == L'\0' ||
      windowClass->cbWndExtra < 0 || windowClass->cbWndExtra > 1024 || windowClass->cbClsExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& classes = Wm().classes;
  // Only the map is checked, without running the registrars, so a program may register a built-in
  // name first. RegisterLayerClass then finds that class and leaves it in place.
  std::wstring key = LowerCaseName(windowClass->lpszClassName);
  if (classes.count(key) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto record = std::make_unique<WindowClass>();
  record->name = windowClass->lpszClassName;
  record->atom = Wm().nextAtom++;
  record->info = *windowClass;
  // The caller's name buffer may go away after the call, so the stored pointer aims at the
  // record's own copy. The record stays at one heap address while its unique_ptr moves into the
  // map.
  record->info.lpszClassName = record->name.c_str();
  record->info.lpszMenuName = nullptr;
  ATOM atom = record->atom;
  classes.emplace(key, std::move(record));
  return atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE /*instance*/)
{
  if (className == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  WindowClass* found = FindClass(className);
  if (found == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (found->windowCount > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  // The key comes from the record because className may be an atom.
  Wm().classes.erase(LowerCaseName(found->name.c_str()));
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE /*instance*/, LPCWSTR className, WNDCLASSW* windowClass)
{
  WindowClass* found = className == nullptr ? nullptr : LookUpClass(className);
  if (found == nullptr || windowClass == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *windowClass = found->info;
  return TRUE;
}

int GetClassNameW(HWND window, LPWSTR className, int maxCount)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || className == nullptr || maxCount <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const std::wstring& name = record->windowClass->name;
  // One place is kept for the terminator: "BUTTON" with maxCount 4 copies min(6, 3) = 3
  // characters, giving "BUT" and returning 3.
  int count = std::min(static_cast<int>(name.size()), maxCount - 1);
  std::copy_n(name.begin(), count, className);
  className[count] = L'\0';
  return count;
}
