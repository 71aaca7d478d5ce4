// The values the game keeps between launches: selected level, best scores, the music and sound
// switches. A small key-value store of 32-bit integers and strings. Every change is written
// through at once, so a best score is never lost to a crash, a kill or a power cut.
//
// The base class is the whole in-memory store; a backend only decides how the contents reach
// permanent storage (`Persist`) and what it tells the player about it (the notices). The file
// store below is the desktop's; another backend (the browser's local storage) derives the same
// way.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hb {

class PrefStore {
  public:
    virtual ~PrefStore() = default;

    bool HasKey(const std::string& key) const;
    // `defaultValue` when the key is absent or holds a string.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // `defaultValue` when the key is absent or holds an integer.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // A key holds one kind of value: setting an int over a string (or the reverse) replaces it.
    // Setting or deleting a key also ends an override of it.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // For this run only: reads of `key` see `value` as an integer, and nothing is written.
    // The stored value (shown by Ints()) stays as it is; the next set or delete of the key
    // ends the override.
    void OverrideInt(const std::string& key, int value);
    bool IsOverridden(const std::string& key) const { return overrides_.count(key) != 0; }

    // Sorted views of what is stored (overrides not included), so the state dump is the same
    // from run to run.
    const std::map<std::string, int>& Ints() const { return ints_; }
    const std::map<std::string, std::string>& Strings() const { return strings_; }

    // What the player should be told about the store, one short line each, "" when all is
    // well. SaveProblem lasts while changes cannot be kept ("best scores can't be saved:
    // REASON") and clears when a save goes through; StartNotice is news from opening the store
    // (a damaged file kept aside) and stays for the run.
    const std::string& SaveProblem() const { return saveProblem_; }
    const std::string& StartNotice() const { return startNotice_; }

  protected:
    // Called after every change that actually alters the contents (setting a key to the value
    // it already holds, or deleting an absent key, writes nothing).
    virtual void Persist() {}

    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
    std::map<std::string, int> overrides_;
    std::string saveProblem_;
    std::string startNotice_;
};

// Headless runs and tests: nothing touches the disk.
class MemoryPrefStore : public PrefStore {};

class FilePrefStore : public PrefStore {
  public:
    // Opens the store at `path`; the file itself is created on the first write. Never fails:
    //  - a missing file is a first run (no notice);
    //  - a symbolic link is followed, and saves go to the file it names, beside it;
    //  - a regular file that was read but does not hold a valid store is moved aside as
    //    `<file>.corrupt` (older damaged copies shift to `.corrupt.1` … `.corrupt.4`, the
    //    oldest goes), and the store starts empty;
    //  - anything else (a folder, device, FIFO, socket, a file that cannot be read) is never
    //    renamed, written or replaced: the store keeps its values in memory for this run.
    // In every case but the first, `*notice` gets one line for stderr (may be null).
    // `mustExist`, when given, is a folder that is never created (the home folder): the store
    // creates only the folders below it.
    static std::unique_ptr<FilePrefStore> Open(const std::string& path, std::string* notice,
                                               const std::string& mustExist = "");

    const std::string& Path() const { return path_; }
    // False when the path cannot hold a store: nothing will ever be written for this run.
    bool Usable() const { return usable_; }
    // Why the last write failed (unwritable folder, full disk, read-only file), or empty when
    // the last write went through. A failed write keeps the new value in memory and leaves the
    // file on disk exactly as it was; the next change tries again with everything.
    const std::string& LastError() const { return lastError_; }
    // Told each cause of failing saves once (the same cause again after a save went through
    // is told again): the desktop prints it on stderr.
    std::function<void(const std::string& line)> onSaveFailure;

  protected:
    void Persist() override;

  private:
    explicit FilePrefStore(std::string path, std::string mustExist)
        : path_(std::move(path)), mustExist_(std::move(mustExist)) {}

    std::string path_;
    std::string mustExist_;
    bool usable_ = true;
    std::string lastError_;
    std::set<std::string> toldCauses_;
    // Top-level entries of the file that this version does not know, as JSON text: a newer
    // version's settings survive an older version's save.
    std::vector<std::pair<std::string, std::string>> unknown_;
};

// Why `path` cannot hold a preference store (it is a folder, a device, a FIFO, a socket, a
// file that cannot be read, or it sits below something that is not a folder), or "" when it
// can: a regular readable file (through symbolic links), or a missing one.
std::string PrefsPathProblem(const std::string& path);

// Where the desktop build keeps its store: $XDG_DATA_HOME/hexbloom/prefs.json, or
// ~/.local/share/hexbloom/prefs.json when XDG_DATA_HOME is unset, empty or not absolute.
// The home folder comes from $HOME, then from the password database.
std::string DefaultPrefsPath();
// The folder above the default store that must already exist (the home folder, or the folder
// holding $XDG_DATA_HOME): a store never creates a missing home.
std::string DefaultPrefsRoot();

}  // namespace hb
