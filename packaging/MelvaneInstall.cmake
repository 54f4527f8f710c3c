# Installing a command-line tool: the program into bin and its manual page, made from what the
# tool prints for --help, into man1. Each tool's CMakeLists.txt calls
#     melvane_install_tool(<target> "<one-line summary>")
# so the package picks up every tool that does.
include(GNUInstallDirs)
set(MELVANE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

function(melvane_install_tool target summary)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  melvane_manual_page(${target} "${summary}")
  set_property(GLOBAL APPEND PROPERTY MELVANE_INSTALLED_TOOLS ${target})
endfunction()

# The manual page of a program (section 1) from its --help text.
function(melvane_manual_page target summary)
  if(NOT UNIX OR APPLE)
    return()  # manual pages belong to the Debian package (gzip, man1)
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${target}> -DNAME=${target} -DSUMMARY=${summary}
            -DVERSION=${PROJECT_VERSION} -DOUT=${page} -P ${MELVANE_PACKAGING_DIR}/ManPage.cmake
    DEPENDS ${target} ${MELVANE_PACKAGING_DIR}/ManPage.cmake
    COMMENT "Manual page of ${target}" VERBATIM)
  add_custom_target(${target}-manpage ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
