# The SDL2 window front end (the sdl_* sources), built in when SDL2 is found.
target_sources(mixdesk_lib PRIVATE ${sdl_lib_sources})
target_link_libraries(mixdesk_lib PUBLIC PkgConfig::SDL2)
target_compile_definitions(mixdesk_lib PUBLIC MIXDESK_HAVE_SDL)
target_sources(mixdesk_tests PRIVATE ${sdl_test_sources})
