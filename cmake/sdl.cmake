# The SDL2 window front end (window_sources), built when SDL2 is found. It goes into
# a program of its own, mixdesk-window, which mixdesk starts in its place when it opens
# a window: the terminal program then loads none of SDL's many libraries at start.
include(cmake/glyphs.cmake)
add_library(mixdesk_window_lib STATIC ${window_sources} ${glyph_table_source})
target_link_libraries(mixdesk_window_lib PUBLIC mixdesk_base PkgConfig::SDL2)
# Xlib answers how large the window really is when a full-screen request was not granted.
pkg_check_modules(X11 IMPORTED_TARGET x11)
if(X11_FOUND)
  target_link_libraries(mixdesk_window_lib PRIVATE PkgConfig::X11)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/frontends/window_size.cpp
                              PROPERTIES COMPILE_DEFINITIONS MIXDESK_HAVE_X11)
endif()

set(window_test_sources
    src/frontends/frame_test.cpp
    src/frontends/sdl_front_end_test.cpp
    src/frontends/shown_frame_test.cpp)
add_executable(mixdesk-window src/programs/window_main.cpp)
# `show` reads the journal and its hand changes through the companion commands.
target_link_libraries(mixdesk-window PRIVATE mixdesk_window_lib mixdesk_lib)
target_compile_definitions(mixdesk PRIVATE MIXDESK_WINDOW_PROGRAM="mixdesk-window")
target_compile_definitions(mixdesk-commands PRIVATE MIXDESK_WINDOW_PROGRAM="mixdesk-window")
add_dependencies(mixdesk mixdesk-window)
install(TARGETS mixdesk-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(TARGET mixdesk_tests)
  target_sources(mixdesk_tests PRIVATE ${window_test_sources})
  target_link_libraries(mixdesk_tests PRIVATE mixdesk_window_lib)
endif()
