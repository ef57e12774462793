// The README's pictures, taken from the headless screen with the real start
// sequence on a sample month: the calendar, the chart and the day entry
// dialog. Not part of the suite (its name starts with DISABLED_); the command
//
//   tools/screenshots.sh
//
// builds the test program, runs this scene and writes docs/calendar.png,
// docs/chart.png and docs/dayentry.png. Look at them before committing.
#include "program_fixture.h"

#include "app/mainwindow.h"

#include <filesystem>

namespace {

using namespace program_test;

struct SampleDay {
  int day;  // of November 2026
  int fluid;
  int temperature;  // stored step
  std::uint32_t flags;
  const WCHAR* note;
};

// A cycle from 2 November: menstruation, a low phase, the temperature rise
// after ovulation, and a few flags and notes.
constexpr SampleDay SAMPLE_MONTH[] = {
    {2, FLUID_HEAVY_BLEEDING, 12, FLAG_CRAMPS, L""},
    {3, FLUID_NORMAL_BLEEDING, 11, FLAG_CRAMPS, L""},
    {4, FLUID_NORMAL_BLEEDING, 12, 0, L""},
    {5, FLUID_SLIGHT_BLEEDING, 13, 0, L""},
    {6, FLUID_SLIGHT_BLEEDING, 11, 0, L""},
    {7, FLUID_DRY, 12, 0, L""},
    {8, FLUID_DRY, 13, FLAG_LOVE | FLAG_PROTECTION, L""},
    {9, FLUID_CLOUDY_STICKY, 12, 0, L""},
    {10, FLUID_CLOUDY_STICKY, 11, 0, L""},
    {11, FLUID_STRETCHY_WHITE, 12, 0, L""},
    {12, FLUID_STRETCHY_WHITE, 13, FLAG_LOVE, L""},
    {13, FLUID_STRETCHY_WHITE, 10, 0, L""},
    {14, FLUID_CLOUDY_STICKY, 16, FLAG_DOCTOR, L"Check-up at 10:30.\r\nAll fine."},
    {15, FLUID_DRY, 20, 0, L""},
    {16, FLUID_DRY, 21, 0, L""},
    {17, FLUID_DRY, 22, FLAG_LOVE, L""},
    {18, FLUID_DRY, 21, 0, L""},
};

class ReadmeScreenshots : public ProgramTest {
 protected:
  void Shoot(const char* name)
  {
    const char* folder = std::getenv("LIRABEL_SCREENSHOTS");
    ASSERT_NE(folder, nullptr) << "set LIRABEL_SCREENSHOTS to the folder for the pictures";
    std::string path = (std::filesystem::path(folder) / (std::string(name) + ".png")).string();
    ASSERT_TRUE(HeadlessScreenshot(path.c_str())) << path;
  }
};

TEST_F(ReadmeScreenshots, DISABLED_CalendarChartAndDayEntry)
{
  SetToday(Date(2026, 11, 18));
  SYSTEMTIME start = Date(2026, 11, 2);
  SetCycleStart(&start);
  ASSERT_EQ(SetTemperatureFormat(1), 0);
  Start();  // its AppInit starts an empty diary: the sample month comes after
  for (const SampleDay& sample : SAMPLE_MONTH) {
    DiaryEntry* entry = DiaryAllocEntry();
    entry->date = Date(2026, 11, static_cast<WORD>(sample.day));
    entry->fluid = sample.fluid;
    entry->temperature = sample.temperature;
    entry->flags = sample.flags;
    ASSERT_EQ(DiarySetNote(entry, sample.note), 1);
    ASSERT_EQ(DiaryInsert(&entry->date, entry), 1);
  }
  InvalidateRect(View(IDC_CALENDAR), nullptr, TRUE);
  Pump();
  Shoot("calendar");

  Command(IDM_CHART);
  Shoot("chart");
  Command(IDM_CALENDAR);

  SetViewDate(IDC_CALENDAR, Date(2026, 11, 14));
  Pump();
  auto shot = std::make_shared<bool>(false);
  HeadlessSetIdleHandler([this, shot] {
    if (*shot) return false;
    *shot = true;
    Shoot("dayentry");
    SendMessageW(GetForegroundWindow(), WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  Command(IDB_EDITDAY);
  EXPECT_TRUE(*shot) << "the day entry dialog did not open";
}

}  // namespace
