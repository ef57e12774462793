// Resources and modules: the program's bundle of resources, language modules
// (bundle files loaded as data), the string table, the version block, module
// file names and the system libraries the program opens by name.
//
// A module is a bundle: the program's own, embedded in the executable and
// registered at static initialisation (RegisterProgramBundle), or one loaded
// from a file with LoadLibraryW. Its resources are found by type and name:
//   FindResourceW -> HRSRC, LoadResource -> HGLOBAL, LockResource -> the bytes,
//   SizeofResource -> their count. The bytes stay valid until the module is freed
//   (the program's own bundle: for the life of the process).
// Every resource starts at a 4-byte boundary of the module, so the WCHARs in it
// can be read in place. A loaded bundle file has been validated completely
// (see LoadLibraryW), so the layouts below hold for every resource handed out.
//
// Layouts of the resource types (all little-endian, WCHAR = 4 bytes):
//
// RT_STRING  strings id*16 .. id*16+15 live in the block named id/16+1. A block
//            holds 16 entries in order, each: WCHAR count, count characters,
//            then one zero WCHAR that the count does not include. An empty
//            entry (count 0) is a string the table does not have.
// RT_DIALOG  the in-memory dialog template read by the dialog code
//            (platform/dialog.h); its layout is documented below, with its
//            records.
// RT_MENU    DWORD version (0), DWORD header size (0), then the items. Each item:
//            DWORD flags; DWORD command (absent for a popup); zero-terminated
//            WCHAR text. A popup (flags & 0x10) is followed by its own items;
//            flags & 0x80 marks the last item of a level. Other flag bits are
//            the menu item's initial state: 0x1 grayed, 0x2 disabled,
//            0x8 checked, 0x20 menu-bar break, 0x40 menu break, 0x800 separator
//            (empty text, command 0).
// RT_RCDATA  raw bytes. Menu-bar descriptors are RT_RCDATA of 16-bit words: the
//            menu's number, the button count, then seven words per button:
//            image (65534 none), command, state, style, string number of the
//            label, 0, popup index in that menu (65535 none).
// RT_ICON,   DWORD width, DWORD height, then width * height DWORD pixels
// RT_BITMAP  0xAARRGGBB (straight alpha), rows top to bottom.
// RT_VERSION VS_FIXEDFILEINFO (52 bytes); DWORD translation count and that many
//            DWORDs (low word language, high word code page); DWORD string
//            count and per string three zero-terminated WCHAR texts: block name
//            (eight hex digits, "040904B0"), key, value. Read it through
//            GetFileVersionInfoW and VerQueryValueW rather than directly.
#pragma once

#include "platform/types.h"

// ---- Resource types ------------------------------------------------------------------
// Resource numbers stand in for names, as MAKEINTRESOURCEW values.
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

// The number of the version block.
inline constexpr UINT VS_VERSION_INFO = 1;

// ---- Dialog templates (RT_DIALOG) ------------------------------------------------------
//
// The resource compiler writes dialog templates in exactly this layout and
// DialogBoxIndirectParamW / CreateDialogIndirectParamW read it: the classic
// dialog template layout, little-endian, with every character a
// 4-byte WCHAR. Offsets and alignments count from the start of the template.
//
//   header: DLGTEMPLATE (18 bytes, packed)
//     DWORD style; DWORD dwExtendedStyle; WORD cdit (number of items);
//     short x, y, cx, cy (dialog units)
//   then, at the next 4-byte boundary, a run of WCHARs:
//     menu    0 = none | 0xFFFF, ordinal | a zero-terminated name (read and ignored:
//             this screen has no window menus)
//     class   0 = the dialog class | 0xFFFF, ordinal | a zero-terminated class name
//     title   a zero-terminated text
//     only when style has DS_SETFONT: point size (one WCHAR), then a
//             zero-terminated face name
//   then cdit items, each starting at a 4-byte boundary:
//     DLGITEMTEMPLATE (18 bytes, packed)
//       DWORD style; DWORD dwExtendedStyle; short x, y, cx, cy; WORD id
//     then, at the next 4-byte boundary, WCHARs:
//     class   0xFFFF, ordinal (DLG_CLASS_BUTTON ... DLG_CLASS_COMBOBOX) | a
//             zero-terminated class name such as "SysDateTimePick32"
//     title   0xFFFF, ordinal (a resource number, e.g. the icon of a static) | a
//             zero-terminated text
//     one WCHAR: the byte count n of creation data, followed by n bytes
//
// A control whose title is an ordinal receives as its window name the three
// characters 0xFFFF, ordinal, 0. A control with creation data receives a
// pointer to those n bytes as lpCreateParams of its CREATESTRUCTW (null when n
// is 0). Every control gets WS_CHILD and, after creation, WM_SETFONT with the
// dialog's font. The dialog calls read a template that came through the
// resource loader, which checks every dialog template of a bundle with
// platform::IsDialogTemplateValid before it accepts the bundle.

#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};

struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18);
static_assert(sizeof(DLGITEMTEMPLATE) == 18);

using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

// The ordinals of the predefined control classes in an item's class field.
inline constexpr WORD DLG_CLASS_BUTTON = 0x0080;
inline constexpr WORD DLG_CLASS_EDIT = 0x0081;
inline constexpr WORD DLG_CLASS_STATIC = 0x0082;
inline constexpr WORD DLG_CLASS_LISTBOX = 0x0083;
inline constexpr WORD DLG_CLASS_SCROLLBAR = 0x0084;
inline constexpr WORD DLG_CLASS_COMBOBOX = 0x0085;

// The marker before an ordinal in a template's character fields.
inline constexpr WCHAR DLG_ORDINAL_MARK = 0xFFFF;

// The dialog styles, in the template's style field.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;

namespace platform {

// TRUE when size bytes at data hold one whole, well-formed dialog template
// (for the resource loader, which refuses a bundle with a malformed one;
// implemented with the template reader in resources/dialog_template.cpp).
BOOL IsDialogTemplateValid(const void* data, size_t size);

}  // namespace platform

// ---- Finding and reading resources ---------------------------------------------------

// The resource of the given type and name (a number through MAKEINTRESOURCEW,
// or a name, compared without regard to case; "#123" means number 123). Null
// with ERROR_INVALID_HANDLE (no such module), ERROR_RESOURCE_TYPE_NOT_FOUND or
// ERROR_RESOURCE_NAME_NOT_FOUND. A null module means the program's own bundle.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);

// The resource's data, as a handle that LockResource turns into its address.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);

// The resource's size in bytes, 0 for a null or foreign handle.
DWORD SizeofResource(HMODULE module, HRSRC resource);

// String id of the module's string table.
// With a buffer of bufferMax > 0 characters: copies at most bufferMax - 1
// characters and a terminator, returns the count copied (0 and an empty buffer
// when the table has no such string).
// With bufferMax 0 and a non-null buffer: buffer is really an LPCWSTR* that
// receives a read-only pointer to the string in the resource; returns its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);

// The null-buffer form: LoadStringW(instance, id, nullptr, 0) returns a read-only
// pointer to the string inside the resource, zero-terminated and valid as long as
// the module, or null when the table has no such string.
LPCWSTR LoadStringW(HINSTANCE instance, UINT id, std::nullptr_t buffer, int bufferMax);

// ---- Modules -----------------------------------------------------------------------------

// The module of the given file (null: the program's own bundle, which is also
// the program's HINSTANCE), if it is loaded; null with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// The full path of the module's file: for null or the program's own bundle the
// program file (the running executable), for a language module the file it was
// loaded from, for a system library its name. Copies at most size - 1
// characters and a terminator and returns the count copied; a path that does
// not fit is cut, returns size and sets ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

// Loads a module:
// - a system library by its name ("coredll.dll" or "\Windows\coredll.dll": the
//   version functions below, looked up with GetProcAddressW; "htmlview.dll":
//   the HTML viewer's library);
// - otherwise a bundle file, loaded as data and never run. The whole file is
//   checked first: magic, format version, directory bounds, every offset and
//   size inside the file, every resource of a known type well formed, strings
//   terminated. A malformed file is refused exactly like a missing one: null
//   with ERROR_MOD_NOT_FOUND, so that callers have one outcome to handle.
// Loading a loaded file again returns the same module with one more reference.
HMODULE LoadLibraryW(LPCWSTR fileName);

// Drops one reference; the last one frees the module, after which pointers into
// its resources are invalid. The program's own bundle is never freed.
BOOL FreeLibrary(HMODULE module);

// An exported function of a system library by name, or null with
// ERROR_PROC_NOT_FOUND (bundles export nothing).
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);

// ---- Version information -----------------------------------------------------------------

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
inline constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
inline constexpr DWORD VS_FF_DEBUG = 0x00000001;
inline constexpr DWORD VS_FF_PRERELEASE = 0x00000002;
inline constexpr DWORD VOS_UNKNOWN = 0x00000000;
inline constexpr DWORD VOS__WINDOWS32 = 0x00000004;
inline constexpr DWORD VFT_UNKNOWN = 0x00000000;
inline constexpr DWORD VFT_APP = 0x00000001;
inline constexpr DWORD VFT_DLL = 0x00000002;

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // VS_FFI_SIGNATURE
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;  // high word: major, low word: minor
  DWORD dwFileVersionLS;  // high word: build, low word: revision
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The size of the version block of a file: the program file or a bundle file
// (a language module). *handle is set to 0. Returns 0 with ERROR_FILE_NOT_FOUND
// or ERROR_RESOURCE_TYPE_NOT_FOUND when there is no readable version block.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle);

// Copies the version block into data (size bytes): a DWORD count of the bytes
// that follow and are valid, then the RT_VERSION resource, cut at size bytes
// when it is larger (VerQueryValueW then finds only what was copied). handle
// is ignored. FALSE with ERROR_INSUFFICIENT_BUFFER when size is below 4.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);

// Finds a value in a block from GetFileVersionInfoW:
//   "\"                            the VS_FIXEDFILEINFO; *length its size in bytes
//   "\VarFileInfo\Translation"     the translation DWORDs; *length in bytes
//   "\StringFileInfo\<block>\<key>" the zero-terminated text; *length in
//                                  characters with the terminator
// *value points into block. FALSE for a missing value or a malformed block.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, UINT* length);

// The version functions as GetProcAddressW hands them out.
using PFN_GETFILEVERSIONINFOSIZEW = DWORD (*)(LPCWSTR, DWORD*);
using PFN_GETFILEVERSIONINFOW = BOOL (*)(LPCWSTR, DWORD, DWORD, LPVOID);
using PFN_VERQUERYVALUEW = BOOL (*)(LPCVOID, LPCWSTR, LPVOID*, UINT*);

// ---- Build glue and tests ----------------------------------------------------------------

// Registers the program's own bundle; called once by the code that the
// resource compiler generates, during static initialisation. The bytes must
// stay valid for the life of the process and start at a 4-byte boundary (the
// generated code aligns them to 16). Returns 1, or 0 (and keeps the previous
// bundle) when the bundle is malformed or misaligned. An executable links one
// program bundle; registering another replaces the first.
int RegisterProgramBundle(const void* data, size_t size);

// Tests only: makes GetModuleFileNameW of the program report path (null: the
// real executable again), so that a test can place language modules beside a
// program file of its own. The program never calls it.
void SetTestProgramFileName(LPCWSTR path);
