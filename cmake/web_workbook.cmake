# The Excel workbook reader's libraries for the browser's build (cmake/web.cmake): zlib,
# libzip and expat compiled with emscripten from Debian's source packages, which
# scripts/web-sources puts into MIXDESK_WEB_SOURCES. Their configuration headers are
# written here for emscripten's C library (wasm32, little-endian, musl): only what
# reading a zip in memory and parsing its XML needs; no bzip2, lzma or crypto. They are
# compiled for size (the page carries them for one import).
foreach(mark zlib/inflate.c libzip/lib/zip_open.c expat/expat/lib/xmlparse.c)
  if(NOT EXISTS ${MIXDESK_WEB_SOURCES}/${mark})
    message(FATAL_ERROR "No ${mark} in ${MIXDESK_WEB_SOURCES}: run scripts/web-sources "
                        "(scripts/setup --test runs it)")
  endif()
endforeach()
set(web_config ${CMAKE_BINARY_DIR}/workbook-config)

# zlib: the library's own files, without the gz* file functions.
set(zlib_dir ${MIXDESK_WEB_SOURCES}/zlib)
add_library(web_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c
  ${zlib_dir}/infback.c ${zlib_dir}/inffast.c ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c
  ${zlib_dir}/trees.c ${zlib_dir}/uncompr.c ${zlib_dir}/zutil.c)
target_include_directories(web_zlib PUBLIC ${zlib_dir})
target_compile_definitions(web_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H)
target_compile_options(web_zlib PRIVATE -w -Os)

# expat, as Debian builds it (DTDs parsed, namespaces, 1024 bytes of context); its hash
# salt from /dev/urandom, which emscripten gives from the browser's crypto.
set(expat_dir ${MIXDESK_WEB_SOURCES}/expat/expat)
file(WRITE ${web_config}/expat/expat_config.h [=[
#ifndef EXPAT_CONFIG_H
#define EXPAT_CONFIG_H 1
#define BYTEORDER 1234
#define HAVE_FCNTL_H 1
#define HAVE_GETPAGESIZE 1
#define HAVE_INTTYPES_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRINGS_H 1
#define HAVE_STRING_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_UNISTD_H 1
#define PACKAGE "expat"
#define PACKAGE_URL ""
#define STDC_HEADERS 1
#define XML_CONTEXT_BYTES 1024
#define XML_DEV_URANDOM 1
#define XML_DTD 1
#define XML_NS 1
#endif
]=])
add_library(web_expat STATIC ${expat_dir}/lib/xmlparse.c ${expat_dir}/lib/xmlrole.c
            ${expat_dir}/lib/xmltok.c)
target_include_directories(web_expat PUBLIC ${expat_dir}/lib PRIVATE ${web_config}/expat)
target_compile_definitions(web_expat PUBLIC XML_STATIC)
target_compile_options(web_expat PRIVATE -w -Os)

# libzip: its sources as its own CMakeLists lists them for Unix, and the error strings it
# makes from zip.h the same way.
set(libzip_dir ${MIXDESK_WEB_SOURCES}/libzip)
file(WRITE ${web_config}/libzip/zipconf.h [=[
#ifndef _HAD_ZIPCONF_H
#define _HAD_ZIPCONF_H
#define LIBZIP_VERSION "1.7.3"
#define LIBZIP_VERSION_MAJOR 1
#define LIBZIP_VERSION_MINOR 7
#define LIBZIP_VERSION_MICRO 3
#define ZIP_STATIC
#define _Nullable
#define _Nonnull
#include <inttypes.h>
typedef int8_t zip_int8_t;
typedef uint8_t zip_uint8_t;
typedef int16_t zip_int16_t;
typedef uint16_t zip_uint16_t;
typedef int32_t zip_int32_t;
typedef uint32_t zip_uint32_t;
typedef int64_t zip_int64_t;
typedef uint64_t zip_uint64_t;
#define ZIP_INT8_MIN (-ZIP_INT8_MAX - 1)
#define ZIP_INT8_MAX 0x7f
#define ZIP_UINT8_MAX 0xff
#define ZIP_INT16_MIN (-ZIP_INT16_MAX - 1)
#define ZIP_INT16_MAX 0x7fff
#define ZIP_UINT16_MAX 0xffff
#define ZIP_INT32_MIN (-ZIP_INT32_MAX - 1L)
#define ZIP_INT32_MAX 0x7fffffffL
#define ZIP_UINT32_MAX 0xffffffffLU
#define ZIP_INT64_MIN (-ZIP_INT64_MAX - 1LL)
#define ZIP_INT64_MAX 0x7fffffffffffffffLL
#define ZIP_UINT64_MAX 0xffffffffffffffffULL
#endif
]=])
file(WRITE ${web_config}/libzip/config.h [=[
#ifndef HAD_CONFIG_H
#define HAD_CONFIG_H
#ifndef _HAD_ZIPCONF_H
#include "zipconf.h"
#endif
#define HAVE_FILENO
#define HAVE_FSEEKO
#define HAVE_FTELLO
#define HAVE_LOCALTIME_R
#define HAVE_MKSTEMP
#define HAVE_SNPRINTF
#define HAVE_STRCASECMP
#define HAVE_STRDUP
#define HAVE_STRTOLL
#define HAVE_STRTOULL
#define HAVE_STRUCT_TM_TM_ZONE
#define HAVE_STDBOOL_H
#define HAVE_STRINGS_H
#define HAVE_UNISTD_H
#define SIZEOF_OFF_T 8
#define SIZEOF_SIZE_T 4
#define HAVE_DIRENT_H
#define PACKAGE "libzip"
#define VERSION "1.7.3"
#endif
]=])
file(READ ${libzip_dir}/lib/zip.h zip_h)
string(REGEX MATCHALL "#define ZIP_ER_([A-Z_]+) ([0-9]+)[ \t]+/([-*0-9a-zA-Z ']*)/" zip_errors
       ${zip_h})
set(zip_err_str "#include \"zipint.h\"\nconst char * const _zip_err_str[] = {\n")
set(zip_err_type)
foreach(line ${zip_errors})
  string(REGEX MATCH "#define ZIP_ER_([A-Z_]+) ([0-9]+)[ \t]+/([-*0-9a-zA-Z ']*)/" ignored
         ${line})
  string(REGEX MATCH "([N|S|Z]+) ([-0-9a-zA-Z ']*)" ignored "${CMAKE_MATCH_3}")
  string(APPEND zip_err_type "    ${CMAKE_MATCH_1},\n")
  string(STRIP "${CMAKE_MATCH_2}" text)
  string(APPEND zip_err_str "    \"${text}\",\n")
endforeach()
string(APPEND zip_err_str "};\nconst int _zip_nerr_str = sizeof(_zip_err_str)/sizeof(_zip_err_str[0]);\n"
       "#define N ZIP_ET_NONE\n#define S ZIP_ET_SYS\n#define Z ZIP_ET_ZLIB\n"
       "const int _zip_err_type[] = {\n${zip_err_type}};\n")
file(WRITE ${web_config}/libzip/zip_err_str.c "${zip_err_str}")
set(libzip_files
  add add_dir add_entry algorithm_deflate buffer close delete dir_add dirent discard entry
  error error_clear error_get error_get_sys_type error_strerror error_to_str extra_field
  extra_field_api fclose fdopen file_add file_error_clear file_error_get file_get_comment
  file_get_external_attributes file_get_offset file_rename file_replace file_set_comment
  file_set_encryption file_set_external_attributes file_set_mtime file_strerror fopen
  fopen_encrypted fopen_index fopen_index_encrypted fread fseek ftell get_archive_comment
  get_archive_flag get_encryption_implementation get_file_comment get_name get_num_entries
  get_num_files hash io_util libzip_version memdup name_locate new open pkware progress
  rename replace set_archive_comment set_archive_flag set_default_password set_file_comment
  set_file_compression set_name source_accept_empty source_begin_write
  source_begin_write_cloning source_buffer source_call source_close source_commit_write
  source_compress source_crc source_error source_file_common source_file_stdio source_free
  source_function source_get_file_attributes source_is_deleted source_layered source_open
  source_pkware_decode source_pkware_encode source_read source_remove source_rollback_write
  source_seek source_seek_write source_stat source_supports source_tell source_tell_write
  source_window source_write source_zip source_zip_new stat stat_index stat_init strerror
  string unchange unchange_all unchange_archive unchange_data utf-8 mkstempm
  source_file_stdio_named random_unix)
set(libzip_sources ${web_config}/libzip/zip_err_str.c)
foreach(name ${libzip_files})
  list(APPEND libzip_sources ${libzip_dir}/lib/zip_${name}.c)
endforeach()
add_library(web_zip STATIC ${libzip_sources})
target_include_directories(web_zip PUBLIC ${web_config}/libzip ${libzip_dir}/lib)
target_compile_options(web_zip PRIVATE -w -Os)
target_link_libraries(web_zip PUBLIC web_zlib)
# Nothing in these libraries waits for the browser: Asyncify need not instrument them
# (it would, wherever they call through a function pointer: about 160 KB of the page).
# Their functions, listed from the built libraries, go to -sASYNCIFY_REMOVE.
set(workbook_remove ${web_config}/asyncify-remove.json)
add_custom_command(
  OUTPUT ${workbook_remove}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/asyncify_remove.py ${CMAKE_NM}
          ${workbook_remove} $<TARGET_FILE:web_zlib> $<TARGET_FILE:web_zip>
          $<TARGET_FILE:web_expat>
  DEPENDS web_zlib web_zip web_expat ${CMAKE_SOURCE_DIR}/tools/web/asyncify_remove.py
  VERBATIM)
add_custom_target(web_workbook_remove DEPENDS ${workbook_remove})
add_dependencies(mixdesk_web web_workbook_remove)
target_link_options(mixdesk_web PRIVATE -sASYNCIFY_REMOVE=@${workbook_remove})
set_property(TARGET mixdesk_web APPEND PROPERTY LINK_DEPENDS ${workbook_remove})
