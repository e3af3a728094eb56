# Run by `cmake --install`: writes the program's desktop entry with the full
# path of the installed program, which is known only now (the prefix may be
# given to the install). Given ORME_DESKTOP_TEMPLATE, ORME_DESKTOP_ENTRY and
# ORME_PROGRAM_DIR (the install's bin folder, relative to the prefix or
# absolute).

if(IS_ABSOLUTE "${ORME_PROGRAM_DIR}")
  set(ORME_PROGRAM "${ORME_PROGRAM_DIR}/orme")
else()
  set(ORME_PROGRAM "${CMAKE_INSTALL_PREFIX}/${ORME_PROGRAM_DIR}/orme")
endif()

# The entry's Exec line quotes the path; these characters would need escapes
# that desktops do not all read alike.
foreach(character "\"" "`" "$" "%" "\\" "\n")
  string(FIND "${ORME_PROGRAM}" "${character}" at)
  if(at GREATER -1)
    message(FATAL_ERROR "The desktop entry cannot start \"${ORME_PROGRAM}\": "
                        "install under a prefix without \" ` $ % or \\ in it.")
  endif()
endforeach()

configure_file("${ORME_DESKTOP_TEMPLATE}" "${ORME_DESKTOP_ENTRY}" @ONLY)
