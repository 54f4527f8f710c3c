# cmake -DTOOL=<program> -DNAME=<name> -DSUMMARY=<text> -DVERSION=<v> -DOUT=<page.1> -P ManPage.cmake
# Writes the manual page of a tool from its --help text (kept verbatim, so the page says what the
# tool says) and compresses it (gzip -9n: reproducible, as Debian wants).
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed (${rc}): ${err}")
endif()
if(help STREQUAL "")
  set(help "${err}")  # a tool that prints its help on standard error
endif()
string(REGEX REPLACE "\n+$" "" help "${help}")
# A usage line with the path the program was started by names the program instead.
string(REPLACE "${TOOL}" "${NAME}" help "${help}")
# roff: a backslash is written \e; a line starting with a dot or an apostrophe is escaped with \&.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" upper)
string(REPLACE "-" "\\-" roffName "${NAME}")
file(WRITE ${OUT} ".TH ${upper} 1 \"\" \"Melvane ${VERSION}\" \"User Commands\"
.SH NAME
${roffName} \\- ${SUMMARY}
.SH DESCRIPTION
.nf
${help}
.fi
.SH SEE ALSO
The README of the tool in the Melvane sources.
")
file(REMOVE ${OUT}.gz)
execute_process(COMMAND gzip -9n ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${OUT}")
endif()
