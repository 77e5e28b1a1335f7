// Holds a file open as editors and sync tools do (sharing reading and writing,
// not deletion) until told to let go: file_holder FILE. It writes FILE.held
// once the file is open and closes it when FILE.release appears.
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const std::wstring file = argv[1];
    const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 1;
    const HANDLE marker =
        CreateFileW((file + L".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    for (int waited = 0; waited < 3000; ++waited) {  // at most 30 s
        if (GetFileAttributesW((file + L".release").c_str()) != INVALID_FILE_ATTRIBUTES) break;
        Sleep(10);
    }
    CloseHandle(held);
    return 0;
}
