// The XML DOM's page pool. pugixml takes its memory in pages of one size. A
// save builds a whole new document each time and frees it at the end;
// keeping a bounded number of freed pages for the next document spares the
// system handing out (and zeroing) fresh memory every time. Start reading at
// XmlInstallPagePool.
#include "platform/xml/tree.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr std::size_t PAGE_HEADER = alignof(std::max_align_t);
constexpr std::size_t MOST_KEPT_PAGES = 512;

struct PagePool {
  std::mutex lock;
  std::size_t pageSize = 0;  // the size of the first block asked for: pugixml's page
  std::vector<void*> kept;
};

// Never destroyed, so that a document freed during exit still finds it.
PagePool& Pages()
{
  static PagePool* pool = new PagePool;
  return *pool;
}

void* AllocatePage(std::size_t size)
{
  PagePool& pool = Pages();
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.pageSize == 0)
      pool.pageSize = size;
    if (size == pool.pageSize && !pool.kept.empty()) {
      void* block = pool.kept.back();
      pool.kept.pop_back();
      return static_cast<char*>(block) + PAGE_HEADER;
    }
  }
  void* block = std::malloc(size + PAGE_HEADER);
  if (block == nullptr)
    return nullptr;
  *static_cast<std::size_t*>(block) = size;
  return static_cast<char*>(block) + PAGE_HEADER;
}

void DeallocatePage(void* memory)
{
  void* block = static_cast<char*>(memory) - PAGE_HEADER;
  PagePool& pool = Pages();
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (*static_cast<std::size_t*>(block) == pool.pageSize && pool.kept.size() < MOST_KEPT_PAGES) {
      try {
        pool.kept.push_back(block);
        return;
      } catch (const std::bad_alloc&) {
      }
    }
  }
  std::free(block);
}

#if defined(__SANITIZE_ADDRESS__)
#define LIRABEL_KEEP_PAGES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIRABEL_KEEP_PAGES 0
#endif
#endif
#ifndef LIRABEL_KEEP_PAGES
#define LIRABEL_KEEP_PAGES 1
#endif

}  // namespace

bool XmlInstallPagePool()
{
  // Not under AddressSanitizer, which must see every page freed to catch a
  // use after free.
  static const bool installed = [] {
    if (LIRABEL_KEEP_PAGES)
      pugi::set_memory_management_functions(AllocatePage, DeallocatePage);
    return true;
  }();
  return installed;
}
