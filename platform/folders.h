// The shell's special folders and the few file-system calls the data file
// needs besides the XML DOM: whether a file exists, renaming, copying and
// linking it.
//
// The documents folder is the desktop's documents folder: XDG_DOCUMENTS_DIR
// from the user's user-dirs.dirs, else $HOME/Documents.
#pragma once

#include "platform/types.h"

#include <string>

inline constexpr int CSIDL_PERSONAL = 5;  // the user's documents folder

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// Fills path (MAX_PATH wide characters) with the folder's full path, without a
// trailing separator. With create, a missing folder is made (each missing
// level with mode 0700). FALSE, and path empty, for an unknown csidl, when the
// folder cannot be found or made or is no folder, or when the path does not
// fit; the last error says why (ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_WRITE_PROTECT, ERROR_FILENAME_EXCED_RANGE, ...). owner is not used.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int csidl, BOOL create);

// The attributes of the file or folder at path (symbolic links followed), or
// INVALID_FILE_ATTRIBUTES when there is none or it cannot be examined.
DWORD GetFileAttributesW(LPCWSTR path);

// Renames existingPath to newPath in the same file system. Never replaces:
// FALSE when newPath exists (ERROR_ALREADY_EXISTS), or when the rename fails
// for any other reason (the last error says which).
BOOL MoveFileW(LPCWSTR existingPath, LPCWSTR newPath);

// Copies the regular file existingPath to newPath so that newPath appears
// complete or not at all: the copy is written in newPath's folder without a
// name (or under a temporary one), flushed, given mode 0600, then named, and
// the folder flushed. With failIfExists, FALSE when newPath exists; otherwise
// an existing newPath is replaced. FALSE, with nothing left behind, when any
// step fails (a full disk among them).
BOOL CopyFileW(LPCWSTR existingPath, LPCWSTR newPath, BOOL failIfExists);

struct SECURITY_ATTRIBUTES;  // not used: pass null

// Makes newPath a second name of the file existingPath (a symbolic link is
// followed to its file) and flushes newPath's folder. FALSE, with nothing
// made, when newPath exists (ERROR_ALREADY_EXISTS), when the two lie on
// different file systems (ERROR_NOT_SAME_DEVICE) or the link cannot be made
// for another reason (no such file, no hard links on that file system).
BOOL CreateHardLinkW(LPCWSTR newPath, LPCWSTR existingPath, SECURITY_ATTRIBUTES* security);

// The user's base folder of one kind (XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME): the variable's value when it is an absolute path, else
// belowHome (".config", ".local/share", ".cache") in her home folder ($HOME
// when absolute, else her entry in the user database). Empty without a home.
std::string UserBaseFolder(const char* variable, const char* belowHome);
