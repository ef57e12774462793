// End to end: the built program in a real X server (Xvfb), driven with
// xdotool as she would use it, and looked at through screenshots (xwd). Each
// test has its own display, home and runtime folder, with LANG=en_US.UTF-8.
// Screenshots of each step land in LIRABEL_TEST_TMP/e2e for a look by eye.
#include "platform/datetime.h"
#include "platform/locale.h"
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <signal.h>

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using child_process::Child;
using child_process::PrivateFolder;

constexpr int SCREEN_WIDTH = 240;

// Runs a command and returns its standard output without the last line feed.
std::string RunCommand(const std::string& command)
{
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[512];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
    output.append(chunk, got);
  pclose(pipe);
  while (!output.empty() && output.back() == '\n')
    output.pop_back();
  return output;
}

// One screenshot: 32-bit pixels 0x00RRGGBB, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads an XWD file of a 24-bit TrueColor ZPixmap with 32 bits per pixel.
bool ReadXwd(const std::string& path, Picture* picture)
{
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 100) return false;
  auto field = [&bytes](int index) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + index * 4, 4);
    return ntohl(value);
  };
  std::uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
  std::uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
  if (bitsPerPixel != 32) return false;
  size_t start = headerSize + colours * 12;
  if (bytes.size() < start + static_cast<size_t>(bytesPerLine) * height) return false;
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->pixels.resize(static_cast<size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + start + y * bytesPerLine + x * 4);
      std::uint32_t value = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16) : (p[3] | p[2] << 8 | p[1] << 16);
      picture->pixels[static_cast<size_t>(y) * width + x] = value & 0xFFFFFF;
    }
  }
  return true;
}

void WritePng(const Picture& picture, const std::string& path)
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  int stride = cairo_image_surface_get_stride(surface) / 4;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      data[y * stride + x] = picture.At(x, y);
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

class EndToEnd : public testing::Test {
 protected:
  void SetUp() override
  {
    if (RunCommand("for p in Xvfb xdotool xwd xlogo; do command -v $p; done | wc -l") != "4")
      GTEST_SKIP() << "Xvfb, xdotool, xwd and xlogo are needed";
    ASSERT_FALSE(home_.path.empty());
    xvfb_ = std::make_unique<Child>("/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                                                              "1024x768x24", "-nolisten", "tcp"});
    std::string number = xvfb_->ReadLine(10000);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    const char* tmp = std::getenv("LIRABEL_TEST_TMP");
    shots_ = std::string(tmp != nullptr ? tmp : "/tmp/lirabel-test") + "/e2e/" +
             testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(shots_);
  }

  std::vector<std::string> Environment() const
  {
    return {"HOME=" + home_.path, "XDG_RUNTIME_DIR=" + runtime_.path, "LANG=en_US.UTF-8",
            "LC_ALL=", "XDG_CONFIG_HOME=", "DISPLAY=" + display_, "SDL_VIDEODRIVER=x11",
            // The desktop libraries SDL loads (X11, D-Bus) keep memory to the end;
            // the program's own is checked by the headless tests.
            "ASAN_OPTIONS=detect_leaks=0"};
  }

  std::unique_ptr<Child> StartProgram(const std::vector<std::string>& arguments = {})
  {
    return StartProgramWith(Environment(), arguments);
  }

  std::unique_ptr<Child> StartProgramWith(const std::vector<std::string>& environment,
                                          const std::vector<std::string>& arguments = {})
  {
    auto program = std::make_unique<Child>(LIRABEL_PROGRAM, arguments, environment);
    window_ = RunCommand("timeout 20 xdotool search --sync --name '^Tavrin' | head -1");
    EXPECT_FALSE(window_.empty()) << "no window appeared";
    ReadGeometry();
    scale_ = width_ / SCREEN_WIDTH;
    Focus();
    return program;
  }

  void ReadGeometry()
  {
    std::string geometry = RunCommand("xdotool getwindowgeometry --shell " + window_);
    sscanf(geometry.c_str() + geometry.find("X="), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x_, &y_, &width_, &height_);
  }

  void Focus()
  {
    RunCommand("xdotool windowfocus --sync " + window_);
    Settle();
  }

  // Lets the program handle what it was given and draw it.
  void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

  std::string Title() { return RunCommand("xdotool getwindowname " + window_); }

  // A click at (x, y) of the program's 240 x 320 screen.
  void Click(int x, int y)
  {
    RunCommand("xdotool mousemove " + std::to_string(x_ + x * scale_ + scale_ / 2) + " " +
               std::to_string(y_ + y * scale_ + scale_ / 2) + " click 1");
    Settle();
  }

  void Key(const std::string& key)
  {
    RunCommand("xdotool key " + key);
    Settle();
  }

  // The program's screen at its own 240 x 320 pixels, saved as <name>.png.
  Picture Screenshot(const std::string& name)
  {
    std::string xwd = shots_ + "/" + name + ".xwd";
    RunCommand("xwd -silent -id " + window_ + " -out " + xwd);
    Picture window;
    Picture screen;
    if (!ReadXwd(xwd, &window) || scale_ < 1) return screen;
    screen.width = SCREEN_WIDTH;
    screen.height = window.height / scale_;
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x)
        screen.pixels.push_back(window.At(x * scale_, y * scale_));
    WritePng(screen, shots_ + "/" + name + ".png");
    std::filesystem::remove(xwd);
    return screen;
  }

  std::string DataFile() const
  {
    std::ifstream file(home_.path + "/Documents/lirabel.xml");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Today's short date in en_US, as the title shows it.
  static std::string TodayShort()
  {
    SetTestLocale("en_US.UTF-8");
    SYSTEMTIME today{};
    GetLocalTime(&today);
    WCHAR text[64] = {};
    GetDateFormatW(GetUserDefaultLCID(), DATE_SHORTDATE, &today, nullptr, text, 64);
    std::wstring wide(text);
    return std::string(wide.begin(), wide.end());
  }

  // A date of this month's in the title's forms (en_US).
  static std::string DateText(int monthsOn, const WCHAR* picture, DWORD flags = 0)
  {
    SetTestLocale("en_US.UTF-8");
    SYSTEMTIME date{};
    GetLocalTime(&date);
    int index = date.wYear * 12 + date.wMonth - 1 + monthsOn;
    date.wYear = static_cast<WORD>(index / 12);
    date.wMonth = static_cast<WORD>(index % 12 + 1);
    date.wDay = 1;
    WCHAR text[64] = {};
    GetDateFormatW(GetUserDefaultLCID(), flags, &date, picture, text, 64);
    std::wstring wide(text);
    return std::string(wide.begin(), wide.end());
  }

  int WindowCount() { return std::stoi("0" + RunCommand("xdotool search --name '^Tavrin' | wc -l")); }

  PrivateFolder home_;
  PrivateFolder runtime_;
  std::unique_ptr<Child> xvfb_;
  std::string display_;
  std::string shots_;
  std::string window_;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0, scale_ = 1;
};

// Red (menstruation) and green (fertile) day shades in a picture of the calendar.
int CountShaded(const Picture& picture, bool red)
{
  int count = 0;
  for (int y = 52; y < picture.height && y < 294; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t c = picture.At(x, y);
      int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      count += red ? (r > 200 && g < 140 && b < 140) : (g > 180 && r < 200 && b < 140);
    }
  }
  return count;
}

TEST_F(EndToEnd, SheStartsMarksTheCycleSwitchesViewsChangesMonthsQuitsAndStartsAgain)
{
  auto program = StartProgram();
  EXPECT_EQ(Title(), "Tavrin " + TodayShort());
  Picture first = Screenshot("1-start");
  EXPECT_EQ(CountShaded(first, true), 0);

  Key("Return");  // today becomes the cycle start
  Picture marked = Screenshot("2-cycle-start");
  EXPECT_GT(CountShaded(marked, true), 500);
  EXPECT_GT(CountShaded(marked, false), 500);

  Click(15, 307);  // "View"
  Screenshot("3-view-menu");
  Click(40, 221);  // "Chart"
  Picture chart = Screenshot("4-chart");
  EXPECT_EQ(CountShaded(chart, true), 0);
  Click(15, 307);
  Click(40, 201);  // "Calendar"
  Screenshot("5-calendar-again");

  std::string before = Title();
  Click(206, 38);  // the command bar's "next month" arrow, twice
  Click(206, 38);
  Screenshot("6-two-months-on");
  EXPECT_NE(Title(), before);
  EXPECT_EQ(Title().rfind("Tavrin ", 0), 0u);

  Click(15, 307);
  Click(40, 281);  // "Exit"
  EXPECT_EQ(program->Wait(10000), 0);
  SYSTEMTIME today{};
  GetLocalTime(&today);
  std::string cycle = "<cycledate date=\"" + std::to_string(today.wYear) + "-" + std::to_string(today.wMonth) + "-" +
                      std::to_string(today.wDay) + "\"/>";
  EXPECT_NE(DataFile().find(cycle), std::string::npos) << DataFile();

  auto again = StartProgram();
  Picture restarted = Screenshot("7-started-again");
  EXPECT_GT(CountShaded(restarted, true), 500);  // the stored cycle start is shown
  kill(again->Pid(), SIGTERM);
  EXPECT_EQ(again->Wait(10000), 0);
}

TEST_F(EndToEnd, ASecondLaunchBringsTheInactiveFirstForwardAndEndsWithOne)
{
  auto program = StartProgram();
  Child other("/usr/bin/xlogo", {}, Environment());
  std::string logo = RunCommand("timeout 10 xdotool search --sync --class xlogo | head -1");
  ASSERT_FALSE(logo.empty());
  RunCommand("xdotool windowfocus --sync " + logo);
  Settle();
  EXPECT_EQ(Title(), "Tavrin");  // inactive: the bare title

  Child second(LIRABEL_PROGRAM, {}, Environment());
  EXPECT_EQ(second.Wait(20000), 1);
  Settle();
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_EQ(RunCommand("xdotool getwindowfocus"), window_);
  EXPECT_EQ(Title(), "Tavrin " + TodayShort());
  Picture forward = Screenshot("brought-forward");
  int menuBarInk = 0;  // the menu bar is back in its band at the bottom
  for (int y = 296; y < forward.height && y < 320; ++y)
    for (int x = 0; x < forward.width; ++x)
      menuBarInk += (forward.At(x, y) & 0xFF) < 128 ? 1 : 0;
  EXPECT_GT(menuBarInk, 50);
  EXPECT_TRUE(program->Running());
}

// SDL's own choice of driver never makes the window unseen: asked for its
// offscreen driver, the program still shows its window on the display.
TEST_F(EndToEnd, TheWindowIsShownWhateverDriverSdlIsAskedFor)
{
  std::vector<std::string> environment = Environment();
  for (std::string& variable : environment)
    if (variable.rfind("SDL_VIDEODRIVER=", 0) == 0) variable = "SDL_VIDEODRIVER=offscreen";
  auto program = StartProgramWith(environment);
  EXPECT_EQ(Title(), "Tavrin " + TodayShort());
  kill(program->Pid(), SIGTERM);
  EXPECT_EQ(program->Wait(10000), 0);
}

// A data file that cannot be read: the window shows, and over it a message
// box names the copy kept aside; she answers it and goes on.
TEST_F(EndToEnd, AnUnreadableFileIsKeptAsideAndTheWindowTellsHer)
{
  const std::string documents = home_.path + "/Documents";
  std::filesystem::create_directories(documents);
  std::ofstream(documents + "/lirabel.xml") << "<lirabel><diary><id date=\"2004-3-2\">";
  auto program = StartProgram();
  EXPECT_EQ(Title(), "Tavrin") << "the box is active, with the bare title";
  Picture told = Screenshot("1-told");
  int ink = 0;  // the box's text and its red error sign over the calendar
  for (int y = 100; y < 280 && y < told.height; ++y)
    for (int x = 10; x < 230; ++x)
      ink += ((told.At(x, y) >> 16) & 0xFF) > 200 && ((told.At(x, y) >> 8) & 0xFF) < 80 ? 1 : 0;
  EXPECT_GT(ink, 50) << "the error sign shows";
  std::vector<std::string> kept;
  for (const auto& item : std::filesystem::directory_iterator(documents))
    kept.push_back(item.path().filename().string());
  ASSERT_EQ(kept.size(), 2u) << "the kept copy, and the empty diary saved as the box took the focus";
  Key("Return");
  Screenshot("2-answered");
  EXPECT_EQ(Title(), "Tavrin " + TodayShort());
  kill(program->Pid(), SIGTERM);
  EXPECT_EQ(program->Wait(10000), 0);
}

// --scale 1 makes the window the handheld's own size; resized, it shows the
// screen at the largest whole factor that fits, centred, and her clicks land
// where she sees them. Her settings file chooses the factor as well.
TEST_F(EndToEnd, TheScaleOptionAndSettingSizeTheWindowAndAResizedOneStaysWholeAndCentred)
{
  auto program = StartProgram({"--scale", "1"});
  EXPECT_EQ(width_, 240);
  EXPECT_EQ(height_, 320);
  RunCommand("xdotool windowsize --sync " + window_ + " 600 700");
  Settle();
  ReadGeometry();
  ASSERT_EQ(width_, 600);
  ASSERT_EQ(height_, 700);
  // Factor 2: the 480 x 640 picture 60 pixels from the left, 30 from the top.
  constexpr int LEFT = 60;
  constexpr int TOP = 30;
  x_ += LEFT;
  y_ += TOP;
  scale_ = 2;
  std::string before = Title();
  Click(206, 38);  // the command bar's "next month" arrow, through the mapping
  EXPECT_NE(Title(), before);
  EXPECT_EQ(Title().rfind("Tavrin ", 0), 0u);

  std::string xwd = shots_ + "/resized.xwd";
  RunCommand("xwd -silent -id " + window_ + " -out " + xwd);
  Picture window;
  ASSERT_TRUE(ReadXwd(xwd, &window));
  WritePng(window, shots_ + "/resized.png");
  EXPECT_EQ(window.At(LEFT - 1, 350), 0x000000u);  // the margins are black
  EXPECT_EQ(window.At(LEFT + 480, 350), 0x000000u);
  EXPECT_NE(window.At(LEFT + 1, TOP + 1), 0x000000u);                        // the navigation bar begins at the corner
  EXPECT_EQ(window.At(LEFT + 1, TOP + 1), window.At(LEFT + 478, TOP + 50));  // and spans the picture
  kill(program->Pid(), SIGTERM);
  EXPECT_EQ(program->Wait(10000), 0);

  std::filesystem::create_directories(home_.path + "/.config/lirabel");
  std::ofstream(home_.path + "/.config/lirabel/lirabel.conf") << "scale=1\n";
  auto again = StartProgram();
  EXPECT_EQ(width_, 240);
  EXPECT_EQ(height_, 320);
  kill(again->Pid(), SIGTERM);
  EXPECT_EQ(again->Wait(10000), 0);
}

// With the chart shown, coming back from a dialog shows the chart's month in
// the title, and the arrow keys go on moving the chart.
TEST_F(EndToEnd, BackFromADialogTheChartKeepsItsMonthAndTheKeys)
{
  auto program = StartProgram();
  Click(124, 307);  // the menu bar's chart button
  Key("Right");
  EXPECT_EQ(Title(), "Tavrin " + DateText(1, L"MMM yyyy"));
  Click(220, 307);  // its "Clear Database" button: a question over the chart
  Screenshot("1-question-over-the-chart");
  Key("Escape");  // "No"
  Picture back = Screenshot("2-back-to-the-chart");
  EXPECT_EQ(Title(), "Tavrin " + DateText(1, L"MMM yyyy")) << "the chart's month, not the calendar's";
  Key("Right");
  EXPECT_EQ(Title(), "Tavrin " + DateText(2, L"MMM yyyy")) << "the keys move the chart";
  Screenshot("3-chart-moved-by-the-key");
  EXPECT_EQ(CountShaded(back, true), 0);  // the chart, not the calendar
  kill(program->Pid(), SIGTERM);
  EXPECT_EQ(program->Wait(10000), 0);
}

// The year box keeps the keys while she types a year; Enter goes back to the
// calendar without opening a day, and the calendar has the keys again.
TEST_F(EndToEnd, SheTypesAYearAndEnterGoesBackToTheCalendar)
{
  auto program = StartProgram();
  Key("Return");   // today becomes the cycle start, so that Enter on a day would open its diary
  Click(150, 37);  // the year box
  Key("ctrl+a");
  RunCommand("xdotool type --delay 150 1999");
  Settle();
  Screenshot("1-year-typed");
  std::string month = DateText(0, L"MMM");
  EXPECT_EQ(Title(), "Tavrin " + month + " 1999");
  Key("Return");
  EXPECT_EQ(Title(), "Tavrin " + month + " 1999") << "no day's diary opened";
  Key("Right");  // the calendar has the keys: the next day, in the day form
  Screenshot("2-calendar-has-the-keys");
  EXPECT_EQ(Title().rfind("Tavrin ", 0), 0u);
  EXPECT_NE(Title().find("/1999"), std::string::npos) << Title();
  Click(150, 37);
  Key("ctrl+a");
  RunCommand("xdotool type --delay 150 ab");
  Key("Escape");
  Screenshot("3-escape-restores");
  EXPECT_NE(Title().find("/1999"), std::string::npos) << Title();
  kill(program->Pid(), SIGTERM);
  EXPECT_EQ(program->Wait(10000), 0);
}

TEST_F(EndToEnd, SigtermSavesAndEndsWithZero)
{
  auto program = StartProgram();
  Key("Return");
  kill(program->Pid(), SIGTERM);
  EXPECT_EQ(program->Wait(10000), 0);
  EXPECT_NE(DataFile().find("<cycledate"), std::string::npos) << DataFile();
}

}  // namespace
