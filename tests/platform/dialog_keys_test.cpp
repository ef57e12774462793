// The dialog manager's keyboard on a dialog from a template: Tab and Shift+Tab
// between enabled visible tab stops, Enter for the focused or the default push
// button (else IDOK), Escape for IDCANCEL, the keys a control claims for
// itself, and the arrow keys within a group.
#include "dialog_fixture.h"

namespace {

using dialog_test::BUTTON_CLASS;
using dialog_test::DialogTest;
using dialog_test::FIELD_CLASS;
using dialog_test::MULTILINE_CLASS;
using dialog_test::Record;
using window_test::Log;
using window_test::Only;
using window_test::RECORDING_CLASS;
using window_test::TemplateBuilder;

using DialogKeys = DialogTest;

// Drives modal dialogs with scripted key presses and checks where the focus goes, which commands
// reach the dialog procedure and which messages reach the controls. Each script step runs when the
// modal loop is idle, so a Remember step placed after a Press sees the finished effect of that
// key. The End step closes the dialog and lets RunModal return, after which the tests read the
// recorded results.
constexpr DWORD DEFAULT_BUTTON = 1;  // BS_DEFPUSHBUTTON

// Day-entry-like: two fields, a label, a disabled field, Done (default) and Cancel.
TemplateBuilder FormTemplate(bool withDefault = true)
{
  TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 0, 135, 146, L"");
  builder.Item(FIELD_CLASS, 1001, WS_VISIBLE | WS_TABSTOP, 3, 14, 26, 14, L"");
  // The label has no WS_TABSTOP and field 1004 below is disabled, so Tab has to pass over both for
  // different reasons.
  builder.Item(RECORDING_CLASS, 0xFFFF, WS_VISIBLE | WS_GROUP, 3, 5, 59, 8, L"Cycle Length");
  builder.Item(FIELD_CLASS, 1003, WS_VISIBLE | WS_TABSTOP, 3, 42, 26, 14, L"");
  builder.Item(FIELD_CLASS, 1004, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 68, 14, 26, 14, L"");
  // Without the style bit ButtonProc reports an ordinary push button, which leaves the form with
  // no default for Enter to find.
  builder.Item(BUTTON_CLASS, 40023, WS_VISIBLE | WS_TABSTOP | (withDefault ? DEFAULT_BUTTON : 0), 9, 122, 50, 14,
               L"Done");
  builder.Item(BUTTON_CLASS, 40021, WS_VISIBLE | WS_TABSTOP, 74, 122, 50, 14, L"Cancel");
  return builder;
}

// The focus is read when the step runs, not when the list is built. The step keeps only the
// pointer, so the vector must outlive the dialog.
std::function<void()> Remember(std::vector<int>* ids)
{
  return [ids] { ids->push_back(GetDlgCtrlID(GetFocus())); };
}

TEST_F(DialogKeys, TabAndShiftTabVisitTheEnabledTabStopsInTemplateOrder)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  std::vector<int> focus;
  HWND secondField = nullptr;
  auto shiftDown = [] { HeadlessKeyState(VK_SHIFT, true); };
  auto shiftUp = [] { HeadlessKeyState(VK_SHIFT, false); };
  RunModal(FormTemplate(), main,
           {[&] { secondField = GetDlgItem(Record().dialog, 1003); }, Remember(&focus), Press(VK_TAB), Remember(&focus),
            Press(VK_TAB), Remember(&focus), Press(VK_TAB), Remember(&focus), Press(VK_TAB), Remember(&focus),
            shiftDown, Press(VK_TAB), Remember(&focus), Press(VK_TAB), shiftUp, Remember(&focus), End(1)});
  EXPECT_EQ(focus, (std::vector<int>{1001, 1003, 40023, 40021, 1001, 40021, 40023}));
  EXPECT_TRUE(Record().commands.empty());  // Tab is no command
  // A Tab into a field selects its text.
  bool selected = false;
  for (const auto& received : Only(0x00B1))
    selected = selected || (received.window == secondField && received.lParam == -1);
  EXPECT_TRUE(selected);
}

TEST_F(DialogKeys, EnterAndEscapeSendTheirCommands)
{
  struct Case {
    const char* name;
    bool withDefault;
    int focusId;  // 0: the first field keeps the focus
    UINT key;
    int command;
  };
  const Case cases[] = {
      {"Enter in a field presses the default button", true, 0, VK_RETURN, 40023},
      {"Enter on a push button presses that button", true, 40021, VK_RETURN, 40021},
      {"Enter without a default button is IDOK", false, 0, VK_RETURN, IDOK},
      {"Escape is IDCANCEL", true, 0, VK_ESCAPE, IDCANCEL},
  };
  for (const Case& each : cases) {
    Record() = dialog_test::DialogRecord{};
    HWND main = CreateTopLevel(WS_VISIBLE);
    Log().clear();
    int focusId = each.focusId;
    RunModal(FormTemplate(each.withDefault), main,
             {[focusId] {
                if (focusId != 0) SetFocus(GetDlgItem(Record().dialog, focusId));
              },
              Press(each.key), End(1)});
    ASSERT_EQ(Record().commands.size(), 1U) << each.name;
    EXPECT_EQ(Record().commands[0], each.command) << each.name;
    EXPECT_TRUE(Only(WM_CHAR).empty()) << each.name;  // the key did its navigation only
    DestroyWindow(main);
  }
}

TEST_F(DialogKeys, AControlThatWantsAllKeysGetsEnterAsAKeyAndOneCharacter)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 0, 135, 146, L"");
  builder.Item(MULTILINE_CLASS, 1023, WS_VISIBLE | WS_TABSTOP, 3, 97, 124, 27, L"");
  builder.Item(BUTTON_CLASS, 40023, WS_VISIBLE | WS_TABSTOP | DEFAULT_BUTTON, 9, 128, 50, 14, L"Done");
  Log().clear();
  RunModal(builder, main, {Press(VK_RETURN), Press(VK_TAB), End(1)});
  EXPECT_TRUE(Record().commands.empty());
  HWND note = nullptr;
  for (const auto& received : Only(WM_KEYDOWN))
    note = received.window;
  ASSERT_NE(note, nullptr);
  std::vector<WPARAM> characters;
  for (const auto& received : Only(WM_CHAR)) {
    EXPECT_EQ(received.window, note);
    characters.push_back(received.wParam);
  }
  EXPECT_EQ(characters, (std::vector<WPARAM>{L'\r', L'\t'}));
}

TEST_F(DialogKeys, ArrowKeysMoveWithinAGroupOnly)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 0, 135, 146, L"");
  // A group runs from one WS_GROUP control up to the next, so 1 to 3 belong together and 4 starts
  // another. Buttons 2 and 3 are no tab stops, yet the arrows must reach them.
  builder.Item(BUTTON_CLASS, 1, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 0, 20, 10, L"a");
  builder.Item(BUTTON_CLASS, 2, WS_VISIBLE | 0, 0, 10, 20, 10, L"b");
  builder.Item(BUTTON_CLASS, 3, WS_VISIBLE | 0, 0, 20, 20, 10, L"c");
  builder.Item(BUTTON_CLASS, 4, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 30, 20, 10, L"d");
  std::vector<int> focus;
  RunModal(builder, main,
           {Press(VK_DOWN), Remember(&focus), Press(VK_DOWN), Remember(&focus), Press(VK_DOWN), Remember(&focus),
            Press(VK_UP), Remember(&focus), End(1)});
  // Down goes from 1 to 2 and 3, then wraps to 1; Up from 1 wraps back to 3.
  EXPECT_EQ(focus, (std::vector<int>{2, 3, 1, 3}));  // wraps inside the group, never reaches 4
}

}  // namespace
