// Modal and modeless dialogs: WM_INITDIALOG with its parameter, the owner
// disabled while the nested loop runs, the activation as the dialog opens and
// closes, EndDialog's result (also from WM_INITDIALOG), WM_CLOSE's default,
// nested dialogs cancelled from the top down, the quit request, and the
// help-style loop filtered to a modeless dialog.
#include "dialog_fixture.h"

namespace {

using dialog_test::DialogTest;
using dialog_test::FIELD_CLASS;
using dialog_test::Record;
using window_test::Log;
using window_test::MessagesTo;
using window_test::Only;
using window_test::PumpMessages;
using window_test::Received;
using window_test::TemplateBuilder;

using DialogModal = DialogTest;

// Opens dialogs whose loops run inside the test's own call, acts on them from script steps, and
// checks windows, results and the message log once the call returns. Steps must be queued before
// the dialog opens, because a modal call does not come back until its dialog ends. State that
// exists only while a dialog runs is copied into locals by the steps. Tests that count messages
// first pump and clear the log, so that creating the main window does not count.
TemplateBuilder SimpleTemplate(DWORD exStyle = 0)
{
  TemplateBuilder builder(WS_POPUP | WS_VISIBLE, exStyle, 0, 0, 135, 146, L"Dialog");
  builder.Item(FIELD_CLASS, 1001, WS_VISIBLE | WS_TABSTOP, 3, 14, 26, 14, L"");
  return builder;
}

std::vector<std::pair<HWND, WORD>> Activations()
{
  std::vector<std::pair<HWND, WORD>> found;
  for (const Received& received : Only(WM_ACTIVATE))
    found.emplace_back(received.window, LOWORD(received.wParam));
  return found;
}

TEST_F(DialogModal, TheOwnerIsDisabledAndDeactivatedWhileTheDialogRuns)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  PumpMessages();
  Log().clear();
  bool ownerEnabledInside = true;
  HWND activeInside = nullptr;
  HWND focusInside = nullptr;
  // The owner's disabled state, the active window and the focus are sampled here because closing
  // the dialog undoes them. EndDialog's 77 must come back as the result, and 1234 as the parameter
  // of WM_INITDIALOG.
  INT_PTR result = RunModal(SimpleTemplate(), main, {[&] {
                              ownerEnabledInside = IsWindowEnabled(main) != FALSE;
                              activeInside = GetActiveWindow();
                              focusInside = GetFocus();
                              EndDialog(Record().dialog, 77);
                            }},
                            1234);
  EXPECT_EQ(result, 77);
  EXPECT_EQ(Record().initParam, 1234);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_EQ(activeInside, Record().dialog);
  EXPECT_EQ(focusInside, Record().initFocus);  // the first tab stop
  EXPECT_NE(Record().initFocus, nullptr);
  EXPECT_FALSE(IsWindow(Record().dialog));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(GetActiveWindow(), main);
  using Pair = std::pair<HWND, WORD>;
  EXPECT_EQ(Activations(), (std::vector<Pair>{{main, WA_INACTIVE}, {main, WA_ACTIVE}}));
  // The owner is disabled once and enabled once, in that order. A missing second message would
  // leave the main window deaf to input after the dialog.
  auto enables = Only(WM_ENABLE);
  ASSERT_EQ(enables.size(), 2U);
  EXPECT_EQ(enables[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(enables[1].wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(DialogModal, EndDialogDuringInitialisationEndsItBeforeItIsShown)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  PumpMessages();
  Log().clear();
  // This has to follow SetUp, which resets the record. The value must not be 0, which tells the
  // procedure to let the dialog run.
  Record().initEnds = -1;
  EXPECT_EQ(RunModal(SimpleTemplate(), main, {}), -1);
  EXPECT_TRUE(Only(WM_ACTIVATE).empty());
  EXPECT_TRUE(Only(WM_ENABLE).empty());
  EXPECT_FALSE(IsWindow(Record().dialog));
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(DialogModal, CloseBecomesCancelUnlessTheProcedureHandlesIt)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  // RecordingDialogProc returns FALSE for WM_CLOSE, so the default handling sends IDCANCEL, which
  // it records without ending the dialog. The second step runs once the posted message is handled
  // and returns the count, 1.
  INT_PTR result = RunModal(SimpleTemplate(), main,
                            {[] { PostMessageW(Record().dialog, WM_CLOSE, 0, 0); },
                             [] { EndDialog(Record().dialog, static_cast<INT_PTR>(Record().commands.size())); }});
  EXPECT_EQ(result, 1);
  ASSERT_EQ(Record().commands.size(), 1U);
  EXPECT_EQ(Record().commands[0], IDCANCEL);
}

// Keeps no state, so the outer and the inner dialog can both use it at the same time.
INT_PTR CancellingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(DialogModal, NestedDialogsAreCancelledFromTheTopDownAndActivationUnwinds)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  PumpMessages();
  TemplateBuilder outer = SimpleTemplate();
  TemplateBuilder inner = SimpleTemplate();
  INT_PTR innerResult = 5;
  HWND innerDialog = nullptr;
  HWND outerDialog = nullptr;
  // This step runs inside the outer dialog's loop. It queues the next step before opening the
  // inner dialog, since that call blocks until the inner one ends and only the inner loop can then
  // run the step.
  window_test::Script().push_back([&] {
    outerDialog = GetActiveWindow();
    window_test::Script().push_back([&] {
      innerDialog = GetActiveWindow();
      EXPECT_EQ(GetWindow(innerDialog, GW_OWNER), outerDialog);
      EXPECT_FALSE(IsWindowEnabled(outerDialog));
      // As a second launch does: IDCANCEL to each dialog, topmost first, then its owner.
      HWND top = innerDialog;
      while (top != nullptr && top != main) {
        // The owner is read before the command is sent, while the window is sure to exist. The
        // walk goes from the inner dialog to the outer and stops at main.
        HWND owner = GetWindow(top, GW_OWNER);
        // The outer dialog is told to end while the inner call is still on the stack, so its own
        // call can return only after the inner one has.
        SendMessageW(top, WM_COMMAND, IDCANCEL, 0);
        top = owner;
      }
    });
    innerResult = DialogBoxIndirectParamW(nullptr, inner.Get(), outerDialog, CancellingProc, 0);
  });
  INT_PTR outerResult = DialogBoxIndirectParamW(nullptr, outer.Get(), main, CancellingProc, 0);
  EXPECT_EQ(innerResult, 0);
  EXPECT_EQ(outerResult, 0);
  EXPECT_FALSE(IsWindow(innerDialog));
  EXPECT_FALSE(IsWindow(outerDialog));
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(DialogModal, AQuitRequestEndsTheDialogAndReachesTheLoopOutside)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  INT_PTR result = RunModal(SimpleTemplate(), main, {[] { PostQuitMessage(9); }});
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(IsWindowEnabled(main));
  MSG message;
  // GetMessageW returns 0 for WM_QUIT. The dialog's loop has already met the request, so it must
  // pass it on with its exit code for this outer loop to see 9.
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), 0);
  EXPECT_EQ(message.wParam, 9U);
}

TEST_F(DialogModal, ACloseRequestDuringADialogEndsItAndTheProgramsLoop)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  window_test::CurrentHandler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return std::nullopt;  // WM_CLOSE: DefWindowProcW destroys the window
  };
  INT_PTR result = RunModal(SimpleTemplate(), main, {[] { HeadlessCloseRequest(); }});
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(Record().dialog));
  MSG message;
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), 0);
}

// A modeless dialog is closed with DestroyWindow, not EndDialog, because no modal call is waiting
// for a result.
INT_PTR HelpProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    DestroyWindow(dialog);
    return TRUE;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(DialogModal, AHelpStyleLoopTakesOnlyItsDialogsMessagesUntilItIsDestroyed)
{
  HWND main = CreateTopLevel(WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, 0, L"Main");
  PumpMessages();
  TemplateBuilder builder = SimpleTemplate(WS_EX_CAPTIONOKBTN);
  HWND help = CreateDialogIndirectParamW(nullptr, builder.Get(), main, HelpProc, 0);
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(IsWindowVisible(help));
  EXPECT_EQ(GetActiveWindow(), help);
  PostMessageW(main, WM_USER, 0, 0);
  window_test::Script().push_back([] { HeadlessTap(10, 300); });  // the main window's part of the screen
  window_test::Script().push_back([&] { EXPECT_EQ(GetActiveWindow(), help); });
  window_test::Script().push_back([] { HeadlessTap(225, 13); });  // the navigation bar's OK button
  Log().clear();
  MSG message;
  int result;
  while ((result = GetMessageW(&message, help, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (!IsWindow(help)) break;
  }
  EXPECT_FALSE(IsWindow(help));
  EXPECT_TRUE(Only(WM_USER).empty());  // still queued for the main window
  EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
  EXPECT_EQ(GetActiveWindow(), main);
  PumpMessages();
  auto user = Only(WM_USER);
  ASSERT_EQ(user.size(), 1U);
  EXPECT_EQ(user[0].window, main);
  EXPECT_EQ(Only(WM_LBUTTONDOWN).size(), 1U);  // the tap arrives after the help window
}

}  // namespace
