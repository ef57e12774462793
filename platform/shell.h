// Shell services of the handheld: full-screen dialogs (SHInitDialog). The
// low-memory message WM_HIBERNATE is in window.h; the shell sends it to every
// top-level window when the device runs short of memory. Implemented in
// shell/shell.cpp.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

struct SHINITDLGINFO {
  DWORD dwMask;   // SHIDIM_ flags: which fields count
  HWND hDlg;      // the dialog
  DWORD dwFlags;  // SHIDIF_ flags
};

inline constexpr DWORD SHIDIM_FLAGS = 0x0001;

inline constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;            // an OK button in the navigation bar
inline constexpr DWORD SHIDIF_SIZEDLG = 0x0002;               // fill the work area above the menu bar
inline constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;     // the same: 240 x 268 at y 26
inline constexpr DWORD SHIDIF_SIPDOWN = 0x0008;               // accepted; there is no input panel
inline constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;   // the menu-bar band too: 240 x 294
inline constexpr DWORD SHIDIF_EMPTYMENU = 0x0020;             // accepted; menu bars are their own windows

// Applies the flags to the dialog: sizes it (SHIDIF_SIZEDLG..., between the
// navigation bar and the menu-bar band) and gives it the navigation bar's OK
// button (SHIDIF_DONEBUTTON). Returns FALSE, changing nothing, for a null
// record or a window that does not exist.
BOOL SHInitDialog(const SHINITDLGINFO* info);
