// Fuzz target: arbitrary bytes as a language module, "<program>.0407.mui"
// beside a program file of our own. A module the loader takes is then used
// as the program uses one: every string, every resource found and read, a
// dialog made from each template (on the headless screen), every icon and
// bitmap loaded, the version block queried. Nothing may crash, read out of
// bounds or leak, whatever the bytes hold.
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/resource.h"
#include "platform/resources/bundle.h"
#include "platform/window.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// The one module path in two forms: narrow for fopen, wide for the Windows-style calls. Both are
// set once at start; only the file's bytes change from input to input.
std::string modulePath;
std::wstring moduleName;
std::string scratchFolder;

void RemoveScratchFolder()
{
  std::error_code ignored;
  std::filesystem::remove_all(scratchFolder, ignored);
}

// FALSE leaves each message to the dialog's default handling, so what runs is the template code
// and not a program's own procedure.
INT_PTR QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The resource's name as FindResourceW takes it.
LPCWSTR NameOf(const HRSRC__& resource)
{
  // A number of zero marks a resource named by text. That pointer borrows from the module's own
  // record, so it must not be used after FreeLibrary.
  return resource.name.number != 0 ? MAKEINTRESOURCEW(resource.name.number) : resource.name.text.c_str();
}

void UseStrings(HMODULE module, const HRSRC__& block)
{
  if (block.name.number == 0) return;
  // Strings are stored in blocks of sixteen and block numbers start at 1: block 7 holds ids 96 to
  // 111. A block named by text has no ids to derive, hence the return above.
  const UINT first = (block.name.number - 1) * 16;
  for (UINT id = first; id < first + 16; ++id) {
    WCHAR buffer[64];
    // Asked for twice: once cut to fit 64 characters, once with no buffer and no room.
    LoadStringW(module, id, buffer, 64);
    LoadStringW(module, id, nullptr, 0);
  }
}

void UseDialog(HMODULE module, const HRSRC__& resource)
{
  HRSRC found = FindResourceW(module, NameOf(resource), RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return;
  // The dialog is modeless, so creation returns without waiting for a user. It is destroyed at
  // once, or windows would pile up over many inputs.
  HWND dialog = CreateDialogIndirectParamW(module, static_cast<LPCDLGTEMPLATEW>(bytes), nullptr, QuietDialogProc, 0);
  if (dialog != nullptr) DestroyWindow(dialog);
}

void UseImage(HMODULE module, const HRSRC__& resource, UINT type)
{
  // Zero width and height without LR_DEFAULTSIZE ask for the size the resource itself states. The
  // handle is not shared, so it must be released here, by the call that fits its type.
  HANDLE image = LoadImageW(module, NameOf(resource), type, 0, 0, LR_DEFAULTCOLOR);
  if (image == nullptr) return;
  if (type == IMAGE_ICON)
    DestroyIcon(static_cast<HICON>(image));
  else
    DeleteObject(static_cast<HGDIOBJ>(image));
}

void UseVersion()
{
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(moduleName.c_str(), &handle);
  // The size comes from the fuzzed file, so anything above 1 MiB is left alone rather than
  // allocated.
  if (size == 0 || size > (1u << 20)) return;
  std::string block(size, '\0');
  if (!GetFileVersionInfoW(moduleName.c_str(), 0, size, block.data())) return;
  LPVOID value = nullptr;
  UINT length = 0;
  // The results point into the block and are not read; only the walk through its nested records
  // matters.
  for (LPCWSTR query : {L"\\", L"\\VarFileInfo\\Translation", L"\\StringFileInfo\\040704B0\\FileVersion",
                        L"\\StringFileInfo\\040904B0\\ProductName"})
    VerQueryValueW(block.data(), query, &value, &length);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  // The process id keeps fuzzers running side by side from overwriting each other's module.
  scratchFolder = std::string(base) + "/lirabel-fuzz-module-" + std::to_string(getpid());
  std::filesystem::create_directories(scratchFolder);
  std::atexit(RemoveScratchFolder);
  const std::string program = scratchFolder + "/lirabel";
  modulePath = program + ".0407.mui";
  SetTestProgramFileName(std::wstring(program.begin(), program.end()).c_str());
  moduleName.assign(modulePath.begin(), modulePath.end());
  PlatformUseHeadless();
  InitCommonControls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // "wb" empties the file first, so no tail of a longer earlier input remains. The close flushes
  // the bytes before the loader opens the file.
  FILE* file = std::fopen(modulePath.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  HMODULE module = LoadLibraryW(moduleName.c_str());
  // A refused module is an ordinary outcome, not a failure.
  if (module == nullptr) return 0;
  for (const HRSRC__& resource : module->resources) {
    switch (resource.type.number) {
      case platform::BUNDLE_RT_STRING: UseStrings(module, resource); break;
      case platform::BUNDLE_RT_DIALOG: UseDialog(module, resource); break;
      case platform::BUNDLE_RT_GROUP_ICON:
      case platform::BUNDLE_RT_ICON: UseImage(module, resource, IMAGE_ICON); break;
      case platform::BUNDLE_RT_BITMAP: UseImage(module, resource, IMAGE_BITMAP); break;
      default: {
        HRSRC found = FindResourceW(module, NameOf(resource), MAKEINTRESOURCEW(resource.type.number));
        if (found != nullptr) LockResource(LoadResource(module, found));
        break;
      }
    }
  }
  // This goes by file name, not by the module handle, so it reads the version block through a
  // separate entry point.
  UseVersion();
  FreeLibrary(module);
  return 0;
}
