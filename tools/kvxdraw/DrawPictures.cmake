# korvexa_draw_pictures(OUTPUT_DIR <dir> CSV <file> OUT_VAR <var>)
#
# Adds a build step that draws every picture of the CSV list into OUTPUT_DIR with kvxdraw. The step
# runs again when the list or the tool changes. The pictures themselves are not known before the list
# is read, so the step's output is a stamp file written after all pictures are in place; its path is
# returned in OUT_VAR for the caller to depend on (in a custom target or command of the same folder).
# Relative paths: CSV against the calling source folder, OUTPUT_DIR against the calling build folder.
function(korvexa_draw_pictures)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;CSV;OUT_VAR" "" ${ARGN})
  foreach(required OUTPUT_DIR CSV OUT_VAR)
    if(NOT ARG_${required})
      message(FATAL_ERROR "korvexa_draw_pictures: ${required} is missing")
    endif()
  endforeach()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "korvexa_draw_pictures: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  get_filename_component(csv "${ARG_CSV}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(out "${ARG_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  # One stamp per output folder, beside the caller's other build files rather than among the pictures.
  string(MD5 key "${out}")
  string(SUBSTRING "${key}" 0 12 key)
  get_filename_component(name "${out}" NAME)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/kvxdraw-${name}-${key}.stamp")

  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND kvxdraw --csv "${csv}" --out "${out}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS kvxdraw "${csv}"
    COMMENT "Drawing the pictures of ${ARG_CSV}"
    VERBATIM)
  set(${ARG_OUT_VAR} "${stamp}" PARENT_SCOPE)
endfunction()
