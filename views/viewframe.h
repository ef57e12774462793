// The plumbing the calendar and the chart share, written once: the frame
// record at the head of each view's state (back buffer, date, window), class
// registration, and the part of the window procedure both answer alike
// (creation, destruction, painting through the back buffer, UM_SETDATE and
// UM_GETDATE). A view describes itself in a ViewClass and hands every message
// it does not handle itself to ViewFrameProc.
#pragma once

#include "platform/types.h"
#include "views/backbuffer.h"

#include <cstddef>

// The first member of each view's state record. The record is zero-filled at
// creation and kept in GWL_USERDATA.
struct ViewFrame {
  BackBuffer buffer;  // as large as the window at creation, never resized
  WORD year;          // the view's date, stored as given
  WORD month;
  WORD day;
  HWND window;
};

// What sets one view apart from the other, as far as the frame is concerned.
struct ViewClass {
  const WCHAR* className;
  WNDPROC windowProc;
  std::size_t stateSize;  // of the view's state record, whose first member is its ViewFrame
  // After the date is set, at creation and by UM_SETDATE; may be null.
  void (*onDateSet)(ViewFrame* frame);
  // Paints the whole view into the back buffer dc.
  void (*paint)(HWND window, HDC dc, const RECT* clientRect, ViewFrame* frame);
};

// Registers / unregisters the class with ProgramInstance. 1 on success, else 0.
int RegisterViewClass(const ViewClass* viewClass);
int UnregisterViewClass(const ViewClass* viewClass);

// The frame of a view window; null before its creation succeeded and after
// its destruction.
ViewFrame* ViewFrameOf(HWND window);

// Answers WM_CREATE (the state record with its back buffer, today's date; 0
// when any part fails, with nothing kept), WM_DESTROY, WM_PAINT (one copy of
// the update rectangle from the back buffer), WM_ERASEBKGND (nothing: every
// pixel comes from the buffer), UM_SETDATE (the date as given, no test, the
// parent not told; repaints) and UM_GETDATE; passes any other message to
// DefWindowProcW.
LRESULT ViewFrameProc(const ViewClass* viewClass, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sends message to the view's parent with the view's date, built by MakeDate,
// in lParam.
void NotifyViewParent(const ViewFrame* frame, UINT message);
