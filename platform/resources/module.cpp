// Modules: the program's own bundle, bundle files loaded as data (language
// modules), and the system libraries the program opens by name. Every module
// handle handed out is checked against the list of live modules before use, so a
// stale or foreign handle gives an error instead of a crash.
#include "platform/error.h"
#include "platform/resources/bundle.h"
#include "platform/base/utf8.h"
#include "platform/resource.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The live modules. Made on first use, so that the program's bundle can
// register itself during static initialisation in any order.
struct ModuleList {
  std::mutex lock;
  std::vector<std::unique_ptr<HINSTANCE__>> modules;
  HINSTANCE program = nullptr;
  bool hasTestProgramFile = false;
  std::wstring testProgramFile;

  ModuleList()
  {
    auto own = std::make_unique<HINSTANCE__>();
    own->isProgram = true;
    program = own.get();
    modules.push_back(std::move(own));
    AddSystemLibrary(L"coredll.dll", {{L"GetFileVersionInfoSizeW", reinterpret_cast<FARPROC>(&GetFileVersionInfoSizeW)},
                                      {L"GetFileVersionInfoW", reinterpret_cast<FARPROC>(&GetFileVersionInfoW)},
                                      {L"VerQueryValueW", reinterpret_cast<FARPROC>(&VerQueryValueW)}});
    AddSystemLibrary(L"htmlview.dll", {});
  }

  void AddSystemLibrary(const WCHAR* name, std::vector<std::pair<std::wstring, FARPROC>> exports)
  {
    auto module = std::make_unique<HINSTANCE__>();
    module->fileName = name;
    module->isSystem = true;
    module->exports = std::move(exports);
    modules.push_back(std::move(module));
  }
};

ModuleList& Modules()
{
  static ModuleList list;
  return list;
}

std::wstring LowerAscii(std::wstring text)
{
  for (WCHAR& character : text)
    if (character >= L'A' && character <= L'Z') character = static_cast<WCHAR>(character - L'A' + L'a');
  return text;
}

// A system library named bare or under \Windows\ ("\Windows\coredll.dll").
HINSTANCE FindSystemLibrary(ModuleList& list, const std::wstring& fileName)
{
  std::wstring name = LowerAscii(fileName);
  for (const WCHAR* prefix : {L"\\windows\\", L"/windows/"}) {
    std::wstring_view prefixView(prefix);
    if (name.size() > prefixView.size() && name.compare(0, prefixView.size(), prefixView) == 0) {
      name.erase(0, prefixView.size());
      break;
    }
  }
  for (auto& module : list.modules)
    if (module->isSystem && module->fileName == name) return module.get();
  return nullptr;
}

std::wstring ProgramFileName(ModuleList& list)
{
  if (list.hasTestProgramFile) return list.testProgramFile;
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return L"";
  return platform::Utf8ToWide(std::string_view(path, static_cast<size_t>(length)));
}

// Reads a whole regular file of at most BUNDLE_MAX_SIZE bytes into 4-byte
// aligned storage. Returns false for a missing, unreadable or oversized file.
bool ReadBundleFile(const std::string& path, std::vector<WCHAR>* storage, size_t* size)
{
  // Not blocking: a FIFO or a device named as a module must not hang the caller.
  int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return false;
  struct stat status {};
  bool ok = fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
            static_cast<unsigned long long>(status.st_size) <= platform::BUNDLE_MAX_SIZE;
  if (ok) {
    *size = static_cast<size_t>(status.st_size);
    storage->assign((*size + 3) / 4, 0);
    auto* bytes = reinterpret_cast<char*>(storage->data());
    size_t done = 0;
    while (ok && done < *size) {
      ssize_t got = read(file, bytes + done, *size - done);
      if (got > 0)
        done += static_cast<size_t>(got);
      else
        ok = false;  // an error, or the file shrank while being read
    }
  }
  close(file);
  return ok;
}

}  // namespace

namespace platform {

HINSTANCE LiveModule(HMODULE module)
{
  ModuleList& list = Modules();
  std::lock_guard guard(list.lock);
  if (module == nullptr) return list.program;
  for (auto& live : list.modules)
    if (live.get() == module) return module;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace platform

int RegisterProgramBundle(const void* data, size_t size)
{
  ModuleList& list = Modules();
  std::lock_guard guard(list.lock);
  HINSTANCE__ checked;
  // Texts are read in place as WCHARs, so the bundle must be aligned for them.
  if (reinterpret_cast<UINT_PTR>(data) % alignof(WCHAR) != 0 ||
      !platform::ParseBundle(static_cast<const BYTE*>(data), size, &checked))
    return 0;
  HINSTANCE program = list.program;
  program->data = static_cast<const BYTE*>(data);
  program->size = size;
  program->resources = std::move(checked.resources);
  for (HRSRC__& resource : program->resources)
    resource.module = program;
  return 1;
}

void SetTestProgramFileName(LPCWSTR path)
{
  ModuleList& list = Modules();
  std::lock_guard guard(list.lock);
  list.hasTestProgramFile = path != nullptr;
  list.testProgramFile = path != nullptr ? path : L"";
}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
  ModuleList& list = Modules();
  std::lock_guard guard(list.lock);
  if (moduleName == nullptr) return list.program;
  if (HINSTANCE system = FindSystemLibrary(list, moduleName)) return system;
  for (auto& module : list.modules)
    if (!module->isSystem && !module->isProgram && module->fileName == moduleName) return module.get();
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
  HINSTANCE live = platform::LiveModule(module);
  if (live == nullptr) return 0;
  if (fileName == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::wstring name;
  {
    ModuleList& list = Modules();
    std::lock_guard guard(list.lock);
    name = live->isProgram ? ProgramFileName(list) : live->fileName;
  }
  if (name.size() >= size) {
    name.copy(fileName, size - 1);
    fileName[size - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  name.copy(fileName, name.size());
  fileName[name.size()] = L'\0';
  return static_cast<DWORD>(name.size());
}

HMODULE LoadLibraryW(LPCWSTR fileName)
{
  if (fileName == nullptr || fileName[0] == L'\0') {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ModuleList& list = Modules();
  std::lock_guard guard(list.lock);
  if (HINSTANCE system = FindSystemLibrary(list, fileName)) {
    ++system->references;
    return system;
  }

  // The same file under another spelling of its path is the same module.
  std::string path = platform::WideToUtf8(fileName);
  char resolved[PATH_MAX];
  std::wstring canonical =
      realpath(path.c_str(), resolved) != nullptr ? platform::Utf8ToWide(resolved) : std::wstring(fileName);
  for (auto& module : list.modules)
    if (!module->isSystem && !module->isProgram && module->fileName == canonical) {
      ++module->references;
      return module.get();
    }

  auto module = std::make_unique<HINSTANCE__>();
  module->fileName = canonical;
  if (!ReadBundleFile(path, &module->storage, &module->size)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  module->data = reinterpret_cast<const BYTE*>(module->storage.data());
  if (!platform::ParseBundle(module->data, module->size, module.get())) {
    // Refused exactly like a missing file: the caller falls back the same way.
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  list.modules.push_back(std::move(module));
  return list.modules.back().get();
}

BOOL FreeLibrary(HMODULE module)
{
  ModuleList& list = Modules();
  std::lock_guard guard(list.lock);
  for (auto it = list.modules.begin(); it != list.modules.end(); ++it) {
    HINSTANCE live = it->get();
    if (live != module) continue;
    // The program's bundle and the system libraries live as long as the process.
    if (live->isProgram || live->isSystem) {
      if (live->references > 1) --live->references;
      return TRUE;
    }
    if (--live->references == 0) list.modules.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName)
{
  HINSTANCE live = platform::LiveModule(module);
  if (live == nullptr) return nullptr;
  if (procName != nullptr && !IS_INTRESOURCE(procName))
    for (const auto& [name, function] : live->exports)
      if (name == procName) return function;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}
