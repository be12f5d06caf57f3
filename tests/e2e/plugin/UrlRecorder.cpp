// Stands in for the browser in the about box's tests: the shell runs it for a web address
// and it writes the address it was given to a file.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    FILE* file = _wfopen(argv[1], L"ab");
    if (file == nullptr) return 1;
    std::fprintf(file, "%ls\n", argv[2]);
    std::fclose(file);
    return 0;
}
