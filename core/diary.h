// The diary: one DiaryEntry per recorded day, held in memory in DiaryStore, a
// fixed hash table of 10007 buckets of doubly linked chains keyed by DayKey.
// Also the meaning of the entry fields: the fluid list, the day flags and the
// two temperature step tables.
//
// Records: entries come from DiaryAllocEntry, zero-filled, and are handed to
// the store with DiaryInsert; removing a node does not free its entry,
// DiaryFreeEntry does, and DiaryClearAll frees all. Entries and nodes are
// carved from blocks the store takes as it grows, so a record costs only its
// own bytes, and memory never used is never touched.
//
// Notes: a note lies out of line, as UTF-8 owned by its entry, and only the
// note functions below read or write it: an entry without a note costs nothing
// for it. A DiaryEntry made on the stack (a working copy) owns its note too
// and gives it back with DiarySetNote(entry, nullptr).
#pragma once

#include "core/dates.h"

#include <cstddef>
#include <cstdint>

// A note holds at most DIARY_NOTE_CHARS - 1 (511) characters; a wide buffer
// of DIARY_NOTE_CHARS holds any note with its terminator.
inline constexpr int DIARY_NOTE_CHARS = 512;
inline constexpr int DIARY_BUCKETS = 10007;

// Cervical fluid or bleeding; 0 (dry) doubles as nothing recorded.
enum : std::int32_t {
  FLUID_DRY = 0,
  FLUID_SLIGHT_BLEEDING = 1,
  FLUID_NORMAL_BLEEDING = 2,
  FLUID_HEAVY_BLEEDING = 3,
  FLUID_INTERMENSTRUAL = 4,
  FLUID_CLOUDY_STICKY = 5,
  FLUID_STRETCHY_WHITE = 6,
};
inline constexpr int FLUID_COUNT = 7;

struct FluidInfo {
  std::int32_t value;
  const WCHAR* text;
  UINT stringId;  // string table number of the text
};
extern const FluidInfo FluidList[FLUID_COUNT];

// Day flags: bits of DiaryEntry::flags.
enum : std::uint32_t {
  FLAG_DOCTOR = 1,
  FLAG_CRAMPS = 2,
  FLAG_PMS = 4,
  FLAG_LOVE = 8,
  FLAG_PROTECTION = 16,
  FLAG_SECRET = 32,
};
inline constexpr int DAY_FLAG_COUNT = 6;
inline constexpr std::uint32_t FLAG_ALL = 63;

struct DayFlagInfo {
  std::uint32_t bit;
  const WCHAR* text;  // check box text of the day entry dialog
};
extern const DayFlagInfo DayFlagList[DAY_FLAG_COUNT];

// Basal temperatures are stored as steps 1..45 (0 = none) of these tables; the
// same step has the same position in both scales.
inline constexpr int TEMPERATURE_STEPS = 45;
extern const float CelsiusSteps[TEMPERATURE_STEPS];
extern const float FahrenheitSteps[TEMPERATURE_STEPS];

// The table value of step (0..44), or 0.0 for any other step.
float CelsiusStepValue(int step);
float FahrenheitStepValue(int step);

struct DiaryEntry {
  SYSTEMTIME date;
  std::int32_t fluid;        // index into FluidList, 0 = nothing recorded
  std::int32_t temperature;  // 0 = none; 1..45 = step temperature - 1
  std::uint32_t flags;       // FLAG_ bits
  // The note, through the note functions only: noteBytes bytes of UTF-8 at
  // noteText (0 and null for none), allocated for this entry alone.
  std::uint32_t noteBytes;
  char* noteText;
};

struct DiaryNode {
  DiaryNode* next;
  DiaryNode* prev;  // null for the first node of a chain
  DayKey key;
  DiaryEntry* entry;
};

// The buckets: each the first node of its chain (in insertion order) or null.
extern DiaryNode* DiaryStore[DIARY_BUCKETS];

// Visits one entry; non-zero goes on, 0 stops the walk.
using DiaryWalkFn = int (*)(DiaryEntry* entry, void* context);

// A new zero-filled entry (no note) for DiaryInsert, or null when out of memory.
DiaryEntry* DiaryAllocEntry();

// 1 when the entry has a note (of at least one character).
int DiaryHasNote(const DiaryEntry* entry);

// Copies the note into text (chars wide characters, chars > 0), cut to
// chars - 1 characters and zero-terminated. Returns the characters copied.
int DiaryGetNote(const DiaryEntry* entry, WCHAR* text, int chars);

// Makes the first DIARY_NOTE_CHARS - 1 characters of text the note (null or
// empty: no note). A surrogate pair becomes the one character it encodes;
// what is no Unicode character (a lone surrogate, a value beyond U+10FFFF)
// has no UTF-8 form and is left out. 1 when set; 0 when out of memory (the
// note is then as it was).
int DiarySetNote(DiaryEntry* entry, const WCHAR* text);

// The same from UTF-8 that is known to be well-formed (a loader's checked
// text): its first DIARY_NOTE_CHARS - 1 characters.
int DiarySetNoteUtf8(DiaryEntry* entry, const char* text, std::size_t bytes);

// The note as UTF-8: *bytes bytes at the result (0 and null for no note),
// valid until the note changes.
const char* DiaryNoteUtf8(const DiaryEntry* entry, std::size_t* bytes);

// Makes to a copy of from, its note included (to's own note is given back).
// 0 when out of memory, and to is then as it was.
int DiaryCopyEntry(DiaryEntry* to, const DiaryEntry* from);

// Gives to the fields and the note of from, which keeps no note; to's own
// note is given back. Needs no memory, so it cannot fail.
void DiaryMoveEntry(DiaryEntry* to, DiaryEntry* from);

// Sets every bucket to null without freeing anything. Returns 1.
int DiaryInit();

// The bucket of a key, 0..10006.
int DiaryHash(DayKey key);

// Files the entry under the date's day, at the end of its chain, in constant
// time. 1 when inserted; 0 when no node could be allocated (the store is
// unchanged and the caller still owns the entry).
int DiaryInsert(const SYSTEMTIME* date, DiaryEntry* entry);

// 1 and *entry set to the day's entry (the first inserted); 0 when entry is
// null or the day has none (*entry untouched).
int DiaryFind(const SYSTEMTIME* date, DiaryEntry** entry);

// Unlinks and frees the first node of the day, not its entry. 1 when one was removed.
int DiaryRemove(const SYSTEMTIME* date);
int DiaryRemoveKey(DayKey key);

// Calls fn for every entry, bucket by bucket, each chain in insertion order.
// 1 after all were visited; 0 when fn is null or returned 0. fn must not insert
// or remove nodes; it may free the entry it is given.
int DiaryWalk(DiaryWalkFn fn, void* context);

// Frees every node and empties every bucket; entries are left alone. Returns 1.
int DiaryFreeNodes();

// Frees an entry of DiaryAllocEntry and its note (a DiaryWalkFn; context is
// ignored). Returns 1.
int DiaryFreeEntry(DiaryEntry* entry, void* context);

// Frees all entries and all nodes; the store is empty afterwards. Returns 1.
int DiaryClearAll();
