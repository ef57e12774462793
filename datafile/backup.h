// Daily backups of the data file: on the first save of each day the file as
// it was before that save is kept as "lirabel-YYYY-MM-DD.xml" in a private
// folder, $XDG_DATA_HOME/lirabel/backups (else ~/.local/share/lirabel/backups,
// mode 0700; copies 0600, the replaced file itself where it can be), and only the
// newest BACKUP_KEEP_COPIES copies stay. Restoring is copying one back over
// lirabel.xml while the program is not running. The save calls
// BackUpDataFile just before it replaces the file; a backup that fails never
// keeps the save from happening.
#pragma once

#include "platform/types.h"

#include <string>

inline constexpr int BACKUP_KEEP_COPIES = 14;

// On the first call of the day today (no copy dated today in backupFolder,
// BackupFolderPath, yet), keeps the data file at dataFilePath there and then
// removes the oldest copies beyond BACKUP_KEEP_COPIES. 1 when a copy was made
// or none was due (already one today, no data file yet); 0 when one was due
// and could not be made. Never changes the data file. It reads neither the
// clock nor the environment, so the saver's thread may call it.
int BackUpDataFile(const WCHAR* dataFilePath, const std::string& backupFolder, const SYSTEMTIME* today);

// The backups folder's path in UTF-8: lirabel/backups in her data folder
// ($XDG_DATA_HOME, else ~/.local/share; UserBaseFolder); empty without a home.
std::string BackupFolderPath();

// Copies the data file at dataFilePath into the backups folder as
// "lirabel-YYYY-MM-DD-HHMMSS-<purpose>.xml" (local time; "-1", "-2", ...
// before ".xml" when that name is taken), before a change she asked for from
// the command line. Such a copy is none of the daily ones: it is never
// removed. 1 with the copy's path in *copyPath, or with *copyPath empty when
// there is no data file yet; 0 when it could not be made.
int KeepDataFileCopy(const WCHAR* dataFilePath, const char* purpose, std::string* copyPath);
