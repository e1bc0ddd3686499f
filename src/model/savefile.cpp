#include "model/savefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "model/projectfile.h"

namespace morvik {

namespace {

namespace fs = std::filesystem;

std::atomic<SaveHook> saveHook{nullptr};

int Hook(SaveStep step)
{
    const SaveHook h = saveHook.load();
    return h != nullptr ? h(step) : 0;
}

FileError Access(const std::string& text) { return {kErrPathFileAccess, "Path/File access error: " + text, 0}; }

// A failed system call on the file path.
FileError FileFailure(int err, const std::string& path)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return {kErrPathNotFound, "Path not found: " + path, 0};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {kErrDiskFull, "Disk full: " + path + " (" + std::strerror(err) + ")", 0};
    default:
        return Access(path + " (" + std::strerror(err) + ")");
    }
}

// A failed system call on the folder the file is made in: a refusal by the
// folder's permissions names the folder, not the file.
FileError FolderFailure(int err, const std::string& folder, const std::string& path)
{
    if (err == EACCES || err == EPERM || err == EROFS)
        return Access("the folder " + folder + " does not let this user make or replace files (" +
                      std::strerror(err) + "), so " + path + " was not saved.");
    return FileFailure(err, path);
}

// A write past the file-size limit raises SIGXFSZ, whose default action ends
// the process halfway through a save. Ignored, the write fails with EFBIG
// and is reported like a full disk.
void IgnoreFileSizeSignal()
{
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        if (int injected = Hook(SaveStep::Write)) {
            errno = injected;
            return false;
        }
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file a save replaces: path itself, or the file its chain of symbolic
// links ends at (which need not exist yet). A save then updates the file the
// link stands for and leaves the link in place.
int FollowLinks(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        std::error_code ec;
        fs::path target = fs::read_symlink(path, ec);
        if (ec) return ec.value();
        path = (target.is_absolute() ? target : fs::path(path).parent_path() / target).string();
    }
    return ELOOP;
}

// A file without write permission for this process, or for anyone (the
// superuser may write to any file, but a file marked read-only is still
// the user's statement that it must not change).
bool IsReadOnly(const std::string& path, const struct stat& st)
{
    return (st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool SamePath(const std::string& a, const std::string& b)
{
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    return !ea && !eb && ca == cb;
}

// What a save writes to: the name's end of its links, and what is there.
struct Target {
    std::string path;       // the file the name stands for
    bool nameTaken = false; // the name given is taken (by a file, a folder, a link of any kind)
    bool exists = false;    // a file is at path
    struct stat st {};
};

FileError Examine(const std::string& requested, const SaveRules& rules, Target& t)
{
    if (requested.empty()) return Access("no file name given");
    if (!rules.extensions.empty()) {
        const std::string lower = Lower(requested);
        const auto endsIn = [&](const std::string& ext) {
            const std::string e = Lower(ext);
            return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
        };
        if (std::none_of(rules.extensions.begin(), rules.extensions.end(), endsIn)) {
            std::string list;
            for (size_t i = 0; i < rules.extensions.size(); ++i)
                list += (i == 0 ? "" : i + 1 == rules.extensions.size() ? " or " : ", ") + rules.extensions[i];
            return {kErrBadFileName, "Bad file name: " + requested + " must end in " + list, 0};
        }
    }
    struct stat lst {};
    t.nameTaken = ::lstat(requested.c_str(), &lst) == 0;
    t.path = requested;
    if (int err = FollowLinks(t.path)) return FileFailure(err, requested);
    t.exists = ::stat(t.path.c_str(), &t.st) == 0;
    if (!t.exists) {
        const fs::path parent = fs::path(t.path).parent_path();
        struct stat dst {};
        if (!parent.empty() && (::stat(parent.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)))
            return FileFailure(ENOENT, requested);
    }
    if (t.exists && S_ISDIR(t.st.st_mode)) return Access(requested + " is a folder, not a file");
    if (t.exists && !S_ISREG(t.st.st_mode))
        return Access(requested + " is not a regular file (a device, a pipe or a socket), so it was not replaced.");
    for (const std::string& input : rules.inputs) {
        struct stat ist {};
        const bool sameFile = t.exists && ::stat(input.c_str(), &ist) == 0 && ist.st_dev == t.st.st_dev &&
                              ist.st_ino == t.st.st_ino;
        if (sameFile || SamePath(input, t.path) || SamePath(input, requested))
            return Access(requested + " is " + (input == requested ? "" : input + ", ") +
                          "a file this command reads, so it was not replaced.");
    }
    if (t.nameTaken && !rules.replace) return {kErrFileAlreadyExists, "File already exists: " + requested, 0};
    if (t.exists && IsReadOnly(t.path, t.st)) return Access(requested + " is read-only, so it was not replaced.");
    return {};
}

// The hidden names a save gives its new file beside the target, before the
// new file takes the target's name: ".NAME.newPID-N", NAME cut so that the
// whole stays within a file name's length.
std::string HiddenPrefix(const std::string& base) { return "." + base.substr(0, 200) + ".new"; }

bool AllDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the hidden copies of base that a save killed before it could
// rename them left in the folder: regular files named exactly
// ".NAME.newPID-N" whose process PID no longer runs.
void RemoveStaleCopies(int dirfd, const std::string& base)
{
    const std::string prefix = HiddenPrefix(base);
    const int fd = ::dup(dirfd);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == std::string::npos || !AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1)))
            continue;
        if (dash > 9) continue;  // no process number is that long
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // still running, or not ours to judge
        struct stat st {};
        if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        stale.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale) ::unlinkat(dirfd, name.c_str(), 0);
}

// Gives the hidden file the name base in one step: replacing what is there
// (replace), or only when the name is free. Returns 0 or an errno value.
int Place(int dirfd, const std::string& hidden, const std::string& base, bool replace)
{
    if (replace) return ::renameat(dirfd, hidden.c_str(), dirfd, base.c_str()) == 0 ? 0 : errno;
    // link(2) never replaces a name; on a file system without hard links,
    // a rename that refuses an existing name does the same.
    if (::linkat(dirfd, hidden.c_str(), dirfd, base.c_str(), 0) == 0) {
        ::unlinkat(dirfd, hidden.c_str(), 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, dirfd, hidden.c_str(), dirfd, base.c_str(), 1u /* RENAME_NOREPLACE */) == 0)
        return 0;
    return errno;
#else
    return EOPNOTSUPP;
#endif
}

struct Folder {
    int fd = -1;
    std::string name;
    ~Folder()
    {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void SetSaveHookForTests(SaveHook hook) { saveHook.store(hook); }

FileError CheckSaveTarget(const std::string& path, const SaveRules& rules)
{
    Target t;
    return Examine(path, rules, t);
}

FileError SaveFile(const std::string& requested, const std::string& bytes, const SaveRules& rules)
{
    IgnoreFileSizeSignal();
    Target t;
    if (FileError e = Examine(requested, rules, t)) return e;
    // Through a link, the file it leads to is replaced only when asked for.
    const bool replace = rules.replace;

    const fs::path target(t.path);
    const std::string base = target.filename().string();
    Folder folder;
    folder.name = target.parent_path().empty() ? "." : target.parent_path().string();
    folder.fd = ::open(folder.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0) return FolderFailure(errno == ENOENT ? ENOTDIR : errno, folder.name, requested);
    RemoveStaleCopies(folder.fd, base);

    static std::atomic<unsigned> counter{0};
    const std::string hidden =
        HiddenPrefix(base) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    for (bool unnamed : {true, false}) {
        // The new file: unnamed (O_TMPFILE) where the file system allows it,
        // so that nothing is left if the process dies before it is complete;
        // otherwise under the hidden name.
        int fd = -1;
        if (unnamed) {
            fd = ::openat(folder.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) continue;
                return FolderFailure(errno, folder.name, requested);
            }
        } else {
            fd = ::openat(folder.fd, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) return FolderFailure(errno, folder.name, requested);
        }
        if (t.exists) {
            // The owner first: changing it clears the set-id bits.
            if (::fchown(fd, t.st.st_uid, t.st.st_gid) != 0 &&
                ::fchown(fd, static_cast<uid_t>(-1), t.st.st_gid) != 0) {
                // Neither kept: the new file stays the writer's, as a new file would.
            }
            if (::fchmod(fd, t.st.st_mode & 07777) != 0) {
                // The new file keeps the permissions it was made with.
            }
        }
        int err = 0;
        if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) err = errno;
        bool named = !unnamed;
        if (err == 0 && unnamed) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            if (::linkat(AT_FDCWD, self.c_str(), folder.fd, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0)
                named = true;
            else
                err = errno;
        }
        if (::close(fd) != 0 && err == 0) err = errno;
        if (err != 0) {
            if (named) ::unlinkat(folder.fd, hidden.c_str(), 0);
            // Without /proc an unnamed file cannot be linked: make a named one.
            if (unnamed && err == ENOENT) continue;
            return err == EACCES || err == EPERM ? FolderFailure(err, folder.name, requested)
                                                 : FileFailure(err, requested);
        }
        // The new file is complete under its hidden name.
        (void)Hook(SaveStep::Placing);
        err = Place(folder.fd, hidden, base, replace);
        if (err != 0) {
            ::unlinkat(folder.fd, hidden.c_str(), 0);
            if (err == EEXIST) return {kErrFileAlreadyExists, "File already exists: " + requested, 0};
            return err == EACCES || err == EPERM ? FolderFailure(err, folder.name, requested)
                                                 : FileFailure(err, requested);
        }
        // The new name is on disk only once the folder is; a folder that
        // cannot be synced at all (EINVAL) has nothing to sync. A failure
        // here does not undo the save: the file is in place, complete.
        int syncErr = Hook(SaveStep::FolderSync);
        if (syncErr == 0 && ::fsync(folder.fd) != 0) syncErr = errno;
        FileError done;
        if (syncErr != 0 && syncErr != EINVAL && syncErr != EROFS)
            done.warning = requested + " was saved, but its folder could not be synced to disk (" +
                           std::strerror(syncErr) + "); a power cut now may still lose the new name.";
        return done;
    }
    return Access(requested + " (no new file could be made in " + folder.name + ")");
}

}  // namespace morvik
