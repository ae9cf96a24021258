// Included ahead of every source file when the compiler is g++ 12 (see CMakeLists.txt).
// g++ 12 at -O3 reports string concatenations ("text" + std::string) as overlapping copies, a
// false alarm of that release. Silencing it here rather than with -Wno-restrict on the command
// line keeps a flag that only g++ knows out of compile_commands.json, which clang-tidy and clangd
// read; for them this header is empty.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
