// The program's shell state: the process-wide handles and texts that start-up
// fills once, in the order of the start sequence, and that every part of the
// program reads afterwards. Tests and benchmarks that use parts of the program
// without its start-up set the items they need themselves.
//
// Also here: LoadMessageText, through which every part turns a string-table
// number into a message text, and CreateResourceMenuBar, through which the
// main window and the dialogs get their menu bars.
#pragma once

#include "platform/locale.h"  // LCID
#include "platform/types.h"

// The program file's own module: window classes, bitmaps and icons come from it.
extern HINSTANCE ProgramInstance;
// The user's locale, read once at start: language module, month names, title
// dates, first day of the week, number forms.
extern LCID UserLocale;
// The language module when one loaded, else ProgramInstance: dialog
// templates, menus, menu-bar descriptors and strings come from it.
extern HINSTANCE ResourceInstance;
// String 1 of ResourceInstance, pointing into the loaded resources (never
// copied); null when the module has no string 1.
extern LPCWSTR AppTitle;
// The main window, once made.
extern HWND MainWindowHandle;
// The HTML viewer's module, loaded at start and freed at the end.
extern HMODULE HtmlViewModule;
// The single-instance mutex of the first instance; held until the process ends.
extern HANDLE InstanceMutex;

// The menu bar of window from menu-bar descriptor menuBarId of
// ResourceInstance, or null when the shell refuses it.
HWND CreateResourceMenuBar(HWND window, UINT menuBarId);

// A newly allocated copy of string id of ResourceInstance (the caller frees it
// with LocalFree), or null when there is no such string or no memory.
LPWSTR LoadMessageText(UINT id);
