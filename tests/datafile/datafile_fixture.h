// Shared fixture of the data-file tests: a scratch home folder per test (HOME,
// XDG_CONFIG_HOME and XDG_DATA_HOME point into LIRABEL_TEST_TMP, never at her own
// documents), stores in their start state, a fixed local time, and helpers to
// write, read and list the documents folder and to fill and compare diaries.
#pragma once

#include "core/diary.h"
#include "core/preferences.h"
#include "datafile/datafile_internal.h"
#include "platform/datetime.h"
#include "platform/error.h"
#include "platform/xmldom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace datafile_test {

namespace fs = std::filesystem;

// One diary entry as the file carries it.
struct Day {
  int year, month, day;
  int fluid, temperature;
  unsigned flags;
  std::wstring note;
  bool operator<(const Day& o) const
  {
    return std::tie(year, month, day, fluid, temperature, flags, note) <
           std::tie(o.year, o.month, o.day, o.fluid, o.temperature, o.flags, o.note);
  }
  bool operator==(const Day& o) const
  {
    return std::tie(year, month, day, fluid, temperature, flags, note) ==
           std::tie(o.year, o.month, o.day, o.fluid, o.temperature, o.flags, o.note);
  }
};

inline std::ostream& operator<<(std::ostream& out, const Day& d)
{
  out << d.year << "-" << d.month << "-" << d.day << " fluid " << d.fluid << " temperature " << d.temperature
      << " flags " << d.flags << " note(" << d.note.size() << ")";
  return out;
}

inline std::wstring NoteOf(const DiaryEntry* entry)
{
  WCHAR note[DIARY_NOTE_CHARS];
  DiaryGetNote(entry, note, DIARY_NOTE_CHARS);
  return note;
}

// Every entry of the store, sorted (the store's order is the file's, not the date's).
inline std::vector<Day> StoredDays()
{
  std::vector<Day> days;
  DiaryWalk(
      [](DiaryEntry* e, void* context) {
        static_cast<std::vector<Day>*>(context)->push_back(
            Day{e->date.wYear, e->date.wMonth, e->date.wDay, e->fluid, e->temperature, e->flags, NoteOf(e)});
        return 1;
      },
      &days);
  std::sort(days.begin(), days.end());
  return days;
}

inline DiaryEntry* AddDay(const Day& d)
{
  DiaryEntry* entry = DiaryAllocEntry();
  entry->date.wYear = static_cast<WORD>(d.year);
  entry->date.wMonth = static_cast<WORD>(d.month);
  entry->date.wDay = static_cast<WORD>(d.day);
  entry->fluid = d.fluid;
  entry->temperature = d.temperature;
  entry->flags = d.flags;
  EXPECT_EQ(DiarySetNote(entry, d.note.c_str()), 1);
  EXPECT_EQ(DiaryInsert(&entry->date, entry), 1);
  return entry;
}

inline SYSTEMTIME Date(int year, int month, int day)
{
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  return t;
}

inline std::string ReadBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// xmllint, an independent parser, accepts the file as well-formed XML.
inline bool XmllintAccepts(const fs::path& path)
{
  const std::string command = "xmllint --noout '" + path.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    const char* scratch = std::getenv("LIRABEL_TEST_TMP");
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root_ = fs::path(scratch != nullptr ? scratch : "/tmp/lirabel-test") / "datafile" / name;
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);  // the backups
    documents_ = root_ / "home" / "Documents";
    file_ = documents_ / "lirabel.xml";
    ResetPreferencesForTest();
    DiaryClearAll();
    SetKeepDataFile(0);
    XmlResetForTest();
    SYSTEMTIME now = Date(2026, 12, 22);
    now.wHour = 1;
    now.wMinute = 15;
    now.wSecond = 9;
    SetTestLocalTime(&now);
  }

  void TearDown() override
  {
    DiaryClearAll();
    XmlResetForTest();
    SetTestLocalTime(nullptr);
    SetKeepDataFile(0);
  }

  // Empties every store as at program start.
  void ResetStores()
  {
    DiaryClearAll();
    ResetPreferencesForTest();
  }

  // Names in the documents folder, sorted.
  std::vector<std::string> Listing() const { return NamesIn(documents_); }

  // Names in a folder, sorted; none when it is missing.
  static std::vector<std::string> NamesIn(const fs::path& folder)
  {
    std::vector<std::string> names;
    if (fs::exists(folder))
      for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Loads the file content into empty stores.
  int LoadText(const std::string& text)
  {
    WriteBytes(file_, text);
    ResetStores();
    return LoadDataFile();
  }

  fs::path root_;
  fs::path documents_;
  fs::path file_;
};

}  // namespace datafile_test
