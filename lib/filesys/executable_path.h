#pragma once

// Finds the running executable from the process information, so that the
// game can move to its own folder and read its data wherever it is
// installed. Every string returned is a new heap copy, freed with free().

// Error codes of the initialisation functions.
enum ExecutablePathError
{
    ExecutablePathErrorNoMemory,
    ExecutablePathErrorOpenMaps,
    ExecutablePathErrorReadMaps,
    ExecutablePathErrorInvalidMaps,
};

// Stores the executable's path; on failure stores none, writes the error
// code when error is not null and returns false.
bool LbbA66813830578491_br_init(int* error);
// Stores the path of the file that holds the program's own code.
bool LbbA66813830578491_br_init_lib(int* error);

// Each gives a copy of defaultPath (or null) when no path is stored.
char* LbbA66813830578491_br_find_exe(const char* defaultPath);
char* LbbA66813830578491_br_find_exe_dir(const char* defaultPath);
// The folder above the executable's folder.
char* LbbA66813830578491_br_find_prefix(const char* defaultPath);
char* LbbA66813830578491_br_find_bin_dir(const char* defaultPath);
char* LbbA66813830578491_br_find_sbin_dir(const char* defaultPath);
char* LbbA66813830578491_br_find_data_dir(const char* defaultPath);
char* LbbA66813830578491_br_find_locale_dir(const char* defaultPath);
char* LbbA66813830578491_br_find_lib_dir(const char* defaultPath);
char* LbbA66813830578491_br_find_libexec_dir(const char* defaultPath);
char* LbbA66813830578491_br_find_etc_dir(const char* defaultPath);

// a + b; a null argument counts as empty.
char* LbbA66813830578491_br_strcat(const char* a, const char* b);
// dir + "/" + file, without doubling a "/" that ends dir.
char* LbbA66813830578491_br_build_path(const char* dir, const char* file);
// The folder part of a path: "." without a "/", "/" at the root.
char* LbbA66813830578491_br_dirname(const char* path);
