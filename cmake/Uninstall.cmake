# Removes every file the last install listed in its manifest (MANIFEST), below
# $DESTDIR when that is set as it was for the install, then
# the program's own folders that are left empty. Files the program wrote
# (working files in a program folder of the user's own) stay, and so does
# their folder.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (run the install from this build first)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders)
foreach(file ${files})
  set(file "$ENV{DESTDIR}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
  # The program's own folders (.../share/quindle-reri and below).
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder MATCHES "/quindle-reri(/|$)")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first, so a folder is empty once its subfolders went.
list(SORT folders ORDER DESCENDING)
foreach(folder ${folders})
  file(GLOB left "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
