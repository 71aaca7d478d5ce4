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

    // How a set meets what another copy of the game stored meanwhile (two windows, two tabs).
    // Usual: a best score (IsBestScoreKey) keeps the larger of the two. Exactly: this value
    // goes in even if it is lower, as a script's `pref` means it to.
    enum class Write { Usual, Exactly };

    // A key holds one kind of value: setting an int over a string (or the reverse) replaces it.
    // Setting or deleting a key also ends an override of it.
    void SetInt(const std::string& key, int value, Write how = Write::Usual);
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
    // (a damaged file kept aside, a key found twice) and stays for the run.
    const std::string& SaveProblem() const { return saveProblem_; }
    const std::string& StartNotice() const { return startNotice_; }

  protected:
    // Called after every change that actually alters the contents (setting a key to the value
    // it already holds, or deleting an absent key, writes nothing).
    virtual void Persist() {}

    // Folds in what is stored now, read again right before a save: every key this run has
    // not changed since its last good save takes the stored value (or its absence), so a
    // second window does not undo the first one's switch; a changed key keeps this run's
    // value, except that a best score written the usual way keeps the larger one. Keys in
    // `leaveAlone` (stored values that cannot be read) keep whatever this run holds.
    void MergeStored(const std::map<std::string, int>& ints,
                     const std::map<std::string, std::string>& strings,
                     const std::set<std::string>& leaveAlone = {});
    // A save went through: everything this run changed is stored.
    void Saved() { pending_.clear(); }
    bool IsPending(const std::string& key) const { return pending_.count(key) != 0; }

    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
    std::map<std::string, int> overrides_;
    std::string saveProblem_;
    std::string startNotice_;

  private:
    void Changed(const std::string& key, Write how);

    // Keys set or deleted since the last good save, and how.
    std::map<std::string, Write> pending_;
};

// Whether `key` holds a best score (HighScore0 … HighScore9, DailyBest), of which two copies
// of the game saving at once keep the larger.
bool IsBestScoreKey(const std::string& key);

// Headless runs and tests: nothing touches the disk.
class MemoryPrefStore : public PrefStore {};

class FilePrefStore : public PrefStore {
  public:
    // Opens the store at `path`; the file itself is created on the first write. Never fails:
    //  - a missing file is a first run (no notice);
    //  - a regular file at `path` that was read but does not hold a valid store (nested more
    //    than 64 levels deep counts as damage) is moved aside as `<file>.corrupt` (older
    //    damaged copies shift to `.corrupt.1` … `.corrupt.4`, the oldest goes), and the store
    //    starts empty;
    //  - a symbolic link (any number of hops) is followed only to a regular file that holds
    //    our preferences: saves go to that file, beside it, and the link stays. A link to
    //    anything else (nothing, a folder, a file that cannot be read, is damaged or is
    //    someone else's) is never followed with a write;
    //  - `mustExist`, when given, is a folder that is never created (the home folder): when
    //    it is missing at opening, nothing is written for the run even if it appears later;
    //  - in those cases and for anything else at `path` (a folder, device, FIFO, socket, a
    //    file that cannot be read or is over 16 MiB), nothing is renamed, written or
    //    replaced: the store keeps its values in memory for this run.
    // In every case but the first, `*notice` gets one line for stderr (may be null); a file
    // that held a key twice (the last one counts) is said there too.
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
    // Told other news from a save: the file was damaged meanwhile and has been kept aside.
    std::function<void(const std::string& line)> onNotice;

  protected:
    // Reads the file again, merges (see MergeStored), then writes it whole.
    void Persist() override;

  private:
    // One save; false with the short reason for the window and the full line for stderr.
    bool Save(std::string* reason, std::string* detail);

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
// file that cannot be read, a link to nothing, or it sits below something that is not a
// folder), or "" when it can: a regular readable file (through symbolic links), or a missing
// one. What the file holds is not looked at here.
std::string PrefsPathProblem(const std::string& path);

// Where the desktop build keeps its store: $XDG_DATA_HOME/hexbloom/prefs.json, or
// ~/.local/share/hexbloom/prefs.json when XDG_DATA_HOME is unset, empty or not absolute.
// The home folder comes from $HOME, then from the password database.
std::string DefaultPrefsPath();
// The folder above the default store that must already exist (the home folder, or the folder
// holding $XDG_DATA_HOME): a store never creates a missing home.
std::string DefaultPrefsRoot();

}  // namespace hb
