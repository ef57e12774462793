// MessageBoxW: a small modal dialog built as an in-memory template and run by
// the dialog manager (DialogBoxIndirectParamW), so that it behaves like every
// other dialog: its owner is disabled while it shows, Tab moves between its
// buttons, Enter presses the focused or default button and Escape answers
// IDCANCEL, which the box turns into the answer that means "no".
//
// BuildMessageBoxTemplate writes the template; the dialog procedure lays the
// box out in pixels at WM_INITDIALOG (the text wrapped to the screen's width,
// the box centred on the work area) and paints the frame and the icon itself.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/locale.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/painter.h"
#include "platform/screen/screen.h"
#include "platform/window.h"

namespace {

constexpr int MESSAGEBOX_TEXT_ID = 100;
constexpr int MESSAGEBOX_MARGIN = 8;         // frame to contents
constexpr int MESSAGEBOX_GAP = 8;            // icon to text, text to buttons, between buttons
constexpr int MESSAGEBOX_SCREEN_MARGIN = 8;  // the box never touches the screen's edges
constexpr int MESSAGEBOX_MIN_BUTTON_WIDTH = 56;

struct MessageBoxButton {
  int id;
  const WCHAR* label;
};

// What one call of MessageBoxW shows; the dialog keeps its address as DWL_USER.
struct MessageBoxRun {
  std::wstring text;
  std::wstring caption;
  UINT type = MB_OK;
  std::vector<MessageBoxButton> buttons;
  int defaultId = IDOK;
  int escapeId = IDOK;  // the answer to Escape, IDCANCEL and closing
  bool hasIcon = false;
  platform::MessageIcon icon = platform::MessageIcon::Error;
  POINT iconAt = {0, 0};
};

// The buttons' labels in the user's language, as the system gives them.
struct ButtonLabels {
  WORD language;  // primary language of an LCID
  const WCHAR* ok;
  const WCHAR* cancel;
  const WCHAR* yes;
  const WCHAR* no;
};

constexpr ButtonLabels BUTTON_LABELS[] = {
    {0x09, L"OK", L"Cancel", L"Yes", L"No"},
    {0x07, L"OK", L"Abbrechen", L"Ja", L"Nein"},
    {0x0A, L"Aceptar", L"Cancelar", L"S\u00ed", L"No"},
    {0x0C, L"OK", L"Annuler", L"Oui", L"Non"},
};

const ButtonLabels& UserButtonLabels()
{
  WORD language = static_cast<WORD>(GetUserDefaultLCID() & 0x3FF);
  for (const ButtonLabels& labels : BUTTON_LABELS)
    if (labels.language == language) return labels;
  return BUTTON_LABELS[0];
}

void ChooseButtons(MessageBoxRun& run)
{
  const ButtonLabels& labels = UserButtonLabels();
  switch (run.type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      run.buttons = {{IDOK, labels.ok}, {IDCANCEL, labels.cancel}};
      run.escapeId = IDCANCEL;
      break;
    case MB_YESNOCANCEL:
      run.buttons = {{IDYES, labels.yes}, {IDNO, labels.no}, {IDCANCEL, labels.cancel}};
      run.escapeId = IDCANCEL;
      break;
    case MB_YESNO:
      run.buttons = {{IDYES, labels.yes}, {IDNO, labels.no}};
      run.escapeId = IDNO;
      break;
    default:  // MB_OK, and the kinds this box does not offer
      run.buttons = {{IDOK, labels.ok}};
      run.escapeId = IDOK;
      break;
  }
  size_t defaultIndex = (run.type & MB_DEFMASK) / MB_DEFBUTTON2;
  if (defaultIndex >= run.buttons.size()) defaultIndex = 0;
  run.defaultId = run.buttons[defaultIndex].id;
  switch (run.type & MB_ICONMASK) {
    case MB_ICONERROR:
      run.hasIcon = true;
      run.icon = platform::MessageIcon::Error;
      break;
    case MB_ICONQUESTION:
      run.hasIcon = true;
      run.icon = platform::MessageIcon::Question;
      break;
    default: run.hasIcon = false; break;
  }
}

// ---- The template ---------------------------------------------------------------------

class TemplateWriter {
 public:
  void Align()
  {
    while (bytes_.size() % 4)
      bytes_.push_back(0);
  }
  void Raw(const void* data, size_t size)
  {
    const auto* begin = static_cast<const BYTE*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
  }
  void Char(WCHAR ch) { Raw(&ch, sizeof ch); }
  void Text(const WCHAR* text)
  {
    for (; *text; ++text)
      Char(*text);
    Char(0);
  }
  // The template is read in place, so it lives in DWORD-aligned storage.
  std::vector<DWORD> Finish() const
  {
    std::vector<DWORD> aligned((bytes_.size() + 3) / 4, 0);
    std::memcpy(aligned.data(), bytes_.data(), bytes_.size());
    return aligned;
  }

 private:
  std::vector<BYTE> bytes_;
};

void WriteItem(TemplateWriter& writer, DWORD style, WORD id, WORD classOrdinal, const WCHAR* title)
{
  writer.Align();
  DLGITEMTEMPLATE item = {};
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.id = id;
  writer.Raw(&item, sizeof item);
  writer.Align();
  writer.Char(DLG_ORDINAL_MARK);
  writer.Char(classOrdinal);
  writer.Text(title);
  writer.Char(0);  // no creation data
}

// Positions and sizes are all 0: the dialog procedure lays the box out in
// pixels. The text itself is set at WM_INITDIALOG, so that any text is shown
// as it stands.
std::vector<DWORD> BuildMessageBoxTemplate(const MessageBoxRun& run)
{
  TemplateWriter writer;
  DLGTEMPLATE header = {};
  header.style = WS_POPUP | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
  header.cdit = static_cast<WORD>(1 + run.buttons.size());
  writer.Raw(&header, sizeof header);
  writer.Align();
  writer.Char(0);  // no menu
  writer.Char(0);  // the dialog class
  writer.Text(L"");
  writer.Char(8);
  writer.Text(L"System");
  WriteItem(writer, SS_LEFT | SS_NOPREFIX, MESSAGEBOX_TEXT_ID, DLG_CLASS_STATIC, L"");
  for (const MessageBoxButton& button : run.buttons) {
    DWORD kind = button.id == run.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    WriteItem(writer, kind | WS_TABSTOP, static_cast<WORD>(button.id), DLG_CLASS_BUTTON, button.label);
  }
  return writer.Finish();
}

// ---- Layout ------------------------------------------------------------------------------

void LayOut(HWND dialog, MessageBoxRun& run)
{
  using namespace platform;
  const int workHeight = SCREEN_HEIGHT - WORKAREA_TOP;
  const int maxBoxWidth = SCREEN_WIDTH - 2 * MESSAGEBOX_SCREEN_MARGIN;
  const int maxBoxHeight = workHeight - 2 * MESSAGEBOX_SCREEN_MARGIN;
  const int iconSpace = run.hasIcon ? PAINTER_MESSAGE_ICON_SIZE + MESSAGEBOX_GAP : 0;

  HDC hdc = GetDC(dialog);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(hdc, &metrics);

  RECT textRect = {0, 0, maxBoxWidth - 2 * MESSAGEBOX_MARGIN - iconSpace, 0};
  if (!run.text.empty()) {
    DrawTextW(hdc, run.text.c_str(), static_cast<int>(run.text.size()), &textRect,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  }
  int textWidth = std::max<LONG>(0, textRect.right - textRect.left);
  int textHeight = std::max<LONG>(metrics.tmHeight, textRect.bottom - textRect.top);

  int buttonHeight = metrics.tmHeight + 10;
  int buttonWidth = MESSAGEBOX_MIN_BUTTON_WIDTH;
  for (const MessageBoxButton& button : run.buttons) {
    SIZE size = {};
    GetTextExtentPoint32W(hdc, button.label, static_cast<int>(std::wcslen(button.label)), &size);
    buttonWidth = std::max<int>(buttonWidth, size.cx + 16);
  }
  SelectObject(hdc, oldFont);
  ReleaseDC(dialog, hdc);

  int buttonCount = static_cast<int>(run.buttons.size());
  int buttonsWidth = buttonCount * buttonWidth + (buttonCount - 1) * MESSAGEBOX_GAP;
  int boxWidth = std::min(maxBoxWidth, std::max(iconSpace + textWidth, buttonsWidth) + 2 * MESSAGEBOX_MARGIN);
  int chrome = 2 * MESSAGEBOX_MARGIN + MESSAGEBOX_GAP + buttonHeight;
  // A text too long for the screen is cut off at the bottom of the box.
  textHeight = std::min(textHeight, maxBoxHeight - chrome);
  int bodyHeight = std::max(run.hasIcon ? PAINTER_MESSAGE_ICON_SIZE : 0, textHeight);
  int boxHeight = bodyHeight + chrome;

  int boxX = (SCREEN_WIDTH - boxWidth) / 2;
  int boxY = WORKAREA_TOP + (workHeight - boxHeight) / 2;
  MoveWindow(dialog, boxX, boxY, boxWidth, boxHeight, TRUE);

  run.iconAt = {MESSAGEBOX_MARGIN, MESSAGEBOX_MARGIN + (bodyHeight - PAINTER_MESSAGE_ICON_SIZE) / 2};
  int textX = MESSAGEBOX_MARGIN + iconSpace;
  MoveWindow(GetDlgItem(dialog, MESSAGEBOX_TEXT_ID), textX, MESSAGEBOX_MARGIN + (bodyHeight - textHeight) / 2,
             boxWidth - textX - MESSAGEBOX_MARGIN, textHeight, TRUE);
  int buttonX = (boxWidth - buttonsWidth) / 2;
  int buttonY = boxHeight - MESSAGEBOX_MARGIN - buttonHeight;
  for (const MessageBoxButton& button : run.buttons) {
    MoveWindow(GetDlgItem(dialog, button.id), buttonX, buttonY, buttonWidth, buttonHeight, TRUE);
    buttonX += buttonWidth + MESSAGEBOX_GAP;
  }
}

void DrawMessageBox(HWND /*dialog*/, HDC hdc, const RECT& client, const MessageBoxRun& run)
{
  platform::PaintSolid(hdc, client, platform::PainterWindowColor());
  platform::PaintFrame(hdc, client, platform::PainterFrameColor());
  if (run.hasIcon) platform::PaintMessageIcon(hdc, run.iconAt.x, run.iconAt.y, run.icon);
}

MessageBoxRun* RunOf(HWND dialog) { return reinterpret_cast<MessageBoxRun*>(GetWindowLongW(dialog, DWL_USER)); }

INT_PTR MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_INITDIALOG: {
      auto* run = reinterpret_cast<MessageBoxRun*>(lParam);
      SetWindowLongW(dialog, DWL_USER, lParam);
      SetWindowTextW(dialog, run->caption.c_str());
      SetDlgItemTextW(dialog, MESSAGEBOX_TEXT_ID, run->text.c_str());
      LayOut(dialog, *run);
      SetFocus(GetDlgItem(dialog, run->defaultId));
      return FALSE;  // the focus is set
    }
    case WM_ERASEBKGND: return TRUE;  // WM_PAINT covers the box
    case WM_PAINT: {
      MessageBoxRun* run = RunOf(dialog);
      if (!run) return FALSE;
      platform::PaintControl(dialog, *run, DrawMessageBox);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wParam), platform::PainterWindowColor());
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    case WM_COMMAND: {
      MessageBoxRun* run = RunOf(dialog);
      if (!run || HIWORD(wParam) != BN_CLICKED) return FALSE;
      int id = LOWORD(wParam);
      if (id == IDCANCEL) {
        EndDialog(dialog, run->escapeId);
        return TRUE;
      }
      for (const MessageBoxButton& button : run->buttons) {
        if (button.id == id) {
          EndDialog(dialog, id);
          return TRUE;
        }
      }
      // IDOK from Enter in a box without an "OK" button: its default button.
      if (id == IDOK) {
        EndDialog(dialog, run->defaultId);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
  MessageBoxRun run;
  run.text = text ? text : L"";
  run.caption = caption ? caption : L"";
  run.type = type;
  ChooseButtons(run);
  if (owner && !IsWindow(owner)) owner = nullptr;
  std::vector<DWORD> dialogTemplate = BuildMessageBoxTemplate(run);
  INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), owner,
                                           MessageBoxProc, reinterpret_cast<LPARAM>(&run));
  return result > 0 ? static_cast<int>(result) : 0;
}
