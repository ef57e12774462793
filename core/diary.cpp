// The diary store: a fixed table of DIARY_BUCKETS chains. The bucket order and
// the order within a chain are the order in which a save writes the diary, so
// the hash must stay exactly as it is.
#include "core/diary.h"
#include "resources/resource_ids.h"

#include <cstdlib>

DiaryNode* DiaryStore[DIARY_BUCKETS];

namespace {

// The last node of each chain, so that appending costs the same however long
// the chain: a file may hold any number of entries of one day. Kept in step
// with DiaryStore by every function here that changes a chain.
DiaryNode* chainTails[DIARY_BUCKETS];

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
    {FLAG_DOCTOR, L"Dr's appt.", L"doctor"},
    {FLAG_CRAMPS, L"Cramps", L"cramps"},
    {FLAG_PMS, L"PMS", L"pms"},
    {FLAG_LOVE, L"Love", L"love"},
    {FLAG_PROTECTION, L"Protection", L"protection"},
    {FLAG_SECRET, L"Secret", L"secret"},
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

DiaryNode* DiaryInsertKey(DayKey key, DiaryEntry* entry)
{
  auto* node = static_cast<DiaryNode*>(std::calloc(1, sizeof(DiaryNode)));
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

DiaryNode* DiaryFindNode(DayKey key)
{
  for (DiaryNode* node = DiaryStore[DiaryHash(key)]; node != nullptr; node = node->next) {
    if (node->key == key) return node;
  }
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
    std::free(node);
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
  int bucket = -1;
  DiaryNode* node = FollowingNode(nullptr, &bucket);
  while (node != nullptr) {
    DiaryNode* following = FollowingNode(node, &bucket);
    // The entries lie anywhere in memory: the next one is fetched while fn
    // works on this one (its fields and the start of its note).
    if (following != nullptr) {
      const char* next = reinterpret_cast<const char*>(following->entry);
      for (int line = 0; line < 4; ++line)
        __builtin_prefetch(next + 64 * line);
    }
    if (fn(node->entry, context) == 0) return 0;
    node = following;
  }
  return 1;
}

int DiaryFreeNodes()
{
  for (int bucket = 0; bucket < DIARY_BUCKETS; ++bucket) {
    DiaryNode* node = DiaryStore[bucket];
    while (node != nullptr) {
      DiaryNode* next = node->next;
      std::free(node);
      node = next;
    }
    DiaryStore[bucket] = nullptr;
    chainTails[bucket] = nullptr;
  }
  return 1;
}

int DiaryFreeEntry(DiaryEntry* entry, void* /*context*/)
{
  std::free(entry);
  return 1;
}

int DiaryClearAll()
{
  DiaryWalk(DiaryFreeEntry, nullptr);
  return DiaryFreeNodes();
}
