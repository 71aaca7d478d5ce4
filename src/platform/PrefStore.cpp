#include "platform/PrefStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace hb {

// --- the in-memory store --------------------------------------------------------------------

bool PrefStore::HasKey(const std::string& key) const {
    return overrides_.count(key) != 0 || ints_.count(key) != 0 || strings_.count(key) != 0;
}

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    if (auto o = overrides_.find(key); o != overrides_.end()) return o->second;
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    if (overrides_.count(key) != 0) return defaultValue;
    auto it = strings_.find(key);
    return it == strings_.end() ? defaultValue : it->second;
}

void PrefStore::SetInt(const std::string& key, int value) {
    overrides_.erase(key);
    bool changed = strings_.erase(key) != 0;
    auto [it, inserted] = ints_.try_emplace(key, value);
    if (!inserted && it->second != value) {
        it->second = value;
        changed = true;
    }
    if (inserted || changed) Persist();
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    overrides_.erase(key);
    bool changed = ints_.erase(key) != 0;
    auto [it, inserted] = strings_.try_emplace(key, value);
    if (!inserted && it->second != value) {
        it->second = value;
        changed = true;
    }
    if (inserted || changed) Persist();
}

void PrefStore::DeleteKey(const std::string& key) {
    overrides_.erase(key);
    size_t removed = ints_.erase(key) + strings_.erase(key);
    if (removed != 0) Persist();
}

void PrefStore::OverrideInt(const std::string& key, int value) {
    overrides_[key] = value;
}

// --- the file on disk -----------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

constexpr int kFormatVersion = 1;
// A real store is a few hundred bytes; anything this big is not ours and not worth reading.
constexpr off_t kMaxFileBytes = 16 * 1024 * 1024;
// Damaged copies kept beside the store: .corrupt, then .corrupt.1 … .corrupt.4.
constexpr int kKeptDamagedCopies = 5;
// Links followed before giving up on a loop.
constexpr int kMaxLinkHops = 40;

std::string ErrnoText(int err) {
    return std::strerror(err);
}

std::string ParentDir(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TempPathFor(const std::string& path) {
    return path + ".tmp." + std::to_string(static_cast<long>(getpid()));
}

// A problem in two forms: a short reason for the window ("No space left on device") and the
// full line for stderr, which names the file.
struct Problem {
    std::string reason;
    std::string detail;
};

Problem ErrnoProblem(const std::string& step, const std::string& path, int err) {
    return {ErrnoText(err), step + " " + path + ": " + ErrnoText(err)};
}

// Follows symbolic links at `path` itself to the name they finally lead to (which may not
// exist yet: a dangling link is a store still to be created). Folders on the way are left to
// the system.
bool ResolveLinks(const std::string& path, std::string* out, Problem* why) {
    std::string p = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = p;
            return true;
        }
        std::vector<char> buffer(4096);
        const ssize_t n = readlink(p.c_str(), buffer.data(), buffer.size());
        if (n < 0 || static_cast<size_t>(n) >= buffer.size()) {
            *why = n < 0 ? ErrnoProblem("cannot follow the link", p, errno)
                         : Problem{"the link is too long", "the link " + p + " is too long"};
            return false;
        }
        const std::string target(buffer.data(), static_cast<size_t>(n));
        p = (!target.empty() && target[0] == '/') ? target : ParentDir(p) + "/" + target;
    }
    *why = {"too many links", "too many symbolic links from " + path};
    return false;
}

// What sits at a (link-free) path, in the words the player is told.
enum class Kind { Missing, Regular, Other, Unreachable };

Kind Classify(const std::string& path, struct stat* st, Problem* why) {
    if (lstat(path.c_str(), st) != 0) {
        // ENOTDIR: a parent is a plain file, so there is no store to read either; the first
        // write will say why it cannot save.
        if (errno == ENOENT || errno == ENOTDIR) return Kind::Missing;
        *why = ErrnoProblem("cannot look at", path, errno);
        return Kind::Unreachable;
    }
    const char* what = nullptr;
    if (S_ISREG(st->st_mode)) return Kind::Regular;
    if (S_ISDIR(st->st_mode)) {
        what = "is a folder";
    } else if (S_ISCHR(st->st_mode) || S_ISBLK(st->st_mode)) {
        what = "is a device";
    } else if (S_ISFIFO(st->st_mode)) {
        what = "is a named pipe";
    } else if (S_ISSOCK(st->st_mode)) {
        what = "is a socket";
    } else {
        what = "is not a regular file";
    }
    *why = {BaseName(path) + " " + what, path + " " + what};
    return Kind::Other;
}

enum class ReadResult { Ok, Missing, Unusable };

// Reads the regular file at `path` (links already resolved). Unusable: it is not a regular
// file, cannot be read or is far too big, and must be left exactly as it is.
ReadResult ReadStoreFile(const std::string& path, std::string* bytes, Problem* why) {
    struct stat before {};
    const Kind kind = Classify(path, &before, why);
    if (kind == Kind::Missing) return ReadResult::Missing;
    if (kind != Kind::Regular) return ReadResult::Unusable;
    // O_NONBLOCK and O_NOFOLLOW: whatever is swapped in after the look above (a FIFO, a link)
    // can neither hang the game at start-up nor lead it elsewhere.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        *why = ErrnoProblem("cannot read", path, errno);
        return ReadResult::Unusable;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != before.st_ino ||
        st.st_dev != before.st_dev) {
        *why = {"it changed while being opened", path + " changed while being opened"};
        close(fd);
        return ReadResult::Unusable;
    }
    auto tooLarge = [&] {
        *why = {"it is far too large", path + " is far too large to be a preferences file"};
        close(fd);
        return ReadResult::Unusable;
    };
    if (st.st_size > kMaxFileBytes) return tooLarge();
    bytes->clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = ErrnoProblem("cannot read", path, errno);
            close(fd);
            return ReadResult::Unusable;
        }
        if (n == 0) break;
        bytes->append(buffer, static_cast<size_t>(n));
        if (static_cast<off_t>(bytes->size()) > kMaxFileBytes) return tooLarge();
    }
    close(fd);
    return ReadResult::Ok;
}

// Strict on purpose: a file we only half understand is moved aside whole rather than loaded
// in part, so nothing in it is silently dropped on the next save. Top-level keys of a newer
// version go to `unknown` and are written back unchanged.
bool ParseStore(const std::string& bytes, std::map<std::string, int>* ints,
                std::map<std::string, std::string>* strings,
                std::vector<std::pair<std::string, std::string>>* unknown, std::string* why) {
    // The JSON reader takes a NUL byte for the end of its input and would ignore whatever
    // follows it; to us that is damage like any other trailing garbage.
    if (bytes.find('\0') != std::string::npos) {
        *why = "it holds a NUL byte";
        return false;
    }
    Json doc = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        *why = bytes.empty() ? "it is empty" : "it is not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        *why = "its top level is not an object";
        return false;
    }
    if (auto v = doc.find("version"); v != doc.end()) {
        if (!v->is_number_integer() || v->get<int64_t>() != kFormatVersion) {
            *why = "it has an unsupported version " + v->dump();
            return false;
        }
    }
    if (auto section = doc.find("ints"); section != doc.end()) {
        if (!section->is_object()) {
            *why = "\"ints\" is not an object";
            return false;
        }
        for (auto it = section->begin(); it != section->end(); ++it) {
            const Json& v = it.value();
            bool fits = false;
            if (v.is_number_unsigned()) {
                fits = v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
            } else if (v.is_number_integer()) {
                int64_t n = v.get<int64_t>();
                fits = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
            }
            if (!fits) {
                *why = "the value of \"" + it.key() + "\" is not a 32-bit integer";
                return false;
            }
            (*ints)[it.key()] = static_cast<int>(v.get<int64_t>());
        }
    }
    if (auto section = doc.find("strings"); section != doc.end()) {
        if (!section->is_object()) {
            *why = "\"strings\" is not an object";
            return false;
        }
        for (auto it = section->begin(); it != section->end(); ++it) {
            if (!it.value().is_string()) {
                *why = "the value of \"" + it.key() + "\" is not a string";
                return false;
            }
            if (ints->count(it.key()) != 0) {
                *why = "\"" + it.key() + "\" is both an integer and a string";
                return false;
            }
            (*strings)[it.key()] = it.value().get<std::string>();
        }
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "version" || it.key() == "ints" || it.key() == "strings") continue;
        unknown->emplace_back(it.key(), it.value().dump());
    }
    return true;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when `dir` is `root` or lies below it.
bool IsWithin(const std::string& dir, const std::string& root) {
    if (root.empty()) return false;
    if (dir == root) return true;
    const std::string prefix = root.back() == '/' ? root : root + "/";
    return dir.compare(0, prefix.size(), prefix) == 0;
}

// mkdir -p with private permissions for whatever we have to create. Nothing at or above
// `mustExist` is ever created: a missing home folder is a reason not to save, not something
// to conjure up.
bool MakeDirs(const std::string& dir, const std::string& mustExist, Problem* why) {
    if (IsDirectory(dir)) return true;
    if (!mustExist.empty() && IsWithin(dir, mustExist) && !IsDirectory(mustExist)) {
        // The window's line names the folder only: a full path would not fit on a phone-sized
        // screen; the log line keeps it whole.
        *why = {"the folder " + BaseName(mustExist) + " does not exist",
                "the folder " + mustExist + " does not exist"};
        return false;
    }
    size_t pos = 0;
    for (;;) {
        pos = dir.find('/', pos + 1);
        std::string prefix = dir.substr(0, pos);
        if (!prefix.empty() && !IsDirectory(prefix)) {
            if (mkdir(prefix.c_str(), 0700) != 0) {
                if (errno != EEXIST) {
                    *why = ErrnoProblem("cannot create folder", prefix, errno);
                    return false;
                }
                // Lost a race with another copy of the game, or something else is in the way.
                if (!IsDirectory(prefix)) {
                    *why = {BaseName(prefix) + " is not a folder",
                            prefix + " is a file where a folder should be"};
                    return false;
                }
            }
        }
        if (pos == std::string::npos) return true;
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Whether the file at `target` (links resolved) may be replaced: missing, or a regular file
// that the player has not made read-only.
bool MayReplace(const std::string& target, mode_t* mode, Problem* why) {
    struct stat st {};
    switch (Classify(target, &st, why)) {
        case Kind::Missing:
            *mode = 0600;
            return true;
        case Kind::Regular:
            // A file without write permission is the player's way of saying "leave it", even
            // though replacing it by rename would work; root included.
            if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
                *why = {BaseName(target) + " is read-only", target + " is read-only"};
                return false;
            }
            *mode = st.st_mode & 07777;
            return true;
        default:
            return false;
    }
}

// Write a sibling temp file, flush it to the disk, then rename it over the store: a reader
// (or the next launch after a crash) sees either the old file or the new one, whole.
bool WriteAtomically(const std::string& target, const std::string& bytes,
                     const std::string& mustExist, Problem* why) {
    std::string dir = ParentDir(target);
    if (!MakeDirs(dir, mustExist, why)) return false;
    mode_t mode = 0600;
    if (!MayReplace(target, &mode, why)) return false;

    std::string temp = TempPathFor(target);
    // Our pid makes the name ours alone; a file already there is a leftover of a dead process
    // that happened to have the same pid, so truncating it is right.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *why = ErrnoProblem("cannot create", temp, errno);
        return false;
    }
    auto fail = [&](const std::string& step) {
        *why = ErrnoProblem(step, temp, errno);
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(fd, bytes)) return fail("cannot write");
    // The replacement keeps the permissions the player gave the file.
    if (fchmod(fd, mode) != 0) return fail("cannot set the permissions of");
    if (fsync(fd) != 0) return fail("cannot flush");
    int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot close");
    // Looked at again right before the rename, which would otherwise replace whatever was
    // put there meanwhile (a FIFO, a device node) with a plain file.
    if (!MayReplace(target, &mode, why)) {
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        unlink(temp.c_str());
        *why = ErrnoProblem("cannot replace", target, err);
        return false;
    }
    // Make the rename itself durable. The new file is already in place, so a folder that
    // cannot be synced (some file systems refuse) is not worth reporting.
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

// Moves a damaged store aside, keeping the most recent damaged copies: the oldest goes, the
// others shift up one, the new one becomes `.corrupt`. Only regular files are ever moved or
// removed; something else in one of the slots stops the whole move.
bool MoveAside(const std::string& target, std::string* aside, Problem* why) {
    std::vector<std::string> slots;
    for (int i = 0; i < kKeptDamagedCopies; ++i)
        slots.push_back(target + ".corrupt" + (i == 0 ? "" : "." + std::to_string(i)));
    std::vector<bool> taken;
    for (const std::string& slot : slots) {
        struct stat st {};
        Problem ignored;
        const Kind kind = Classify(slot, &st, &ignored);
        if (kind != Kind::Missing && kind != Kind::Regular) {
            *why = {slot + " is in the way", slot + " is in the way and is not a regular file"};
            return false;
        }
        taken.push_back(kind == Kind::Regular);
    }
    if (taken.back() && unlink(slots.back().c_str()) != 0) {
        *why = ErrnoProblem("cannot remove", slots.back(), errno);
        return false;
    }
    for (size_t i = slots.size() - 1; i-- > 0;) {
        if (taken[i] && rename(slots[i].c_str(), slots[i + 1].c_str()) != 0) {
            *why = ErrnoProblem("cannot move", slots[i], errno);
            return false;
        }
    }
    if (rename(target.c_str(), slots[0].c_str()) != 0) {
        *why = ErrnoProblem("cannot move aside", target, errno);
        return false;
    }
    *aside = slots[0];
    return true;
}

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A temp file whose writer was killed before the rename is never read; clear it away unless
// its process is still alive (another copy of the game may be in the middle of a save).
void RemoveStaleTemps(const std::string& path) {
    std::string dir = ParentDir(path);
    std::string prefix = BaseName(path) + ".tmp.";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> stale;
    while (dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string pidText = name.substr(prefix.size());
        if (!AllDigits(pidText)) continue;
        pid_t pid = static_cast<pid_t>(std::atol(pidText.c_str()));
        if (pid <= 0 || pid == getpid()) continue;
        if (kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(dir + "/" + name);
    }
    closedir(d);
    for (const std::string& file : stale) {
        // Only our own kind of leftover: a plain file.
        struct stat st {};
        if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(file.c_str());
    }
}

constexpr const char* kCannotSave = "best scores can't be saved: ";

}  // namespace

std::unique_ptr<FilePrefStore> FilePrefStore::Open(const std::string& path, std::string* notice,
                                                   const std::string& mustExist) {
    std::unique_ptr<FilePrefStore> store(new FilePrefStore(path, mustExist));
    if (notice != nullptr) notice->clear();
    auto unusable = [&](const Problem& why) {
        // Left exactly as it is, and never written: this run keeps its values in memory.
        store->usable_ = false;
        store->ints_.clear();
        store->strings_.clear();
        store->unknown_.clear();
        store->saveProblem_ = kCannotSave + why.reason;
        store->lastError_ = why.detail;
        if (notice != nullptr) {
            *notice = "Preferences file " + path + " cannot be used (" + why.detail +
                      "); keeping preferences in memory for this run.";
        }
        return std::move(store);
    };
    try {
        std::string target;
        Problem why;
        if (!ResolveLinks(path, &target, &why)) return unusable(why);
        RemoveStaleTemps(target);

        std::string bytes;
        switch (ReadStoreFile(target, &bytes, &why)) {
            case ReadResult::Missing:
                return store;
            case ReadResult::Unusable:
                return unusable(why);
            case ReadResult::Ok:
                break;
        }
        std::string damage;
        if (ParseStore(bytes, &store->ints_, &store->strings_, &store->unknown_, &damage))
            return store;
        store->ints_.clear();
        store->strings_.clear();
        store->unknown_.clear();

        std::string aside;
        if (!MoveAside(target, &aside, &why)) {
            // A damaged file that cannot be kept aside is not overwritten either.
            Problem p{why.reason, "it is damaged (" + damage + ") and " + why.detail};
            return unusable(p);
        }
        store->startNotice_ =
            "Damaged settings file kept as " + BaseName(aside) + "; started afresh.";
        if (notice != nullptr) {
            *notice = "Preferences file " + path + " could not be used (" + damage +
                      "); moved it to " + aside + " and started from default settings.";
        }
    } catch (const std::exception& e) {
        // Only allocation can throw here; an empty store in memory is still a working store.
        return unusable({"out of memory", std::string("could not be loaded: ") + e.what()});
    }
    return store;
}

void FilePrefStore::Persist() {
    if (!usable_) return;
    Problem why;
    bool saved = false;
    try {
        Json doc = Json::object();
        doc["version"] = kFormatVersion;
        doc["ints"] = ints_;
        doc["strings"] = strings_;
        for (const auto& [key, text] : unknown_) {
            if (!doc.contains(key)) doc[key] = Json::parse(text, nullptr, false);
        }
        // Keys and values are arbitrary bytes; anything that is not UTF-8 is stored as U+FFFD
        // rather than refusing to save the rest.
        std::string bytes = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
        // Resolved for every save, so a link the player makes while the game runs is kept.
        std::string target;
        saved =
            ResolveLinks(path_, &target, &why) && WriteAtomically(target, bytes, mustExist_, &why);
    } catch (const std::exception& e) {
        why = {"out of memory", std::string("out of memory: ") + e.what()};
    }
    if (saved) {
        lastError_.clear();
        saveProblem_.clear();
        toldCauses_.clear();
        return;
    }
    lastError_ = "could not save preferences (" + why.detail + ")";
    saveProblem_ = kCannotSave + why.reason;
    if (toldCauses_.insert(why.detail).second && onSaveFailure) onSaveFailure(lastError_);
}

std::string PrefsPathProblem(const std::string& path) {
    std::string target;
    Problem why;
    if (!ResolveLinks(path, &target, &why)) return why.detail;
    struct stat st {};
    switch (Classify(target, &st, &why)) {
        case Kind::Missing: {
            // Creatable: the nearest folder that exists must be a folder (not a file).
            std::string dir = ParentDir(target);
            while (dir != "/" && dir != "." && lstat(dir.c_str(), &st) != 0 &&
                   (errno == ENOENT || errno == ENOTDIR))
                dir = ParentDir(dir);
            if (stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                return dir + " is not a folder";
            return "";
        }
        case Kind::Regular: {
            int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
            if (fd < 0) return ErrnoProblem("cannot read", target, errno).detail;
            close(fd);
            return "";
        }
        default:
            return why.detail;
    }
}

// --- where the store lives ------------------------------------------------------------------

namespace {

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return "";
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string DefaultPrefsPath() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = WithoutTrailingSlashes(xdg);
    } else {
        std::string home = HomeDir();
        // No home at all (a stripped-down service account): keep the store next to us.
        if (home.empty()) return "hexbloom-prefs.json";
        base = WithoutTrailingSlashes(home) + "/.local/share";
    }
    if (base == "/") base.clear();
    return base + "/hexbloom/prefs.json";
}

std::string DefaultPrefsRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return ParentDir(WithoutTrailingSlashes(xdg));
    return WithoutTrailingSlashes(HomeDir());
}

}  // namespace hb
