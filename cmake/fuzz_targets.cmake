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
# The targets whose code keeps its literals in UTF-8 (the companion commands' folders);
# the others are built in Shift-JIS, as the console's code is.
set(fuzz_utf8_targets class_import journal_amendment journal_line report_reader rules_file
                      workbook_import)
set(fuzz_sources
    src/services/class_folder.cpp
    src/services/fatal.cpp
    src/services/file_safety.cpp
    src/services/line_editor.cpp
    src/services/number_form.cpp
    src/services/practice_mode.cpp
    src/services/sequential_file.cpp
    src/services/sjis.cpp
    src/services/termination.cpp
    src/services/text_width.cpp
    src/services/utf8_decoder.cpp
    src/services/write_all.cpp)

# What a target needs besides: <name>_fuzz_sources and <name>_fuzz_libraries.
# The class list import: its folder, the roster file, the board's cell text (with what
# the board draws through), libcsv, and libzip and expat for workbooks.
set(class_import_fuzz_sources
    src/classlist/class_import.cpp
    src/classlist/csv_table.cpp
    src/classlist/file_output.cpp
    src/commands/roster_command.cpp
    src/classlist/text_decoding.cpp
    src/classlist/workbook_table.cpp
    src/classlist/zip_library.cpp
    src/cli/command.cpp
    src/cli/i18n.cpp
    src/cli/terminal_text.cpp
    src/layout/cell_outline.cpp
    src/layout/seat_grid.cpp
    src/roster/class_details.cpp
    src/roster/roster_file.cpp
    src/seatchange/board.cpp
    src/cli/common_forms.cpp
    src/services/console.cpp
    src/services/screen_model.cpp)
set(class_import_fuzz_libraries -l:libcsv.a -lzip -lexpat)
# The typed-key decoder of the terminal, built with the terminal front end and ncursesw.
set(key_decoder_fuzz_sources
    src/frontends/end_signals.cpp
    src/frontends/key_decoder.cpp
    src/frontends/terminal_front_end.cpp
    src/frontends/terminal_cells.cpp
    src/frontends/shown_cells.cpp
    src/services/clock.cpp
    src/services/console.cpp
    src/services/screen_model.cpp)
set(key_decoder_fuzz_libraries -lncursesw)
# The report file reader of the chart and the chart's model.
set(report_reader_fuzz_sources
    src/chart/chart_model.cpp
    src/chart/report_reader.cpp
    src/cli/i18n.cpp)
# The class list import of Excel workbooks: the class list import, libzip and expat.
set(workbook_import_fuzz_sources ${class_import_fuzz_sources})
set(workbook_import_fuzz_libraries -l:libcsv.a -lzip -lexpat)
# The journal's line reader and writer (nlohmann-json is header only).
set(journal_line_fuzz_sources src/cli/i18n.cpp src/journal/journal.cpp
                              src/journal/journal_amendments.cpp)
# The journal's lines of other kinds (hand changes, cancellations) and the book that
# places them under their seat changes.
set(journal_amendment_fuzz_sources src/cli/i18n.cpp src/journal/journal.cpp
                                   src/journal/journal_amendments.cpp src/journal/journal_book.cpp)
# The rules file reader (toml++ and nlohmann-json are header only).
set(rules_file_fuzz_sources src/cli/i18n.cpp src/rules/rules_file.cpp src/rules/rules_text.cpp
                            src/rules/seat_rules.cpp)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  # Run as a script: one line of targets, one of sources, then for each target a line of
  # its own sources and a line of its libraries, for ./fuzz.
  list(JOIN fuzz_targets " " targets_line)
  list(JOIN fuzz_sources " " sources_line)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${targets_line}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${sources_line}")
  foreach(target ${fuzz_targets})
    list(JOIN ${target}_fuzz_sources " " extra_line)
    list(JOIN ${target}_fuzz_libraries " " libraries_line)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${extra_line}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${libraries_line}")
  endforeach()
endif()
