# The installed commands are velmora-examples, velmora-examples-green,
# velmora-lessons and velmora-playground; the lesson browser itself lives in libexec, since it reads
# its lessons from the current folder and velmora-lessons starts it there.
set(VELMORA_LESSONS_DIR ${CMAKE_INSTALL_DATADIR}/velmora/lessons)
set(VELMORA_LESSONS_PROGRAM ${CMAKE_INSTALL_LIBEXECDIR}/velmora/lessons)
file(RELATIVE_PATH VELMORA_LESSONS_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${VELMORA_LESSONS_DIR})
file(RELATIVE_PATH VELMORA_LESSONS_PROGRAM_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${VELMORA_LESSONS_PROGRAM})
configure_file(velmora-lessons.in ${CMAKE_CURRENT_BINARY_DIR}/velmora-lessons @ONLY)

# A Release build installs stripped programs (as `cmake --install --strip`
# and the package do for any build).
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  install(CODE "set(CMAKE_INSTALL_DO_STRIP ON)")
endif()

if(TARGET examples)
  install(PROGRAMS $<TARGET_FILE:examples> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME velmora-examples)
  install(PROGRAMS $<TARGET_FILE:examples-green> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME velmora-examples-green)
  install(PROGRAMS $<TARGET_FILE:lessons> DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/velmora)
  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/velmora-lessons DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(PROGRAMS $<TARGET_FILE:playground> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME velmora-playground)
  # Renamed on the way, so install(TARGETS) cannot strip them.
  set(_velmora_strip_list
    ${CMAKE_INSTALL_BINDIR}/velmora-examples ${CMAKE_INSTALL_BINDIR}/velmora-examples-green ${VELMORA_LESSONS_PROGRAM}
    ${CMAKE_INSTALL_BINDIR}/velmora-playground)
  # The compiler's notes go too, as Debian strips them (not on macOS, whose
  # strip knows no sections by name).
  set(_velmora_strip_options)
  if(NOT APPLE)
    set(_velmora_strip_options --remove-section=.comment --remove-section=.note)
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP AND NOT \"${CMAKE_STRIP}\" STREQUAL \"\")
      foreach(f ${_velmora_strip_list})
        execute_process(COMMAND \"${CMAKE_STRIP}\" ${_velmora_strip_options} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${f}\")
      endforeach()
    endif()")

  # The teacher's checker of step tables, beside the programs that write them.
  if(TARGET velmora-check)
    install(TARGETS velmora-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    velmora_manual_page(velmora-check 1)
  endif()

  file(GLOB LESSON_FILES ${PROJECT_SOURCE_DIR}/lessons/text/*.dat)
  install(FILES ${LESSON_FILES} DESTINATION ${VELMORA_LESSONS_DIR})

  foreach(program velmora-examples velmora-examples-green velmora-lessons velmora-playground)
    install(FILES desktop/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES icons/${program}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    velmora_manual_page(${program} 1)
  endforeach()
endif()

# The README with its pictures, at the paths its links name.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licences as they stand in the tree; the packages have them in their
# copyright files instead.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/platform/fonts/LICENSE-Terminus.txt
              ${PROJECT_SOURCE_DIR}/platform/fonts/hershey/ACKNOWLEDGEMENT.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licences)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
