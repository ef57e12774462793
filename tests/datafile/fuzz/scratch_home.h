// The data-file fuzz targets' scratch home: HOME and the XDG folders point
// into a fresh folder, on a memory file system when there is one (saves
// flush), which is removed at exit. No run touches her own documents.
#pragma once

#include "datafile/datafile_internal.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzz_scratch {

inline std::string home;

inline void RemoveHome()
{
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

// Makes the scratch home of this process, named after the target, with its
// documents folder; the data file's path.
inline std::string MakeHome(const char* target)
{
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  home = std::string(base) + "/lirabel-" + target + "-" + std::to_string(getpid());
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);  // the daily backups
  WCHAR path[MAX_PATH];
  if (!BuildDataFilePath(path)) {
    std::fprintf(stderr, "no scratch documents folder under %s\n", home.c_str());
    std::abort();
  }
  std::atexit(RemoveHome);
  return home + "/Documents/lirabel.xml";
}

// Writes the fuzzer's bytes as the data file.
inline void WriteDataFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace fuzz_scratch
