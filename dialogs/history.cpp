// The Cycle History dialog (see history.h): the dialog procedure, and the
// list control it shows her cycles in, which paints its rows itself and
// scrolls with the arrow keys, a tap on its bar and the wheel. The cycles and
// figures are found once when the dialog opens. Start reading at
// ShowCycleHistoryDialog.
#include "dialogs/history.h"

#include "core/preferences.h"
#include "dialogs/common.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/locale.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "resources/resource_ids.h"
#include "shellstate/shellstate.h"

#include <cstdlib>
#include <cwchar>

// Shows cycles as rows in a list that paints itself, with figures over them and a button that
// stores their median as the cycle length. ShowCycleHistoryDialog registers the list's window
// class, then keeps the CycleHistory on its stack while the dialog runs. The init step fills that
// record and hands the list only a pointer to its vector, so the vector must neither move nor
// change while the list can paint. Keys, taps and the wheel all scroll through ScrollTo, which
// clamps the position and asks for a repaint. Rows count from the newest cycle although the vector
// is oldest first; PaintList does the conversion.
static LRESULT CycleListWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
static INT_PTR CycleHistoryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
static int InitCycleHistoryDialog(HWND dialog, CycleHistory* history);
static int ApplyMedianCycleLength(HWND dialog);

// The order must match the texts that RowTexts puts in slots 0 to 3, since DrawRow pairs text and
// place by index. Left and right are pixels in the list's client area.
const CycleListColumn CycleListColumns[CYCLE_LIST_COLUMNS] = {
    {IDS_HISTORY_START, 3, 62, 0},
    {IDS_HISTORY_DAYS, 64, 120, 1},
    {IDS_HISTORY_BLEEDING, 122, 168, 1},
    {IDS_HISTORY_SOURCE, 173, 221, 0},
};

namespace {

constexpr int TEXT_CHARS = 128;
constexpr int ROW_PADDING = 4;  // pixels above and below a row's text, together
constexpr int WHEEL_ROWS = 3;   // rows one notch of the wheel scrolls
constexpr COLORREF HEADING_BACKGROUND = RGB(224, 224, 224);
constexpr COLORREF GAP_TEXT = RGB(128, 128, 128);
constexpr COLORREF BAR_TRACK = RGB(240, 240, 240);
constexpr COLORREF BAR_THUMB = RGB(160, 160, 160);

// One per list window, kept in GWL_USERDATA.
struct CycleListState {
  const std::vector<Cycle>* cycles;  // oldest first; owned by the dialog
  int top;                           // the first row shown, 0 the newest cycle
  HFONT font;
  int rowHeight;  // of a row and of the heading, in the font
};

// Null before WM_CREATE has stored the state and again after WM_DESTROY has cleared it.
CycleListState* ListStateOf(HWND window)
{
  return reinterpret_cast<CycleListState*>(GetWindowLongPtrW(window, GWL_USERDATA));
}

int RowCount(const CycleListState* state)
{
  return state->cycles != nullptr ? static_cast<int>(state->cycles->size()) : 0;
}

// The height of a row (the heading's too) in the list's font.
void MeasureRows(HWND window, CycleListState* state)
{
  HDC dc = GetDC(window);
  // With no font set yet, the DC's default font is measured, which is also the one PaintList then
  // draws with.
  HGDIOBJ old = state->font != nullptr ? SelectObject(dc, state->font) : nullptr;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(window, dc);
  // The padding keeps the height above zero, which VisibleRows relies on when it divides by it.
  state->rowHeight = metrics.tmHeight + ROW_PADDING;
}

// Rows that fit below the heading.
int VisibleRows(HWND window, const CycleListState* state)
{
  RECT client{};
  GetClientRect(window, &client);
  // The heading takes one row's height off first: a client height of 240 with rows of 20 gives
  // (240 - 20) / 20 = 11. A part of a row at the bottom is not counted.
  const int rows = (client.bottom - state->rowHeight) / state->rowHeight;
  // At least 1, so that paging still moves in a list too low for a whole row.
  return rows > 1 ? rows : 1;
}

// Callers may pass any position, even one before the first row or past the last; it is clamped
// here and a repaint is asked for only when the position changes.
void ScrollTo(HWND window, CycleListState* state, int top)
{
  // Negative when the rows do not fill the list, so the clamp to 0 has to come second: 5 rows with
  // room for 11 give -6, which then becomes 0.
  const int last = RowCount(state) - VisibleRows(window, state);
  if (top > last) top = last;
  if (top < 0) top = 0;
  if (top != state->top) {
    state->top = top;
    InvalidateRect(window, nullptr, FALSE);
  }
}

// The bar along the right edge and its thumb; the thumb is empty when every row fits.
void ScrollBarParts(HWND window, const CycleListState* state, RECT* bar, RECT* thumb)
{
  RECT client{};
  GetClientRect(window, &client);
  *bar = RECT{client.right - CYCLE_LIST_SCROLLBAR_WIDTH, state->rowHeight, client.right, client.bottom};
  *thumb = RECT{0, 0, 0, 0};
  const int rows = RowCount(state);
  const int visible = VisibleRows(window, state);
  if (rows <= visible) return;
  const int track = bar->bottom - bar->top;
  // The thumb takes the share of the track that the visible rows have of all rows: a track of 200
  // with 10 of 40 rows visible gives 50.
  int length = track * visible / rows;
  // A long list would otherwise shrink the thumb to almost nothing.
  if (length < 8) length = 8;
  // Spreads the free part of the track over the possible positions. With a track of 200, a thumb
  // of 50 and 40 rows, 10 of them visible, top 30 gives 150 * 30 / 30 = 150, so the thumb ends
  // exactly at the track's end. The divisor is above zero because of the early return.
  const int offset = (track - length) * state->top / (rows - visible);
  *thumb = RECT{bar->left + 1, bar->top + offset, bar->right - 1, bar->top + offset + length};
}

// The texts of one cycle's row, column by column.
void RowTexts(const Cycle& cycle, WCHAR texts[CYCLE_LIST_COLUMNS][TEXT_CHARS])
{
  SYSTEMTIME start = cycle.start;
  // A date that cannot be formatted for the locale falls back to year-month-day, such as
  // 2024-03-05.
  if (GetDateFormatW(UserLocale, DATE_SHORTDATE, &start, nullptr, texts[0], TEXT_CHARS) == 0)
    std::swprintf(texts[0], TEXT_CHARS, L"%d-%02d-%02d", start.wYear, start.wMonth, start.wDay);
  // Tested before isGap, because a length of 0 means there is no number to show.
  if (cycle.length == 0) {
    std::wcscpy(texts[1], L"\u2013");  // the newest cycle has not ended
  } else if (cycle.isGap) {
    WCHAR gap[TEXT_CHARS];
    LoadStringW(ResourceInstance, IDS_HISTORY_GAP, gap, TEXT_CHARS);
    std::swprintf(texts[1], TEXT_CHARS, L"%d %ls", cycle.length, gap);
  } else {
    std::swprintf(texts[1], TEXT_CHARS, L"%d", cycle.length);
  }
  std::swprintf(texts[2], TEXT_CHARS, L"%d", cycle.bleedingDays);
  LoadStringW(ResourceInstance, cycle.source == CYCLE_FROM_MARK ? IDS_HISTORY_MARKED : IDS_HISTORY_FROM_DIARY, texts[3],
              TEXT_CHARS);
}

void DrawRow(HDC dc, WCHAR texts[CYCLE_LIST_COLUMNS][TEXT_CHARS], int top, int height)
{
  for (int column = 0; column < CYCLE_LIST_COLUMNS; ++column) {
    const CycleListColumn& place = CycleListColumns[column];
    RECT cell{place.left, top, place.right, top + height};
    // DT_NOPREFIX keeps an ampersand in a text from turning into an underline; a text too wide for
    // its cell ends in an ellipsis.
    DrawTextW(dc, texts[column], -1, &cell,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (place.rightAligned ? DT_RIGHT : DT_LEFT));
  }
}

// Paints the whole client area each time, since WM_ERASEBKGND leaves the background to it. The
// font, colour and background mode it sets on the DC stay set; OnListPaint restores them.
void PaintList(HWND window, HDC dc, const CycleListState* state)
{
  RECT client{};
  GetClientRect(window, &client);
  const int height = state->rowHeight;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH heading = CreateSolidBrush(HEADING_BACKGROUND);
  FillRect(dc, &client, white);
  RECT headingRect{client.left, client.top, client.right, client.top + height};
  FillRect(dc, &headingRect, heading);
  if (state->font != nullptr) SelectObject(dc, state->font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));

  // Used first for the headings, then again for each row.
  WCHAR texts[CYCLE_LIST_COLUMNS][TEXT_CHARS];
  for (int column = 0; column < CYCLE_LIST_COLUMNS; ++column)
    LoadStringW(ResourceInstance, CycleListColumns[column].headingId, texts[column], TEXT_CHARS);
  DrawRow(dc, texts, client.top, height);

  const int rows = RowCount(state);
  if (rows == 0) {
    WCHAR empty[TEXT_CHARS * 2];
    LoadStringW(ResourceInstance, IDS_HISTORY_EMPTY, empty, TEXT_CHARS * 2);
    RECT area{client.left + 4, client.top + height + 4, client.right - 4, client.bottom};
    DrawTextW(dc, empty, -1, &area, DT_WORDBREAK | DT_NOPREFIX);
  }
  const int visible = VisibleRows(window, state);
  // Stops at the last cycle or after the last row that fits, whichever comes first.
  for (int row = state->top; row < rows && row < state->top + visible; ++row) {
    // Row 0 is the newest cycle, the vector's last: with 10 cycles, row 0 reads index 9 and row 9
    // reads index 0.
    const Cycle& cycle = (*state->cycles)[static_cast<std::size_t>(rows - 1 - row)];
    RowTexts(cycle, texts);
    // Set for each row, or the grey of a gap would carry over to the rows after it.
    SetTextColor(dc, cycle.isGap ? GAP_TEXT : RGB(0, 0, 0));
    // The added 1 skips the heading: with top 4, row 4 is drawn one height down and row 5 two.
    DrawRow(dc, texts, client.top + height * (1 + row - state->top), height);
  }

  RECT bar{};
  RECT thumb{};
  ScrollBarParts(window, state, &bar, &thumb);
  // An empty thumb means that all rows fit, and then no bar is drawn either.
  if (thumb.bottom > thumb.top) {
    HBRUSH track = CreateSolidBrush(BAR_TRACK);
    HBRUSH thumbBrush = CreateSolidBrush(BAR_THUMB);
    FillRect(dc, &bar, track);
    FillRect(dc, &thumb, thumbBrush);
    DeleteObject(track);
    DeleteObject(thumbBrush);
  }
  // Drawn last, over the rows and the bar, so that the fills do not cover it.
  if (GetFocus() == window) {
    RECT focus{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    DrawFocusRect(dc, &focus);
  }
  DeleteObject(white);
  DeleteObject(heading);
}

LRESULT OnListCreate(HWND window)
{
  // Zeroed memory is a valid start: no cycles, top 0 and no font. It comes from calloc, so
  // WM_DESTROY must release it with free.
  auto* state = static_cast<CycleListState*>(std::calloc(1, sizeof(CycleListState)));
  // Answering WM_CREATE with -1 makes the creation of the window fail.
  if (state == nullptr) return -1;
  MeasureRows(window, state);
  SetWindowLongPtrW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state));
  return 0;
}

LRESULT OnListPaint(HWND window, CycleListState* state)
{
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  // RestoreDC puts back the font that PaintList selected, so the dialog's font is not left in the
  // DC.
  const int saved = SaveDC(dc);
  if (saved != 0) {
    PaintList(window, dc, state);
    RestoreDC(dc, saved);
  }
  // Needed even when nothing was painted: it ends the paint that BeginPaint started.
  EndPaint(window, &paint);
  return 0;
}

// Page keys move by the number of rows that fit; the ends of the list need no check here because
// ScrollTo clamps.
LRESULT OnListKey(HWND window, CycleListState* state, WPARAM key)
{
  const int page = VisibleRows(window, state);
  switch (key) {
    case VK_UP: ScrollTo(window, state, state->top - 1); break;
    case VK_DOWN: ScrollTo(window, state, state->top + 1); break;
    case VK_PRIOR: ScrollTo(window, state, state->top - page); break;
    case VK_NEXT: ScrollTo(window, state, state->top + page); break;
    case VK_HOME: ScrollTo(window, state, 0); break;
    // The row count lies past the last allowed position, so ScrollTo cuts it back to the last full
    // page.
    case VK_END: ScrollTo(window, state, RowCount(state)); break;
    default: break;
  }
  return 0;
}

// A tap gives the list the focus; on the bar, above or below the thumb, it scrolls a page.
LRESULT OnListTap(HWND window, CycleListState* state, LPARAM point)
{
  // Comes before the tests below, so a tap on a row or the heading also lets the arrow keys work.
  SetFocus(window);
  RECT bar{};
  RECT thumb{};
  ScrollBarParts(window, state, &bar, &thumb);
  const int x = GET_X_LPARAM(point);
  const int y = GET_Y_LPARAM(point);
  // Leaves when there is no bar, or when the tap is to the left of it or beside the heading. A tap
  // on the thumb itself passes this test but scrolls nothing.
  if (thumb.bottom <= thumb.top || x < bar.left || y < bar.top) return 0;
  const int page = VisibleRows(window, state);
  if (y < thumb.top)
    ScrollTo(window, state, state->top - page);
  else if (y >= thumb.bottom)
    ScrollTo(window, state, state->top + page);
  return 0;
}

void SetFiguresText(HWND dialog, const CycleHistory* history)
{
  WCHAR format[TEXT_CHARS];
  WCHAR text[TEXT_CHARS * 2];
  if (history->hasFigures) {
    LoadStringW(ResourceInstance, IDS_HISTORY_FIGURES, format, TEXT_CHARS);
    // The format comes from the string table, so its text in each language must take four integers
    // in this order: median, shortest, longest, counted.
    std::swprintf(text, TEXT_CHARS * 2, format, history->figures.median, history->figures.shortest,
                  history->figures.longest, history->figures.counted);
    SetDlgItemTextW(dialog, IDC_CYCLE_FIGURES, text);
    LoadStringW(ResourceInstance, IDS_HISTORY_USE_MEDIAN, format, TEXT_CHARS);
    std::swprintf(text, TEXT_CHARS * 2, format, history->figures.median);
    SetDlgItemTextW(dialog, IDC_USE_MEDIAN, text);
  } else {
    LoadStringW(ResourceInstance, IDS_HISTORY_TOO_FEW, text, TEXT_CHARS * 2);
    SetDlgItemTextW(dialog, IDC_CYCLE_FIGURES, text);
    // Without figures there is nothing to offer.
    ShowWindow(GetDlgItem(dialog, IDC_USE_MEDIAN), SW_HIDE);
  }
}

}  // namespace

// Registers the list's class once; 1 when it is registered.
static int RegisterCycleListClass()
{
  WNDCLASSW existing{};
  // Registering the same class a second time would fail, so a later opening of the dialog stops
  // here with success.
  if (GetClassInfoW(ProgramInstance, CYCLE_LIST_CLASS_NAME, &existing)) return 1;
  WNDCLASSW windowClass{};
  // A change of size repaints everything, because the bar's place and the number of rows depend on
  // the client area.
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = CycleListWindowProc;
  windowClass.hInstance = ProgramInstance;
  windowClass.lpszClassName = CYCLE_LIST_CLASS_NAME;
  return RegisterClassW(&windowClass) != 0 ? 1 : 0;
}

static LRESULT CycleListWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Handled before the state is looked up, as this message creates it.
  if (message == WM_CREATE) return OnListCreate(window);
  CycleListState* state = ListStateOf(window);
  // Messages that arrive before WM_CREATE or after WM_DESTROY find no state and get the default
  // handling.
  if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      // Cleared before the memory is freed, so that the messages still to come do not find a
      // dangling pointer.
      SetWindowLongPtrW(window, GWL_USERDATA, 0);
      std::free(state);
      return 0;
    case WM_PAINT: return OnListPaint(window, state);
    // Says the background is done, as PaintList fills it; erasing it first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      // The list only borrows the font and never deletes it; whoever sent it must keep it while
      // the list uses it.
      state->font = reinterpret_cast<HFONT>(wParam);
      MeasureRows(window, state);
      if (lParam != 0) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    // Without this the dialog manager would take the arrow keys to move the focus between
    // controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: return OnListKey(window, state, wParam);
    case WM_LBUTTONDOWN: return OnListTap(window, state, lParam);
    case WM_MOUSEWHEEL: {
      // The cast keeps the sign: one notch down is -120, which reads as 65416 without it. That
      // notch gives -1, and top grows by 3.
      const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
      ScrollTo(window, state, state->top - notches * WHEEL_ROWS);
      return 0;
    }
    case WM_SETFOCUS:
    // The focus rectangle is part of the painting, so gaining or losing the focus needs a repaint.
    case WM_KILLFOCUS: InvalidateRect(window, nullptr, FALSE); return 0;
    case CYCLE_LIST_SETCYCLES:
      // Keeps the pointer, not a copy.
      state->cycles = reinterpret_cast<const std::vector<Cycle>*>(lParam);
      state->top = 0;
      InvalidateRect(window, nullptr, FALSE);
      return 1;
    case CYCLE_LIST_GETTOP: return state->top;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

INT_PTR ShowCycleHistoryDialog(HWND owner)
{
  // Must come before the dialog is made, since the list inside it is a window of this class.
  if (!RegisterCycleListClass()) return -1;
  CycleHistory history;
  history.figures = CycleFigures{};
  history.hasFigures = 0;
  // The result is the value given to EndDialog: 1 for the median taken, 0 for closed without it,
  // -1 when the init step failed.
  return RunModalDialog(owner, IDD_CYCLEHISTORY, CycleHistoryDialogProc, reinterpret_cast<LPARAM>(&history));
}

static INT_PTR CycleHistoryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_INITDIALOG) {
    if (!InitCycleHistoryDialog(dialog, reinterpret_cast<CycleHistory*>(lParam))) EndDialog(dialog, -1);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_USE_MEDIAN && HIWORD(wParam) == BN_CLICKED) {
    // After a refusal the dialog stays open.
    if (ApplyMedianCycleLength(dialog)) EndDialog(dialog, 1);
    return TRUE;
  }
  switch (DialogRequestOf(message, wParam)) {
    case REQUEST_DONE:
    case REQUEST_CANCEL:
    case REQUEST_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return message == WM_HOTKEY;
  }
}

// 1, or 0 when the dialog cannot be made full-screen.
static int InitCycleHistoryDialog(HWND dialog, CycleHistory* history)
{
  if (!MakeDialogFullScreen(dialog)) return 0;
  SetWindowTextW(dialog, AppTitle);
  FindCycles(&history->cycles);
  // Needs the cycles found just above; its result decides whether SetFiguresText shows figures or
  // hides the button.
  history->hasFigures = SummariseCycles(history->cycles, &history->figures);
  SetWindowLongPtrW(dialog, GWL_USERDATA, reinterpret_cast<LONG_PTR>(history));
  SendDlgItemMessageW(dialog, IDC_CYCLE_LIST, CYCLE_LIST_SETCYCLES, 0, reinterpret_cast<LPARAM>(&history->cycles));
  SetFiguresText(dialog, history);
  return 1;
}

// "Use N days": 1 when SetCycleLength took the median; 0 after its refusal,
// which the dialog tells her with the preferences' message.
static int ApplyMedianCycleLength(HWND dialog)
{
  const auto* history = reinterpret_cast<const CycleHistory*>(GetWindowLongPtrW(dialog, GWL_USERDATA));
  // Without figures there is no median to store, even though the button is hidden then.
  if (history == nullptr || !history->hasFigures) return 0;
  // SetCycleLength answers 0 when it took the value, the reverse of this function's own result.
  if (SetCycleLength(history->figures.median) != 0) {
    ShowErrorMessage(dialog, IDS_CYCLE_LENGTH_RANGE);
    return 0;
  }
  return 1;
}
