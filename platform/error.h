// The thread's last-error code and the error and result values the program and
// the layer use. Every layer call that can fail sets the last error on failure;
// calls that succeed leave it alone unless their contract says otherwise.
#pragma once

#include "platform/types.h"

// The calling thread's last-error code.
DWORD GetLastError();
// Because successful calls usually leave the code alone, an old one can outlive the failure that
// set it. Where a return value is ambiguous, set ERROR_SUCCESS before the call and read the code
// straight after it.
void SetLastError(DWORD errorCode);

// ---- Error codes (values as the handheld API documents them) -------------------

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD NO_ERROR = 0;
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;
inline constexpr DWORD ERROR_INVALID_ACCESS = 12;
inline constexpr DWORD ERROR_INVALID_DATA = 13;
inline constexpr DWORD ERROR_OUTOFMEMORY = 14;
inline constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
inline constexpr DWORD ERROR_WRITE_PROTECT = 19;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_READ_FAULT = 30;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_HANDLE_EOF = 38;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_BROKEN_PIPE = 109;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
inline constexpr DWORD ERROR_BUSY = 170;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
inline constexpr DWORD ERROR_NO_DATA = 232;
inline constexpr DWORD ERROR_MORE_DATA = 234;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_DIRECTORY = 267;
inline constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
inline constexpr DWORD ERROR_INVALID_ADDRESS = 487;
inline constexpr DWORD ERROR_NOACCESS = 998;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;
inline constexpr DWORD ERROR_FILE_INVALID = 1006;
inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
inline constexpr DWORD ERROR_NOT_FOUND = 1168;
inline constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
inline constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;
inline constexpr DWORD ERROR_TIMEOUT = 1460;
inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// The error code of a C library errno value, for the layer's calls built on
// the system's: ENOSPC and EDQUOT ERROR_DISK_FULL, EACCES and EPERM
// ERROR_ACCESS_DENIED, EROFS ERROR_WRITE_PROTECT, ENOENT and ENOTDIR
// ERROR_PATH_NOT_FOUND, ENAMETOOLONG ERROR_FILENAME_EXCED_RANGE, ENOMEM
// ERROR_NOT_ENOUGH_MEMORY, EIO ERROR_GEN_FAILURE, ELOOP
// ERROR_CANT_RESOLVE_FILENAME, EISDIR ERROR_DIRECTORY, EFBIG
// ERROR_FILE_TOO_LARGE, EMFILE and ENFILE ERROR_TOO_MANY_OPEN_FILES, EEXIST
// ERROR_ALREADY_EXISTS, EBUSY ERROR_BUSY; ERROR_GEN_FAILURE for any other.
DWORD ErrorCodeFromErrno(int errnoValue);

// ---- Result codes of the COM-shaped calls ----------------------------------------

inline constexpr HRESULT S_OK = 0;
// A success code that is not zero: SUCCEEDED accepts it, while a comparison with S_OK does not.
inline constexpr HRESULT S_FALSE = 1;
// The top bit marks a failure. The cast to the signed HRESULT turns it into the sign, which
// SUCCEEDED and FAILED test.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
// Equals HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED): code 5 in the low 16 bits under 0x8007.
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
// The low half is 14, ERROR_OUTOFMEMORY. A converted ERROR_NOT_ENOUGH_MEMORY is 0x80070008 and
// does not compare equal to this.
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// 0x57 is 87, so a converted ERROR_INVALID_PARAMETER gives this same value.
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// Meant for HRESULT values only: a plain error code such as 5 is positive and would count as
// success.
constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

// An error code as a failure result (facility 7); ERROR_SUCCESS stays S_OK.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD errorCode)
{
  // Without the zero case, success would become 0x80070000, a failure. ERROR_FILE_NOT_FOUND (2)
  // becomes 0x80070002. Only the low 16 bits survive, so pass a plain error code: E_FAIL put
  // through here would come out as 0x80074005.
  return errorCode == 0 ? S_OK : static_cast<HRESULT>((errorCode & 0xFFFFu) | 0x80070000u);
}
