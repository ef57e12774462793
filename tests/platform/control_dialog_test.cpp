// The controls inside a modal dialog run by the dialog manager, as the
// program's dialogs use them: the first tab stop has the focus, Space toggles
// a check box, Tab moves on, a multiline edit keeps Enter for itself, a
// single-line edit lets Enter reach the default push button, Escape cancels.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "window_fixture.h"
#include "platform/dialog.h"
#include "resources/resource_ids.h"

namespace control_test {
namespace {

// What the dialog read from its controls when "Done" was pressed.
struct Outcome {
  // BM_GETCHECK gives 0 or 1 for this box, so a remaining -1 shows that the values were not read.
  LRESULT checked = -1;
  std::wstring note;
  std::wstring password;
  int selectionChanges = 0;
  LRESULT fluid = -1;  // the combo box's selection at its last change
};
// The dialog procedure is a plain function and gets no context pointer here, so it reports through
// this global. It outlives a single test and has to be reset before each dialog runs.
Outcome outcome;

// Returns TRUE for what it handled and FALSE to leave the message to the dialog manager. The
// result given to EndDialog, 1 or 0, becomes the return value of the modal call.
INT_PTR DiaryLikeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  if (message == WM_INITDIALOG) {
    for (const WCHAR* fluid : {L"None", L"Sticky", L"Creamy", L"Egg white"})
      SendDlgItemMessageW(dialog, IDC_FLUID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fluid));
    // Selecting from code sends no CBN_SELCHANGE, so selectionChanges counts choices made by the
    // user alone.
    SendDlgItemMessageW(dialog, IDC_FLUID, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam);
  if (id == IDC_FLUID && HIWORD(wParam) == CBN_SELCHANGE) {
    ++outcome.selectionChanges;
    outcome.fluid = SendDlgItemMessageW(dialog, IDC_FLUID, CB_GETCURSEL, 0, 0);
    return TRUE;
  }
  // Enter arrives with the id of the default push button, IDM_DONE in these templates. IDOK is
  // what the dialog manager sends when there is no default button.
  if (id == IDM_DONE || id == IDOK) {
    // The controls are gone once the modal call has returned, so their values are copied before
    // the dialog ends.
    outcome.checked = SendDlgItemMessageW(dialog, IDC_FLAG_DOCTOR, BM_GETCHECK, 0, 0);
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, IDC_NOTE, text, 64);
    outcome.note = text;
    GetDlgItemTextW(dialog, IDC_PASSWORD, text, 64);
    outcome.password = text;
    EndDialog(dialog, 1);
    return TRUE;
  }
  // Escape arrives as IDCANCEL, the Cancel button as IDM_CANCEL. Neither way touches outcome.
  if (id == IDM_CANCEL || id == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

class DialogControlsTest : public ControlTest {
 protected:
  // Runs the dialog; each time its loop waits, the next step injects input.
  INT_PTR Run(std::vector<std::function<void()>> steps)
  {
    // Tab order is the order in which the items are added, not their position. The check box comes
    // first and gets the focus, while the combo box comes last although it stands at the top.
    window_test::TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 0, 135, 146, L"");
    builder.ItemOfClass(DLG_CLASS_BUTTON, IDC_FLAG_DOCTOR, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 5, 52,
                        47, 10, L"Dr's appt.");
    // ES_WANTRETURN is not set, yet the keyboard test expects Enter to add a line break in this
    // box.
    builder.ItemOfClass(DLG_CLASS_EDIT, IDC_NOTE,
                        WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
                        3, 66, 124, 27, L"");
    builder.ItemOfClass(DLG_CLASS_EDIT, IDC_PASSWORD,
                        WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 98, 92, 14,
                        L"");
    builder.ItemOfClass(DLG_CLASS_BUTTON, IDM_DONE, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 9, 122, 50,
                        14, L"Done");
    builder.ItemOfClass(DLG_CLASS_BUTTON, IDM_CANCEL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 74, 122, 50,
                        14, L"Cancel");
    builder.ItemOfClass(DLG_CLASS_COMBOBOX, IDC_FLUID,
                        WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 3, 10, 94, 60, L"");
    size_t next = 0;
    // One step runs per wait, so the dialog has dealt with one input before the next is injected.
    // The handler returns false once the steps have run out, so the last step of a list has to
    // close the dialog.
    HeadlessSetIdleHandler([&]() {
      if (next >= steps.size()) return false;
      steps[next++]();
      return true;
    });
    outcome = Outcome();
    INT_PTR result = DialogBoxIndirectParamW(nullptr, builder.Get(), parent_, DiaryLikeProc, 0);
    // The handler refers to the locals next and steps and must be removed before they go out of
    // scope.
    HeadlessSetIdleHandler({});
    return result;
  }
};

TEST_F(DialogControlsTest, KeyboardFillsTheControlsAndEnterPressesDone)
{
  int focusedId = 0;
  INT_PTR result = Run({
      [&] {
        // The focus has to be read while the dialog is running, before the first key can move it.
        focusedId = GetDlgCtrlID(GetFocus());
        HeadlessKey(VK_SPACE);
      },
      [] { HeadlessKey(VK_TAB); },
      [] { HeadlessText(L"ab"); },
      [] { HeadlessKey(VK_RETURN); },
      [] { HeadlessText(L"cd"); },
      [] { HeadlessKey(VK_TAB); },
      [] { HeadlessText(L"pw"); },
      [] { HeadlessKey(VK_RETURN); },
  });
  EXPECT_EQ(focusedId, IDC_FLAG_DOCTOR);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(outcome.checked, static_cast<LRESULT>(BST_CHECKED));
  // The first Enter went to the multiline note and became a line break. The second was pressed in
  // the single-line password box and reached Done.
  EXPECT_EQ(outcome.note, L"ab\r\ncd");
  EXPECT_EQ(outcome.password, L"pw");
}

TEST_F(DialogControlsTest, TheFirstEditOpensWithItsTextSelectedSoTypingReplacesIt)
{
  // This dialog has its own template because the edit must be the first tab stop. It borrows the
  // id IDC_PASSWORD so that DiaryLikeProc reads it back, but has no ES_PASSWORD style.
  window_test::TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 0, 135, 146, L"");
  builder.ItemOfClass(DLG_CLASS_EDIT, IDC_PASSWORD, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8,
                      8, 92, 14, L"28");
  builder.ItemOfClass(DLG_CLASS_BUTTON, IDM_DONE, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 9, 122, 50, 14,
                      L"Done");
  std::vector<std::function<void()>> steps = {[] { HeadlessText(L"3"); }, [] { HeadlessKey(VK_RETURN); }};
  size_t next = 0;
  HeadlessSetIdleHandler([&]() {
    if (next >= steps.size()) return false;
    steps[next++]();
    return true;
  });
  outcome = Outcome();
  INT_PTR result = DialogBoxIndirectParamW(nullptr, builder.Get(), parent_, DiaryLikeProc, 0);
  HeadlessSetIdleHandler({});
  EXPECT_EQ(result, 1);
  // Without the initial selection the typed digit would join the old text, as in "283" or "328".
  EXPECT_EQ(outcome.password, L"3");
}

TEST_F(DialogControlsTest, EscapeCancelsEvenFromTheMultilineEdit)
{
  INT_PTR result = Run({
      [] { HeadlessKey(VK_TAB); },
      [] { HeadlessText(L"note"); },
      [] { HeadlessKey(VK_ESCAPE); },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(outcome.checked, -1);
}

TEST_F(DialogControlsTest, TappingDoneEndsTheDialog)
{
  INT_PTR result = Run({
      [] {
        // The button can be located only inside a step, because the dialog exists only while Run
        // is in its modal loop.
        RECT done = {};
        GetWindowRect(GetDlgItem(GetActiveWindow(), IDM_DONE), &done);
        HeadlessTap((done.left + done.right) / 2, (done.top + done.bottom) / 2);
      },
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(outcome.checked, static_cast<LRESULT>(BST_UNCHECKED));
}

TEST_F(DialogControlsTest, OpenComboListTakesEnterAndEscapeBeforeTheDialog)
{
  auto tapCombo = [] {
    RECT combo = {};
    GetWindowRect(GetDlgItem(GetActiveWindow(), IDC_FLUID), &combo);
    HeadlessTap(combo.left + 10, (combo.top + combo.bottom) / 2);
  };
  // Starts at a value that is neither TRUE nor FALSE, so a step that did not run cannot pass for a
  // closed list.
  LRESULT droppedAfterEscape = -1;
  INT_PTR result = Run({
      tapCombo,
      [] { HeadlessKey(VK_DOWN); },
      [] { HeadlessKey(VK_DOWN); },
      [] { HeadlessKey(VK_RETURN); },  // chooses in the list; the dialog stays
      tapCombo,
      [] { HeadlessKey(VK_ESCAPE); },  // closes the list only
      [&] {
        // Read before the second Escape, which ends the dialog and takes the combo box with it.
        droppedAfterEscape = SendDlgItemMessageW(GetActiveWindow(), IDC_FLUID, CB_GETDROPPEDSTATE, 0, 0);
        HeadlessKey(VK_ESCAPE);  // now the dialog
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(outcome.selectionChanges, 1);
  // Two Downs from item 0 lead to item 2. The second opening ends with Escape and adds no change.
  EXPECT_EQ(outcome.fluid, 2);
  EXPECT_EQ(droppedAfterEscape, FALSE);
}

}  // namespace
}  // namespace control_test
