// Classes, creation (and its refusal), destruction order, the window tree and
// window data: what CreateWindowExW and DestroyWindow send and leave behind.
#include "window_fixture.h"

#include "platform/error.h"

namespace {

using window_test::Contains;
using window_test::Log;
using window_test::MessagesTo;
using window_test::Only;
using window_test::WindowTest;

using WindowLifecycle = WindowTest;

TEST_F(WindowLifecycle, CreateSendsCreateWithTheCreationRecordThenShows)
{
  // Only the address of `tag` matters, as the creation parameter that must arrive unchanged; its
  // value is never read.
  int tag = 7;
  const CREATESTRUCTW* seen = nullptr;
  LPVOID seenParam = nullptr;
  // The handler runs inside CreateWindowExW. The record is valid only during WM_CREATE, so its
  // fields are checked here and just the parameter is copied out for later.
  window_test::CurrentHandler() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_CREATE) {
      seen = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      seenParam = seen->lpCreateParams;
      EXPECT_EQ(seen->cx, 100);
      EXPECT_EQ(seen->cy, 50);
      EXPECT_STREQ(seen->lpszName, L"Hello");
      return 0;
    }
    return std::nullopt;
  };
  HWND window = CreateWindowExW(0, window_test::RECORDING_CLASS, L"Hello", WS_VISIBLE, 10, 40, 100, 50, nullptr,
                                nullptr, nullptr, &tag);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(seenParam, &tag);
  std::vector<UINT> messages = MessagesTo(window);
  ASSERT_FALSE(messages.empty());
  // WM_CREATE is the window's very first message, so a window procedure can set up its state there
  // before it has to handle anything else.
  EXPECT_EQ(messages.front(), WM_CREATE);
  EXPECT_TRUE(Contains(messages, WM_SHOWWINDOW));
  EXPECT_TRUE(Contains(messages, WM_ACTIVATE));
  EXPECT_TRUE(IsWindowVisible(window));
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 40);
  // Position plus size gives the far edges: 10 + 100 = 110 and 40 + 50 = 90.
  EXPECT_EQ(rect.right, 110);
  EXPECT_EQ(rect.bottom, 90);
}

TEST_F(WindowLifecycle, DefaultPositionsCoverTheWorkAreaForTopLevelAndNothingForChildren)
{
  // Style 0 leaves the window hidden, and CW_USEDEFAULT for x and width makes the zero y and
  // height irrelevant. The result is the whole area below the navigation bar, rows 26 to 320.
  HWND top = CreateTopLevel(0);
  RECT rect;
  GetWindowRect(top, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 26);
  EXPECT_EQ(rect.right, 240);
  EXPECT_EQ(rect.bottom, 320);
  // For a child, a default width gives an empty window. The explicit height of 9 is dropped along
  // with it, as the zero bottom edge shows.
  HWND child = CreateChild(top, 1, CW_USEDEFAULT, 5, CW_USEDEFAULT, 9);
  GetClientRect(child, &rect);
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 0);
  EXPECT_FALSE(IsWindowVisible(top));
  EXPECT_FALSE(IsWindowVisible(child));  // inside a hidden parent
}

TEST_F(WindowLifecycle, CreateRefusedByMinusOneDestroysAndReturnsNull)
{
  window_test::CurrentHandler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_CREATE) return -1;
    return std::nullopt;
  };
  // WS_VISIBLE is requested so that the missing WM_SHOWWINDOW below proves that the refusal comes
  // before the window is shown.
  EXPECT_EQ(CreateTopLevel(WS_VISIBLE), nullptr);
  ASSERT_EQ(Only(WM_CREATE).size(), 1U);
  // The caller gets only null, so the log is the one place where the handle of the refused window
  // can be found.
  HWND refused = Only(WM_CREATE).front().window;
  EXPECT_FALSE(IsWindow(refused));
  // Even a refused window gets WM_DESTROY once, so whatever its WM_CREATE handler had built can be
  // released in the usual place.
  EXPECT_EQ(Only(WM_DESTROY).size(), 1U);
  EXPECT_FALSE(Contains(MessagesTo(refused), WM_SHOWWINDOW));
  EXPECT_EQ(FindWindowW(nullptr, nullptr), nullptr);
}

TEST_F(WindowLifecycle, CreateFailsForUnknownClassOrMissingParent)
{
  // Clearing the error first keeps a value left by an earlier call from satisfying the check
  // below.
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // The class exists here; what makes the call fail is WS_CHILD without a parent.
  EXPECT_EQ(
      CreateWindowExW(0, window_test::RECORDING_CLASS, L"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
}

TEST_F(WindowLifecycle, DestroyGoesToOwnedWindowsAndChildrenBeforeTheWindow)
{
  HWND top = CreateTopLevel(WS_VISIBLE);
  HWND first = CreateChild(top, 1, 0, 0, 10, 10);
  HWND grandchild = CreateChild(first, 3, 0, 0, 5, 5);
  HWND second = CreateChild(top, 2, 20, 0, 10, 10);
  HWND owned = CreateTopLevel(WS_POPUP | WS_VISIBLE, 0, 30, 50, 50, top);
  // This message is still queued when its window is destroyed, and the PeekMessageW at the end
  // checks that it went with the window.
  PostMessageW(first, WM_USER, 0, 0);
  Log().clear();

  ASSERT_TRUE(DestroyWindow(top));

  std::vector<HWND> destroyed;
  for (const auto& received : Only(WM_DESTROY))
    destroyed.push_back(received.window);
  // Owned windows go first, although this one was created last. Then the children follow in
  // creation order, each after its own children: `grandchild` before `first`, then `second`, and
  // `top` at the end. A parent's WM_DESTROY handler therefore runs after those of its children.
  EXPECT_EQ(destroyed, (std::vector<HWND>{owned, grandchild, first, second, top}));
  for (HWND window : {top, first, grandchild, second, owned}) {
    EXPECT_FALSE(IsWindow(window));
    std::vector<UINT> messages = MessagesTo(window);
    // WM_NCDESTROY is each window's last message.
    EXPECT_EQ(messages.back(), WM_NCDESTROY);
  }
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));  // discarded with its window
  // The handle is stale by now, so a second destruction reports failure.
  EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(WindowLifecycle, WindowsMadeOrDestroyedFromWmDestroyAreHandledSafely)
{
  HWND top = CreateTopLevel(WS_VISIBLE);
  HWND child = CreateChild(top, 1, 0, 0, 10, 10);
  HWND late = nullptr;
  // The calls nest: destroying the child sends it WM_DESTROY, whose handler destroys `top`, whose
  // own WM_DESTROY handler then creates another child. The check that `late` is null limits this
  // to a single new window.
  window_test::CurrentHandler() = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_DESTROY && window == child)
      DestroyWindow(top);  // the parent, from inside its child's destruction
    if (message == WM_DESTROY && window == top && late == nullptr)
      late = CreateChild(top, 2, 0, 0, 5, 5);  // a child born while its parent goes
    return std::nullopt;
  };
  DestroyWindow(child);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(top));
  ASSERT_NE(late, nullptr);
  // Creating a child in a dying parent succeeds, but the child must not outlive it. The
  // destruction therefore has to pick up children that appear after it has begun.
  EXPECT_FALSE(IsWindow(late));
  EXPECT_EQ(FindWindowW(nullptr, nullptr), nullptr);
}

TEST_F(WindowLifecycle, ClassesAreUniqueCaseInsensitiveAndStayWhileWindowsExist)
{
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  // This is the lower-case spelling of RECORDING_CLASS, which the fixture's SetUp has already
  // registered, so a comparison that ignores case finds a duplicate.
  windowClass.lpszClassName = L"testrecordingwindow";
  SetLastError(0);
  EXPECT_EQ(RegisterClassW(&windowClass), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  windowClass.lpszClassName = L"PlainTestClass";
  ATOM atom = RegisterClassW(&windowClass);
  ASSERT_NE(atom, 0);
  // The atom's number takes the place of the class name pointer, so the class must be looked up by
  // value and not by reading a string at that address.
  HWND byAtom = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(atom)), L"", 0, 0, 0, 1, 1, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(byAtom, nullptr);
  EXPECT_EQ(FindWindowW(L"PLAINTESTCLASS", nullptr), byAtom);
  WCHAR name[8];
  // The count includes the terminator: a buffer of 8 holds 7 characters of the 14-character name.
  EXPECT_EQ(GetClassNameW(byAtom, name, 8), 7);
  EXPECT_STREQ(name, L"PlainTe");
  EXPECT_FALSE(UnregisterClassW(L"PlainTestClass", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(byAtom);
  // With its last window gone the class can be removed. The second attempt fails because no such
  // class is left.
  EXPECT_TRUE(UnregisterClassW(L"PlainTestClass", nullptr));
  EXPECT_FALSE(UnregisterClassW(L"PlainTestClass", nullptr));
}

TEST_F(WindowLifecycle, TreeParentOwnerAndChildOrder)
{
  HWND top = CreateTopLevel(WS_VISIBLE);
  HWND first = CreateChild(top, 10, 0, 0, 10, 10);
  HWND second = CreateChild(top, 20, 0, 0, 10, 10);
  HWND popup = CreateTopLevel(WS_POPUP, 0, 30, 10, 10, first);  // owned by first's top-level window

  EXPECT_EQ(GetParent(first), top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);  // creation order is the tab order
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  // For an owned popup GetParent answers with the owner. Ownership still does not make it a child,
  // which is why IsChild denies it below.
  EXPECT_EQ(GetParent(popup), top);
  EXPECT_EQ(GetWindow(top, GW_OWNER), nullptr);
  EXPECT_EQ(GetDlgItem(top, 20), second);
  EXPECT_EQ(GetDlgItem(top, 30), nullptr);
  EXPECT_EQ(GetDlgCtrlID(second), 20);
  EXPECT_TRUE(IsChild(top, second));
  EXPECT_FALSE(IsChild(top, popup));
}

TEST_F(WindowLifecycle, TextIsKeptAndReadBackTruncated)
{
  HWND window = CreateTopLevel(0);
  ASSERT_TRUE(SetWindowTextW(window, L"Calendar"));
  EXPECT_EQ(GetWindowTextLengthW(window), 8);
  // The buffer starts full of x, so the string can end after four characters only if the call
  // writes the terminator itself.
  WCHAR buffer[5] = {L'x', L'x', L'x', L'x', L'x'};
  EXPECT_EQ(GetWindowTextW(window, buffer, 5), 4);
  EXPECT_STREQ(buffer, L"Cale");
  WCHAR whole[32];
  EXPECT_EQ(GetWindowTextW(window, whole, 32), 8);
  EXPECT_STREQ(whole, L"Calendar");
  EXPECT_EQ(GetWindowTextW(window, whole, 0), 0);
  // A failed read must leave an empty string, not the "Calendar" that was read into the buffer
  // before.
  EXPECT_EQ(GetWindowTextW(nullptr, whole, 32), 0);
  EXPECT_STREQ(whole, L"");
}

TEST_F(WindowLifecycle, WindowLongsHoldWholePointersAndStyles)
{
  HWND window = CreateTopLevel(WS_POPUP, 0, 30, 10, 10, nullptr, WS_EX_NOACTIVATE);
  int record = 0;
  // The address of a local makes the round trip meaningful: if either getter cut the value to 32
  // bits, a 64-bit pointer would not come back intact.
  SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&record));
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongW(window, GWL_USERDATA)), &record);
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA)), &record);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), WS_EX_NOACTIVATE);
  // The style is masked because the window may carry other style bits as well, while the extended
  // style above has to match exactly.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_POPUP, WS_POPUP);
  SetLastError(0);
  // The recording class has no extra bytes, so offset 64 is out of range. Zero is also a valid
  // stored value, so only the last error tells a failure from a real zero.
  EXPECT_EQ(GetWindowLongW(window, 64), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

TEST_F(WindowLifecycle, ExtraBytesOfTheClassAreAddressable)
{
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.cbWndExtra = 8;
  windowClass.lpszClassName = L"ExtraBytesClass";
  ASSERT_NE(RegisterClassW(&windowClass), 0);
  HWND window = CreateWindowExW(0, L"ExtraBytesClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The extra bytes start out as zero, before anything has been stored.
  EXPECT_EQ(GetWindowLongW(window, 0), 0);
  SetWindowLongW(window, 0, 0x1234);
  EXPECT_EQ(GetWindowLongW(window, 0), 0x1234);
  // With 8 extra bytes, offset 0 holds the one value that fits and offset 8 is the first one
  // outside.
  EXPECT_EQ(GetWindowLongW(window, 8), 0);  // past the end
  // The window has to go first, because a class with windows cannot be unregistered. The fixture's
  // TearDown unregisters only its own recording class, so this one must be removed here.
  DestroyWindow(window);
  UnregisterClassW(L"ExtraBytesClass", nullptr);
}

TEST_F(WindowLifecycle, SetWindowPosMovesSizesAndTellsTheWindow)
{
  HWND top = CreateTopLevel(WS_VISIBLE);
  HWND child = CreateChild(top, 1, 5, 5, 10, 10);
  Log().clear();
  ASSERT_TRUE(SetWindowPos(child, nullptr, 20, 30, 40, 50, SWP_NOZORDER | SWP_NOACTIVATE));
  RECT rect;
  GetWindowRect(child, &rect);
  EXPECT_EQ(rect.left, 20);
  // A child's position is relative to its parent's client area, which begins at screen row 26, so
  // y = 30 becomes screen row 56.
  EXPECT_EQ(rect.top, 26 + 30);
  EXPECT_EQ(rect.right - rect.left, 40);
  EXPECT_EQ(rect.bottom - rect.top, 50);
  auto sizes = Only(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1U);
  // WM_SIZE packs the client width into the low word of lParam and the height into the high word.
  EXPECT_EQ(LOWORD(sizes[0].lParam), 40);
  EXPECT_EQ(HIWORD(sizes[0].lParam), 50);
  EXPECT_EQ(Only(WM_MOVE).size(), 1U);
  Log().clear();
  // With both SWP_NOMOVE and SWP_NOSIZE the position and size arguments are ignored, so the child
  // stays at (20, 30) for the conversions below.
  SetWindowPos(child, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(Only(WM_SIZE).empty());

  POINT point{1, 2};
  ClientToScreen(child, &point);
  // The child's client origin is screen (20, 56), so (1, 2) maps to (21, 58), and ScreenToClient
  // has to undo exactly that.
  EXPECT_EQ(point.x, 21);
  EXPECT_EQ(point.y, 26 + 32);
  ScreenToClient(child, &point);
  EXPECT_EQ(point.x, 1);
  EXPECT_EQ(point.y, 2);
}

TEST_F(WindowLifecycle, FindEnumerateAndThreadOfTopLevelWindows)
{
  HWND below = CreateTopLevel(WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, 0, L"Tavrin");
  HWND above = CreateTopLevel(WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, 0, L"Tavrin 1/2/2004");
  // The title of `above`, the topmost window, also begins with "Tavrin", so a prefix match would
  // return the wrong window.
  EXPECT_EQ(FindWindowW(window_test::RECORDING_CLASS, L"Tavrin"), below);  // the whole title must match
  // Titles are compared without regard to case, and a null class name matches windows of any
  // class.
  EXPECT_EQ(FindWindowW(nullptr, L"tavrin 1/2/2004"), above);
  EXPECT_EQ(FindWindowW(L"OtherClass", L"Tavrin"), nullptr);

  std::vector<HWND> order;
  // A lambda without captures is needed to convert to the callback pointer, so the vector travels
  // through lParam. Returning TRUE keeps the enumeration going.
  EnumWindows(
      [](HWND window, LPARAM lParam) {
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&order));
  EXPECT_EQ(order, (std::vector<HWND>{above, below}));  // topmost first

  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(below, &process), GetCurrentThreadId());
  EXPECT_NE(process, 0U);
  EXPECT_EQ(GetWindowThreadProcessId(nullptr, &process), 0U);
}

TEST_F(WindowLifecycle, RectangleHelpersFollowTheIntegerRules)
{
  RECT rect{1, 27, 35, 61};
  // The left and top edges belong to the rectangle, but the right and bottom edges do not: x = 35
  // and y = 61 are already outside.
  EXPECT_TRUE(PtInRect(&rect, POINT{1, 27}));
  EXPECT_FALSE(PtInRect(&rect, POINT{35, 30}));
  EXPECT_FALSE(PtInRect(&rect, POINT{10, 61}));
  RECT other{30, 50, 40, 70};
  RECT overlap;
  ASSERT_TRUE(IntersectRect(&overlap, &rect, &other));
  // The overlap takes the larger left and top, 30 and 50, and the smaller right and bottom, 35 and
  // 61.
  RECT expected{30, 50, 35, 61};
  EXPECT_TRUE(EqualRect(&overlap, &expected));
  RECT apart{100, 100, 110, 110};
  // `overlap` still holds the previous result, so finding it empty afterwards shows that a failed
  // intersection clears the output.
  EXPECT_FALSE(IntersectRect(&overlap, &rect, &apart));
  EXPECT_TRUE(IsRectEmpty(&overlap));
}

}  // namespace
