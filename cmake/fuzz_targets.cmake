# The fuzz targets and what they are built from: every fuzzing/<name>_fuzz.cpp is one
# target, linked with the library sources listed here (built with clang's libFuzzer by
# ./fuzz, which reads these lists by running this file with `cmake -P`).
file(GLOB fuzz_target_files "${CMAKE_CURRENT_LIST_DIR}/../fuzzing/*_fuzz.cpp")
set(fuzz_targets "")
foreach(file ${fuzz_target_files})
  get_filename_component(name ${file} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${name})
  list(APPEND fuzz_targets ${name})
endforeach()
list(SORT fuzz_targets)
set(fuzz_sources
    src/services/fatal.cpp
    src/services/line_editor.cpp
    src/services/number_form.cpp
    src/services/sequential_file.cpp
    src/services/sjis.cpp
    src/services/utf8_decoder.cpp
    src/services/write_all.cpp)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  # Run as a script: one line of targets, one of sources, for ./fuzz.
  list(JOIN fuzz_targets " " targets_line)
  list(JOIN fuzz_sources " " sources_line)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${targets_line}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${sources_line}")
endif()
