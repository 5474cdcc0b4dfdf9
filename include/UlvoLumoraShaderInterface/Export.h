#pragma once

// The library is built with hidden visibility; what the host uses is marked
// with ULSI_API, classes whole.
#if defined(_WIN32)
#  if defined(ULSI_BUILDING_LIBRARY)
#    define ULSI_API __declspec(dllexport)
#  else
#    define ULSI_API __declspec(dllimport)
#  endif
#else
#  define ULSI_API __attribute__((visibility("default")))
#endif

// Members of exported classes that the library uses itself but does not offer to the host.
#if defined(_WIN32)
#  define ULSI_LOCAL
#else
#  define ULSI_LOCAL __attribute__((visibility("hidden")))
#endif
