# Removes every file the last `cmake --install` listed in its manifest (run by
# the `uninstall` target with -DMANIFEST=<build>/install_manifest.txt; DESTDIR
# as for the install). Only listed files go: the data file and its backups,
# which the program writes in the user's own folders, are never listed.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No install manifest at ${MANIFEST}: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  set(path "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
endforeach()
