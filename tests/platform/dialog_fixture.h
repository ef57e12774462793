// Shared by the dialog tests: small control classes that answer WM_GETDLGCODE
// as push buttons, edit fields and multiline edits do, a dialog procedure that
// records what it is told, and a fixture that runs modal dialogs with a script.
#pragma once

#include "window_fixture.h"

namespace dialog_test {

using window_test::Log;
using window_test::Received;

inline constexpr const WCHAR* BUTTON_CLASS = L"TestPushButton";    // BS_DEFPUSHBUTTON = style bit 1
inline constexpr const WCHAR* FIELD_CLASS = L"TestField";          // a single-line edit
inline constexpr const WCHAR* MULTILINE_CLASS = L"TestMultiline";  // takes every key

inline LRESULT ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT code)
{
  Log().push_back(Received{window, message, wParam, lParam});
  if (message == WM_GETDLGCODE) return code;
  return DefWindowProcW(window, message, wParam, lParam);
}

inline LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  bool isDefault = (GetWindowLongW(window, GWL_STYLE) & 1) != 0;
  return ControlProc(window, message, wParam, lParam,
                     DLGC_BUTTON | (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON));
}

inline LRESULT FieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return ControlProc(window, message, wParam, lParam, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

inline LRESULT MultilineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return ControlProc(window, message, wParam, lParam, DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_HASSETSEL);
}

// What the dialog procedure was told.
struct DialogRecord {
  HWND dialog = nullptr;
  LPARAM initParam = 0;
  HWND initFocus = nullptr;
  std::vector<int> commands;
  std::vector<HWND> commandControls;
  INT_PTR initEnds = 0;  // non-zero: EndDialog with it during WM_INITDIALOG
};

inline DialogRecord& Record()
{
  static DialogRecord record;
  return record;
}

inline INT_PTR RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  DialogRecord& record = Record();
  switch (message) {
    case WM_INITDIALOG:
      record.dialog = dialog;
      record.initParam = lParam;
      record.initFocus = reinterpret_cast<HWND>(wParam);
      if (record.initEnds != 0) EndDialog(dialog, record.initEnds);
      return TRUE;
    case WM_COMMAND:
      record.commands.push_back(LOWORD(wParam));
      record.commandControls.push_back(reinterpret_cast<HWND>(lParam));
      return TRUE;
    default: return FALSE;
  }
}

class DialogTest : public window_test::WindowTest {
 protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    Record() = DialogRecord{};
    Register(BUTTON_CLASS, ButtonProc);
    Register(FIELD_CLASS, FieldProc);
    Register(MULTILINE_CLASS, MultilineProc);
  }

  void TearDown() override
  {
    WindowTest::TearDown();
    for (const WCHAR* name : {BUTTON_CLASS, FIELD_CLASS, MULTILINE_CLASS})
      UnregisterClassW(name, nullptr);
  }

  static void Register(const WCHAR* name, WNDPROC procedure)
  {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
  }

  // Runs the dialog modally; each step runs when the loop has nothing left to do.
  static INT_PTR RunModal(const window_test::TemplateBuilder& builder, HWND owner,
                          std::vector<std::function<void()>> steps, LPARAM param = 0)
  {
    for (auto& step : steps)
      window_test::Script().push_back(std::move(step));
    return DialogBoxIndirectParamW(nullptr, builder.Get(), owner, RecordingDialogProc, param);
  }

  static std::function<void()> Press(UINT key)
  {
    return [key] { HeadlessKey(key); };
  }

  static std::function<void()> End(INT_PTR result)
  {
    return [result] { EndDialog(Record().dialog, result); };
  }
};

}  // namespace dialog_test
