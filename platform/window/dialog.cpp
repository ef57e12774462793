// Dialogs from in-memory templates: dialog units, creating the dialog window
// and its controls, the modal loop of DialogBoxIndirectParamW, EndDialog and
// DefDlgProcW. The template is read by resources/dialog_template.cpp (shared
// with the resource loader's checks); the item helpers are window/dialog_items.cpp,
// keyboard navigation window/dialog_keys.cpp.
//
// Start at CreateDialogFromTemplate.
#include "platform/dialog.h"

#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/resources/dialog_template.h"
#include "platform/screen/screen.h"
#include "platform/window/window_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace platform {

namespace {

// Base units used when no device context can be made or a measurement fails.
constexpr int FALLBACK_BASE_X = 6;
constexpr int FALLBACK_BASE_Y = 13;
constexpr RECT DIALOG_AREA{0, WORKAREA_TOP, SCREEN_WIDTH, MENUBAR_TOP};

// Computes value * base / divisor, rounding halves away from zero. The 64-bit product cannot
// overflow. With base 6 and divisor 4, 7 gives (42 + 2) / 4 = 11 and -7 gives (-42 - 2) / 4 = -11;
// adding +2 to the negative product would give -10.
int ScaleUnits(int value, int base, int divisor)
{
  return static_cast<int>((static_cast<long long>(value) * base + (value >= 0 ? divisor / 2 : -divisor / 2)) / divisor);
}

void MeasureBaseUnits(HFONT font, int* baseX, int* baseY)
{
  *baseX = FALLBACK_BASE_X;
  *baseY = FALLBACK_BASE_Y;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  HGDIOBJ old = SelectObject(dc, font);
  static const WCHAR alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{0, 0};
  TEXTMETRICW metrics{};
  // The 52 letters' total width is turned into a rounded average: 338 pixels give 338 / 26 = 13,
  // then (13 + 1) / 2 = 7 for a true average of 6.5. The minimum of 1 keeps the horizontal unit
  // from becoming zero.
  if (GetTextExtentPoint32W(dc, alphabet, 52, &extent) && extent.cx > 0)
    *baseX = std::max(1, static_cast<int>((extent.cx / 26 + 1) / 2));
  if (GetTextMetricsW(dc, &metrics) && metrics.tmHeight > 0) *baseY = metrics.tmHeight;
  // The font outlives this context and may be deleted later, so it is selected out before the
  // context goes.
  if (old != nullptr) SelectObject(dc, old);
  DeleteDC(dc);
}

// The owned flag tells the caller whether the font must be deleted. It is false for each path that
// returns the stock font.
HFONT CreateTemplateFont(const ParsedTemplate& parsed, bool* owned)
{
  *owned = false;
  // A template of memory (not checked as a module's are) may name any size.
  if (!parsed.hasFont || parsed.pointSize < DIALOG_MIN_POINTS || parsed.pointSize > DIALOG_MAX_POINTS)
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LOGFONTW logFont{};
  // Points become pixels at 96 per inch: 9 points give (864 + 36) / 72 = 12. The negative sign
  // asks for character height rather than cell height.
  logFont.lfHeight = -ScaleUnits(parsed.pointSize, 96, 72);
  logFont.lfWeight = FW_NORMAL;
  // A longer face name is cut so that the last element of the zeroed array stays as its
  // terminator.
  size_t length = std::min(parsed.face.size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::copy_n(parsed.face.begin(), length, logFont.lfFaceName);
  HFONT font = CreateFontIndirectW(&logFont);
  if (font == nullptr) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  *owned = true;
  return font;
}

const WCHAR* PredefinedClassName(WORD ordinal)
{
  switch (ordinal) {
    case DLG_CLASS_BUTTON: return L"BUTTON";
    case DLG_CLASS_EDIT: return L"EDIT";
    case DLG_CLASS_STATIC: return L"STATIC";
    case DLG_CLASS_LISTBOX: return L"LISTBOX";
    case DLG_CLASS_SCROLLBAR: return L"SCROLLBAR";
    case DLG_CLASS_COMBOBOX: return L"COMBOBOX";
    default: return nullptr;
  }
}

// A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY. With a 6 by 13
// base, 200 by 100 units become 300 by 163 pixels. A child dialog keeps its position relative to
// its parent; other dialogs are placed in DIALOG_AREA.
RECT DialogWindowRect(const ParsedTemplate& parsed, int baseX, int baseY, bool child)
{
  const DLGTEMPLATE& header = parsed.header;
  int width = ScaleUnits(header.cx, baseX, 4);
  int height = ScaleUnits(header.cy, baseY, 8);
  int x = ScaleUnits(header.x, baseX, 4);
  int y = ScaleUnits(header.y, baseY, 8);
  if (!child) {
    // Centering ignores the template's x and y. Otherwise they count from the corner of the area,
    // unless DS_ABSALIGN makes them screen positions.
    if ((header.style & DS_CENTER) != 0) {
      x = DIALOG_AREA.left + (DIALOG_AREA.right - DIALOG_AREA.left - width) / 2;
      y = DIALOG_AREA.top + (DIALOG_AREA.bottom - DIALOG_AREA.top - height) / 2;
    } else if ((header.style & DS_ABSALIGN) == 0) {
      x += DIALOG_AREA.left;
      y += DIALOG_AREA.top;
    }
  }
  return RECT{x, y, x + width, y + height};
}

// The dialog's font and units, copied: a control's creation may run any code.
struct ControlUnits {
  HFONT font;
  int baseUnitX;
  int baseUnitY;
};

// Returns false for an unknown class ordinal or a failed window creation; the caller decides
// whether that ends the dialog.
bool CreateControl(HWND dialog, const TemplateItem& item, HINSTANCE instance, ControlUnits data)
{
  const WCHAR* className =
      item.windowClass.isOrdinal ? PredefinedClassName(item.windowClass.ordinal) : item.windowClass.text.c_str();
  if (className == nullptr) return false;
  // An ordinal title travels as a short string of mark, number and terminator, since the title
  // parameter takes only text. The array must live until CreateWindowExW returns.
  WCHAR ordinalTitle[3] = {DLG_ORDINAL_MARK, item.title.ordinal, L'\0'};
  const WCHAR* title = item.title.isOrdinal ? ordinalTitle : item.title.text.c_str();
  const DLGITEMTEMPLATE& header = item.header;
  // A control is made a child whatever the template says, and WS_POPUP is removed because the two
  // styles exclude each other.
  DWORD style = (header.style | WS_CHILD) & ~WS_POPUP;
  HWND control = CreateWindowExW(header.dwExtendedStyle, className, title, style,
                                 ScaleUnits(header.x, data.baseUnitX, 4), ScaleUnits(header.y, data.baseUnitY, 8),
                                 ScaleUnits(header.cx, data.baseUnitX, 4), ScaleUnits(header.cy, data.baseUnitY, 8),
                                 dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(header.id)), instance,
                                 const_cast<BYTE*>(item.creationData));
  if (control == nullptr) return false;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(data.font), FALSE);
  return true;
}

// Creates the dialog window (hidden), its controls, and sends WM_INITDIALOG.
// Null when the template is malformed or a window cannot be made.
HWND CreateDialogFromTemplate(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC procedure,
                              LPARAM initParam)
{
  ParsedTemplate parsed;
  if (!ParseTemplate(dialogTemplate, SIZE_MAX, &parsed)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  RegisterDialogClass();
  bool ownsFont = false;
  HFONT font = CreateTemplateFont(parsed, &ownsFont);
  auto data = std::make_unique<DialogData>();
  data->procedure = procedure;
  data->font = font;
  data->ownsFont = ownsFont;
  MeasureBaseUnits(font, &data->baseUnitX, &data->baseUnitY);

  DWORD style = parsed.header.style;
  bool child = (style & WS_CHILD) != 0;
  RECT rect = DialogWindowRect(parsed, data->baseUnitX, data->baseUnitY, child);
  const WCHAR* className = parsed.windowClass.text.empty() ? WC_DIALOG : parsed.windowClass.text.c_str();
  HWND dialog =
      CreateWindowExW(parsed.header.dwExtendedStyle, className, parsed.title.c_str(), style & ~WS_VISIBLE, rect.left,
                      rect.top, rect.right - rect.left, rect.bottom - rect.top, owner, nullptr, instance, nullptr);
  Window* record = FindWindowRecord(dialog);
  if (record == nullptr) {
    // No window took over the DialogData, so the font created above has to be released here.
    if (ownsFont) DeleteObject(font);
    return nullptr;
  }
  ControlUnits units{data->font, data->baseUnitX, data->baseUnitY};
  // From here the window record owns the data and the local pointer is empty, which is why the
  // units were copied first. Messages sent during CreateWindowExW came before this, so DefDlgProcW
  // passed them to DefWindowProcW without calling the dialog procedure.
  record->dialog = std::move(data);
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const TemplateItem& item : parsed.items) {
    // DS_NOFAILCREATE skips a control that cannot be made; without it one failure destroys the
    // whole dialog. The error is set after DestroyWindow so that the destruction cannot overwrite
    // it.
    if (!CreateControl(dialog, item, instance, units) && (style & DS_NOFAILCREATE) == 0) {
      DestroyWindow(dialog);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // Creating a control runs window procedures that may destroy the dialog, so its handle is
    // checked again after each one.
    if (FindWindowRecord(dialog) == nullptr) return nullptr;
  }
  HWND first = FirstDialogFocus(dialog);
  LRESULT setFocus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  record = FindWindowRecord(dialog);
  if (record == nullptr) return nullptr;
  // A nonzero answer asks for the default focus. The target is searched again because
  // WM_INITDIALOG may have hidden, disabled or destroyed the first choice. Zero leaves the focus
  // as the procedure set it, and a dialog already ended gets none.
  if (setFocus != 0 && !record->dialog->ended) {
    first = FirstDialogFocus(dialog);
    if (first != nullptr) FocusDialogControl(first);
  }
  return dialog;
}

// Null means that the window is gone or is not a dialog. The pointer belongs to the window record,
// so fetch it again after any call that can run other code and destroy the dialog.
DialogData* DialogOf(HWND window)
{
  Window* record = FindWindowRecord(window);
  return record == nullptr ? nullptr : record->dialog.get();
}

// Messages whose dialog-procedure result is the message's result itself, not DWL_MSGRESULT.
bool ReturnsProcedureResult(UINT message)
{
  switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return true;
    default: return false;
  }
}

// Reached from DefDlgProcW when the dialog procedure is missing or returned 0. The data pointer is
// fresh on entry, but the messages sent below can run the dialog procedure again.
LRESULT DefaultDialogHandling(HWND dialog, DialogData* data, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_INITDIALOG: return 0;
    case WM_CLOSE: {
      // Closing does not destroy the dialog: it posts the command of the cancel button and leaves
      // the ending to the dialog procedure. A disabled cancel button blocks the close; without
      // such a button the command still goes out, with a null control.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel == nullptr || IsWindowEnabled(cancel))
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_SETFOCUS: {
      Window* record = FindWindowRecord(dialog);
      HWND target = record->lastFocus;
      // The remembered control is used only while it is still a visible descendant of the dialog;
      // otherwise the first tab stop gets the focus.
      if (target == nullptr || target == dialog || !IsChild(dialog, target) || !IsWindowVisible(target))
        target = FirstDialogFocus(dialog);
      if (target != nullptr) SetFocus(target);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto dc = reinterpret_cast<HDC>(wParam);
      // Sending this to the dialog itself lets its procedure choose the background brush.
      auto brush =
          reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      if (brush == nullptr) brush = GetSysColorBrush(COLOR_STATIC);
      RECT client;
      GetClientRect(dialog, &client);
      FillRect(dc, &client, brush);
      return 1;
    }
    case DM_GETDEFID: {
      // An id set by DM_SETDEFID wins, and 0 means none was set. Otherwise the children are asked
      // for a default push button. The reply carries the id in the low word and DC_HASDEFID in the
      // high word; a plain 0 makes the Enter key fall back to IDOK.
      if (data->defaultId != 0) return MAKELPARAM(static_cast<WORD>(data->defaultId), DC_HASDEFID);
      Window* record = FindWindowRecord(dialog);
      // A copy, because a child answering WM_GETDLGCODE may add or remove windows during the loop.
      std::vector<HWND> children = record->children;
      for (HWND child : children)
        if ((SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0)
          return MAKELPARAM(static_cast<WORD>(GetDlgCtrlID(child)), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID: data->defaultId = static_cast<int>(wParam); return TRUE;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(data->font);
    case WM_SETFONT:
      // CreateDialogFromTemplate sends the dialog the very font it already holds. Without this
      // comparison that message would delete the font in use. A different font replaces the old
      // one, and the sender keeps its ownership.
      if (data->font != reinterpret_cast<HFONT>(wParam)) {
        if (data->ownsFont && data->font != nullptr) DeleteObject(data->font);
        data->font = reinterpret_cast<HFONT>(wParam);
        data->ownsFont = false;
      }
      return 0;
    case WM_NEXTDLGCTL: {
      // With lParam set, wParam is the handle of the control to focus; otherwise a nonzero wParam
      // means the previous tab stop and zero the next one.
      HWND target = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                                : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (target != nullptr) FocusDialogControl(target);  // an edit box comes with its text selected, as a tab gives it
      return 0;
    }
    default: return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

}  // namespace

void RegisterDialogClass()
{
  // The map is asked under the lower-case key, which for this name equals the name itself.
  // Repeated calls therefore do nothing.
  if (Wm().classes.count(L"#32770") != 0) return;
  WNDCLASSW dialogClass{};
  dialogClass.lpfnWndProc = DefDlgProcW;
  dialogClass.lpszClassName = WC_DIALOG;
  RegisterClassW(&dialogClass);
}

// What counts is the attached DialogData, not the class: a template may name its own class, and a
// window of the dialog class made directly has no data.
bool IsDialogWindow(const Window* window) { return window != nullptr && window->dialog != nullptr; }

// With no start control the search begins ahead of the first child, so this gives the first
// visible, enabled WS_TABSTOP control, or null if there is none.
HWND FirstDialogFocus(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

}  // namespace platform

using namespace platform;

// Returns -1 when the dialog cannot be created, the EndDialog value when it was ended, and 0 when
// the loop stopped otherwise, such as on a quit message.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC dialogProc,
                                LPARAM initParam)
{
  HWND ownerTop = TopLevelOf(owner);
  HWND dialog = CreateDialogFromTemplate(instance, dialogTemplate, owner, dialogProc, initParam);
  if (dialog == nullptr) return -1;
  bool ownerDisabled = false;
  // EndDialog may already have been called in WM_INITDIALOG; the dialog is then never shown and no
  // message is fetched.
  if (!DialogOf(dialog)->ended) {
    // An owner that was already disabled, for example by an outer modal dialog, is left alone and
    // so is not enabled by mistake at the end.
    if (ownerTop != nullptr && IsWindowEnabled(ownerTop)) {
      EnableWindow(ownerTop, FALSE);
      ownerDisabled = true;
    }
    ShowWindow(dialog, SW_SHOW);
    MSG message;
    // Looked up anew each round, because a dispatched message can end the dialog or destroy its
    // window.
    while (DialogOf(dialog) != nullptr && !DialogOf(dialog)->ended) {
      BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {
        PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
        break;
      }
      if (got == -1) break;
      // The loop fetches messages for the thread's other windows too; those are refused here and
      // dispatched in the ordinary way.
      if (!IsDialogMessageW(dialog, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }
  INT_PTR result = 0;
  if (DialogData* data = DialogOf(dialog); data != nullptr && data->ended) result = data->result;
  // The owner is enabled before the dialog goes, so that the activation returns to it.
  if (ownerDisabled && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

// The modeless form: it returns once the dialog exists, leaves the owner enabled, and relies on
// the caller's message loop.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC dialogProc,
                                LPARAM initParam)
{
  HWND dialog = CreateDialogFromTemplate(instance, dialogTemplate, owner, dialogProc, initParam);
  if (dialog != nullptr && dialogTemplate != nullptr && (dialogTemplate->style & WS_VISIBLE) != 0)
    ShowWindow(dialog, SW_SHOW);
  return dialog;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
  DialogData* data = DialogOf(dialog);
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only marks the end; DialogBoxIndirectParamW destroys the window after its loop. A second call
  // before that replaces the result.
  data->ended = true;
  data->result = result;
  // Wakes a modal loop that is waiting, so that it sees the end at once.
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  DialogData* data = DialogOf(dialog);
  if (data == nullptr) return DefWindowProcW(dialog, message, wParam, lParam);
  // Cleared so that a handled message whose procedure sets no result returns 0 rather than the
  // value of an earlier message.
  data->messageResult = 0;
  DLGPROC procedure = data->procedure;
  INT_PTR handled = procedure == nullptr ? 0 : procedure(dialog, message, wParam, lParam);
  // The procedure may have destroyed the dialog and its data with it; its own return value is then
  // the only result left.
  data = DialogOf(dialog);
  if (data == nullptr) return handled;
  if (handled != 0) return ReturnsProcedureResult(message) ? handled : data->messageResult;
  return DefaultDialogHandling(dialog, data, message, wParam, lParam);
}

// Converts the rectangle in place, edge by edge. With base units 6 and 13, left 7 becomes (42 + 2)
// / 4 = 11 and top 10 becomes (130 + 4) / 8 = 16.
BOOL MapDialogRect(HWND dialog, RECT* rect)
{
  DialogData* data = DialogOf(dialog);
  if (data == nullptr || rect == nullptr) return FALSE;
  rect->left = ScaleUnits(rect->left, data->baseUnitX, 4);
  rect->right = ScaleUnits(rect->right, data->baseUnitX, 4);
  rect->top = ScaleUnits(rect->top, data->baseUnitY, 8);
  rect->bottom = ScaleUnits(rect->bottom, data->baseUnitY, 8);
  return TRUE;
}

LONG GetDialogBaseUnits()
{
  static int baseX = 0;
  static int baseY = 0;
  // Zero marks "not measured yet". MeasureBaseUnits gives at least 1, so the measuring happens
  // once. The width goes into the low word and the height into the high word: 6 and 13 pack to 13
  // * 65536 + 6 = 851974.
  if (baseX == 0) MeasureBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), &baseX, &baseY);
  return static_cast<LONG>(MAKELPARAM(static_cast<WORD>(baseX), static_cast<WORD>(baseY)));
}
