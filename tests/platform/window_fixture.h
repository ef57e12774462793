// Shared by the window and dialog tests: a fixture on the headless screen that
// leaves no window, message or class behind, a window class that records every
// message it receives, a builder of in-memory dialog templates, and a script of
// input steps that a waiting message loop plays one by one.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace window_test {

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message to a window of class RECORDING_CLASS lands here, in order.
inline std::vector<Received>& Log()
{
  static std::vector<Received> log;
  return log;
}

// A test may answer a message itself; no answer lets DefWindowProcW handle it.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
inline Handler& CurrentHandler()
{
  static Handler handler;
  return handler;
}

inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Log().push_back(Received{window, message, wParam, lParam});
  if (CurrentHandler()) {
    std::optional<LRESULT> answer = CurrentHandler()(window, message, wParam, lParam);
    if (answer.has_value()) return *answer;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

inline constexpr const WCHAR* RECORDING_CLASS = L"TestRecordingWindow";

inline std::vector<UINT> MessagesTo(HWND window)
{
  std::vector<UINT> messages;
  for (const Received& received : Log())
    if (received.window == window) messages.push_back(received.message);
  return messages;
}

inline std::vector<Received> Only(UINT message)
{
  std::vector<Received> found;
  for (const Received& received : Log())
    if (received.message == message) found.push_back(received);
  return found;
}

inline bool Contains(const std::vector<UINT>& messages, UINT message)
{
  for (UINT each : messages)
    if (each == message) return true;
  return false;
}

// Steps for the headless idle handler: each wait of a loop plays the next one.
inline std::deque<std::function<void()>>& Script()
{
  static std::deque<std::function<void()>> steps;
  return steps;
}

// Dispatches everything queued, paints included, without waiting. Returns the
// exit code of a WM_QUIT taken on the way, or -1.
inline int PumpMessages()
{
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return -1;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    PlatformUseHeadless();
    Log().clear();
    CurrentHandler() = nullptr;
    Script().clear();
    HeadlessSetIdleHandler([] {
      if (Script().empty()) return false;
      std::function<void()> step = std::move(Script().front());
      Script().pop_front();
      step();
      return true;
    });
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = RECORDING_CLASS;
    RegisterClassW(&windowClass);
  }

  void TearDown() override
  {
    HWND window;
    while ((window = FindWindowW(nullptr, nullptr)) != nullptr)
      DestroyWindow(window);
    HeadlessDesktopFocus(true);
    PumpMessages();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    HeadlessSetIdleHandler({});
    CurrentHandler() = nullptr;
    EXPECT_TRUE(UnregisterClassW(RECORDING_CLASS, nullptr));
    Log().clear();
  }

  // A recording top-level window; visible ones are shown (and activated).
  static HWND CreateTopLevel(DWORD style = WS_VISIBLE, int x = CW_USEDEFAULT, int y = 0, int width = CW_USEDEFAULT,
                             int height = 0, HWND owner = nullptr, DWORD exStyle = 0, const WCHAR* title = L"Top")
  {
    return CreateWindowExW(exStyle, RECORDING_CLASS, title, style, x, y, width, height, owner, nullptr, nullptr,
                           nullptr);
  }

  static HWND CreateChild(HWND parent, int id, int x, int y, int width, int height, DWORD style = WS_VISIBLE)
  {
    return CreateWindowExW(0, RECORDING_CLASS, L"", WS_CHILD | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
};

// Writes a dialog template in the layout dialog.h documents.
class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, const WCHAR* title,
                  int pointSize = 8, const WCHAR* face = L"System")
  {
    Put<DWORD>(style | (pointSize > 0 ? DS_SETFONT : 0));
    Put<DWORD>(exStyle);
    countOffset_ = bytes_.size();
    Put<WORD>(0);
    Put<short>(x);
    Put<short>(y);
    Put<short>(cx);
    Put<short>(cy);
    Align();
    PutChar(0);  // no menu
    PutChar(0);  // the dialog class
    PutString(title);
    if (pointSize > 0) {
      PutChar(static_cast<WCHAR>(pointSize));
      PutString(face);
    }
  }

  TemplateBuilder& Item(const WCHAR* className, WORD id, DWORD style, short x, short y, short cx, short cy,
                        const WCHAR* text, std::vector<BYTE> creationData = {})
  {
    BeginItem(id, style, x, y, cx, cy);
    PutString(className);
    PutString(text);
    PutCreationData(creationData);
    return *this;
  }

  // An item of a predefined class given by its ordinal, with a title text.
  TemplateBuilder& ItemOfClass(WORD classOrdinal, WORD id, DWORD style, short x, short y, short cx, short cy,
                               const WCHAR* text)
  {
    BeginItem(id, style, x, y, cx, cy);
    PutChar(DLG_ORDINAL_MARK);
    PutChar(classOrdinal);
    PutString(text);
    PutCreationData({});
    return *this;
  }

  TemplateBuilder& ItemWithOrdinals(WORD classOrdinal, WORD id, DWORD style, short x, short y, short cx, short cy,
                                    WORD titleOrdinal)
  {
    BeginItem(id, style, x, y, cx, cy);
    PutChar(DLG_ORDINAL_MARK);
    PutChar(classOrdinal);
    PutChar(DLG_ORDINAL_MARK);
    PutChar(titleOrdinal);
    PutCreationData({});
    return *this;
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }
  const std::vector<BYTE>& Bytes() const { return bytes_; }

 private:
  template <typename T>
  void Put(T value)
  {
    size_t at = bytes_.size();
    bytes_.resize(at + sizeof(T));
    std::memcpy(bytes_.data() + at, &value, sizeof(T));
  }

  void PutChar(WCHAR character) { Put<std::uint32_t>(static_cast<std::uint32_t>(character)); }

  void PutString(const WCHAR* text)
  {
    for (; *text != L'\0'; ++text)
      PutChar(*text);
    PutChar(0);
  }

  void Align()
  {
    while (bytes_.size() % 4 != 0)
      bytes_.push_back(0);
  }

  void BeginItem(WORD id, DWORD style, short x, short y, short cx, short cy)
  {
    Align();
    Put<DWORD>(style);
    Put<DWORD>(0);
    Put<short>(x);
    Put<short>(y);
    Put<short>(cx);
    Put<short>(cy);
    Put<WORD>(id);
    Align();
    WORD count = 0;
    std::memcpy(&count, bytes_.data() + countOffset_, sizeof(count));
    ++count;
    std::memcpy(bytes_.data() + countOffset_, &count, sizeof(count));
  }

  void PutCreationData(const std::vector<BYTE>& data)
  {
    PutChar(static_cast<WCHAR>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }

  std::vector<BYTE> bytes_;
  size_t countOffset_ = 0;
};

}  // namespace window_test
