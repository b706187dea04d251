// The C library's reasons in the page, in the language of the messages. The page's C
// library words them in English only, so strerror (and through it the messages of
// std::error_code, which call strerror_r) is linked wrapped (--wrap=strerror): its text
// goes through the program's catalogue, which holds the Japanese the desktop's C library
// gives for the same errors.
#include <cstring>

#include "cli/i18n.h"

extern "C" char* __real_strerror(int error);

extern "C" char* __wrap_strerror(int error) {
  return const_cast<char*>(mixdesk::tr(__real_strerror(error)));
}
