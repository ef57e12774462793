// The frame both views share. Declared in views/viewframe.h; start at
// ViewFrameProc.
#include "views/viewframe.h"

#include "core/dates.h"
#include "platform/datetime.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "shellstate/shellstate.h"
#include "views/protocol.h"

#include <cstdlib>

namespace {

// Builds the back buffer as large as the window at creation. On any failure
// everything obtained so far is released and the window keeps no state.
LRESULT OnCreate(const ViewClass* viewClass, HWND window, const CREATESTRUCTW* create)
{
  // stateSize covers the view's whole record, of which the frame is only the head, so the view's
  // own fields start as zero too.
  auto* frame = static_cast<ViewFrame*>(std::calloc(1, viewClass->stateSize));
  if (frame == nullptr) return 0;
  if (!CreateBackBuffer(window, create->cx, create->cy, &frame->buffer)) {
    std::free(frame);
    return 0;
  }
  frame->window = window;
  SYSTEMTIME today;
  GetLocalTime(&today);
  frame->year = today.wYear;
  frame->month = today.wMonth;
  frame->day = today.wDay;
  // The frame is not yet attached to the window, so this callback must work from its argument;
  // ViewFrameOf would still give null here.
  if (viewClass->onDateSet != nullptr) viewClass->onDateSet(frame);
  SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(frame));
  return 1;
}

// Frees the whole state record through its first member. A window whose creation failed has no
// frame, and nothing is left to release.
LRESULT OnDestroy(HWND window)
{
  ViewFrame* frame = ViewFrameOf(window);
  if (frame == nullptr) return 1;
  // The buffer's record lies inside the frame, so it has to go before the frame is freed.
  DestroyBackBuffer(&frame->buffer);
  // Cleared so that a message arriving after destruction finds null, which the handlers here test
  // for, and not a freed address.
  SetWindowLongPtrW(window, GWL_USERDATA, 0);
  std::free(frame);
  return 1;
}

LRESULT OnPaint(const ViewClass* viewClass, HWND window)
{
  ViewFrame* frame = ViewFrameOf(window);
  PAINTSTRUCT paint;
  // Called even without a frame: BeginPaint validates the update region, and Windows would
  // otherwise keep sending WM_PAINT.
  HDC screenDC = BeginPaint(window, &paint);
  if (frame != nullptr) {
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    // The view redraws its whole picture in the buffer, though only the update rectangle is then
    // copied to the screen.
    viewClass->paint(window, frame->buffer.memoryDC, &client, frame);
    CopyBackBuffer(&frame->buffer, screenDC, &paint.rcPaint);
  }
  EndPaint(window, &paint);
  return 1;
}

LRESULT OnSetDate(const ViewClass* viewClass, HWND window, const SYSTEMTIME* date)
{
  ViewFrame* frame = ViewFrameOf(window);
  if (frame == nullptr || date == nullptr) return 0;
  frame->year = date->wYear;
  frame->month = date->wMonth;
  frame->day = date->wDay;
  // Runs after all three date fields are stored, so the view can derive its own state from the
  // complete new date.
  if (viewClass->onDateSet != nullptr) viewClass->onDateSet(frame);
  InvalidateRect(window, nullptr, FALSE);
  return 1;
}

LRESULT OnGetDate(HWND window, SYSTEMTIME* date)
{
  const ViewFrame* frame = ViewFrameOf(window);
  if (frame == nullptr || date == nullptr) return 0;
  // Only these three fields are written; the caller's other fields keep their values.
  date->wYear = frame->year;
  date->wMonth = frame->month;
  date->wDay = frame->day;
  return 1;
}

}  // namespace

int RegisterViewClass(const ViewClass* viewClass)
{
  WNDCLASSW windowClass{};
  // CS_DBLCLKS: a double tap on a calendar day opens it; the chart takes none.
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = viewClass->windowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 4;
  windowClass.hInstance = ProgramInstance;
  windowClass.lpszClassName = viewClass->className;
  return RegisterClassW(&windowClass) != 0 ? 1 : 0;
}

int UnregisterViewClass(const ViewClass* viewClass)
{
  // Windows refuses this while a window of the class still exists, so the views must be destroyed
  // first.
  return UnregisterClassW(viewClass->className, ProgramInstance) ? 1 : 0;
}

// The slot holds the address of the view's state record, which is also its frame's address because
// the frame is the first member.
ViewFrame* ViewFrameOf(HWND window) { return reinterpret_cast<ViewFrame*>(GetWindowLongPtrW(window, GWL_USERDATA)); }

LRESULT ViewFrameProc(const ViewClass* viewClass, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_CREATE: return OnCreate(viewClass, window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: return OnDestroy(window);
    case WM_PAINT: return OnPaint(viewClass, window);
    case WM_ERASEBKGND: return 0;
    case UM_SETDATE: return OnSetDate(viewClass, window, reinterpret_cast<const SYSTEMTIME*>(lParam));
    case UM_GETDATE: return OnGetDate(window, reinterpret_cast<SYSTEMTIME*>(lParam));
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

void NotifyViewParent(const ViewFrame* frame, UINT message)
{
  SYSTEMTIME date;
  MakeDate(&date, frame->year, frame->month, frame->day);
  // SendMessageW returns only after the parent has handled the message, so the local date outlives
  // its use. Being a copy, it stays the same even if the parent sets a new date on the view
  // meanwhile.
  SendMessageW(GetParent(frame->window), message, 0, reinterpret_cast<LPARAM>(&date));
}
