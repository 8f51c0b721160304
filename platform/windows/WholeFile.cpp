// Whole-file reads and replacements over the Win32 file calls.
#include "platform/WholeFile.h"

#include <string>

namespace {

// Closes a file handle at the end of a scope.
class CFileHandle {
public:
    explicit CFileHandle(HANDLE handle) : handle_(handle) {}
    ~CFileHandle() {
        if (Valid()) CloseHandle(handle_);
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // Closes now; false (with the last error set) when the system could not.
    bool Close() {
        const BOOL closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed != FALSE;
    }

private:
    HANDLE handle_;
};

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// ERROR_SUCCESS when the attributes name a regular file, else why it is none.
DWORD RegularFileStatus(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_DIRECTORY_NOT_SUPPORTED;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return ERROR_BAD_FILE_TYPE;
    return ERROR_SUCCESS;
}

// The open file is a regular file on a disk (not a pipe, console or other device).
DWORD OpenFileStatus(HANDLE file) {
    if (GetFileType(file) != FILE_TYPE_DISK) return ERROR_BAD_FILE_TYPE;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return GetLastError();
    return RegularFileStatus(information.dwFileAttributes);
}

// Device names (\\.\..., \\?\GLOBALROOT...) are never files of ours.
bool NamesDevice(LPCWSTR path) {
    const std::wstring text(path);
    return text.rfind(L"\\\\.\\", 0) == 0 || text.rfind(L"//./", 0) == 0;
}

BOOL WriteAll(HANDLE file, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, at, chunk, &written, nullptr) || written == 0)
            return Fail(GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT : GetLastError());
        at += written;
        size -= written;
    }
    return TRUE;
}

}  // namespace

BOOL ReadRegularFileW(LPCWSTR path, size_t maxBytes, std::string* bytes) {
    if (path == nullptr || path[0] == L'\0') return Fail(ERROR_INVALID_NAME);
    if (NamesDevice(path)) return Fail(ERROR_BAD_FILE_TYPE);
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
    if (const DWORD status = RegularFileStatus(attributes); status != ERROR_SUCCESS)
        return Fail(status);

    CFileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return FALSE;
    if (const DWORD status = OpenFileStatus(file.Get()); status != ERROR_SUCCESS)
        return Fail(status);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return FALSE;
    if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return Fail(ERROR_FILE_TOO_LARGE);

    std::string content;
    try {
        content.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    size_t have = 0;
    while (have < content.size()) {
        const size_t left = content.size() - have;
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD read = 0;
        if (!ReadFile(file.Get(), content.data() + have, chunk, &read, nullptr))
            return Fail(ERROR_READ_FAULT);
        if (read == 0) break;  // the file shrank meanwhile: what is there is the file
        have += read;
    }
    content.resize(have);
    *bytes = std::move(content);
    return TRUE;
}

BOOL ReplaceFileContentsW(LPCWSTR path, const void* data, size_t size) {
    if (path == nullptr || path[0] == L'\0') return Fail(ERROR_INVALID_NAME);
    if (NamesDevice(path)) return Fail(ERROR_BAD_FILE_TYPE);
    const DWORD attributes = GetFileAttributesW(path);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return FALSE;
    if (exists) {
        if (const DWORD status = RegularFileStatus(attributes); status != ERROR_SUCCESS)
            return Fail(status);
    }

    std::wstring temporary;
    try {
        temporary = std::wstring(path) + L".~" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    {
        CFileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) return FALSE;
        if (!WriteAll(file.Get(), data, size) || !FlushFileBuffers(file.Get()) || !file.Close()) {
            const DWORD error = GetLastError();
            DeleteFileW(temporary.c_str());
            return Fail(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
        }
    }
    // ReplaceFileW keeps the target's security and attributes; a new file is only moved.
    const BOOL replaced = exists ? ReplaceFileW(path, temporary.c_str(), nullptr,
                                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                                 : MoveFileExW(temporary.c_str(), path, MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        return Fail(error);
    }
    return TRUE;
}

namespace {

// The hard links of the file at path; 0 when it cannot be looked at.
DWORD LinkCount(LPCWSTR path) {
    CFileHandle file(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &information)) return 0;
    return information.nNumberOfLinks;
}

}  // namespace

// A replacement here is never written in place, so only a linked target needs refusing; a
// new file takes the permissions its folder gives, which a process does not choose.
BOOL ReplaceFileContentsW(LPCWSTR path, const void* data, size_t size,
                          const ReplaceOptions& options) {
    if (options.refuseLinkedTarget && path != nullptr && path[0] != L'\0' && LinkCount(path) > 1)
        return Fail(ERROR_TOO_MANY_LINKS);
    return ReplaceFileContentsW(path, data, size);
}
