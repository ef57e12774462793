// The file-mapping calls: an opened file and a mapping are kernel objects of
// the registry (base/handles.h); a view is a private read-only snapshot of the
// file, kept in a table of live views by its address. Start reading at
// CreateFileForMappingW.
//
// Why a snapshot and not mmap of the file: a file shortened by another process
// while it is mapped would make reading the mapped pages fault (SIGBUS), and a
// file whose size is a multiple of the page size would leave no room for the
// terminating zero that lets the bytes be read as one text.
#include "platform/filemap.h"

#include "platform/base/handles.h"
#include "platform/base/utf8.h"
#include "platform/error.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform {
namespace {

// An open file descriptor, shared by the file handle and its mappings.
struct OpenFile {
  int descriptor = -1;
  ~OpenFile()
  {
    if (descriptor >= 0) close(descriptor);
  }
};

struct FileObject : KernelObject {
  std::shared_ptr<OpenFile> file;
};

struct MappingObject : KernelObject {
  std::shared_ptr<OpenFile> file;
  size_t size = 0;
};

// The live views: their addresses and the lengths of their memory.
struct ViewTable {
  std::mutex lock;
  std::unordered_map<const void*, size_t> lengths;
};

ViewTable& Views()
{
  static ViewTable* views = new ViewTable;  // never destroyed: views may be released during exit
  return *views;
}

HANDLE FailWith(DWORD error, HANDLE result)
{
  SetLastError(error);
  return result;
}

// Reads size bytes from the start of the file into memory; stops early (the
// rest stays zero) when the file became shorter. False on a read error.
bool ReadWhole(int descriptor, char* memory, size_t size)
{
  size_t done = 0;
  while (done < size) {
    ssize_t got = pread(descriptor, memory + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace
}  // namespace platform

using platform::FailWith;

HANDLE CreateFileForMappingW(LPCWSTR path, DWORD desiredAccess, DWORD /*shareMode*/, LPSECURITY_ATTRIBUTES /*security*/,
                             DWORD creation, DWORD /*flags*/, HANDLE /*templateFile*/)
{
  if (path == nullptr || path[0] == L'\0') return FailWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  if (creation != OPEN_EXISTING || (desiredAccess & ~GENERIC_READ) != 0)
    return FailWith(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  std::string native = platform::WideToUtf8(path);
  // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
  int descriptor = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) {
    DWORD error = errno == ENOENT                      ? ERROR_FILE_NOT_FOUND
                  : errno == ENOTDIR                   ? ERROR_PATH_NOT_FOUND
                  : errno == EMFILE || errno == ENFILE ? ERROR_TOO_MANY_OPEN_FILES
                                                       : ERROR_ACCESS_DENIED;
    return FailWith(error, INVALID_HANDLE_VALUE);
  }
  auto file = std::make_shared<platform::OpenFile>();
  file->descriptor = descriptor;
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    return FailWith(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  auto object = std::make_unique<platform::FileObject>();
  object->file = std::move(file);
  return platform::RegisterKernelObject(std::move(object));
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh)
{
  auto* object = platform::FindKernelObjectAs<platform::FileObject>(file);
  struct stat status {};
  if (object == nullptr || fstat(object->file->descriptor, &status) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFF;
  }
  auto size = static_cast<unsigned long long>(status.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size);
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES /*security*/, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name)
{
  auto* object = platform::FindKernelObjectAs<platform::FileObject>(file);
  if (object == nullptr) return FailWith(ERROR_INVALID_HANDLE, nullptr);
  if (protect != PAGE_READONLY || name != nullptr) return FailWith(ERROR_INVALID_PARAMETER, nullptr);
  struct stat status {};
  if (fstat(object->file->descriptor, &status) != 0) return FailWith(ERROR_READ_FAULT, nullptr);
  auto size = static_cast<unsigned long long>(status.st_size);
  unsigned long long asked = (static_cast<unsigned long long>(maximumSizeHigh) << 32) | maximumSizeLow;
  if (asked != 0 && asked != size) return FailWith(ERROR_INVALID_PARAMETER, nullptr);
  if (size == 0) return FailWith(ERROR_FILE_INVALID, nullptr);  // nothing to map
  if (size > FILEMAP_MAX_SIZE) return FailWith(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  auto mapping = std::make_unique<platform::MappingObject>();
  mapping->file = object->file;
  mapping->size = static_cast<size_t>(size);
  return platform::RegisterKernelObject(std::move(mapping));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, DWORD bytesToMap)
{
  auto* object = platform::FindKernelObjectAs<platform::MappingObject>(mapping);
  if (object == nullptr) return FailWith(ERROR_INVALID_HANDLE, nullptr);
  if (desiredAccess != FILE_MAP_READ || offsetHigh != 0 || offsetLow != 0 ||
      (bytesToMap != 0 && bytesToMap != object->size))
    return FailWith(ERROR_INVALID_PARAMETER, nullptr);
  size_t length = object->size + 1;  // the bytes and their terminating zero
  void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return FailWith(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  if (!platform::ReadWhole(object->file->descriptor, static_cast<char*>(memory), object->size) ||
      mprotect(memory, length, PROT_READ) != 0) {
    munmap(memory, length);
    return FailWith(ERROR_READ_FAULT, nullptr);
  }
  platform::ViewTable& views = platform::Views();
  std::lock_guard guard(views.lock);
  views.lengths.emplace(memory, length);
  return memory;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress)
{
  platform::ViewTable& views = platform::Views();
  size_t length = 0;
  {
    std::lock_guard guard(views.lock);
    auto found = views.lengths.find(baseAddress);
    if (found == views.lengths.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    length = found->second;
    views.lengths.erase(found);
  }
  munmap(const_cast<void*>(baseAddress), length);
  return TRUE;
}
