/*
 * One list of libzip's function names feeds the struct's members here and the array of names that
 * ZipLibrary.cpp resolves, so both stay in step. A caller asks get() first and goes on to
 * loaded(), or to the plain calls of ZipCalls.h, when the answer is not null; problem() gives the
 * sentence to show when it is. Whichever of the three is called first does the loading.
 */
#pragma once

#include "platform/LateLibrary.h"

#include <zip.h>

// libzip, loaded on the first project opened or saved (see LateLibrary): the window and most
// command-line runs never touch a project file.
#define ORLENBY_ZIP_FUNCTIONS(F)                                                                   \
    F(zip_close)                                                                                   \
    F(zip_discard)                                                                                 \
    F(zip_error_code_system)                                                                       \
    F(zip_error_code_zip)                                                                          \
    F(zip_error_fini)                                                                              \
    F(zip_error_init)                                                                              \
    F(zip_error_init_with_code)                                                                    \
    F(zip_error_set)                                                                               \
    F(zip_error_strerror)                                                                          \
    F(zip_error_to_data)                                                                           \
    F(zip_fclose)                                                                                  \
    F(zip_file_add)                                                                                \
    F(zip_file_get_error)                                                                          \
    F(zip_fopen_index)                                                                             \
    F(zip_fread)                                                                                   \
    F(zip_get_error)                                                                               \
    F(zip_get_name)                                                                                \
    F(zip_get_num_entries)                                                                         \
    F(zip_name_locate)                                                                             \
    F(zip_open_from_source)                                                                        \
    F(zip_set_file_compression)                                                                    \
    F(zip_source_buffer)                                                                           \
    F(zip_source_buffer_create)                                                                    \
    F(zip_source_filep_create)                                                                     \
    F(zip_source_free)                                                                             \
    F(zip_source_function)                                                                         \
    F(zip_source_function_create)                                                                  \
    F(zip_source_make_command_bitmap)                                                              \
    F(zip_source_seek_compute_offset)                                                              \
    F(zip_stat_index)                                                                              \
    F(zip_stat_init)

// The members bear libzip's own names because ZipCalls.h turns a plain call such as zip_close(x)
// into ZipLibrary::loaded().zip_close(x). This header has to be read before those macros are
// defined, or they would rewrite the member names below; ZipCalls.h includes it above them.
struct ZipLibrary
{
    // A name taken off the list loses its member and its lookup together, and a macro in
    // ZipCalls.h that still uses it no longer compiles where it is called.
    ORLENBY_ZIP_FUNCTIONS(ORLENBY_LATE_POINTER)

    // The functions, loaded once per process; null when libzip is missing (problem() says why).
    [[nodiscard]] static const ZipLibrary *get();
    // Empty when libzip loaded, else one sentence with the loader's reason in brackets. It loads
    // the library itself if nothing has yet, so it need not follow get().
    [[nodiscard]] static QString problem();
    // The table, once get() has said it loaded.
    [[nodiscard]] static const ZipLibrary &loaded();
};
