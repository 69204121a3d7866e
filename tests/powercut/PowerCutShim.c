// A disk that loses its power, preloaded (LD_PRELOAD) into a game. It follows what the disk under
// the data folder holds for sure and, at the cut, leaves exactly that in the folder and kills the
// process with SIGKILL, as if the machine had gone dark:
// - a file holds what it held at its last fsync or fdatasync (or at start); what was written since
//   is lost (RA_CUT_UNSYNCED=drop, the default) or, with "some", each of those writes is kept or lost
//   at random, in order, as a disk that reorders its cache would;
// - the folder's names are those of its last sync (or of the start), except that a sync of a file
//   also makes its own current name durable and drops its old one: a create or rename counts once
//   the folder or that file was synced after it, an unlink only once the folder was;
// - only regular files directly in the folder; the shared-memory index SQLite maps is never synced,
//   so it comes back empty, as after a reboot.
// Settings, from the environment:
//   RA_CUT_DIR       the data folder (absent: the shim changes nothing)
//   RA_CUT_AT_WRITE  cut just before the Nth write (write, pwrite, ftruncate) into the folder
//   RA_CUT_AFTER_MS  cut this long after the process started
//   RA_CUT_UNSYNCED  drop | some
//   RA_CUT_SEED      seed of "some"
//   RA_CUT_REPORT    a file written at the cut: "cut_ns=<CLOCK_MONOTONIC> writes=<n> syncs=<n>", then
//                    "file <name> <bytes> synced|unsynced" for each file left in the folder
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kMaxFiles = 4096, kMaxNames = 256 };

struct Op {
    off_t offset;  // a write's start, or a truncation's length
    size_t size;   // bytes written; a truncation has none
    int truncate;
    unsigned char* data;
};

// One file as the disk knows it, from its creation (or the start) on. An inode number freed and
// used again is a new file.
struct File {
    ino_t ino;
    int live;    // ino still names this file
    int synced;  // data holds its content at its last sync; else nothing of it is sure
    unsigned char* data;
    size_t size;
    struct Op* ops;  // written since that sync
    size_t opCount, opRoom;
};

struct Name {
    char name[NAME_MAX + 1];
    int file;
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static __thread int inside;  // the shim's own calls go straight to the system
static char dir[PATH_MAX];
static int dirFd = -1;
static struct File files[kMaxFiles];
static int fileCount;
static struct Name durable[kMaxNames];
static int durableCount;
static long writes, syncs, cutAtWrite;
static int keepSome;
static unsigned long long seed = 1;

static ssize_t (*real_write)(int, const void*, size_t);
static ssize_t (*real_pwrite)(int, const void*, size_t, off_t);
static ssize_t (*real_pwrite64)(int, const void*, size_t, off64_t);
static int (*real_ftruncate)(int, off_t);
static int (*real_ftruncate64)(int, off64_t);
static int (*real_fsync)(int);
static int (*real_fdatasync)(int);
static int (*real_rename)(const char*, const char*);
static int (*real_renameat)(int, const char*, int, const char*);
static int (*real_unlink)(const char*);
static int (*real_unlinkat)(int, const char*, int);
static int (*real_open)(const char*, int, ...);
static int (*real_openat)(int, const char*, int, ...);
static int (*real_openat64)(int, const char*, int, ...);

static void* Next(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "power-cut shim: no %s\n", name);
        abort();
    }
    return f;
}

static void Resolve(void) {
    if (real_write) return;
    real_pwrite = Next("pwrite");
    real_pwrite64 = Next("pwrite64");
    real_ftruncate = Next("ftruncate");
    real_ftruncate64 = Next("ftruncate64");
    real_fsync = Next("fsync");
    real_fdatasync = Next("fdatasync");
    real_rename = Next("rename");
    real_renameat = Next("renameat");
    real_unlink = Next("unlink");
    real_unlinkat = Next("unlinkat");
    real_open = Next("open");
    real_openat = Next("openat");
    real_openat64 = Next("openat64");
    real_write = Next("write");
}

static void Fail(const char* what) {
    fprintf(stderr, "power-cut shim: %s: %s\n", what, strerror(errno));
    abort();
}

static void* Grow(void* block, size_t bytes) {
    void* grown = realloc(block, bytes ? bytes : 1);
    if (!grown) Fail("out of memory");
    return grown;
}

static unsigned Random(void) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return (unsigned)(seed >> 33);
}

// --- which calls concern the folder

static int InDir(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash && (size_t)(slash - path) == strlen(dir) && strncmp(path, dir, strlen(dir)) == 0;
}

// 1: a file directly in the folder, 2: the folder itself, 0: anything else.
static int Kind(int fd) {
    if (!dir[0] || inside) return 0;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    if (strcmp(path, dir) == 0) return 2;
    const char* deleted = " (deleted)";
    if ((size_t)n > strlen(deleted) && strcmp(path + n - strlen(deleted), deleted) == 0) return 0;
    return InDir(path);
}

// The folder a path (relative to `at`) names a file of, made absolute; 1 when it is ours.
static int PathInDir(int at, const char* path) {
    if (!dir[0] || inside || !path) return 0;
    char full[2 * PATH_MAX + 2], parent[PATH_MAX];
    if (path[0] == '/') {
        snprintf(full, sizeof full, "%s", path);
    } else {
        char base[PATH_MAX];
        if (at == AT_FDCWD) {
            if (!getcwd(base, sizeof base)) return 0;
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", at);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            if (n <= 0) return 0;
            base[n] = '\0';
        }
        snprintf(full, sizeof full, "%s/%s", base, path);
    }
    char* slash = strrchr(full, '/');
    if (!slash) return 0;
    *slash = '\0';
    if (!realpath(full[0] ? full : "/", parent)) return 0;
    return strcmp(parent, dir) == 0;
}

// --- the disk's knowledge

static int FileOf(ino_t ino) {
    for (int i = 0; i < fileCount; ++i)
        if (files[i].live && files[i].ino == ino) return i;
    if (fileCount == kMaxFiles) {
        errno = ENOSPC;
        Fail("too many files");
    }
    struct File* f = &files[fileCount];
    memset(f, 0, sizeof *f);
    f->ino = ino;
    f->live = 1;
    return fileCount++;
}

static void Forget(ino_t ino) {
    for (int i = 0; i < fileCount; ++i)
        if (files[i].live && files[i].ino == ino) files[i].live = 0;
}

static void DropOps(struct File* f) {
    for (size_t i = 0; i < f->opCount; ++i) free(f->ops[i].data);
    f->opCount = 0;
}

static void AddOp(int file, off_t offset, const void* data, size_t size, int truncate) {
    struct File* f = &files[file];
    if (f->opCount == f->opRoom) {
        f->opRoom = f->opRoom ? 2 * f->opRoom : 16;
        f->ops = Grow(f->ops, f->opRoom * sizeof *f->ops);
    }
    struct Op* op = &f->ops[f->opCount++];
    op->offset = offset;
    op->size = size;
    op->truncate = truncate;
    op->data = NULL;
    if (size) {
        op->data = Grow(NULL, size);
        memcpy(op->data, data, size);
    }
}

static void ReadWhole(int fd, struct File* f) {
    free(f->data);
    f->data = NULL;
    f->size = 0;
    size_t room = 0;
    for (;;) {
        if (f->size == room) {
            room = room ? 2 * room : 65536;
            f->data = Grow(f->data, room);
        }
        const ssize_t n = read(fd, f->data + f->size, room - f->size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail("reading a synced file");
        if (n == 0) break;
        f->size += (size_t)n;
    }
    f->synced = 1;
    DropOps(f);
}

static void SetDurable(const char* name, int file) {
    for (int i = 0; i < durableCount; ++i)
        if (strcmp(durable[i].name, name) == 0) {
            durable[i].file = file;
            return;
        }
    if (durableCount == kMaxNames) {
        errno = ENOSPC;
        Fail("too many names");
    }
    snprintf(durable[durableCount].name, sizeof durable[durableCount].name, "%s", name);
    durable[durableCount++].file = file;
}

static void DropDurableOf(int file) {
    int kept = 0;
    for (int i = 0; i < durableCount; ++i)
        if (durable[i].file != file) durable[kept++] = durable[i];
    durableCount = kept;
}

// Calls back for each regular file in the folder.
static void EachFile(void (*each)(const char* name, const struct stat* st, void* arg), void* arg) {
    const int fd = real_openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd >= 0 ? fdopendir(fd) : NULL;
    if (!d) Fail("listing the data folder");
    struct dirent* e;
    while ((e = readdir(d))) {
        struct stat st;
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        each(e->d_name, &st, arg);
    }
    closedir(d);
}

static void ListName(const char* name, const struct stat* st, void* arg) {
    (void)arg;
    SetDurable(name, FileOf(st->st_ino));
}

static void StartName(const char* name, const struct stat* st, void* arg) {
    (void)arg;
    const int file = FileOf(st->st_ino);
    const int fd = real_openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("reading the data folder at start");
    ReadWhole(fd, &files[file]);
    close(fd);
    SetDurable(name, file);
}

struct Linked {
    ino_t ino;
    int file;
};

static void NameOfFile(const char* name, const struct stat* st, void* arg) {
    const struct Linked* linked = arg;
    if (st->st_ino == linked->ino) SetDurable(name, linked->file);
}

static void SyncedFile(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return;
    const int file = FileOf(st.st_ino);
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const int copy = real_open(link, O_RDONLY | O_CLOEXEC);
    if (copy < 0) Fail("reading a synced file");
    ReadWhole(copy, &files[file]);
    close(copy);
    DropDurableOf(file);
    struct Linked linked = {st.st_ino, file};
    EachFile(NameOfFile, &linked);
    ++syncs;
}

static void SyncedDir(void) {
    durableCount = 0;
    EachFile(ListName, NULL);
    ++syncs;
}

// --- the cut

static void Remove(const char* name, const struct stat* st, void* arg) {
    (void)st;
    (void)arg;
    for (int i = 0; i < durableCount; ++i)
        if (strcmp(durable[i].name, name) == 0) return;
    if (real_unlinkat(dirFd, name, 0) != 0) Fail("removing a file the disk lost");
}

static void WriteAll(int fd, const unsigned char* data, size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = real_pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail("rebuilding the data folder");
        data += n;
        size -= (size_t)n;
        at += n;
    }
}

static void Cut(void) {
    inside = 1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    EachFile(Remove, NULL);
    const char* report = getenv("RA_CUT_REPORT");
    FILE* out = report ? fopen(report, "w") : NULL;
    if (out)
        fprintf(out, "cut_ns=%lld writes=%ld syncs=%ld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                writes, syncs);
    for (int i = 0; i < durableCount; ++i) {
        struct File* f = &files[durable[i].file];
        char temporary[32];
        snprintf(temporary, sizeof temporary, ".power-cut-%d", i);
        const int fd = real_openat(dirFd, temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) Fail("rebuilding the data folder");
        if (f->synced) WriteAll(fd, f->data, f->size, 0);
        for (size_t k = 0; keepSome && k < f->opCount; ++k) {
            const struct Op* op = &f->ops[k];
            if (Random() % 2) continue;
            if (op->truncate) {
                if (real_ftruncate(fd, op->offset) != 0) Fail("rebuilding the data folder");
            } else {
                WriteAll(fd, op->data, op->size, op->offset);
            }
        }
        struct stat st;
        fstat(fd, &st);
        close(fd);
        if (real_renameat(dirFd, temporary, dirFd, durable[i].name) != 0) Fail("rebuilding the data folder");
        if (out)
            fprintf(out, "file %s %lld %s\n", durable[i].name, (long long)st.st_size,
                    f->synced ? "synced" : "unsynced");
    }
    if (out) fclose(out);
    kill(getpid(), SIGKILL);
    for (;;) pause();
}

static void* CutLater(void* arg) {
    const struct timespec* at = arg;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, at, NULL) == EINTR) {
    }
    pthread_mutex_lock(&lock);
    Cut();
    return NULL;
}

__attribute__((constructor)) static void Start(void) {
    Resolve();
    const char* folder = getenv("RA_CUT_DIR");
    if (!folder || !*folder) return;
    if (!realpath(folder, dir)) Fail(folder);
    dirFd = real_open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) Fail(dir);
    inside = 1;
    EachFile(StartName, NULL);
    inside = 0;
    const char* at = getenv("RA_CUT_AT_WRITE");
    cutAtWrite = at ? atol(at) : 0;
    const char* unsynced = getenv("RA_CUT_UNSYNCED");
    keepSome = unsynced && strcmp(unsynced, "some") == 0;
    const char* seedText = getenv("RA_CUT_SEED");
    if (seedText) seed = strtoull(seedText, NULL, 10) * 2 + 1;
    const char* after = getenv("RA_CUT_AFTER_MS");
    if (after) {
        static struct timespec when;
        clock_gettime(CLOCK_MONOTONIC, &when);
        const long long ns = when.tv_nsec + atoll(after) * 1000000LL;
        when.tv_sec += ns / 1000000000LL;
        when.tv_nsec = ns % 1000000000LL;
        pthread_t thread;
        if (pthread_create(&thread, NULL, CutLater, &when) != 0) Fail("starting the cut's timer");
        pthread_detach(thread);
    }
}

// --- the calls, each: the system's call, and what the disk learns of it

static void CountWrite(void) {
    if (++writes == cutAtWrite) Cut();
}

static off_t WriteOffset(int fd) {
    if (fcntl(fd, F_GETFL) & O_APPEND) {
        struct stat st;
        return fstat(fd, &st) == 0 ? st.st_size : 0;
    }
    return lseek(fd, 0, SEEK_CUR);
}

static void Wrote(int fd, off_t offset, const void* data, ssize_t n) {
    struct stat st;
    if (n > 0 && fstat(fd, &st) == 0) AddOp(FileOf(st.st_ino), offset, data, (size_t)n, 0);
}

ssize_t write(int fd, const void* data, size_t size) {
    Resolve();
    if (Kind(fd) != 1) return real_write(fd, data, size);
    pthread_mutex_lock(&lock);
    CountWrite();
    const off_t offset = WriteOffset(fd);
    const ssize_t n = real_write(fd, data, size);
    const int saved = errno;
    Wrote(fd, offset, data, n);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return n;
}

#define RA_PWRITE(name, off_type)                                          \
    ssize_t name(int fd, const void* data, size_t size, off_type offset) { \
        Resolve();                                                         \
        if (Kind(fd) != 1) return real_##name(fd, data, size, offset);     \
        pthread_mutex_lock(&lock);                                         \
        CountWrite();                                                      \
        const ssize_t n = real_##name(fd, data, size, offset);             \
        const int saved = errno;                                           \
        Wrote(fd, (off_t)offset, data, n);                                 \
        pthread_mutex_unlock(&lock);                                       \
        errno = saved;                                                     \
        return n;                                                          \
    }
RA_PWRITE(pwrite, off_t)
RA_PWRITE(pwrite64, off64_t)

#define RA_FTRUNCATE(name, off_type)                                                             \
    int name(int fd, off_type length) {                                                          \
        Resolve();                                                                               \
        if (Kind(fd) != 1) return real_##name(fd, length);                                       \
        pthread_mutex_lock(&lock);                                                               \
        CountWrite();                                                                            \
        const int rc = real_##name(fd, length);                                                  \
        const int saved = errno;                                                                 \
        struct stat st;                                                                          \
        if (rc == 0 && fstat(fd, &st) == 0) AddOp(FileOf(st.st_ino), (off_t)length, NULL, 0, 1); \
        pthread_mutex_unlock(&lock);                                                             \
        errno = saved;                                                                           \
        return rc;                                                                               \
    }
RA_FTRUNCATE(ftruncate, off_t)
RA_FTRUNCATE(ftruncate64, off64_t)

#define RA_SYNC(name)                      \
    int name(int fd) {                     \
        Resolve();                         \
        const int kind = Kind(fd);         \
        if (!kind) return real_##name(fd); \
        pthread_mutex_lock(&lock);         \
        inside = 1;                        \
        const int rc = real_##name(fd);    \
        const int saved = errno;           \
        if (rc == 0) {                     \
            if (kind == 2)                 \
                SyncedDir();               \
            else                           \
                SyncedFile(fd);            \
        }                                  \
        inside = 0;                        \
        pthread_mutex_unlock(&lock);       \
        errno = saved;                     \
        return rc;                         \
    }
RA_SYNC(fsync)
RA_SYNC(fdatasync)

// The last name of a file going: its inode number may come back as another file.
static void Unlinking(int at, const char* path) {
    struct stat st;
    if (fstatat(at, path, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
        Forget(st.st_ino);
}

int rename(const char* from, const char* to) {
    Resolve();
    if (!PathInDir(AT_FDCWD, to)) return real_rename(from, to);
    pthread_mutex_lock(&lock);
    Unlinking(AT_FDCWD, to);
    const int rc = real_rename(from, to);
    const int saved = errno;
    pthread_mutex_unlock(&lock);
    errno = saved;
    return rc;
}

int renameat(int fromAt, const char* from, int toAt, const char* to) {
    Resolve();
    if (!PathInDir(toAt, to)) return real_renameat(fromAt, from, toAt, to);
    pthread_mutex_lock(&lock);
    Unlinking(toAt, to);
    const int rc = real_renameat(fromAt, from, toAt, to);
    const int saved = errno;
    pthread_mutex_unlock(&lock);
    errno = saved;
    return rc;
}

int unlink(const char* path) {
    Resolve();
    if (!PathInDir(AT_FDCWD, path)) return real_unlink(path);
    pthread_mutex_lock(&lock);
    Unlinking(AT_FDCWD, path);
    const int rc = real_unlink(path);
    const int saved = errno;
    pthread_mutex_unlock(&lock);
    errno = saved;
    return rc;
}

int unlinkat(int at, const char* path, int flags) {
    Resolve();
    if (!PathInDir(at, path)) return real_unlinkat(at, path, flags);
    pthread_mutex_lock(&lock);
    Unlinking(at, path);
    const int rc = real_unlinkat(at, path, flags);
    const int saved = errno;
    pthread_mutex_unlock(&lock);
    errno = saved;
    return rc;
}

// A file made new: whatever its inode number meant before is gone.
static int Opened(int at, const char* path, int flags, mode_t mode,
                  int (*open_at)(int, const char*, int, ...)) {
    if (!(flags & O_CREAT) || !PathInDir(at, path)) return open_at(at, path, flags, mode);
    pthread_mutex_lock(&lock);
    struct stat st;
    const int existed = fstatat(at, path, &st, 0) == 0;
    const int fd = open_at(at, path, flags, mode);
    const int saved = errno;
    if (fd >= 0 && !existed && fstat(fd, &st) == 0) Forget(st.st_ino);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return fd;
}

static mode_t ModeOf(int flags, va_list args) {
    const int needsMode = (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE;
    return needsMode ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
    Resolve();
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(AT_FDCWD, path, flags, mode, real_openat);
}

int open64(const char* path, int flags, ...) {
    Resolve();
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(AT_FDCWD, path, flags, mode, real_openat64);
}

int openat(int at, const char* path, int flags, ...) {
    Resolve();
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(at, path, flags, mode, real_openat);
}

int openat64(int at, const char* path, int flags, ...) {
    Resolve();
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(at, path, flags, mode, real_openat64);
}
