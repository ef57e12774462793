// The pressed / capture tracking of every button-like control (push buttons,
// check boxes, radio buttons), written once: see TrackButtonInput in
// platform/controls/control_state.h. The controls keep a ButtonTracker in
// their state and hand it their mouse, key and focus messages.
#include "platform/controls/control_state.h"
#include "platform/window.h"

namespace platform {

namespace {

bool PointInClient(HWND hwnd, LPARAM lParam)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

TrackResult SetPressed(ButtonTracker& tracker, bool pressed)
{
  if (tracker.pressed == pressed) return TrackResult::Handled;
  tracker.pressed = pressed;
  return TrackResult::Changed;
}

}  // namespace

TrackResult TrackButtonInput(ButtonTracker& tracker, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The focus notifications may have destroyed the button, tracker and all.
      if (!IsWindow(hwnd)) return TrackResult::Handled;
      tracker.stylusDown = true;
      SetCapture(hwnd);
      SetPressed(tracker, true);
      return TrackResult::Changed;

    case WM_MOUSEMOVE:
      if (!tracker.stylusDown) return TrackResult::Handled;
      return SetPressed(tracker, PointInClient(hwnd, lParam) || tracker.spaceDown);

    case WM_LBUTTONUP: {
      if (!tracker.stylusDown) return TrackResult::Handled;
      bool inside = PointInClient(hwnd, lParam);
      tracker.stylusDown = false;
      tracker.pressed = tracker.spaceDown;
      // Releasing the capture may send WM_CAPTURECHANGED back to us; the
      // tracker is already settled, so it finds nothing to cancel.
      if (GetCapture() == hwnd) ReleaseCapture();
      return inside ? TrackResult::Clicked : TrackResult::Changed;
    }

    case WM_CAPTURECHANGED:
      if (!tracker.stylusDown) return TrackResult::Handled;
      tracker.stylusDown = false;
      return SetPressed(tracker, tracker.spaceDown);

    case WM_KEYDOWN:
      if (wParam != VK_SPACE) return TrackResult::Ignored;
      tracker.spaceDown = true;
      return SetPressed(tracker, true);

    case WM_KEYUP:
      if (wParam != VK_SPACE) return TrackResult::Ignored;
      if (!tracker.spaceDown) return TrackResult::Handled;
      tracker.spaceDown = false;
      tracker.pressed = tracker.stylusDown;
      return TrackResult::Clicked;

    case WM_KILLFOCUS: {
      // Losing the focus ends a press in progress without a click.
      bool wasPressed = tracker.pressed;
      tracker.spaceDown = false;
      if (tracker.stylusDown) {
        tracker.stylusDown = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      tracker.pressed = false;
      return wasPressed ? TrackResult::Changed : TrackResult::Handled;
    }

    default: return TrackResult::Ignored;
  }
}

}  // namespace platform
