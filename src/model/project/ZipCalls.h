#pragma once

// For the one file that calls libzip (ProjectFile.cpp), nowhere else: each of libzip's
// functions it calls is a call through the loaded library's table, written as the plain call
// (libzip's own macros, ZIP_SOURCE_GET_ARGS, too). Every caller has checked ZipLibrary::get()
// first. A function not in the table fails the link: add it to ORLENBY_ZIP_FUNCTIONS.
#include "model/project/ZipLibrary.h"

#define zip_close (ZipLibrary::loaded().zip_close)
#define zip_discard (ZipLibrary::loaded().zip_discard)
#define zip_error_code_system (ZipLibrary::loaded().zip_error_code_system)
#define zip_error_code_zip (ZipLibrary::loaded().zip_error_code_zip)
#define zip_error_fini (ZipLibrary::loaded().zip_error_fini)
#define zip_error_init (ZipLibrary::loaded().zip_error_init)
#define zip_error_init_with_code (ZipLibrary::loaded().zip_error_init_with_code)
#define zip_error_set (ZipLibrary::loaded().zip_error_set)
#define zip_error_strerror (ZipLibrary::loaded().zip_error_strerror)
#define zip_error_to_data (ZipLibrary::loaded().zip_error_to_data)
#define zip_fclose (ZipLibrary::loaded().zip_fclose)
#define zip_file_add (ZipLibrary::loaded().zip_file_add)
#define zip_file_get_error (ZipLibrary::loaded().zip_file_get_error)
#define zip_fopen_index (ZipLibrary::loaded().zip_fopen_index)
#define zip_fread (ZipLibrary::loaded().zip_fread)
#define zip_get_error (ZipLibrary::loaded().zip_get_error)
#define zip_get_name (ZipLibrary::loaded().zip_get_name)
#define zip_get_num_entries (ZipLibrary::loaded().zip_get_num_entries)
#define zip_name_locate (ZipLibrary::loaded().zip_name_locate)
#define zip_open_from_source (ZipLibrary::loaded().zip_open_from_source)
#define zip_set_file_compression (ZipLibrary::loaded().zip_set_file_compression)
#define zip_source_buffer (ZipLibrary::loaded().zip_source_buffer)
#define zip_source_buffer_create (ZipLibrary::loaded().zip_source_buffer_create)
#define zip_source_filep_create (ZipLibrary::loaded().zip_source_filep_create)
#define zip_source_free (ZipLibrary::loaded().zip_source_free)
#define zip_source_function (ZipLibrary::loaded().zip_source_function)
#define zip_source_function_create (ZipLibrary::loaded().zip_source_function_create)
#define zip_source_make_command_bitmap (ZipLibrary::loaded().zip_source_make_command_bitmap)
#define zip_source_seek_compute_offset (ZipLibrary::loaded().zip_source_seek_compute_offset)
#define zip_stat_index (ZipLibrary::loaded().zip_stat_index)
#define zip_stat_init (ZipLibrary::loaded().zip_stat_init)
