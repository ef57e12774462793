// The diary store: a fixed table of DIARY_BUCKETS chains. The bucket order and
// the order within a chain are the order in which a save writes the diary, so
// the hash must stay exactly as it is. Entries and nodes come from two record
// pools; notes are UTF-8 of their exact length. Start reading at DiaryInsertKey.
#include "core/diary.h"
#include "platform/base/utf8.h"
#include "resources/resource_ids.h"

#include <cstdlib>
#include <cstring>

DiaryNode* DiaryStore[DIARY_BUCKETS];

namespace {

// The last node of each chain, so that appending costs the same however long
// the chain: a file may hold any number of entries of one day. Kept in step
// with DiaryStore by every function here that changes a chain.
DiaryNode* chainTails[DIARY_BUCKETS];

// Records of one size, carved one after the other from blocks of POOL_BLOCK_BYTES
// taken from the heap as the last one fills. A block this large comes
// straight from the system, untouched: only the records handed out are ever
// written. Records given back are handed out again first; once the last one
// is back, the blocks go back to the heap.
constexpr std::size_t POOL_BLOCK_BYTES = 256 * 1024;

struct PoolBlock {
  PoolBlock* previous;
};

struct RecordPool {
  std::size_t recordBytes;  // a multiple of the records' alignment, at least a pointer's size
  PoolBlock* newest;        // null before the first record
  std::size_t used;         // bytes of the newest block handed out, its head included
  void* given;              // the records given back, each holding the address of the next
  std::size_t live;         // records handed out and not given back
};

constexpr std::size_t POOL_HEAD_BYTES = alignof(std::max_align_t);
static_assert(sizeof(PoolBlock) <= POOL_HEAD_BYTES);

RecordPool entryPool = {sizeof(DiaryEntry), nullptr, 0, nullptr, 0};
RecordPool nodePool = {sizeof(DiaryNode), nullptr, 0, nullptr, 0};

void ReleasePool(RecordPool* pool)
{
  while (pool->newest != nullptr) {
    PoolBlock* previous = pool->newest->previous;
    std::free(pool->newest);
    pool->newest = previous;
  }
  pool->used = 0;
  pool->given = nullptr;
  pool->live = 0;
}

// A zero-filled record, or null when the heap has no block left.
void* TakeRecord(RecordPool* pool)
{
  void* record = pool->given;
  if (record != nullptr) {
    std::memcpy(&pool->given, record, sizeof(void*));
  } else {
    if (pool->newest == nullptr || pool->used + pool->recordBytes > POOL_BLOCK_BYTES) {
      auto* block = static_cast<PoolBlock*>(std::malloc(POOL_BLOCK_BYTES));
      if (block == nullptr) return nullptr;
      block->previous = pool->newest;
      pool->newest = block;
      pool->used = POOL_HEAD_BYTES;
    }
    record = reinterpret_cast<char*>(pool->newest) + pool->used;
    pool->used += pool->recordBytes;
  }
  ++pool->live;
  std::memset(record, 0, pool->recordBytes);
  return record;
}

void GiveRecord(RecordPool* pool, void* record)
{
  std::memcpy(record, &pool->given, sizeof(void*));
  pool->given = record;
  if (--pool->live == 0) ReleasePool(pool);
}

// Replaces the entry's note with a copy of bytes bytes of UTF-8 (none: no
// note). 0 when out of memory, the note then unchanged.
int ReplaceNote(DiaryEntry* entry, const char* text, std::size_t bytes)
{
  char* copy = nullptr;
  if (bytes > 0) {
    copy = static_cast<char*>(std::malloc(bytes));
    if (copy == nullptr) return 0;
    std::memcpy(copy, text, bytes);
  }
  std::free(entry->noteText);
  entry->noteText = copy;
  entry->noteBytes = static_cast<std::uint32_t>(bytes);
  return 1;
}

}  // namespace

const FluidInfo FluidList[FLUID_COUNT] = {
    {FLUID_DRY, L"Dry", IDS_FLUID_DRY},
    {FLUID_SLIGHT_BLEEDING, L"Slight Bleeding", IDS_FLUID_SLIGHT_BLEEDING},
    {FLUID_NORMAL_BLEEDING, L"Normal Bleeding", IDS_FLUID_NORMAL_BLEEDING},
    {FLUID_HEAVY_BLEEDING, L"Heavy Bleeding", IDS_FLUID_HEAVY_BLEEDING},
    {FLUID_INTERMENSTRUAL, L"Intermenstrual", IDS_FLUID_INTERMENSTRUAL},
    {FLUID_CLOUDY_STICKY, L"Cloudy, Sticky", IDS_FLUID_CLOUDY_STICKY},
    {FLUID_STRETCHY_WHITE, L"Stretchy, White", IDS_FLUID_STRETCHY_WHITE},
};

const DayFlagInfo DayFlagList[DAY_FLAG_COUNT] = {
    {FLAG_DOCTOR, L"Dr's appt."}, {FLAG_CRAMPS, L"Cramps"},         {FLAG_PMS, L"PMS"},
    {FLAG_LOVE, L"Love"},         {FLAG_PROTECTION, L"Protection"}, {FLAG_SECRET, L"Secret"},
};

const float CelsiusSteps[TEMPERATURE_STEPS] = {34.0f,  34.5f,  35.0f,  35.5f,  36.0f,  36.05f, 36.10f, 36.15f, 36.20f,
                                               36.25f, 36.30f, 36.35f, 36.40f, 36.45f, 36.50f, 36.55f, 36.60f, 36.65f,
                                               36.70f, 36.75f, 36.80f, 36.85f, 36.90f, 36.95f, 37.00f, 37.05f, 37.10f,
                                               37.15f, 37.20f, 37.25f, 37.30f, 37.35f, 37.40f, 37.45f, 37.50f, 37.55f,
                                               37.60f, 37.65f, 37.70f, 37.75f, 37.80f, 37.85f, 37.90f, 37.95f, 38.00f};

const float FahrenheitSteps[TEMPERATURE_STEPS] = {
    93.2f, 94.1f, 95.0f, 95.9f, 96.8f, 96.9f, 97.0f,  97.1f,  97.2f,  97.3f,  97.4f,  97.5f,  97.6f,  97.7f,  97.8f,
    97.9f, 98.0f, 98.1f, 98.2f, 98.3f, 98.4f, 98.5f,  98.6f,  98.7f,  98.8f,  98.9f,  99.0f,  99.1f,  99.2f,  99.3f,
    99.4f, 99.5f, 99.6f, 99.7f, 99.8f, 99.9f, 100.0f, 100.1f, 100.2f, 100.3f, 100.4f, 100.5f, 100.6f, 100.7f, 100.8f};

float CelsiusStepValue(int step) { return step >= 0 && step < TEMPERATURE_STEPS ? CelsiusSteps[step] : 0.0f; }

float FahrenheitStepValue(int step) { return step >= 0 && step < TEMPERATURE_STEPS ? FahrenheitSteps[step] : 0.0f; }

DiaryEntry* DiaryAllocEntry() { return static_cast<DiaryEntry*>(TakeRecord(&entryPool)); }

int DiaryHasNote(const DiaryEntry* entry) { return entry->noteBytes > 0 ? 1 : 0; }

int DiaryGetNote(const DiaryEntry* entry, WCHAR* text, int chars)
{
  const std::string_view note(entry->noteText, entry->noteBytes);
  int count = 0;
  for (std::size_t at = 0; at < note.size() && count < chars - 1;) {
    const long c = platform::Utf8DecodeOne(note, &at);
    if (c >= 0) text[count++] = static_cast<WCHAR>(c);
  }
  text[count] = 0;
  return count;
}

int DiarySetNote(DiaryEntry* entry, const WCHAR* text)
{
  char utf8[4 * (DIARY_NOTE_CHARS - 1)];
  std::size_t bytes = 0;
  for (int i = 0; text != nullptr && i < DIARY_NOTE_CHARS - 1 && text[i] != 0; ++i) {
    char32_t c = platform::CodePointOf(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < DIARY_NOTE_CHARS - 1) {
      const char32_t low = platform::CodePointOf(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    bytes += static_cast<std::size_t>(platform::Utf8EncodeOne(c, utf8 + bytes));
  }
  return ReplaceNote(entry, utf8, bytes);
}

int DiarySetNoteUtf8(DiaryEntry* entry, const char* text, std::size_t bytes)
{
  // Characters are counted by their lead bytes: the cut falls before the
  // first byte of character DIARY_NOTE_CHARS. Fewer bytes hold fewer characters.
  int characters = 0;
  std::size_t kept = 0;
  if (bytes < static_cast<std::size_t>(DIARY_NOTE_CHARS)) kept = bytes;
  for (; kept < bytes; ++kept)
    if ((static_cast<unsigned char>(text[kept]) & 0xC0) != 0x80 && ++characters == DIARY_NOTE_CHARS) break;
  return ReplaceNote(entry, text, kept);
}

const char* DiaryNoteUtf8(const DiaryEntry* entry, std::size_t* bytes)
{
  *bytes = entry->noteBytes;
  return entry->noteText;
}

int DiaryCopyEntry(DiaryEntry* to, const DiaryEntry* from)
{
  if (to == from) return 1;
  DiaryEntry copy = *from;
  copy.noteText = nullptr;
  copy.noteBytes = 0;
  if (!ReplaceNote(&copy, from->noteText, from->noteBytes)) return 0;
  DiaryMoveEntry(to, &copy);
  return 1;
}

void DiaryMoveEntry(DiaryEntry* to, DiaryEntry* from)
{
  if (to == from) return;
  std::free(to->noteText);
  *to = *from;
  from->noteText = nullptr;
  from->noteBytes = 0;
}

int DiaryInit()
{
  for (int bucket = 0; bucket < DIARY_BUCKETS; ++bucket) {
    DiaryStore[bucket] = nullptr;
    chainTails[bucket] = nullptr;
  }
  return 1;
}

int DiaryHash(DayKey key)
{
  // A 64-bit integer mix whose right shifts copy the sign bit. Additions wrap,
  // so they are done on the unsigned value; the shifts on the signed one.
  std::uint64_t k = key;
  auto shiftRight = [](std::uint64_t value, int bits) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value) >> bits);
  };
  k = k + ~(k << 32);
  k = k ^ shiftRight(k, 22);
  k = k + ~(k << 13);
  k = k ^ shiftRight(k, 8);
  k = k + (k << 3);
  k = k ^ shiftRight(k, 15);
  k = k + ~(k << 27);
  k = k ^ shiftRight(k, 31);
  return static_cast<int>(static_cast<std::uint32_t>(k) % DIARY_BUCKETS);
}

static DiaryNode* DiaryInsertKey(DayKey key, DiaryEntry* entry)
{
  auto* node = static_cast<DiaryNode*>(TakeRecord(&nodePool));
  if (node == nullptr) return nullptr;
  node->key = key;
  node->entry = entry;
  const int bucket = DiaryHash(key);
  if (DiaryStore[bucket] == nullptr) {
    DiaryStore[bucket] = node;
  } else {
    DiaryNode* last = chainTails[bucket];
    last->next = node;
    node->prev = last;
  }
  chainTails[bucket] = node;
  return node;
}

int DiaryInsert(const SYSTEMTIME* date, DiaryEntry* entry) { return DiaryInsertKey(DayKeyOf(date), entry) != nullptr; }

static DiaryNode* DiaryFindNode(DayKey key)
{
  for (DiaryNode* node = DiaryStore[DiaryHash(key)]; node != nullptr; node = node->next)
    if (node->key == key) return node;
  return nullptr;
}

int DiaryFind(const SYSTEMTIME* date, DiaryEntry** entry)
{
  if (entry == nullptr) return 0;
  DiaryNode* node = DiaryFindNode(DayKeyOf(date));
  if (node == nullptr) return 0;
  *entry = node->entry;
  return 1;
}

int DiaryRemoveKey(DayKey key)
{
  const int bucket = DiaryHash(key);
  for (DiaryNode* node = DiaryStore[bucket]; node != nullptr; node = node->next) {
    if (node->key != key) continue;
    if (node->prev == nullptr)
      DiaryStore[bucket] = node->next;
    else
      node->prev->next = node->next;
    if (node->next != nullptr)
      node->next->prev = node->prev;
    else
      chainTails[bucket] = node->prev;
    GiveRecord(&nodePool, node);
    return 1;
  }
  return 0;
}

int DiaryRemove(const SYSTEMTIME* date) { return DiaryRemoveKey(DayKeyOf(date)); }

namespace {

// The node after node in walk order (node null: the first), or null. *bucket
// is node's bucket, and becomes that of the node returned.
DiaryNode* FollowingNode(const DiaryNode* node, int* bucket)
{
  if (node != nullptr && node->next != nullptr) return node->next;
  while (++*bucket < DIARY_BUCKETS)
    if (DiaryStore[*bucket] != nullptr) return DiaryStore[*bucket];
  return nullptr;
}

}  // namespace

int DiaryWalk(DiaryWalkFn fn, void* context)
{
  if (fn == nullptr) return 0;
  // Nodes, entries and notes lie anywhere in memory, and a chain can only be
  // followed one node at a time. So the walk keeps a queue of the next
  // WALK_AHEAD nodes: a node is fetched as it joins the queue, its entry one
  // step later, the entry's note one step after that, each arriving while fn
  // works on the nodes in front.
  constexpr int WALK_AHEAD = 8;
  DiaryNode* queue[WALK_AHEAD];
  int front = 0;
  int count = 0;
  int bucket = -1;
  DiaryNode* joined = nullptr;
  bool more = true;
  for (;;) {
    if (more) {
      joined = FollowingNode(joined, &bucket);
      more = joined != nullptr;
      if (more) {
        __builtin_prefetch(joined);
        queue[(front + count++) % WALK_AHEAD] = joined;
      }
    }
    if (count >= 2) __builtin_prefetch(queue[(front + count - 2) % WALK_AHEAD]->entry);
    if (count >= 3) __builtin_prefetch(queue[(front + count - 3) % WALK_AHEAD]->entry->noteText);
    if (count == 0) return 1;
    if (more && count < WALK_AHEAD) continue;
    DiaryNode* node = queue[front];
    front = (front + 1) % WALK_AHEAD;
    --count;
    if (fn(node->entry, context) == 0) return 0;
  }
}

int DiaryFreeNodes()
{
  // Every node lies in a chain: all of them go at once with their blocks.
  ReleasePool(&nodePool);
  for (int bucket = 0; bucket < DIARY_BUCKETS; ++bucket) {
    DiaryStore[bucket] = nullptr;
    chainTails[bucket] = nullptr;
  }
  return 1;
}

int DiaryFreeEntry(DiaryEntry* entry, void* /*context*/)
{
  std::free(entry->noteText);
  GiveRecord(&entryPool, entry);
  return 1;
}

int DiaryClearAll()
{
  DiaryWalk(DiaryFreeEntry, nullptr);
  return DiaryFreeNodes();
}
