// Opening files through POSIX descriptors; a read that is interrupted is the source's business,
// so the line source sees only counts, ends and real errors.
#include "include_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quillscan::script {

namespace {

// The heap-allocated state behind a source: descriptor_source creates it, the read and close
// callbacks get it back as their untyped handle, and close_descriptor frees it.
struct descriptor {
    int fd;                // the file
    bool close_when_done;  // false for a descriptor the caller keeps (standard input)
};

ptrdiff_t read_descriptor(void *handle, char *buffer, size_t capacity) {
    const auto *d = static_cast<const descriptor *>(handle);
    for (;;) {
        const ssize_t got = ::read(d->fd, buffer, capacity);
        // Only an interrupted read is retried; 0 at the end of the file and -1 with errno set go
        // back to the caller.
        if (got >= 0 || errno != EINTR) return got;
    }
}

void close_descriptor(void *handle) {
    auto *d = static_cast<descriptor *>(handle);
    if (d->close_when_done) ::close(d->fd);
    // The state is freed even when the descriptor itself stays open.
    delete d;
}

char *copy_string(const std::string &text) {
    auto *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

std::string resolve_include(std::string_view path, bool relative_to_file,
                            std::string_view including_file) {
    if (!relative_to_file || path.starts_with('/')) return std::string(path);
    const size_t slash = including_file.rfind('/');
    if (slash == std::string_view::npos) return std::string(path);
    // The slash is kept: "db/all.sql" with "../x.sql" gives "db/../x.sql", which is left
    // unnormalised.
    std::string resolved(including_file.substr(0, slash + 1));
    resolved += path;
    return resolved;
}

quill_script_source descriptor_source(int fd, bool close_when_done) {
    return {read_descriptor, close_descriptor, new descriptor{fd, close_when_done}};
}

// Returns 0 or an errno value; source and identity are written only on success.
int open_file_source(const char *path, quill_script_source *source, char **identity, void *) {
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    // A directory opens read-only without error, so it is refused here instead of at the first
    // read.
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    *identity = copy_string(std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino));
    *source = descriptor_source(fd, true);
    return 0;
}

}  // namespace quillscan::script
