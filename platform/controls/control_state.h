// Inside the layer only: shared pieces of the standard controls. The per-window
// state table that every control keeps its record in, the pressed / capture
// tracking of buttons and check boxes (controls/button_tracker.cpp), and the
// class registration (controls/classes.cpp) that the window manager calls when a
// class it does not know is asked for.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/types.h"
#include "platform/window.h"

namespace platform {

// Registers the standard classes once per process ("BUTTON", "STATIC",
// "EDIT", "COMBOBOX", the up-down control, the toolbar that command bars and
// menu bars are made of, the tooltips and the date picker); later calls do
// nothing. Returns true when they are registered.
bool RegisterControlClasses();

// The state records of one control class, one per window, made when the window
// is created and dropped when it is destroyed.
template <typename State>
class ControlStates {
 public:
  State* Find(HWND hwnd)
  {
    auto found = states_.find(hwnd);
    return found == states_.end() ? nullptr : found->second.get();
  }
  State* Create(HWND hwnd)
  {
    auto& slot = states_[hwnd];
    slot = std::make_unique<State>();
    return slot.get();
  }
  void Destroy(HWND hwnd) { states_.erase(hwnd); }

  // The frame of a control's window procedure: the record is made at
  // WM_CREATE and dropped after WM_NCDESTROY; handle gets every message in
  // between with it. A window without a record gets DefWindowProcW.
  LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT (*handle)(HWND, State*, UINT, WPARAM, LPARAM))
  {
    if (message == WM_CREATE) Create(hwnd);
    State* state = Find(hwnd);
    if (state == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    const LRESULT result = handle(hwnd, state, message, wParam, lParam);
    if (message == WM_NCDESTROY) Destroy(hwnd);
    return result;
  }

 private:
  std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

// Pressed / capture tracking shared by push buttons, check boxes and radio
// buttons: the stylus going down inside takes the capture and shows the button
// pressed; moving out and back in follows; lifting it inside is a click. Space
// held down presses, released is a click.
struct ButtonTracker {
  bool stylusDown = false;  // the stylus went down on the button and holds the capture
  bool pressed = false;     // drawn pressed now
  bool spaceDown = false;
};

enum class TrackResult { Ignored, Handled, Changed, Clicked };

// Feeds one message to the tracker. Ignored: not a message it handles.
// Handled: consumed, look unchanged. Changed: the pressed look changed (the
// caller repaints). Clicked: a complete tap or Space press; the caller acts
// and notifies (the pressed look has been released as well).
TrackResult TrackButtonInput(ButtonTracker& tracker, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
