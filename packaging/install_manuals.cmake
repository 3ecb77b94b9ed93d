# Installs the manual pages (run by cmake --install, after the variables SIVEK_* are set): each page gets the
# version and the installed data folder, and is compressed as Debian wants them (gzip -9n).
set(data "${CMAKE_INSTALL_PREFIX}/${SIVEK_DATA_DIR}")
foreach(page IN ITEMS "sivek.1:man1/sivek.1" "sivek.fr.1:fr/man1/sivek.1"
    "sivek-cli.fr.1:fr/man1/sivek-cli.1" "sivek-cli.1:man1/sivek-cli.1")
  string(REPLACE ":" ";" parts "${page}")
  list(GET parts 0 source)
  list(GET parts 1 target)
  get_filename_component(folder "${target}" DIRECTORY)
  get_filename_component(name "${target}" NAME)
  set(work "${SIVEK_MANUAL_WORK}/${folder}")
  file(MAKE_DIRECTORY "${work}")
  set(PROJECT_VERSION "${SIVEK_VERSION}")
  set(SIVEK_DATA "${data}")
  configure_file("${SIVEK_MANUALS}/${source}.in" "${work}/${name}" @ONLY)
  execute_process(COMMAND "${SIVEK_GZIP}" -9nf "${work}/${name}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress the manual page ${work}/${name}")
  endif()
  file(INSTALL "${work}/${name}.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${SIVEK_MAN_DIR}/${folder}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
