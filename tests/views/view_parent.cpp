// The test parent of the views and the shell state the views read. See
// view_parent.h.
#include "view_parent.h"

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/locale.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "views/calendar.h"
#include "views/chart.h"
#include "views/daycell.h"
#include "shellstate/shellstate.h"

// Runs the views on a headless screen in a fixed world and lets a test see what they sent and
// painted. The views are children of a parent window whose procedure counts and stores their
// messages in ParentLog, which the whole program shares and CreateViewParent empties. Taps and
// keys go through the message queue, so their helpers end by pumping it. After any other change a
// test calls PaintNow before it reads pixels.
ViewParentLog ParentLog;

namespace {

constexpr WCHAR PARENT_CLASS_NAME[] = L"ViewsTestParent";

// Copies the date out of the sender's structure, so the log does not depend on that memory later.
// Only year, month and day are taken over; with lParam 0 the notification is logged with an
// all-zero date.
void Record(UINT message, LPARAM lParam)
{
  ViewNotification notification{message, {}};
  if (lParam != 0) {
    const auto* date = reinterpret_cast<const SYSTEMTIME*>(lParam);
    notification.date.wYear = date->wYear;
    notification.date.wMonth = date->wMonth;
    notification.date.wDay = date->wDay;
  }
  ParentLog.notifications.push_back(notification);
}

LRESULT ParentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case UM_DRAWCELL:
      // Both counters run before the decline test, so cells the parent refuses to paint are
      // counted as well.
      ++ParentLog.drawCellCount;
      if (lParam != 0 && reinterpret_cast<const CellDrawInfo*>(lParam)->selected != 0) ++ParentLog.selectedCellCount;
      if (ParentLog.declineCells) return 0;
      if (lParam != 0) PaintDayCell(reinterpret_cast<const CellDrawInfo*>(lParam));
      return 1;
    case UM_PREPAINT: ++ParentLog.prePaintCount; return 1;
    case UM_POSTPAINT: ++ParentLog.postPaintCount; return 1;
    case UM_DAYACTIVATE:
    case UM_DATESELECTED:
    case UM_MONTHCHANGED: Record(message, lParam); return 1;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

void RegisterViewClassesOnce()
{
  static bool registered = false;
  if (registered) return;
  // The headless screen is chosen before the first window call, and ProgramInstance is set before
  // the registrations and window creations that use it.
  PlatformUseHeadless();
  ProgramInstance = GetModuleHandleW(nullptr);
  WNDCLASSW parentClass{};
  parentClass.lpfnWndProc = ParentWindowProc;
  parentClass.hInstance = ProgramInstance;
  parentClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  parentClass.lpszClassName = PARENT_CLASS_NAME;
  RegisterClassW(&parentClass);
  RegisterCalendarClass();
  RegisterChartClass();
  registered = true;
}

HWND CreateViewParent()
{
  RegisterViewClassesOnce();
  // Emptied before the window exists, so messages sent during creation land in the new log. This
  // also puts declineCells back to false, so a test must set it after this call.
  ParentLog = ViewParentLog{};
  HWND parent = CreateWindowExW(0, PARENT_CLASS_NAME, L"Views", WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ProgramInstance, nullptr);
  if (parent != nullptr) ShowWindow(parent, SW_SHOW);
  return parent;
}

HWND CreateCalendar(HWND parent, int width, int height, DWORD extraStyle)
{
  // For a WS_CHILD window the menu argument is the child's identifier: 10001 here, 10002 for the
  // chart.
  HWND calendar = CreateWindowExW(0, CALENDAR_CLASS_NAME, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | extraStyle, 0,
                                  0, width, height, parent, reinterpret_cast<HMENU>(10001), ProgramInstance, nullptr);
  return calendar;
}

HWND CreateChart(HWND parent, int width, int height)
{
  return CreateWindowExW(0, CHART_CLASS_NAME, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width, height, parent,
                         reinterpret_cast<HMENU>(10002), ProgramInstance, nullptr);
}

void PaintNow() { PumpMessages(); }

// ---- The fixture ------------------------------------------------------------------

#include "core/diary.h"
#include "core/preferences.h"
#include "platform/datetime.h"
#include "views/drawres.h"

#include <cstdlib>
#include <cwchar>

// The test locale is set before UserLocale reads it, and the drawing resources exist before a
// window can paint with them. If the last assertion fails, the test body is skipped but TearDown
// still runs, hence its null check.
void ViewTest::SetUp()
{
  RegisterViewClassesOnce();
  SetTestLocale("en_US");
  UserLocale = GetUserDefaultLCID();
  SYSTEMTIME today{};
  today.wYear = 2004;
  today.wMonth = 3;
  today.wDay = 15;
  SetTestLocalTime(&today);
  ResetPreferencesForTest();
  DiaryClearAll();
  CreateDrawingResources();
  HeadlessClearScreen(RGB(0, 0, 0));
  parent = CreateViewParent();
  ASSERT_NE(parent, nullptr);
}

void ViewTest::TearDown()
{
  // Destroying the parent destroys its child views too, so none is left when the drawing resources
  // go.
  if (parent != nullptr) DestroyWindow(parent);
  DestroyDrawingResources();
  DiaryClearAll();
  ResetPreferencesForTest();
  SetTestLocalTime(nullptr);
  SetTestLocale(nullptr);
}

COLORREF ViewTest::PixelAt(HWND window, int x, int y)
{
  POINT point{x, y};
  ClientToScreen(window, &point);
  return HeadlessPixel(point.x, point.y);
}

void ViewTest::TapAt(HWND window, int x, int y)
{
  POINT point{x, y};
  ClientToScreen(window, &point);
  HeadlessTap(point.x, point.y);
  PumpMessages();
}

void ViewTest::PressKey(HWND window, UINT virtualKey)
{
  SetFocus(window);
  HeadlessKey(virtualKey);
  PumpMessages();
}

void ViewTest::SetDate(HWND view, WORD year, WORD month, WORD day)
{
  SYSTEMTIME date{};
  date.wYear = year;
  date.wMonth = month;
  date.wDay = day;
  // SendMessageW returns only after the view has handled the message, so a pointer to a local is
  // enough. A failed assertion leaves this helper, not the calling test.
  ASSERT_EQ(SendMessageW(view, UM_SETDATE, 0, reinterpret_cast<LPARAM>(&date)), 1);
}

SYSTEMTIME ViewTest::GetDate(HWND view)
{
  // Starts zeroed, so a view that does not fill it in yields year 0 rather than random values.
  SYSTEMTIME date{};
  SendMessageW(view, UM_GETDATE, 0, reinterpret_cast<LPARAM>(&date));
  return date;
}

void ViewTest::AddEntry(WORD year, WORD month, WORD day, int fluid, int temperature, DWORD flags, const WCHAR* note)
{
  DiaryEntry* entry = DiaryAllocEntry();
  ASSERT_NE(entry, nullptr);
  MakeDate(&entry->date, year, month, day);
  entry->fluid = fluid;
  entry->temperature = temperature;
  entry->flags = flags;
  if (note != nullptr) DiarySetNote(entry, note);
  ASSERT_EQ(DiaryInsert(&entry->date, entry), 1);
}

void PumpMessages()
{
  MSG message;
  // PeekMessageW does not wait, so the loop ends once nothing is pending. Messages that a handler
  // posts, and the characters TranslateMessage makes from keys, are delivered in the same call.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
