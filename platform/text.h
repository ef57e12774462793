// Text and memory helpers: local memory blocks, message formatting, conversion
// between 8-bit text and wide characters, and the C runtime's wide-string
// number reader. Text in the layer is always WCHAR, one code point each.
#pragma once

#include "platform/types.h"

// ---- Local memory ----------------------------------------------------------------
// A local block is fixed memory: the handle is the block's address. Blocks come
// from LocalAlloc (and from FormatMessageW with FORMAT_MESSAGE_ALLOCATE_BUFFER)
// and go back with LocalFree.

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;  // accepted; blocks never move
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
inline constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;

// A block of at least bytes bytes (zeroed with LMEM_ZEROINIT), or null with
// ERROR_NOT_ENOUGH_MEMORY / ERROR_INVALID_PARAMETER (unknown flags).
HLOCAL LocalAlloc(UINT flags, size_t bytes);

// Frees a block, given as its handle or as any pointer to it (a text that
// FormatMessageW allocated); null is accepted. Returns null on success; returns
// the handle itself with ERROR_INVALID_HANDLE when it is no live local block
// (nothing freed).
HLOCAL LocalFree(LPVOID memory);

// The usable size of a live block in bytes, 0 with ERROR_INVALID_HANDLE otherwise.
size_t LocalSize(LPCVOID memory);

// The block's address (blocks are fixed, so this is the handle itself).
LPVOID LocalLock(HLOCAL memory);

// ---- Message formatting ------------------------------------------------------------

inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
inline constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
inline constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

// Formats a message text. Supported sources: FORMAT_MESSAGE_FROM_STRING (source
// is the text) and FORMAT_MESSAGE_FROM_SYSTEM (the layer's English text of an
// ERROR_ code given as messageId). Escapes: %0 ends the text, %n is a line
// break, %t a tab, %% %. %! and "% " the character itself; other text and its
// line breaks are copied unchanged. Inserts %1 .. %99, optionally with a printf
// format between exclamation marks (%1!d!, default !s! = a wide string), come
// from arguments as an array of DWORD_PTR values when
// FORMAT_MESSAGE_ARGUMENT_ARRAY is set; with FORMAT_MESSAGE_IGNORE_INSERTS, or
// when no arguments are given, an insert is copied as it stands.
// FORMAT_MESSAGE_MAX_WIDTH_MASK as the width turns the text's own line breaks
// into blanks (%n still breaks); other line widths are refused.
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really a WCHAR** that receives
// a LocalAlloc'ed text of at least size characters; otherwise the text goes into
// buffer of size characters. Returns the length without the terminator, or 0
// (ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER, ERROR_NOT_ENOUGH_MEMORY,
// ERROR_MR_MID_NOT_FOUND for an unknown system message, ERROR_NO_DATA for an
// empty result, for which nothing is allocated).
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     const DWORD_PTR* arguments);

// ---- 8-bit text and wide characters ------------------------------------------------
// The 8-bit code pages of this system are UTF-8: CP_ACP, CP_OEMCP, CP_THREAD_ACP
// and CP_UTF8 all mean UTF-8. CP_LATIN1 (ISO 8859-1) is available as well.

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_LATIN1 = 28591;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// Converts byteCount bytes of text (-1: up to and including the terminating
// zero) into wide characters. With wideCount 0 only counts the characters
// needed. Malformed UTF-8 becomes U+FFFD, or fails with
// ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS. Returns the number
// of characters written (or needed), 0 on failure (ERROR_INSUFFICIENT_BUFFER,
// ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS).
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int byteCount, LPWSTR wideText, int wideCount);

// The reverse: wideCount characters (-1: through the terminator) into bytes.
// Characters that are no Unicode scalar value (or, for CP_LATIN1, above U+00FF)
// become the default character ("?" for Latin-1, U+FFFD for UTF-8) and set
// *usedDefault, or fail under WC_ERR_INVALID_CHARS. defaultChar is honoured for
// CP_LATIN1 only. Returns bytes written (or needed with byteCount 0), 0 on failure.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int wideCount, char* text, int byteCount,
                        const char* defaultChar, BOOL* usedDefault);

// ---- C runtime -----------------------------------------------------------------------

// The leading decimal number of text (after blanks, with an optional sign),
// clamped to -2147483648 .. 2147483647 (the handheld's 32-bit long); 0 for
// null, empty or non-numeric text.
long _wtol(LPCWSTR text);
