// The controls inside a modal dialog run by the dialog manager, as the
// program's dialogs use them: the first tab stop has the focus, Space toggles
// a check box, Tab moves on, a multiline edit keeps Enter for itself, a
// single-line edit lets Enter reach the default push button, Escape cancels.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "platform/dialog.h"
#include "resources/resource_ids.h"

namespace control_test {
namespace {

class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short cx, short cy, WORD count)
  {
    DLGTEMPLATE header = {style | DS_SETFONT, 0, count, 0, 0, cx, cy};
    Raw(&header, sizeof header);
    Align();
    Char(0);
    Char(0);
    Text(L"");
    Char(8);
    Text(L"System");
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classOrdinal, const WCHAR* title)
  {
    Align();
    DLGITEMTEMPLATE item = {WS_CHILD | WS_VISIBLE | style, 0, x, y, cx, cy, id};
    Raw(&item, sizeof item);
    Align();
    Char(DLG_ORDINAL_MARK);
    Char(classOrdinal);
    Text(title);
    Char(0);
  }
  std::vector<DWORD> Finish() const
  {
    std::vector<DWORD> words((bytes_.size() + 3) / 4, 0);
    std::memcpy(words.data(), bytes_.data(), bytes_.size());
    return words;
  }

 private:
  void Raw(const void* data, size_t size)
  {
    const auto* begin = static_cast<const BYTE*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
  }
  void Align()
  {
    while (bytes_.size() % 4)
      bytes_.push_back(0);
  }
  void Char(WCHAR ch) { Raw(&ch, sizeof ch); }
  void Text(const WCHAR* text)
  {
    for (; *text; ++text)
      Char(*text);
    Char(0);
  }
  std::vector<BYTE> bytes_;
};

// What the dialog read from its controls when "Done" was pressed.
struct Outcome {
  LRESULT checked = -1;
  std::wstring note;
  std::wstring password;
  int selectionChanges = 0;
  LRESULT fluid = -1;  // the combo box's selection at its last change
};
Outcome outcome;

INT_PTR DiaryLikeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  if (message == WM_INITDIALOG) {
    for (const WCHAR* fluid : {L"None", L"Sticky", L"Creamy", L"Egg white"}) {
      SendDlgItemMessageW(dialog, IDC_FLUID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fluid));
    }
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
  if (id == IDM_DONE || id == IDOK) {
    outcome.checked = SendDlgItemMessageW(dialog, IDC_FLAG_DOCTOR, BM_GETCHECK, 0, 0);
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, IDC_NOTE, text, 64);
    outcome.note = text;
    GetDlgItemTextW(dialog, IDC_PASSWORD, text, 64);
    outcome.password = text;
    EndDialog(dialog, 1);
    return TRUE;
  }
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
    TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 135, 146, 6);
    builder.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 5, 52, 47, 10, IDC_FLAG_DOCTOR, DLG_CLASS_BUTTON, L"Dr's appt.");
    builder.Item(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 3, 66, 124, 27, IDC_NOTE,
                 DLG_CLASS_EDIT, L"");
    builder.Item(ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 98, 92, 14, IDC_PASSWORD, DLG_CLASS_EDIT,
                 L"");
    builder.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 9, 122, 50, 14, IDM_DONE, DLG_CLASS_BUTTON, L"Done");
    builder.Item(BS_PUSHBUTTON | WS_TABSTOP, 74, 122, 50, 14, IDM_CANCEL, DLG_CLASS_BUTTON, L"Cancel");
    builder.Item(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 3, 10, 94, 60, IDC_FLUID, DLG_CLASS_COMBOBOX, L"");
    std::vector<DWORD> dialogTemplate = builder.Finish();
    size_t next = 0;
    HeadlessSetIdleHandler([&]() {
      if (next >= steps.size()) return false;
      steps[next++]();
      return true;
    });
    outcome = Outcome();
    INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), parent_,
                                             DiaryLikeProc, 0);
    HeadlessSetIdleHandler({});
    return result;
  }
};

TEST_F(DialogControlsTest, KeyboardFillsTheControlsAndEnterPressesDone)
{
  int focusedId = 0;
  INT_PTR result = Run({
      [&] {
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
  EXPECT_EQ(outcome.note, L"ab\r\ncd");
  EXPECT_EQ(outcome.password, L"pw");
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
  LRESULT droppedAfterEscape = -1;
  INT_PTR result = Run({
      tapCombo,
      [] { HeadlessKey(VK_DOWN); },
      [] { HeadlessKey(VK_DOWN); },
      [] { HeadlessKey(VK_RETURN); },  // chooses in the list; the dialog stays
      tapCombo,
      [] { HeadlessKey(VK_ESCAPE); },  // closes the list only
      [&] {
        droppedAfterEscape = SendDlgItemMessageW(GetActiveWindow(), IDC_FLUID, CB_GETDROPPEDSTATE, 0, 0);
        HeadlessKey(VK_ESCAPE);  // now the dialog
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(outcome.selectionChanges, 1);
  EXPECT_EQ(outcome.fluid, 2);
  EXPECT_EQ(droppedAfterEscape, FALSE);
}

}  // namespace
}  // namespace control_test
