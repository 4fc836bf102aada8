// The build text of a library that comes from another build of the program.
extern "C" __attribute__((visibility("default"))) const char LumivexLibraryBuild[] = "0.0.1 another build";
