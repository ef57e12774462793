// Reading a file through a file mapping: CreateFileForMappingW opens it,
// CreateFileMappingW makes a read-only mapping of the whole file, MapViewOfFile
// gives its bytes, UnmapViewOfFile and CloseHandle release them. Every handle
// is a kernel-object handle (platform/handle.h), checked before use.
//
// Only reading is offered, and only regular files of at most
// FILEMAP_MAX_SIZE bytes: a directory, a FIFO or a device is refused at once
// (opening never waits). A view is a snapshot of the file taken when it is
// mapped, followed by one zero byte, so that the bytes can be read as a
// zero-terminated text and a file shortened meanwhile cannot fault the reader.
//
// The implementation: base/filemap.cpp.
#pragma once

#include "platform/folders.h"  // FILE_ATTRIBUTE_NORMAL
#include "platform/handle.h"
#include "platform/types.h"

struct SECURITY_ATTRIBUTES;  // not used: pass null
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD OPEN_EXISTING = 3;

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;

// The largest file that can be mapped: 16 MiB.
inline constexpr DWORD FILEMAP_MAX_SIZE = 16u * 1024 * 1024;

// Opens the file at path (a native path) for mapping. Only GENERIC_READ access
// and OPEN_EXISTING are taken; sharing, security, attributes and template are
// not used. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (or
// ERROR_PATH_NOT_FOUND) when there is none, ERROR_ACCESS_DENIED for no regular
// file or other access asked for, ERROR_INVALID_PARAMETER for a null path.
HANDLE CreateFileForMappingW(LPCWSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                             DWORD creation, DWORD flags, HANDLE templateFile);

// A read-only mapping of the whole file (PAGE_READONLY; both sizes 0, or the
// file's size). Null with ERROR_INVALID_HANDLE for no file handle,
// ERROR_INVALID_PARAMETER for other protections, sizes or a name, and
// ERROR_NOT_ENOUGH_MEMORY for a file larger than FILEMAP_MAX_SIZE. The mapping
// keeps the file open until both are closed.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name);

// The file's bytes, read-only (FILE_MAP_READ, offset 0, size 0 or the whole
// file), followed by a zero byte. Null with ERROR_INVALID_HANDLE or
// ERROR_INVALID_PARAMETER, ERROR_READ_FAULT when the file cannot be read.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, DWORD bytesToMap);

// Releases a view that MapViewOfFile gave. FALSE with ERROR_INVALID_ADDRESS
// for any other address.
BOOL UnmapViewOfFile(LPCVOID baseAddress);

// The size of the opened file in bytes (the high half in *sizeHigh when not
// null), or 0xFFFFFFFF with ERROR_INVALID_HANDLE.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
