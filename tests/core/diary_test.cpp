// The diary store: the exact bucket of a day, chains shared by several days,
// walk order, removal anywhere in a chain, clearing, and the step tables.
#include "core/diary.h"

#include "core_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using core_test::Day;

// The date is set on the record for the walk callbacks to read; the day a record is filed under is
// passed to DiaryInsert separately. Tests leave inserted records to DiaryClearAll and free those
// they have removed.
DiaryEntry* NewEntry(const SYSTEMTIME& date, int fluid = 0)
{
  DiaryEntry* entry = DiaryAllocEntry();
  entry->date = date;
  entry->fluid = fluid;
  return entry;
}

// The store is shared by the whole process, so each test sets it up and empties it again. TearDown
// also runs after a failed ASSERT, which keeps one test's records out of the next.
class DiaryTest : public ::testing::Test {
 protected:
  void SetUp() override { DiaryInit(); }
  void TearDown() override { DiaryClearAll(); }
};

TEST(DiaryHash, MixesWithArithmeticShifts)
{
  // The exact buckets are pinned because they decide the walk order. The last two days share
  // bucket 9652, which the chain tests below build on.
  struct Case {
    SYSTEMTIME day;
    int bucket;
  } cases[] = {
      {Day(2004, 1, 1), 5782}, {Day(2004, 1, 2), 5316}, {Day(2004, 2, 29), 4047},
      {Day(2004, 3, 1), 6348}, {Day(2004, 1, 4), 9652}, {Day(2004, 2, 9), 9652},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DiaryHash(DayKeyOf(&c.day)), c.bucket) << c.day.wMonth << "-" << c.day.wDay;
  // The key of 1 January 2004 written out: if this holds while the loop above fails, the fault
  // lies in DayKeyOf and not in the hash.
  EXPECT_EQ(DiaryHash(127173888000000000ULL), 5782);
}

TEST(DiaryHash, StaysInsideTheTableForAnyKey)
{
  // Keys with the top bit set, as records that are no date have, are negative when read as signed.
  // The bucket must still not be, since it indexes DiaryStore.
  for (DayKey key : {0ULL, ~0ULL, 1ULL << 63, 0x7FFFFFFFFFFFFFFFULL, 0x8000000100020003ULL}) {
    const int bucket = DiaryHash(key);
    EXPECT_GE(bucket, 0);
    EXPECT_LT(bucket, DIARY_BUCKETS);
  }
}

TEST_F(DiaryTest, EmptyStoreFindsRemovesAndVisitsNothing)
{
  SYSTEMTIME day = Day(2004, 1, 1);
  // A marker that is not dereferenced: it shows that a failed find leaves the caller's pointer as
  // it was.
  DiaryEntry* found = reinterpret_cast<DiaryEntry*>(0x1);
  EXPECT_EQ(DiaryFind(&day, &found), 0);
  EXPECT_EQ(found, reinterpret_cast<DiaryEntry*>(0x1));
  EXPECT_EQ(DiaryRemove(&day), 0);
  int calls = 0;
  // A walk returns 1 when no callback stopped it, so an empty store counts as a complete walk. A
  // null callback gives 0.
  EXPECT_EQ(DiaryWalk(
                [](DiaryEntry*, void* c) {
                  ++*static_cast<int*>(c);
                  return 1;
                },
                &calls),
            1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(DiaryWalk(nullptr, nullptr), 0);
}

TEST_F(DiaryTest, FindsByDayWhateverTheTimeFields)
{
  SYSTEMTIME day = Day(2004, 3, 7);
  DiaryEntry* entry = NewEntry(day, 2);
  ASSERT_EQ(DiaryInsert(&day, entry), 1);
  SYSTEMTIME noon = day;
  noon.wHour = 12;
  // Deliberately wrong, as 7 March 2004 was a Sunday: the weekday must not take part in the
  // search.
  noon.wDayOfWeek = 3;
  DiaryEntry* found = nullptr;
  ASSERT_EQ(DiaryFind(&noon, &found), 1);
  EXPECT_EQ(found, entry);
  // The day is stored, yet without a place for the result the answer is 0, so 0 does not always
  // mean that the day is absent.
  EXPECT_EQ(DiaryFind(&noon, nullptr), 0);
}

TEST_F(DiaryTest, DaysSharingABucketStayApart)
{
  SYSTEMTIME jan4 = Day(2004, 1, 4), feb9 = Day(2004, 2, 9);
  DiaryEntry* first = NewEntry(jan4);
  DiaryEntry* second = NewEntry(feb9);
  ASSERT_EQ(DiaryInsert(&jan4, first), 1);
  ASSERT_EQ(DiaryInsert(&feb9, second), 1);
  // The chain is read directly to check both its order, new nodes at the end, and its links in
  // both directions, which a removal has to mend.
  DiaryNode* head = DiaryStore[9652];
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->entry, first);
  ASSERT_NE(head->next, nullptr);
  EXPECT_EQ(head->next->entry, second);
  EXPECT_EQ(head->next->prev, head);

  DiaryEntry* found = nullptr;
  ASSERT_EQ(DiaryFind(&feb9, &found), 1);
  EXPECT_EQ(found, second);
  ASSERT_EQ(DiaryFind(&jan4, &found), 1);
  EXPECT_EQ(found, first);

  // Removing the head leaves the second first in its chain.
  ASSERT_EQ(DiaryRemove(&jan4), 1);
  // DiaryRemove takes the day out of the store but leaves the record to the caller, who has to
  // free it.
  DiaryFreeEntry(first, nullptr);
  EXPECT_EQ(DiaryStore[9652]->entry, second);
  EXPECT_EQ(DiaryStore[9652]->prev, nullptr);
  EXPECT_EQ(DiaryFind(&jan4, &found), 0);
  ASSERT_EQ(DiaryFind(&feb9, &found), 1);
  EXPECT_EQ(found, second);
}

TEST_F(DiaryTest, RemovesTheMiddleAndTheTailOfAChain)
{
  // Three keys of one bucket: real days cannot be chosen so easily, so search.
  std::vector<SYSTEMTIME> sameBucket;
  SYSTEMTIME day = Day(2004, 1, 4);
  const int bucket = DiaryHash(DayKeyOf(&day));
  // Walks forward day by day from 4 January, which is itself the first hit, until three days fall
  // into its bucket.
  for (SYSTEMTIME probe = day; sameBucket.size() < 3; AddDays(&probe, 1))
    if (DiaryHash(DayKeyOf(&probe)) == bucket) sameBucket.push_back(probe);
  std::vector<DiaryEntry*> entries;
  for (const SYSTEMTIME& d : sameBucket) {
    entries.push_back(NewEntry(d));
    ASSERT_EQ(DiaryInsert(&d, entries.back()), 1);
  }
  ASSERT_EQ(DiaryRemove(&sameBucket[1]), 1);
  DiaryFreeEntry(entries[1], nullptr);
  DiaryNode* head = DiaryStore[bucket];
  // With the middle gone, the outer two must point at each other; a link left on either side would
  // lead to the removed node.
  EXPECT_EQ(head->entry, entries[0]);
  ASSERT_EQ(head->next->entry, entries[2]);
  EXPECT_EQ(head->next->prev, head);
  EXPECT_EQ(head->next->next, nullptr);
  ASSERT_EQ(DiaryRemove(&sameBucket[2]), 1);
  DiaryFreeEntry(entries[2], nullptr);
  EXPECT_EQ(head->next, nullptr);
  // Removing the same day again, this time by its key, finds nothing and returns 0.
  EXPECT_EQ(DiaryRemoveKey(DayKeyOf(&sameBucket[2])), 0);
}

// DiaryInsert does not look for a day already stored. It appends, so the older record hides the
// newer one, and a removal takes out just the first match.
TEST_F(DiaryTest, ADayInsertedTwiceFindsTheFirstUntilItIsRemoved)
{
  SYSTEMTIME day = Day(2004, 5, 5);
  DiaryEntry* first = NewEntry(day, 1);
  DiaryEntry* second = NewEntry(day, 2);
  ASSERT_EQ(DiaryInsert(&day, first), 1);
  ASSERT_EQ(DiaryInsert(&day, second), 1);
  DiaryEntry* found = nullptr;
  ASSERT_EQ(DiaryFind(&day, &found), 1);
  EXPECT_EQ(found, first);
  ASSERT_EQ(DiaryRemove(&day), 1);
  DiaryFreeEntry(first, nullptr);
  ASSERT_EQ(DiaryFind(&day, &found), 1);
  EXPECT_EQ(found, second);
}

TEST_F(DiaryTest, WalkVisitsBucketOrderThenInsertionOrder)
{
  // 4 January and 9 February share bucket 9652; 1 January is in 5782,
  // 2 January in 5316, 29 February in 4047.
  const SYSTEMTIME days[] = {Day(2004, 2, 9), Day(2004, 1, 1), Day(2004, 1, 4), Day(2004, 2, 29), Day(2004, 1, 2)};
  for (const SYSTEMTIME& d : days)
    ASSERT_EQ(DiaryInsert(&d, NewEntry(d)), 1);
  // The buckets in rising order are 4047, 5316, 5782 and 9652, which gives 229, 102, 101. In the
  // shared last bucket 9 February was inserted before 4 January, so 209 comes before 104.
  std::vector<int> visited;  // month * 100 + day
  EXPECT_EQ(DiaryWalk(
                [](DiaryEntry* e, void* c) {
                  static_cast<std::vector<int>*>(c)->push_back(e->date.wMonth * 100 + e->date.wDay);
                  return 1;
                },
                &visited),
            1);
  EXPECT_EQ(visited, (std::vector<int>{229, 102, 101, 209, 104}));
}

// Appending goes to the end of the chain also after its last node was
// removed, or the whole chain was, or the store was cleared.
TEST_F(DiaryTest, AppendsAtTheEndAfterRemovalsAndClearing)
{
  SYSTEMTIME day = Day(2004, 5, 5);
  // Lists the fluid values in walk order; the records below are numbered through that field so
  // that their order can be read off.
  auto fluids = [] {
    std::vector<int> seen;
    DiaryWalk(
        [](DiaryEntry* e, void* c) {
          static_cast<std::vector<int>*>(c)->push_back(e->fluid);
          return 1;
        },
        &seen);
    return seen;
  };
  // 4 January and 9 February share a bucket: the last node removed.
  SYSTEMTIME jan4 = Day(2004, 1, 4), feb9 = Day(2004, 2, 9);
  // Kept in a variable because it must still be freed once it is out of the store.
  DiaryEntry* last = NewEntry(feb9, 2);
  ASSERT_EQ(DiaryInsert(&jan4, NewEntry(jan4, 1)), 1);
  ASSERT_EQ(DiaryInsert(&feb9, last), 1);
  ASSERT_EQ(DiaryRemove(&feb9), 1);
  DiaryFreeEntry(last, nullptr);
  // The new node has to hang behind the first one. Joined to the node just removed, it would be
  // lost to the walk.
  ASSERT_EQ(DiaryInsert(&jan4, NewEntry(jan4, 3)), 1);
  EXPECT_EQ(fluids(), (std::vector<int>{1, 3}));
  DiaryClearAll();

  // The whole chain removed, one by one from the front.
  std::vector<DiaryEntry*> entries;
  for (int fluid = 1; fluid <= 3; ++fluid) {
    entries.push_back(NewEntry(day, fluid));
    ASSERT_EQ(DiaryInsert(&day, entries.back()), 1);
  }
  // Each call removes the first match for the day, so the chain is emptied from the front and its
  // last node goes last.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(DiaryRemove(&day), 1);
  for (DiaryEntry* entry : entries)
    DiaryFreeEntry(entry, nullptr);
  // Two records, because the first only has to start the chain anew, while the second has to find
  // its end.
  for (int fluid = 4; fluid <= 5; ++fluid)
    ASSERT_EQ(DiaryInsert(&day, NewEntry(day, fluid)), 1);
  EXPECT_EQ(fluids(), (std::vector<int>{4, 5}));
  DiaryClearAll();
  ASSERT_EQ(DiaryInsert(&day, NewEntry(day, 6)), 1);
  ASSERT_EQ(DiaryInsert(&day, NewEntry(day, 7)), 1);
  EXPECT_EQ(fluids(), (std::vector<int>{6, 7}));
}

TEST_F(DiaryTest, WalkStopsWhenTheCallbackSaysSo)
{
  for (WORD d = 1; d <= 10; ++d) {
    SYSTEMTIME day = Day(2004, 6, d);
    ASSERT_EQ(DiaryInsert(&day, NewEntry(day)), 1);
  }
  int calls = 0;
  // The callback returns 0 on its third call; the walk then ends at once and hands that 0 back,
  // leaving seven of the ten days unvisited.
  EXPECT_EQ(DiaryWalk([](DiaryEntry*, void* c) { return ++*static_cast<int*>(c) == 3 ? 0 : 1; }, &calls), 0);
  EXPECT_EQ(calls, 3);
}

TEST_F(DiaryTest, ClearAllEmptiesTheStore)
{
  for (WORD d = 1; d <= 28; ++d) {
    SYSTEMTIME day = Day(2005, 2, d);
    ASSERT_EQ(DiaryInsert(&day, NewEntry(day)), 1);
  }
  EXPECT_EQ(DiaryClearAll(), 1);
  // A bucket that kept its pointer would lead the next find or walk into freed nodes.
  for (DiaryNode* bucket : DiaryStore)
    EXPECT_EQ(bucket, nullptr);
  SYSTEMTIME day = Day(2005, 2, 14);
  DiaryEntry* found = nullptr;
  EXPECT_EQ(DiaryFind(&day, &found), 0);
  int calls = 0;
  EXPECT_EQ(DiaryWalk(
                [](DiaryEntry*, void* c) {
                  ++*static_cast<int*>(c);
                  return 1;
                },
                &calls),
            1);
  EXPECT_EQ(calls, 0);
}

TEST_F(DiaryTest, FreeNodesLeavesTheEntriesToTheCaller)
{
  SYSTEMTIME day = Day(2006, 7, 1);
  DiaryEntry* entry = NewEntry(day, 3);
  ASSERT_EQ(DiaryInsert(&day, entry), 1);
  // Drops the nodes but not the records. TearDown still calls DiaryClearAll afterwards, so the
  // buckets must no longer lead to this record, or it would be freed twice.
  EXPECT_EQ(DiaryFreeNodes(), 1);
  EXPECT_EQ(entry->fluid, 3);  // still ours, still readable
  DiaryFreeEntry(entry, nullptr);
}

TEST(TemperatureSteps, TablesHoldTheStepValues)
{
  // From step 4 on, a step is 0.05 degrees Celsius or 0.1 Fahrenheit: step 24 is 36.0 + 20 * 0.05
  // = 37.00 and 96.8 + 20 * 0.1 = 98.8. The Fahrenheit column is a table of its own and not an
  // exact conversion. Steps outside 0 to 44 give 0.
  struct Case {
    int step;
    float celsius, fahrenheit;
  } cases[] = {
      {0, 34.0f, 93.2f},   {4, 36.0f, 96.8f},    {5, 36.05f, 96.9f}, {6, 36.10f, 97.0f},
      {24, 37.00f, 98.8f}, {44, 38.00f, 100.8f}, {-1, 0.0f, 0.0f},   {45, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CelsiusStepValue(c.step), c.celsius) << c.step;
    EXPECT_EQ(FahrenheitStepValue(c.step), c.fahrenheit) << c.step;
  }
  // Strictly rising values mean that no two steps share a temperature.
  for (int step = 1; step < TEMPERATURE_STEPS; ++step) {
    EXPECT_GT(CelsiusSteps[step], CelsiusSteps[step - 1]);
    EXPECT_GT(FahrenheitSteps[step], FahrenheitSteps[step - 1]);
  }
}

TEST(DiaryTables, FluidListAndFlagsMatchTheirValues)
{
  // Each value equals its place in the list, so a stored fluid can index it directly.
  for (int i = 0; i < FLUID_COUNT; ++i)
    EXPECT_EQ(FluidList[i].value, i);
  EXPECT_STREQ(FluidList[FLUID_DRY].text, L"Dry");
  EXPECT_STREQ(FluidList[FLUID_STRETCHY_WHITE].text, L"Stretchy, White");
  std::uint32_t all = 0;
  for (int i = 0; i < DAY_FLAG_COUNT; ++i) {
    // Flag i sits at place i and owns bit i. Together the bits must make up FLAG_ALL, so a flag
    // added to one side alone fails here.
    EXPECT_EQ(DayFlagList[i].bit, 1u << i);
    all |= DayFlagList[i].bit;
  }
  EXPECT_EQ(all, FLAG_ALL);
  EXPECT_STREQ(DayFlagList[0].text, L"Dr's appt.");
  EXPECT_STREQ(DayFlagList[5].text, L"Secret");
}

std::wstring NoteOf(const DiaryEntry* entry)
{
  WCHAR note[DIARY_NOTE_CHARS];
  // The count leaves out the terminator; checking it here covers each note the tests read this
  // way.
  const int count = DiaryGetNote(entry, note, DIARY_NOTE_CHARS);
  EXPECT_EQ(count, static_cast<int>(std::wcslen(note)));
  return note;
}

std::string Utf8NoteOf(const DiaryEntry* entry)
{
  // Starts at 0 so that an entry without a note, whose pointer may be null, gives an empty string.
  std::size_t bytes = 0;
  const char* note = DiaryNoteUtf8(entry, &bytes);
  return std::string(note != nullptr ? note : "", bytes);
}

TEST_F(DiaryTest, ANoteIsHeldAsItsUtf8AndReadBackAsWritten)
{
  DiaryEntry* entry = DiaryAllocEntry();
  EXPECT_EQ(DiaryHasNote(entry), 0);
  EXPECT_EQ(NoteOf(entry), L"");
  // A WCHAR here holds a whole character: the blossom is one element in this text and four bytes
  // in the UTF-8 below. Line ends, markup signs and the control character must come through
  // unchanged.
  ASSERT_EQ(DiarySetNote(entry, L"caf\u00e9 \u4e2d\r\n\U0001F338 <&>\x01"), 1);
  EXPECT_EQ(DiaryHasNote(entry), 1);
  EXPECT_EQ(Utf8NoteOf(entry), "caf\xC3\xA9 \xE4\xB8\xAD\r\n\xF0\x9F\x8C\xB8 <&>\x01");
  EXPECT_EQ(NoteOf(entry), L"caf\u00e9 \u4e2d\r\n\U0001F338 <&>\x01");
  // A small buffer gets the note's start, terminated.
  WCHAR small[4];
  // Four places hold three characters and the terminator; the count is what was copied, not the
  // length of the note.
  EXPECT_EQ(DiaryGetNote(entry, small, 4), 3);
  EXPECT_STREQ(small, L"caf");
  // The empty text and null both take the note away.
  ASSERT_EQ(DiarySetNote(entry, L""), 1);
  EXPECT_EQ(DiaryHasNote(entry), 0);
  ASSERT_EQ(DiarySetNote(entry, L"x"), 1);
  ASSERT_EQ(DiarySetNote(entry, nullptr), 1);
  EXPECT_EQ(DiaryHasNote(entry), 0);
  DiaryFreeEntry(entry, nullptr);
}

TEST_F(DiaryTest, ANoteKeepsItsFirst511CharactersWhateverTheirLength)
{
  struct Case {
    std::wstring text;
    std::wstring kept;
  } cases[] = {
      {std::wstring(600, L'a'), std::wstring(511, L'a')},
      {std::wstring(511, L'\u00e9'), std::wstring(511, L'\u00e9')},
      {std::wstring(510, L'b') + L"\U0001F338\U0001F338", std::wstring(510, L'b') + L"\U0001F338"},
      // A pair is one character; a pair cut by the limit leaves nothing.
      {std::wstring(510, L'c') + static_cast<WCHAR>(0xD83C) + static_cast<WCHAR>(0xDF38), std::wstring(510, L'c')},
  };
  // One record serves all the cases, so each new note must fully replace the one before.
  DiaryEntry* entry = DiaryAllocEntry();
  for (const Case& c : cases) {
    ASSERT_EQ(DiarySetNote(entry, c.text.c_str()), 1);
    EXPECT_EQ(NoteOf(entry), c.kept) << c.text.size();
    // The loaders' UTF-8 is cut at the same place.
    const std::string utf8 = Utf8NoteOf(entry) + "\xE2\x82\xAC";
    // The added euro sign tests the limit from both sides: after 511 characters it is cut off,
    // after 510 it is the last that fits. The bytes come from a copy, not from the entry's own
    // note, which this call replaces.
    ASSERT_EQ(DiarySetNoteUtf8(entry, utf8.data(), utf8.size()), 1);
    EXPECT_EQ(NoteOf(entry), c.kept.size() == 511 ? c.kept : c.kept + L"\u20ac") << c.text.size();
  }
  DiaryFreeEntry(entry, nullptr);
}

TEST_F(DiaryTest, ANoteJoinsSurrogatePairsAndLeavesOutWhatIsNoCharacter)
{
  std::wstring text = L"a";
  text += static_cast<WCHAR>(0xD83C);  // a pair: one character
  text += static_cast<WCHAR>(0xDF38);
  text += static_cast<WCHAR>(0xDC00);  // a low surrogate alone
  text += static_cast<WCHAR>(0x110000);
  // Neither a value above 0x10FFFF nor a negative one is a character, so both are left out without
  // ending the note.
  text += static_cast<WCHAR>(-5);
  text += L"\uFFFE";  // a non-character, but a character all the same
  // A zero-filled record is a valid entry without a note, so it need not come from
  // DiaryAllocEntry.
  DiaryEntry entry{};
  ASSERT_EQ(DiarySetNote(&entry, text.c_str()), 1);
  EXPECT_EQ(NoteOf(&entry), L"a\U0001F338\uFFFE");
  // Only what has no place at all leaves nothing.
  std::wstring none(1, static_cast<WCHAR>(0xD800));
  // Returns 1 although nothing of the text was kept: an empty result is no failure.
  ASSERT_EQ(DiarySetNote(&entry, none.c_str()), 1);
  EXPECT_EQ(DiaryHasNote(&entry), 0);
}

TEST_F(DiaryTest, CopiesOwnTheirNoteAndAMoveHandsItOver)
{
  DiaryEntry* stored = DiaryAllocEntry();
  stored->date = Day(2004, 3, 7);
  stored->fluid = 3;
  stored->temperature = 12;
  stored->flags = FLAG_PMS;
  ASSERT_EQ(DiarySetNote(stored, L"stored"), 1);
  DiaryEntry copy{};
  ASSERT_EQ(DiaryCopyEntry(&copy, stored), 1);
  // If the copy shared its text with the original, this edit would show in the stored record as
  // well.
  ASSERT_EQ(DiarySetNote(&copy, L"edited"), 1);
  EXPECT_EQ(NoteOf(stored), L"stored");
  EXPECT_EQ(copy.fluid, 3);
  EXPECT_EQ(copy.temperature, 12);
  EXPECT_EQ(copy.flags, static_cast<std::uint32_t>(FLAG_PMS));
  EXPECT_EQ(copy.date.wDay, 7);
  copy.fluid = 5;
  // The note changes owner: the stored record gives up its old text for the edited one, and the
  // source ends up without a note, so the local copy has nothing left to free.
  DiaryMoveEntry(stored, &copy);
  EXPECT_EQ(NoteOf(stored), L"edited");
  EXPECT_EQ(stored->fluid, 5);
  EXPECT_EQ(DiaryHasNote(&copy), 0);
  DiaryFreeEntry(stored, nullptr);
}

TEST_F(DiaryTest, RecordsGivenBackAreHandedOutAgainZeroFilled)
{
  std::vector<DiaryEntry*> entries;
  for (int i = 0; i < 20000; ++i) {  // more than one block
    entries.push_back(DiaryAllocEntry());
    ASSERT_NE(entries.back(), nullptr);
    entries.back()->fluid = i + 1;
    ASSERT_EQ(DiarySetNote(entries.back(), L"n"), 1);
  }
  DiaryEntry* given = entries[123];
  DiaryFreeEntry(given, nullptr);
  DiaryEntry* again = DiaryAllocEntry();
  // The record given back last is handed out first. It still held fluid 124 and a note when it was
  // freed, so the zeros below show that it was cleared.
  EXPECT_EQ(again, given);
  EXPECT_EQ(again->fluid, 0);
  EXPECT_EQ(DiaryHasNote(again), 0);
  // Puts the record back in its place, so that the last loop frees each one exactly once.
  entries[123] = again;
  // Compares neighbours, which includes the two records on either side of a border between blocks.
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    EXPECT_NE(entries[i], entries[i + 1]);
  for (DiaryEntry* entry : entries)
    DiaryFreeEntry(entry, nullptr);
}

}  // namespace
