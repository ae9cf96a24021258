# Writes FILE.sha256 ("<hex digest>  <name>", as sha256sum prints it) beside FILE, so the page
# can tell a damaged download of the asset pack from a whole one.
# Usage: cmake -DFILE=path -P tools/data-digest.cmake
if(NOT DEFINED FILE OR NOT EXISTS "${FILE}")
  message(FATAL_ERROR "data-digest: FILE='${FILE}' does not exist")
endif()
file(SHA256 "${FILE}" digest)
get_filename_component(name "${FILE}" NAME)
file(WRITE "${FILE}.sha256" "${digest}  ${name}\n")
