// Random diaries, saved and read back: every field of every entry comes back,
// notes unchanged but for the characters XML 1.0 cannot carry, and every file
// is well-formed for an independent parser.
#include "datafile_fixture.h"

#include <random>

namespace datafile_test {
namespace {

// A note character drawn from every part of the code space, control
// characters, surrogates and non-characters included.
WCHAR RandomCharacter(std::mt19937& random)
{
  // Kinds 5 to 9 all fall to the default, so about half the characters are printable ASCII and
  // each other kind gets about a tenth.
  std::uniform_int_distribution<int> kind(0, 9);
  switch (kind(random)) {
    case 0: return static_cast<WCHAR>(std::uniform_int_distribution<int>(0, 0x1F)(random));
    // Surrogates are drawn one at a time, so a pair arises only when a low one happens to follow a
    // high one.
    case 1: return static_cast<WCHAR>(std::uniform_int_distribution<int>(0xD800, 0xDFFF)(random));
    case 2: return static_cast<WCHAR>(std::uniform_int_distribution<int>(0x10000, 0x10FFFF)(random));
    case 3: {
      // The list mixes markup and white space, which a careless writer would lose or alter, with
      // 0xFFFE and 0xFFFF, which must be dropped, and 0xFEFF, 0x7F and 0x85, which XML 1.0 allows
      // and which must come back.
      static const WCHAR SPECIAL[] = {L'<',  L'>', L'&',   L'"',   L'\'',  L'\r', L'\n',
                                      L'\t', L' ', 0xFFFE, 0xFFFF, 0xFEFF, 0x7F,  0x85};
      return SPECIAL[std::uniform_int_distribution<std::size_t>(0, std::size(SPECIAL) - 1)(random)];
    }
    case 4: return static_cast<WCHAR>(std::uniform_int_distribution<int>(0x80, 0xFFFF)(random));
    default: return static_cast<WCHAR>(std::uniform_int_distribution<int>(0x20, 0x7E)(random));
  }
}

// What the file carries of a note: a surrogate pair as its one character,
// nothing of what XML 1.0 has no place for.
std::wstring Carried(const std::wstring& note)
{
  std::wstring out;
  for (std::size_t i = 0; i < note.size(); ++i) {
    char32_t c = static_cast<char32_t>(note[i]);
    // A high surrogate at the end of the note, or before anything but a low one, stays as it is
    // and fails the range check below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < note.size() && note[i + 1] >= 0xDC00 && note[i + 1] <= 0xDFFF) {
      // Each half gives ten bits: 0xD83C 0xDF38 becomes 0x10000 + (0x3C << 10) + 0x338 = 0x1F338.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(note[i + 1]) - 0xDC00);
      ++i;
    }
    const bool allowed = c == 9 || c == 10 || c == 13 || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE) ||
                         (c >= 0x10000 && c <= 0x10FFFF);
    if (allowed) out.push_back(static_cast<WCHAR>(c));
  }
  return out;
}

using Property = DataFileTest;

TEST_F(Property, RandomDiariesRoundTrip)
{
  // The fixed seed repeats the same draws on every run of one build, so a round named in a failure
  // message can be reached again.
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    ResetStores();
    // Each range stays within what the reader accepts: a value outside would be refused on
    // loading, the start value would stay and the comparison would fail. The braces also fix the
    // order of the draws.
    const int preferences[6] = {
        std::uniform_int_distribution<int>(23, 35)(random), std::uniform_int_distribution<int>(1, 8)(random),
        std::uniform_int_distribution<int>(1, 8)(random),   std::uniform_int_distribution<int>(12, 16)(random),
        std::uniform_int_distribution<int>(1, 4)(random),   std::uniform_int_distribution<int>(1, 2)(random)};
    SetCycleLength(preferences[0]);
    SetFertilePeriod(preferences[1]);
    SetMenstrualPeriod(preferences[2]);
    SetLutealPhaseLength(preferences[3]);
    SetGoal(preferences[4]);
    SetTemperatureFormat(preferences[5]);
    const bool withStart = random() % 2 == 0;
    const SYSTEMTIME start =
        Date(std::uniform_int_distribution<int>(1601, 9999)(random), std::uniform_int_distribution<int>(1, 12)(random),
             std::uniform_int_distribution<int>(1, 28)(random));
    if (withStart) SetCycleStart(&start);

    std::vector<Day> expected;
    const int entries = std::uniform_int_distribution<int>(0, 25)(random);
    for (int i = 0; i < entries; ++i) {
      Day d;
      // About one entry in four takes its date fields from the whole 16-bit range, so even a month
      // of 40000 has to survive the round trip.
      const bool realDate = random() % 4 != 0;
      d.year = realDate ? std::uniform_int_distribution<int>(1601, 2200)(random)
                        : std::uniform_int_distribution<int>(0, 65535)(random);
      d.month = realDate ? std::uniform_int_distribution<int>(1, 12)(random)
                         : std::uniform_int_distribution<int>(0, 65535)(random);
      d.day = realDate ? std::uniform_int_distribution<int>(1, 28)(random)
                       : std::uniform_int_distribution<int>(0, 65535)(random);
      // A third of the values are 0; the others cover the whole range of int, about half of them
      // negative.
      d.fluid = random() % 3 == 0 ? 0 : static_cast<int>(random());
      d.temperature = random() % 3 == 0 ? 0 : static_cast<int>(random());
      d.flags = static_cast<unsigned>(random() % 64);
      const int length = random() % 5 == 0 ? 0 : std::uniform_int_distribution<int>(1, DIARY_NOTE_CHARS - 1)(random);
      for (int c = 0; c < length; ++c) {
        WCHAR w = RandomCharacter(random);
        // A zero character would end the note early as a C string, so the digit 0 takes its place.
        d.note.push_back(w == 0 ? L'0' : w);
      }
      AddDay(d);
      // The store has already been given the raw note; only the expectation is reduced to what the
      // file can carry.
      d.note = Carried(d.note);
      expected.push_back(d);
    }
    std::sort(expected.begin(), expected.end());

    ASSERT_EQ(SaveDataFile(), 1) << "round " << round;
    ASSERT_TRUE(XmllintAccepts(file_)) << "round " << round;
    // Emptied again, so that the values compared below must come from the file and not from the
    // save's own data.
    ResetStores();
    ASSERT_EQ(LoadDataFile(), 1) << "round " << round;
    EXPECT_EQ(GetCycleLength(), preferences[0]);
    EXPECT_EQ(GetFertilePeriod(), preferences[1]);
    EXPECT_EQ(GetMenstrualPeriod(), preferences[2]);
    EXPECT_EQ(GetLutealPhaseLength(), preferences[3]);
    EXPECT_EQ(GetGoal(), preferences[4]);
    EXPECT_EQ(GetTemperatureFormat(), preferences[5]);
    SYSTEMTIME read{};
    ASSERT_EQ(GetCycleStart(&read), withStart ? 1 : 0);
    if (withStart) {
      // Braced: an assertion is an if-else of its own.
      EXPECT_TRUE(SameDay(&read, &start));
    }
    const std::vector<Day> stored = StoredDays();
    ASSERT_EQ(stored.size(), expected.size()) << "round " << round;
    for (std::size_t i = 0; i < stored.size(); ++i)
      ASSERT_EQ(stored[i], expected[i]) << "round " << round << " entry " << i;
  }
}

}  // namespace
}  // namespace datafile_test
