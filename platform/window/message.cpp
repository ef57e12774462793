// The message queue and loops: send and post, GetMessageW / PeekMessageW with
// their window filter, paint and timer synthesis, TranslateMessage,
// DispatchMessageW (which drops input to disabled windows), timers, and the
// input sink that the screen's backends call.
//
// Input from the backend is not handled inside the backend's pump: each input-sink
// call only records what happened (pendingInput), and the loops act on it once
// the pump has returned, so that window procedures (and the modal loops they
// may run) never run inside the backend.
#include "platform/window.h"

#include "platform/headless.h"
#include "platform/screen/screen.h"
#include "platform/window/instance_hooks.h"
#include "platform/window/window_manager.h"
#include "platform/screen/backend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How long a headless loop may live on timers alone, with the test's idle
// handler exhausted and nothing else arriving, before it counts as hung.
constexpr auto TIMERS_ONLY_LIMIT = std::chrono::seconds(5);

struct IdleWatch {
  bool exhausted = false;
  Clock::time_point since;
};

IdleWatch& Watch()
{
  static IdleWatch watch;
  return watch;
}

DWORD NowMilliseconds()
{
  static const Clock::time_point start = Clock::now();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

bool InFilter(HWND messageWindow, HWND filter)
{
  return filter == nullptr || messageWindow == filter || IsChild(filter, messageWindow);
}

bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
  return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  MSG result{};
  result.hwnd = window;
  result.message = message;
  result.wParam = wParam;
  result.lParam = lParam;
  result.time = NowMilliseconds();
  result.pt = Wm().pointer;
  return result;
}

void RunPendingInput()
{
  auto& pending = Wm().pendingInput;
  while (!pending.empty()) {
    std::function<void()> action = std::move(pending.front());
    pending.erase(pending.begin());
    action();
  }
}

// A tap on another top-level window brings it forward and activates it.
void ActivateForTap(HWND target)
{
  Window* top = FindWindowRecord(TopLevelOf(target));
  if (top != nullptr && top->handle != Wm().active && CanActivate(top)) {
    SetWindowPos(top->handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ActivateWindow(top->handle, WA_CLICKACTIVE);
  }
}

bool TakeQueued(MSG* message, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
  auto& queue = Wm().queue;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    const MSG& queued = it->message;
    bool forThread = queued.hwnd == nullptr;
    if ((forThread ? filter == nullptr : InFilter(queued.hwnd, filter)) &&
        InRange(queued.message, filterMin, filterMax)) {
      *message = queued;
      if (remove) {
        bool activates = it->activates;
        queue.erase(it);
        if (activates) ActivateForTap(message->hwnd);
      }
      return true;
    }
  }
  return false;
}

bool TakeQuit(MSG* message, HWND filter, bool remove)
{
  auto& manager = Wm();
  if (!manager.quitPending) return false;
  *message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(manager.quitCode), 0);
  // Only the loop for all windows ends the request; a filtered loop leaves it
  // for that loop, which would otherwise never end.
  if (remove && filter == nullptr) manager.quitPending = false;
  return true;
}

bool SynthesisePaint(MSG* message, HWND filter, UINT filterMin, UINT filterMax)
{
  if (!InRange(WM_PAINT, filterMin, filterMax)) return false;
  PaintDesktopAndNavbar();
  HWND window = FindWindowToPaint(filter);
  if (window == nullptr) return false;
  *message = MakeMessage(window, WM_PAINT, 0, 0);
  return true;
}

Timer* NextTimer(HWND filter)
{
  Timer* next = nullptr;
  for (Timer& timer : Wm().timers) {
    bool matches = timer.window == nullptr ? filter == nullptr : InFilter(timer.window, filter);
    if (matches && (next == nullptr || timer.due < next->due)) next = &timer;
  }
  return next;
}

bool SynthesiseTimer(MSG* message, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
  if (!InRange(WM_TIMER, filterMin, filterMax)) return false;
  Timer* timer = NextTimer(filter);
  if (timer == nullptr || timer->due > Clock::now()) return false;
  *message = MakeMessage(timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->callback));
  if (remove) timer->due = Clock::now() + std::chrono::milliseconds(timer->elapse);
  return true;
}

// One look at everything that can give a message, in the order of priority:
// posted messages and input, the quit request, paint, timers.
bool TakeAny(MSG* message, HWND filter, UINT filterMin, UINT filterMax, bool remove, BOOL* result)
{
  RunPendingInput();
  if (TakeQueued(message, filter, filterMin, filterMax, remove)) {
    Watch().exhausted = false;
    *result = TRUE;
    return true;
  }
  if (TakeQuit(message, filter, remove)) {
    Watch().exhausted = false;
    *result = FALSE;
    return true;
  }
  if (SynthesisePaint(message, filter, filterMin, filterMax) ||
      SynthesiseTimer(message, filter, filterMin, filterMax, remove)) {
    *result = TRUE;
    return true;
  }
  return false;
}

[[noreturn]] void ReportHang(HWND filter)
{
  std::fprintf(stderr,
               "lirabel: a message loop (window filter %p) waits for input, but the headless screen has no more "
               "to give and nothing is queued for it: the loop could never end. Aborting.\n",
               static_cast<void*>(filter));
  std::fflush(stderr);
  std::abort();
}

// With the single-instance channel open a wait also ends when a peer writes:
// the desktop is read in short slices with the channel served between them;
// the headless screen, once its input is given, waits on the channel alone.
void WaitWithChannel(HWND filter)
{
  constexpr long long CHANNEL_SLICE = 20;
  ScreenPresent();
  Timer* timer = NextTimer(filter);
  long long remaining = -1;
  if (timer != nullptr) {
    remaining = std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(timer->due - Clock::now()).count());
  }
  if (PlatformIsHeadless()) {
    if (!ScreenPumpInput(true) && Wm().pendingInput.empty())
      instanceChannelHooks->wait(static_cast<int>(std::min<long long>(remaining, 60000)));
    return;
  }
  ScreenPumpInputFor(static_cast<int>(remaining < 0 ? CHANNEL_SLICE : std::min(remaining, CHANNEL_SLICE)));
}

// Waits until something may have arrived for the loop.
void WaitForInput(HWND filter)
{
  if (instanceChannelHooks != nullptr && instanceChannelHooks->serve()) return;
  if (instanceChannelHooks != nullptr && instanceChannelHooks->listening()) {
    WaitWithChannel(filter);
    return;
  }
  ScreenPresent();
  Timer* timer = NextTimer(filter);
  if (timer == nullptr) {
    if (!ScreenPumpInput(true) && Wm().pendingInput.empty()) {
      MSG probe;
      BOOL ignored;
      if (!TakeAny(&probe, filter, 0, 0, false, &ignored)) ReportHang(filter);
    }
    return;
  }
  Clock::time_point due = timer->due;
  if (PlatformIsHeadless()) {
    // The headless screen has no timing of its own: let the test's idle
    // handler act first, then sleep until the timer is due.
    IdleWatch& watch = Watch();
    if (ScreenPumpInput(true) || !Wm().pendingInput.empty()) {
      watch.exhausted = false;
      return;
    }
    if (!watch.exhausted) {
      watch.exhausted = true;
      watch.since = Clock::now();
    } else if (Clock::now() - watch.since > TIMERS_ONLY_LIMIT) {
      ReportHang(filter);
    }
    std::this_thread::sleep_until(due);
    return;
  }
  auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
  ScreenPumpInputFor(static_cast<int>(std::clamp<long long>(remaining, 0, 60000)));
}

HWND InputTarget()
{
  auto& manager = Wm();
  if (manager.keyboardGrab != nullptr) return manager.keyboardGrab;
  if (manager.focus != nullptr) return manager.focus;
  return manager.desktopFocused ? manager.active : nullptr;
}

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool activates = false)
{
  if (window != nullptr) Wm().queue.push_back(QueuedMessage{MakeMessage(window, message, wParam, lParam), activates});
}

// The window that takes pointer input at a screen point: the capture, else the
// deepest visible window there.
HWND PointerTarget(POINT point)
{
  HWND capture = Wm().capture;
  return capture != nullptr ? capture : WindowFromPoint(point);
}

LPARAM ClientPoint(HWND window, POINT point)
{
  ScreenToClient(window, &point);
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(point.x)), static_cast<WORD>(static_cast<SHORT>(point.y)));
}

// A window whose class takes double clicks (CS_DBLCLKS) gets the second press
// of one as WM_LBUTTONDBLCLK.
UINT PressMessage(HWND target, bool doubleClick)
{
  const Window* record = doubleClick ? FindWindowRecord(target) : nullptr;
  const bool takesDoubleClicks =
      record != nullptr && record->windowClass != nullptr && (record->windowClass->info.style & CS_DBLCLKS) != 0;
  return takesDoubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

void HandlePointer(int x, int y, bool down, bool doubleClick)
{
  auto& manager = Wm();
  POINT point{x, y};
  manager.pointer = point;
  if (down) {
    manager.pointerDown = true;
    if (y < NAVBAR_HEIGHT && manager.capture == nullptr) {
      manager.navbarPressed = NavbarOkButtonHit(x, y);
      manager.navbarDirty = manager.navbarPressed;
      return;
    }
    HWND target = PointerTarget(point);
    PostInput(target, PressMessage(target, doubleClick), MK_LBUTTON, ClientPoint(target, point), true);
    return;
  }
  manager.pointerDown = false;
  if (manager.navbarPressed) {
    manager.navbarPressed = false;
    manager.navbarDirty = true;
    HWND active = GetActiveWindow();
    if (NavbarOkButtonHit(x, y) && active != nullptr) PostInput(active, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    return;
  }
  HWND target = PointerTarget(point);
  PostInput(target, WM_LBUTTONUP, 0, ClientPoint(target, point));
}

void HandlePointerMove(int x, int y)
{
  auto& manager = Wm();
  if (manager.navbarPressed) return;
  POINT point{x, y};
  manager.pointer = point;
  HWND target = PointerTarget(point);
  PostInput(target, WM_MOUSEMOVE, manager.pointerDown ? MK_LBUTTON : 0, ClientPoint(target, point));
}

// The wheel goes to the focus, as keys do; the pointer's place rides along.
void HandleWheel(int delta)
{
  auto& manager = Wm();
  LPARAM place = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(manager.pointer.x)),
                            static_cast<WORD>(static_cast<SHORT>(manager.pointer.y)));
  PostInput(InputTarget(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))), place);
}

void HandleKey(UINT virtualKey, bool down)
{
  auto& manager = Wm();
  if (virtualKey > 0xFF) return;
  bool wasDown = manager.keyDown[virtualKey] != 0;
  manager.keyDown[virtualKey] = down ? 1 : 0;
  // lParam: repeat count 1; bit 30 the previous state; bit 31 set on release.
  LPARAM lParam = 1 | (wasDown ? (1L << 30) : 0) | (down ? 0 : static_cast<LPARAM>(1UL << 31));
  HWND target = nullptr;
  if (manager.keyboardGrab == nullptr && manager.softKeyTarget) target = manager.softKeyTarget(virtualKey);
  PostInput(target != nullptr ? target : InputTarget(), down ? WM_KEYDOWN : WM_KEYUP, virtualKey, lParam);
}

void HandleText(const std::wstring& text)
{
  HWND target = InputTarget();
  for (WCHAR character : text) {
    // Control characters come from the keys, through TranslateMessage.
    if (character >= 0x20 && character != 0x7F) PostInput(target, WM_CHAR, static_cast<WPARAM>(character), 1);
  }
}

void HandleLowMemory()
{
  std::vector<HWND> topLevels = Wm().topLevels;
  for (HWND window : topLevels)
    if (FindWindowRecord(window) != nullptr) SendMessageW(window, WM_HIBERNATE, 0, 0);
}

}  // namespace

bool IsInputMessage(UINT message)
{
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

void RemoveQueuedMessagesFor(HWND window)
{
  auto& queue = Wm().queue;
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [window](const QueuedMessage& queued) { return queued.message.hwnd == window; }),
              queue.end());
}

void RemoveTimersFor(HWND window)
{
  auto& timers = Wm().timers;
  timers.erase(
      std::remove_if(timers.begin(), timers.end(), [window](const Timer& timer) { return timer.window == window; }),
      timers.end());
}

// ---- Input sink ----------------------------------------------------------------------------
// The screen hands input to this table. It is installed as the process starts:
// every program that reads messages links this file, and input that arrives
// before the first window exists still waits in pendingInput for the loops.

namespace {

void InputPointer(int x, int y, bool down, bool doubleClick)
{
  Wm().pendingInput.push_back([x, y, down, doubleClick] { HandlePointer(x, y, down, doubleClick); });
}

void InputPointerMove(int x, int y)
{
  Wm().pendingInput.push_back([x, y] { HandlePointerMove(x, y); });
}

void InputWheel(int delta)
{
  Wm().pendingInput.push_back([delta] { HandleWheel(delta); });
}

void InputKey(UINT virtualKey, bool down)
{
  Wm().pendingInput.push_back([virtualKey, down] { HandleKey(virtualKey, down); });
}

void InputText(const WCHAR* text)
{
  std::wstring copy = text == nullptr ? L"" : text;
  Wm().pendingInput.push_back([copy] { HandleText(copy); });
}

void InputDesktopFocus(bool focused)
{
  Wm().pendingInput.push_back([focused] { SetDesktopFocus(focused); });
}

void InputCloseRequest()
{
  Wm().pendingInput.push_back([] {
    HWND main = MainTopLevelWindow();
    if (main != nullptr)
      SendMessageW(main, WM_CLOSE, 0, 0);
    else
      PostQuitMessage(0);  // asked to end before any window exists: the loop ends at once
  });
}

void InputLowMemory()
{
  Wm().pendingInput.push_back([] { HandleLowMemory(); });
}

const InputSink WINDOW_MANAGER_INPUT{InputPointer,      InputPointerMove,  InputKey,       InputText,
                                     InputDesktopFocus, InputCloseRequest, InputLowMemory, InputWheel};
[[maybe_unused]] const bool inputSinkInstalled = (ScreenSetInputSink(&WINDOW_MANAGER_INPUT), true);

}  // namespace

}  // namespace platform

using namespace platform;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (IsRemoteWindow(window))
    return CallRemoteWindow(REMOTE_SEND_MESSAGE, window, message, wParam, static_cast<UINT_PTR>(lParam));
  return CallProcedure(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (window != nullptr && FindWindowRecord(window) == nullptr) return FALSE;
  Wm().queue.push_back(QueuedMessage{MakeMessage(window, message, wParam, lParam), false});
  return TRUE;
}

void PostQuitMessage(int exitCode)
{
  Wm().quitPending = true;
  Wm().quitCode = exitCode;
}

BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
  if (message == nullptr || (window != nullptr && FindWindowRecord(window) == nullptr)) return -1;
  for (;;) {
    BOOL result = FALSE;
    if (TakeAny(message, window, filterMin, filterMax, true, &result)) return result;
    WaitForInput(window);
    if (window != nullptr && FindWindowRecord(window) == nullptr) return -1;
  }
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
  if (message == nullptr || (window != nullptr && FindWindowRecord(window) == nullptr)) return FALSE;
  ScreenPumpInput(false);
  if (instanceChannelHooks != nullptr) instanceChannelHooks->serve();
  BOOL result = FALSE;
  if (!TakeAny(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, &result)) {
    ScreenPresent();
    return FALSE;
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG* message)
{
  if (message == nullptr || message->message != WM_KEYDOWN) return FALSE;
  switch (message->wParam) {
    case VK_RETURN:
    case VK_BACK:
    case VK_TAB:
    case VK_ESCAPE: {
      // The character comes next, before any later key.
      MSG character = *message;
      character.message = WM_CHAR;
      character.lParam = message->lParam;
      Wm().queue.push_front(QueuedMessage{character, false});
      return TRUE;
    }
    default: return FALSE;
  }
}

LRESULT DispatchMessageW(const MSG* message)
{
  if (message == nullptr) return 0;
  if (message->message == WM_TIMER && message->lParam != 0) {
    auto callback = reinterpret_cast<TIMERPROC>(message->lParam);
    callback(message->hwnd, WM_TIMER, message->wParam, message->time);
    return 0;
  }
  Window* record = FindWindowRecord(message->hwnd);
  if (record == nullptr) return 0;
  // A disabled window (the owner of a modal dialog, say) and everything inside
  // it take no input; it is dropped here once, for every window class.
  if (IsInputMessage(message->message) && !IsEnabledChain(record)) return 0;
  if (message->message != WM_PAINT)
    return CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
  record->paintBegun = false;
  LRESULT result = CallProcedure(message->hwnd, WM_PAINT, message->wParam, message->lParam);
  record = FindWindowRecord(message->hwnd);
  if (record != nullptr && !record->paintBegun) {
    // The procedure painted nothing: do not ask it again and again.
    record->update.clear();
    record->erase = false;
  }
  return result;
}

SHORT GetKeyState(int virtualKey)
{
  if (virtualKey < 0 || virtualKey > 0xFF) return 0;
  return Wm().keyDown[virtualKey] != 0 ? static_cast<SHORT>(0x8000) : 0;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback)
{
  if (window != nullptr && FindWindowRecord(window) == nullptr) return 0;
  auto& manager = Wm();
  if (window == nullptr) {
    bool known = std::any_of(manager.timers.begin(), manager.timers.end(),
                             [id](const Timer& timer) { return timer.window == nullptr && timer.id == id; });
    if (id == 0 || !known) id = manager.nextThreadTimerId++;
  }
  elapse = std::max(elapse, 10U);
  KillTimer(window, id);
  Timer timer;
  timer.window = window;
  timer.id = id;
  timer.elapse = elapse;
  timer.callback = callback;
  timer.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(elapse);
  manager.timers.push_back(timer);
  return id == 0 ? 1 : id;
}

UINT GetCaretBlinkTime() { return ScreenCaretBlinkTime(); }

BOOL KillTimer(HWND window, UINT_PTR id)
{
  auto& timers = Wm().timers;
  auto before = timers.size();
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [window, id](const Timer& timer) { return timer.window == window && timer.id == id; }),
               timers.end());
  return timers.size() != before ? TRUE : FALSE;
}
