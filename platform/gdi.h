// Drawing: device contexts, pens, brushes, fonts, bitmaps, icons, system colours
// and text, in the handheld API's shape. Geometry follows the API's integer
// rules: a fill covers its rectangle without the right column and bottom row, a
// line leaves out its end point, an ellipse lies inside its bounding box
// without the box's right column and bottom row. Shapes are drawn without
// antialiasing so that every pixel is predictable. Text is laid out with one
// pinned narrow sans face whatever face name is asked for.
//
// Start reading with the device context calls; gdi.cpp holds the objects and
// the device contexts, gdi/shapes.cpp the rasteriser, gdi/draw_text.cpp the text and
// gdi/icon.cpp the icons and resource bitmaps.
#pragma once

#include "platform/types.h"

// ---- Constants ---------------------------------------------------------------

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_NULL = 5;

// Raster operations of BitBlt and PatBlt.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// DrawTextW formats.
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;

// ExtTextOutW options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// GetDeviceCaps indexes.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// Font weights.
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;

// Images, icons and bitmaps.
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;

// GetObjectType results.
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_MEMDC = 10;

// Results of the clip calls and GetPixel's failure.
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// System colours. GetSysColor takes the index with or without
// SYS_COLOR_INDEX_FLAG ORed into it.
inline constexpr int SYS_COLOR_INDEX_FLAG = 0x40000000;
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_STATIC = 25;
inline constexpr int COLOR_STATICTEXT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// ---- Records -----------------------------------------------------------------

struct TEXTMETRICW {
  LONG tmHeight;  // ascent + descent: the height of one line of text
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x counts
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;  // BS_SOLID or BS_NULL
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

// ---- Device contexts -----------------------------------------------------------

// A memory device context with a 1 x 1 bitmap selected until the program selects
// its own. hdc may be null (the screen).
HDC CreateCompatibleDC(HDC hdc);
// Deletes a memory device context, or a device context made for a window or
// the screen; the objects selected into it are released, not deleted.
BOOL DeleteDC(HDC hdc);
// Pushes the device context's state (objects, colours, modes, clip, current
// position); returns the new depth (1, 2, ...) or 0 on failure.
int SaveDC(HDC hdc);
// Pops to the state saved at depth savedDc, or with a negative number that many
// states back from the newest; FALSE when there is no such state.
BOOL RestoreDC(HDC hdc, int savedDc);
int GetDeviceCaps(HDC hdc, int index);
// Intersects the clip region with a rectangle in logical coordinates; returns
// NULLREGION, SIMPLEREGION or COMPLEXREGION, or ERROR.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
// The smallest rectangle around the clip region, in logical coordinates.
int GetClipBox(HDC hdc, RECT* rect);
// Moves the logical origin; the previous offset is returned through previous.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC hdc, POINT* origin);

// ---- Objects -------------------------------------------------------------------

HGDIOBJ GetStockObject(int object);
// Selects a pen, brush, font or bitmap (memory device contexts only) and returns
// the object of the same kind that was selected before; NULL on failure.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Deletes a pen, brush, font or bitmap. Stock objects are left alone. A pen,
// brush or font that is still selected somewhere stays usable there and is
// freed when the last device context lets go of it; a bitmap that is selected
// into a device context is refused (FALSE).
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT kind);  // kind: OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP
DWORD GetObjectType(HGDIOBJ object);
// Copies the object's description (LOGPEN, LOGBRUSH, LOGFONTW, BITMAP) into
// buffer; returns the bytes written, or the size needed when buffer is null.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

// PS_SOLID, PS_DASH or PS_NULL; a width below 1 is 1; a dashed pen wider than
// one pixel draws solid.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// Every face name gives the one pinned narrow sans. lfHeight < 0 is the
// character height in pixels, > 0 the height of a line, 0 the system font's;
// bold from an lfWeight of 600; italic, underline and strike-out are honoured;
// width, escapement and orientation are not.
HFONT CreateFontIndirectW(const LOGFONTW* logFont);
// A bitmap of the same format as the screen, initially black. A width or
// height of 0 gives a 1 x 1 bitmap; negative or huge sizes are refused.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);

// ---- Colours -------------------------------------------------------------------

COLORREF GetSysColor(int index);
// A brush of a system colour, owned by the system: DeleteObject leaves it alone.
HBRUSH GetSysColorBrush(int index);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// ---- Shapes ----------------------------------------------------------------------

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
// Outline with the pen, inside with the brush; with the null pen the filled
// area is one pixel smaller to the right and below.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
// Draws from the current position to (x, y), leaving out (x, y) itself for a
// one-pixel pen, and makes (x, y) the current position.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// The pixel's colour, or CLR_INVALID outside the bitmap or the clip region.
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// A dotted frame one pixel wide, drawn by inverting, so that a second call removes it.
BOOL DrawFocusRect(HDC hdc, const RECT* rect);

// ---- Text ------------------------------------------------------------------------

// Draws count characters of text (-1: up to the terminating zero) in rect with
// the format flags; returns the height of the text, or with DT_VCENTER or
// DT_BOTTOM the offset from rect's top to the bottom of the text; 0 on failure.
// DT_CALCRECT draws nothing and sets rect's right and bottom to the text's size.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
// Text with its top-left at (x, y); ETO_OPAQUE fills rect with the background
// colour first, ETO_CLIPPED clips to rect. Characters keep their own advances
// (dx is not used).
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);

// ---- Icons and bitmaps from resources ------------------------------------------

// Loads an icon (IMAGE_ICON) or bitmap (IMAGE_BITMAP, see
// CreateBitmapFromImageData) resource of module; a width or height of 0 takes
// the image's own size, another size scales it.
// NULL when the resource is missing or malformed.
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags);
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
// Draws the icon with its alpha at (x, y); width or height 0 takes the icon's own size.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree, UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);
// An icon from the resource image format: little-endian DWORD width and height,
// then width x height DWORD pixels 0xAARRGGBB with straight alpha, rows top to
// bottom. NULL when the bytes are not such an image.
HICON CreateIconFromImageData(const void* data, DWORD size);
// The same image format made into a bitmap. Bitmaps are button images: the
// picture is blended over the button face colour (COLOR_BTNFACE), so that a
// plain BitBlt shows it on a bar.
HBITMAP CreateBitmapFromImageData(const void* data, DWORD size);
