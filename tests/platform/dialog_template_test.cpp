// Dialogs made from in-memory templates: dialog units from the template's font,
// the controls with their class, id, style, text, ordinal title and creation
// data, the checked reading of a template, and SHInitDialog's full screen.
#include "dialog_fixture.h"

#include "platform/gdi.h"
#include "platform/shell.h"

namespace {

using dialog_test::DialogTest;
using dialog_test::FIELD_CLASS;
using dialog_test::Record;
using window_test::Log;
using window_test::Only;
using window_test::RECORDING_CLASS;
using window_test::TemplateBuilder;

using DialogTemplate = DialogTest;

// Builds templates in memory, creates dialogs from them and compares the resulting windows with
// what the template asked for. Most dialogs here are modeless and have no WS_VISIBLE, so their
// windows can be examined directly without a loop or a script. Expected pixel sizes come from
// MapDialogRect and not from constants, which keeps the checks independent of the font's exact
// measures. The remaining tests cover refused templates, SHInitDialog and the helpers that read
// and write a control's text.
constexpr DWORD POPUP = WS_POPUP;

// GetWindowRect gives screen coordinates. A null source window means the screen, and the RECT is
// mapped as two points, its top left and bottom right corners.
RECT RectInParent(HWND control)
{
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST_F(DialogTemplate, ControlsArePlacedInTheDialogUnitsOfTheTemplateFont)
{
  TemplateBuilder builder(POPUP, 0, 0, 0, 135, 146, L"Caption");
  builder.Item(FIELD_CLASS, 1001, WS_TABSTOP | WS_BORDER, 3, 14, 26, 14, L"28");
  builder.Item(RECORDING_CLASS, 1002, 0, 68, 42, 65, 8, L"days");
  HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Get(), nullptr, dialog_test::RecordingDialogProc, 5);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Record().initParam, 5);
  EXPECT_FALSE(IsWindowVisible(dialog));  // the template has no WS_VISIBLE

  WCHAR title[16];
  GetWindowTextW(dialog, title, 16);
  EXPECT_STREQ(title, L"Caption");

  LONG units = GetDialogBaseUnits();
  EXPECT_GE(LOWORD(static_cast<DWORD>(units)), 4);
  EXPECT_LE(LOWORD(static_cast<DWORD>(units)), 9);
  EXPECT_GE(HIWORD(static_cast<DWORD>(units)), 10);
  EXPECT_LE(HIWORD(static_cast<DWORD>(units)), 18);

  HWND field = GetDlgItem(dialog, 1001);
  ASSERT_NE(field, nullptr);
  // Each of x, y, width and height is converted on its own.
  RECT origin{3, 14, 0, 0};
  RECT size{0, 0, 26, 14};
  ASSERT_TRUE(MapDialogRect(dialog, &origin));
  ASSERT_TRUE(MapDialogRect(dialog, &size));
  RECT actual = RectInParent(field);
  EXPECT_EQ(actual.left, origin.left);
  EXPECT_EQ(actual.top, origin.top);
  EXPECT_EQ(actual.right - actual.left, size.right);
  EXPECT_EQ(actual.bottom - actual.top, size.bottom);
  EXPECT_GT(size.right, 26);  // pixels, not units

  DWORD style = static_cast<DWORD>(GetWindowLongW(field, GWL_STYLE));
  EXPECT_EQ(style & (WS_CHILD | WS_TABSTOP | WS_BORDER), WS_CHILD | WS_TABSTOP | WS_BORDER);
  WCHAR text[8];
  GetWindowTextW(field, text, 8);
  EXPECT_STREQ(text, L"28");

  // Every control was given the dialog's font.
  auto font = static_cast<WPARAM>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  EXPECT_NE(font, 0U);
  HWND label = GetDlgItem(dialog, 1002);
  bool labelGotFont = false;
  for (const auto& received : Only(WM_SETFONT))
    labelGotFont = labelGotFont || (received.window == label && received.wParam == font);
  EXPECT_TRUE(labelGotFont);

  RECT dialogRect;
  GetWindowRect(dialog, &dialogRect);
  EXPECT_EQ(dialogRect.top, 26);  // positions count from the work area
  RECT dialogSize{0, 0, 135, 146};
  MapDialogRect(dialog, &dialogSize);
  EXPECT_EQ(dialogRect.right - dialogRect.left, dialogSize.right);
  EXPECT_LE(dialogSize.right, 240);
  EXPECT_LE(dialogSize.bottom, 268);
}

TEST_F(DialogTemplate, OrdinalTitlesAndCreationDataReachTheControl)
{
  TemplateBuilder builder(POPUP, 0, 0, 0, 100, 100, L"");
  builder.Item(RECORDING_CLASS, 7, 0, 0, 0, 10, 10, L"", {1, 2, 3});
  builder.ItemWithOrdinals(0x0082, 8, 0, 10, 10, 20, 20, 108);  // falls back: no STATIC class here
  std::vector<WCHAR> name;
  std::vector<BYTE> data;
  window_test::CurrentHandler() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_CREATE) {
      auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (create->lpCreateParams != nullptr) {
        auto* bytes = static_cast<const BYTE*>(create->lpCreateParams);
        data.assign(bytes, bytes + 3);
      }
    }
    return std::nullopt;
  };
  // The ordinal item names the predefined static class; give the layer a stand-in of that name only if absent.
  WNDCLASSW staticClass{};
  bool haveStatic = GetClassInfoW(nullptr, L"STATIC", &staticClass) != FALSE;
  if (!haveStatic) {
    staticClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      return DefWindowProcW(window, message, wParam, lParam);
    };
    staticClass.lpszClassName = L"STATIC";
    RegisterClassW(&staticClass);
  }
  HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Get(), nullptr, dialog_test::RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(data, (std::vector<BYTE>{1, 2, 3}));
  HWND icon = GetDlgItem(dialog, 8);
  ASSERT_NE(icon, nullptr);
  WCHAR title[4] = {};
  GetWindowTextW(icon, title, 4);
  EXPECT_EQ(title[0], static_cast<WCHAR>(0xFFFF));
  EXPECT_EQ(title[1], static_cast<WCHAR>(108));
  WCHAR className[8];
  GetClassNameW(icon, className, 8);
  EXPECT_STREQ(className, L"STATIC");
  DestroyWindow(dialog);
  if (!haveStatic) UnregisterClassW(L"STATIC", nullptr);
}

TEST_F(DialogTemplate, ATruncatedTemplateIsRefusedAtEveryCut)
{
  TemplateBuilder builder(POPUP, 0, 0, 0, 100, 100, L"Title");
  builder.Item(FIELD_CLASS, 1, WS_TABSTOP, 0, 0, 10, 10, L"text", {9, 9});
  const std::vector<BYTE>& bytes = builder.Bytes();
  EXPECT_TRUE(platform::IsDialogTemplateValid(bytes.data(), bytes.size()));
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(platform::IsDialogTemplateValid(bytes.data(), cut)) << "cut at " << cut;
  EXPECT_FALSE(platform::IsDialogTemplateValid(nullptr, 100));
}

TEST_F(DialogTemplate, AControlOfAnUnknownClassFailsTheWholeDialog)
{
  TemplateBuilder builder(POPUP, 0, 0, 0, 100, 100, L"");
  builder.Item(FIELD_CLASS, 1, 0, 0, 0, 10, 10, L"");
  builder.Item(L"NoSuchControlClass", 2, 0, 0, 0, 10, 10, L"");
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, builder.Get(), nullptr, dialog_test::RecordingDialogProc, 0), nullptr);
  // With both arguments null FindWindowW matches any top-level window, so null shows that the
  // half-built dialog was removed, although its first control was valid.
  EXPECT_EQ(FindWindowW(nullptr, nullptr), nullptr);
  // The modal call reports a dialog that could not be created as -1, which keeps it apart from a
  // result of 0.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, builder.Get(), nullptr, dialog_test::RecordingDialogProc, 0), -1);
}

TEST_F(DialogTemplate, CentredDialogsSitBetweenTheNavigationBarAndTheMenuBar)
{
  TemplateBuilder builder(POPUP | DS_CENTER, 0, 0, 0, 80, 40, L"");
  HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Get(), nullptr, dialog_test::RecordingDialogProc, 0);
  RECT rect;
  GetWindowRect(dialog, &rect);
  // Equal margins make the edges add up to the sum of the area's edges: 0 + 240 across and 26 +
  // 294 down, whatever size the font gives the dialog.
  EXPECT_EQ(rect.left + rect.right, 240);
  EXPECT_EQ(rect.top + rect.bottom, 26 + 294);
}

TEST_F(DialogTemplate, SHInitDialogSizesTheDialogToTheWorkArea)
{
  struct Case {
    DWORD flags;
    RECT expected;
    bool okButton;
  };
  // The first two cases stop at 294, above the menu bar; the last goes on to 320. Only
  // SHIDIF_DONEBUTTON may add the OK button.
  const Case cases[] = {
      {SHIDIF_SIZEDLGFULLSCREEN, {0, 26, 240, 294}, false},
      {SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_DONEBUTTON, {0, 26, 240, 294}, true},
      {SHIDIF_FULLSCREENNOMENUBAR, {0, 26, 240, 320}, false},
  };
  for (const Case& each : cases) {
    // The small size and the offset of 5 units ensure that the expected rectangle can come only
    // from SHInitDialog.
    TemplateBuilder builder(POPUP, 0, 5, 5, 50, 50, L"");
    HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Get(), nullptr, dialog_test::RecordingDialogProc, 0);
    SHINITDLGINFO info{SHIDIM_FLAGS, dialog, each.flags};
    ASSERT_TRUE(SHInitDialog(&info));
    RECT rect;
    GetWindowRect(dialog, &rect);
    EXPECT_TRUE(EqualRect(&rect, &each.expected)) << each.flags;
    bool okButton = (static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) != 0;
    EXPECT_EQ(okButton, each.okButton);
    DestroyWindow(dialog);
  }
  EXPECT_FALSE(SHInitDialog(nullptr));
  SHINITDLGINFO gone{SHIDIM_FLAGS, reinterpret_cast<HWND>(0x40), SHIDIF_SIZEDLGFULLSCREEN};
  EXPECT_FALSE(SHInitDialog(&gone));
}

TEST_F(DialogTemplate, ItemHelpersReadAndWriteControls)
{
  TemplateBuilder builder(POPUP, 0, 0, 0, 100, 100, L"");
  builder.Item(FIELD_CLASS, 1001, 0, 0, 0, 10, 10, L"");
  HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Get(), nullptr, dialog_test::RecordingDialogProc, 0);
  struct Case {
    const WCHAR* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  // A minus sign is accepted only for a signed read, where -3 comes back in the UINT as
  // 4294967293. Blanks around the number are allowed, but an empty text or a trailing letter fails
  // with 0.
  const Case cases[] = {{L"28", FALSE, 28, TRUE},  {L"-3", TRUE, static_cast<UINT>(-3), TRUE},
                        {L"-3", FALSE, 0, FALSE},  {L"", FALSE, 0, FALSE},
                        {L"12x", FALSE, 0, FALSE}, {L" 7 ", FALSE, 7, TRUE}};
  for (const Case& each : cases) {
    SetDlgItemTextW(dialog, 1001, each.text);
    // Starts as neither TRUE nor FALSE, so a call that forgot to write it would fail the check.
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(dialog, 1001, &translated, each.isSigned), each.value) << each.text;
    EXPECT_EQ(translated, each.translated) << each.text;
  }
  SetDlgItemInt(dialog, 1001, 2004, FALSE);
  WCHAR text[8];
  EXPECT_EQ(GetDlgItemTextW(dialog, 1001, text, 8), 4U);
  EXPECT_STREQ(text, L"2004");
  EXPECT_EQ(GetDlgItemTextW(dialog, 999, text, 8), 0U);
  // The buffer still held 2004 from the read before, so this shows that a missing control empties
  // it.
  EXPECT_STREQ(text, L"");
}

TEST_F(DialogTemplate, AFontSizeNoFontHasGivesTheSystemFont)
{
  // The second size is the largest 32-bit int, which would overflow if it were scaled in int
  // arithmetic. Creation must still succeed for both.
  for (int points : {73, 0x7FFFFFFF}) {
    TemplateBuilder builder(POPUP, 0, 0, 0, 100, 100, L"", points);
    HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Get(), nullptr, dialog_test::RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << points;
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)), GetStockObject(SYSTEM_FONT)) << points;
    DestroyWindow(dialog);
  }
}

}  // namespace
