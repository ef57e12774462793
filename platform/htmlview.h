// The HTML viewer control, window class "DISPLAYCLASS", of the built-in library
// "htmlview.dll" (LoadLibraryW gives its module; InitHTMLControl registers the
// class). The page is handed over in pieces with DTM_ADDTEXT / DTM_ADDTEXTW and
// laid out at DTM_ENDOFSOURCE; the control scrolls vertically by drag, wheel
// and keys, follows in-page links ("#name") and fetches or opens nothing that
// lies outside the page: no network, no file, no other link. A page is at most
// 8 MiB of text; what is added beyond that is dropped.
//
// The control's first child window takes the keyboard focus (GetWindow with
// GW_CHILD), as a dialog gives it the focus.
//
// The implementation: htmlview/htmlview.cpp (the window and its messages),
// htmlview/container.cpp (drawing the page over the layer's drawing and text),
// htmlview/page_text.cpp (reading 8-bit text).
#pragma once

#include "platform/types.h"

inline constexpr const WCHAR* WC_HTMLW = L"DISPLAYCLASS";
inline constexpr const WCHAR* DISPLAYCLASSW = WC_HTMLW;

// 8-bit text, zero-terminated, appended to the page: UTF-8, or Latin-1 where it
// is not valid UTF-8; a <meta charset> naming ISO-8859-1 or windows-1252 is
// honoured. wParam is not used.
inline constexpr UINT DTM_ADDTEXT = 0x0400 + 101;
// Wide text, zero-terminated, appended to the page.
inline constexpr UINT DTM_ADDTEXTW = 0x0400 + 102;
// The page is complete: it is laid out and shown from its top.
inline constexpr UINT DTM_ENDOFSOURCE = 0x0400 + 104;
// lParam a wide anchor name (without '#'): scrolls its element to the top.
// Returns TRUE when the anchor exists.
inline constexpr UINT DTM_ANCHORW = 0x0400 + 106;
// Empties the page.
inline constexpr UINT DTM_CLEAR = 0x0400 + 113;

// Registers "DISPLAYCLASS". instance is the module of "htmlview.dll" (any live
// module is accepted). TRUE when the class is registered (again or already).
BOOL InitHTMLControl(HINSTANCE instance);
