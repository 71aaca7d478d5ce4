/*
 * Checks a store of integer and string preferences, first in memory through a subclass that counts
 * saves, then on real files in a fresh folder per test. The file tests rely on each change being
 * written at once: they change one FilePrefStore, then open another on the same path or read the
 * raw bytes to see what reached the disk. Forked children play a game killed in the middle of a
 * save and a player without root's rights. The hostile cases survey a folder tree before and after
 * and compare it with a predicted one. Derived fixtures undo their own changes before the base
 * TearDown deletes the folder.
 */
#include "platform/PrefStore.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace hb {
namespace {

namespace fs = std::filesystem;

// No value means the file could not be opened, while an empty file gives an empty string.
// Comparing the result with expected bytes therefore also fails when the file is missing.
std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncating an existing file keeps its inode and permissions, and a link is followed to its
// target. The stream closes on return, so a store opened next sees all the bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Everything in the folder whose name marks it as an unfinished save.
std::vector<std::string> TempFilesIn(const std::string& dir) {
    std::vector<std::string> found;
    // With an error code the iterator does not throw: a folder that cannot be opened yields no
    // entries, and the result is an empty list.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos) found.push_back(name);
    }
    return found;
}

// Text for failure messages. dump() throws on strings that are not valid UTF-8, so use this for
// stores whose text is valid; Show() below passes an error handler for arbitrary bytes.
std::string Describe(const PrefStore& store) {
    nlohmann::json doc = {{"ints", store.Ints()}, {"strings", store.Strings()}};
    return doc.dump();
}

// Copies what Ints() and Strings() report, which leaves out overrides, since those are never part
// of the stored maps. The result is independent of the file, so it can serve as the starting state
// of a later round.
MemoryPrefStore Snapshot(const PrefStore& from) {
    MemoryPrefStore copy;
    for (const auto& [key, value] : from.Ints())
        copy.SetInt(key, value);
    for (const auto& [key, value] : from.Strings())
        copy.SetString(key, value);
    return copy;
}

bool SameContents(const PrefStore& a, const PrefStore& b) {
    return a.Ints() == b.Ints() && a.Strings() == b.Strings();
}

// The user a player's game runs as, for tests run as root: nobody/nogroup.
uid_t OrdinaryUid() {
    // Falls back to 65534, the customary number for nobody on Linux, when the user database has no
    // such entry.
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr ? nobody->pw_uid : 65534;
}
// Tries the group nogroup, then the primary group of nobody, then the customary number, since not
// every system has a group called nogroup.
gid_t OrdinaryGid() {
    if (const group* nogroup = getgrnam("nogroup")) return nogroup->gr_gid;
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr ? nobody->pw_gid : 65534;
}

// Under root, gives `folder` and everything in it to the ordinary user (see AsOrdinaryUser).
void HandToOrdinaryUser(const std::string& folder) {
    if (geteuid() != 0) return;
    // The folders above must let that user through (TMPDIR may point somewhere private).
    for (fs::path up = fs::path(folder).parent_path(); !up.empty() && up != up.root_path();
         up = up.parent_path()) {
        // Each folder on the way down needs search permission for the ordinary user. A private one
        // above, such as a 0700 folder owned by root, would make every open in the child fail with
        // a puzzling error, so it is named here instead. The walk stops before the root folder.
        struct stat st {};
        ASSERT_EQ(stat(up.c_str(), &st), 0) << up;
        ASSERT_TRUE((st.st_mode & S_IXOTH) != 0 || st.st_uid == OrdinaryUid())
            << up << " keeps an ordinary user out: run the tests with TMPDIR elsewhere";
    }
    std::error_code ec;
    // lchown changes a link itself and not what it points to, so a case with links does not hand
    // over files through them. The ASSERT macros leave only this function; the caller goes on with
    // the failure recorded.
    ASSERT_EQ(lchown(folder.c_str(), OrdinaryUid(), OrdinaryGid()), 0) << strerror(errno);
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        ASSERT_EQ(lchown(it->path().c_str(), OrdinaryUid(), OrdinaryGid()), 0)
            << it->path() << ": " << strerror(errno);
    }
}

// Runs `body` the way a player's game runs: as a user that file permissions apply to. Run as
// root (as CI is), the body goes to a child process that gives up root for nobody/nogroup
// with no other groups (its files handed over first with HandToOrdinaryUser); the child's
// failed expectations are printed there and fail the test here.
void AsOrdinaryUser(const std::function<void()>& body) {
    // Already an ordinary user: the body runs in this process, so its failures are recorded
    // directly and no exit status is needed.
    if (geteuid() != 0) {
        body();
        return;
    }
    const uid_t uid = OrdinaryUid();
    const gid_t gid = OrdinaryGid();
    // Text still in the buffer at fork() would be copied into the child and printed by both
    // processes.
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: groups first, then the group id, the user id last, because without
        // root the first two calls would be refused. Setting the real, effective and saved ids
        // together leaves no way back to root, and the last test confirms that root is really
        // gone.
        if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
            setresuid(uid, uid, uid) != 0 || geteuid() == 0) {
            std::printf("could not give up root: %s\n", strerror(errno));
            std::fflush(stdout);
            // _exit ends the child on the spot. Returning would carry it back into the test
            // runner, which would then run the remaining tests a second time; _exit also skips
            // stdio's own flush, hence the fflush before it.
            _exit(3);
        }
        body();
        std::fflush(stdout);
        // The child has its own copy of the test result, so its failures reach the parent only as
        // this status: 0 for passed, 1 for failed expectations, 3 for not getting rid of root.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has not exited, so both conditions are needed. The printed status
    // is the raw one from waitpid: on Linux exit code 1 shows as 256 and 3 as 768.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "as an ordinary user, the steps above failed (status " << status << ")";
}

class PrefStoreFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the X characters inside the string itself, which is why it gets a
        // writable buffer and why dir_ is taken from `pattern` only afterwards. The folder is
        // created with mode 0700.
        std::string pattern = testing::TempDir() + "/prefstore-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/prefs.json";
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken write permission off the folder, and then an ordinary user could
        // not delete what is in it. The error code keeps the cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // Opens a further store on path_ as it stands now; stores opened earlier stay open. Without
    // `notice` the opening has to be silent, so a plain Reopen() is a check in itself. A test that
    // expects a message passes a string and looks at it.
    std::unique_ptr<FilePrefStore> Reopen(std::string* notice = nullptr) {
        std::string local;
        auto store = FilePrefStore::Open(path_, notice != nullptr ? notice : &local, mustExist_);
        if (notice == nullptr) {
            EXPECT_EQ(local, "") << "unexpected notice on reopen";
        }
        return store;
    }

    std::string dir_, path_;
    std::string mustExist_;  // the home folder a store must never create
};

// --- the store itself ---------------------------------------------------------------------

class CountingPrefStore : public PrefStore {
  public:
    int persisted = 0;

  protected:
    // Counts calls instead of writing anything, which lets a test see whether a change asked for a
    // save at all, and whether it asked once or twice.
    void Persist() override { ++persisted; }
};

TEST(PrefStoreTest, KeysHoldOneKindAndEveryChangeIsPersisted) {
    CountingPrefStore store;
    EXPECT_FALSE(store.HasKey("HighScore3"));
    EXPECT_EQ(store.GetInt("HighScore3"), 0);
    EXPECT_EQ(store.GetInt("HighScore3", -7), -7);
    EXPECT_EQ(store.GetString("HighScore3", "none"), "none");

    store.SetInt("MusicSwitch", 1);
    EXPECT_TRUE(store.HasKey("MusicSwitch"));
    EXPECT_EQ(store.GetInt("MusicSwitch", 5), 1);
    // Asking for the wrong kind behaves like asking for a missing key: the caller's default comes
    // back, with no conversion of the number to text.
    EXPECT_EQ(store.GetString("MusicSwitch", "not a string"), "not a string");

    // Switching kinds must drop the old value, not keep both.
    store.SetString("MusicSwitch", "on");
    EXPECT_EQ(store.GetString("MusicSwitch"), "on");
    EXPECT_EQ(store.GetInt("MusicSwitch", 9), 9);
    EXPECT_EQ(store.Ints().count("MusicSwitch"), 0u);
    store.SetInt("MusicSwitch", 0);
    EXPECT_EQ(store.GetInt("MusicSwitch", 9), 0);
    EXPECT_EQ(store.Strings().count("MusicSwitch"), 0u);
    // Three changes so far: the number 1, the text "on", the number 0. Replacing one kind by the
    // other must count as one save, not as a deletion followed by a write.
    EXPECT_EQ(store.persisted, 3);

    // Re-setting the same value or deleting an absent key is not a change.
    store.SetInt("MusicSwitch", 0);
    store.DeleteKey("NeverSet");
    EXPECT_EQ(store.persisted, 3);

    // An empty string is a value, so the key exists. Setting it and the two deletions below take
    // the count from 3 to 6.
    store.SetString("Name", "");
    EXPECT_TRUE(store.HasKey("Name"));
    store.DeleteKey("Name");
    store.DeleteKey("MusicSwitch");
    EXPECT_FALSE(store.HasKey("Name"));
    EXPECT_FALSE(store.HasKey("MusicSwitch"));
    EXPECT_EQ(store.GetInt("MusicSwitch", 4), 4);
    EXPECT_EQ(store.persisted, 6);
}

// --- on disk -------------------------------------------------------------------------------

TEST_F(PrefStoreFileTest, RoundTripsAcrossReopenAndCreatesPrivateFolders) {
    // Neither data nor hexbloom exists yet, so the first save has to make both folders.
    path_ = dir_ + "/data/hexbloom/prefs.json";
    // Starts with leftover text to show that Open clears the notice when there is nothing to
    // report.
    std::string notice = "stale";
    auto store = FilePrefStore::Open(path_, &notice);
    EXPECT_EQ(notice, "");
    EXPECT_EQ(store->Path(), path_);
    EXPECT_FALSE(fs::exists(path_)) << "opening alone must not create the file";

    // The NUL is appended separately because a std::string built from a literal ends at the first
    // NUL. The key also has a quote, a backslash, a line break and a two-byte character, all of
    // which must come back unchanged from JSON.
    const std::string oddKey = std::string("quote\" back\\slash\nnew line \xc3\xa9 nul") + '\0';
    store->SetInt("HighScore3", INT_MAX);
    store->SetInt("LevelSelected", INT_MIN);
    store->SetInt("", 12);
    store->SetString(oddKey, "value with \"quotes\" and \t tab");
    store->SetString("SoundsSwitch", "off");
    store->SetInt("SoundsSwitch", 1);  // kind replaced on disk too
    store->SetInt("Gone", 3);
    store->DeleteKey("Gone");
    EXPECT_EQ(store->LastError(), "");

    // Write-through: the file is current while the first store is still open.
    auto again = Reopen();
    EXPECT_TRUE(SameContents(*store, *again)) << Describe(*again);
    EXPECT_EQ(again->GetInt("HighScore3"), INT_MAX);
    EXPECT_EQ(again->GetInt("LevelSelected"), INT_MIN);
    EXPECT_EQ(again->GetInt(""), 12);
    EXPECT_EQ(again->GetString(oddKey), "value with \"quotes\" and \t tab");
    EXPECT_EQ(again->GetInt("SoundsSwitch"), 1);
    EXPECT_FALSE(again->HasKey("Gone"));

    // Looks at the raw JSON for the things a round trip through the store does not show: the
    // version number, and that the old text of SoundsSwitch is gone from "strings" after the key
    // became a number.
    auto doc = nlohmann::json::parse(*ReadBytes(path_));
    EXPECT_EQ(doc["version"], 1);
    EXPECT_FALSE(doc["strings"].contains("SoundsSwitch"));
    EXPECT_EQ(fs::status(dir_ + "/data").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir_ + "/data/hexbloom").permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_TRUE(TempFilesIn(dir_ + "/data/hexbloom").empty());
}

// The byte 0xff never occurs in UTF-8, and 0xc3 must be followed by a continuation byte, not a
// space. Such text cannot go into JSON as it is, but it must not cost the player the other values.
// The test asks for one string after reopening and leaves its exact text open.
TEST_F(PrefStoreFileTest, ValuesThatAreNotUtf8StillSaveTheRest) {
    auto store = Reopen();
    store->SetInt("HighScore3", 880);
    store->SetString("Name\xff", "bad \xc3 bytes");
    EXPECT_EQ(store->LastError(), "");
    auto again = Reopen();
    EXPECT_EQ(again->GetInt("HighScore3"), 880);
    EXPECT_EQ(again->Strings().size(), 1u);
}

TEST_F(PrefStoreFileTest, AcceptsBoundaryValuesMissingSectionsAndUnknownFields) {
    struct Case {
        std::string bytes;
        std::map<std::string, int> ints;
        std::map<std::string, std::string> strings;
    };
    // Max and Min are the outermost int values and must load; the Damaged cases go one step
    // further, with 2147483648 and -2147483649. Missing sections count as empty, and an unknown
    // field is no damage.
    const std::vector<Case> cases = {
        {"{}", {}, {}},
        {R"({"ints":{"Max":2147483647,"Min":-2147483648}})",
         {{"Max", INT_MAX}, {"Min", INT_MIN}},
         {}},
        {R"({"version":1,"strings":{"Empty":""},"addedLater":[1,2]})", {}, {{"Empty", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteBytes(path_, c.bytes);
        auto store = Reopen();
        EXPECT_EQ(store->Ints(), c.ints);
        EXPECT_EQ(store->Strings(), c.strings);
        EXPECT_EQ(ReadBytes(path_), c.bytes) << "a good file must stay where it is";
        EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
    }
}

struct CorruptCase {
    const char* name;
    std::string bytes;
};

// Adds the parameter through WithParamInterface because PrefStoreFileTest already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class PrefStoreCorruptTest : public PrefStoreFileTest,
                             public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefStoreCorruptTest, MovesFileAsideIntactAndStartsFresh) {
    const std::string& bytes = GetParam().bytes;
    WriteBytes(path_, bytes);
    // The slot for the damaged copy is already taken, so the store has to shift the older copy to
    // .corrupt.1 before it moves the new one in.
    WriteBytes(path_ + ".corrupt", "an older damaged file");

    std::string notice;
    auto store = FilePrefStore::Open(path_, &notice);
    EXPECT_NE(notice.find(path_ + ".corrupt"), std::string::npos) << notice;
    EXPECT_EQ(notice.find('\n'), std::string::npos) << "the notice is one line";
    EXPECT_TRUE(store->Ints().empty()) << Describe(*store);
    EXPECT_TRUE(store->Strings().empty()) << Describe(*store);
    // The damaged file is moved, not copied, and opening writes no replacement. The path stays
    // empty until SetInt below saves.
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(ReadBytes(path_ + ".corrupt"), bytes);
    EXPECT_EQ(ReadBytes(path_ + ".corrupt.1"), "an older damaged file") << "kept, not replaced";
    // StartNotice is the short form with the bare file name, unlike `notice`, which has to contain
    // the full path.
    EXPECT_EQ(store->StartNotice(),
              "Damaged settings file kept as prefs.json.corrupt; started afresh.");
    EXPECT_EQ(store->SaveProblem(), "");

    store->SetInt("HighScore3", 42);
    EXPECT_EQ(store->LastError(), "");
    auto again = Reopen();
    EXPECT_EQ(again->GetInt("HighScore3"), 42);
    EXPECT_EQ(again->Ints().size(), 1u);
    EXPECT_EQ(ReadBytes(path_ + ".corrupt"), bytes) << "the kept copy is not overwritten";
}

// Strings with a NUL inside are given a length, as they would otherwise end there: 25 bytes of
// JSON, the NUL and the 7 letters of "garbage" make 33, and 11 bytes plus a NUL make 12. In
// IntFarAboveRange the number is the largest unsigned 64-bit value; turned into a signed one it
// would become -1 and pass a range check, so the check must come before such a conversion.
INSTANTIATE_TEST_SUITE_P(
    Damaged, PrefStoreCorruptTest,
    testing::Values(
        CorruptCase{"Empty", ""},
        CorruptCase{"GarbageBytes", std::string("\x00\xff\xfe\x13junk\x00", 10)},
        CorruptCase{"Truncated", R"({"version":1,"ints":{"HighScore3":12)"},
        CorruptCase{"TrailingJunk", R"({"ints":{}} x)"}, CorruptCase{"TopLevelArray", "[1,2,3]"},
        CorruptCase{"TopLevelNumber", "42"}, CorruptCase{"IntsNotObject", R"({"ints":[1]})"},
        CorruptCase{"StringsNotObject", R"({"strings":"x"})"},
        CorruptCase{"IntHoldsString", R"({"ints":{"HighScore3":"12"}})"},
        CorruptCase{"IntHoldsNull", R"({"ints":{"HighScore3":null}})"},
        CorruptCase{"IntHoldsFraction", R"({"ints":{"HighScore3":1.5}})"},
        CorruptCase{"StringHoldsInt", R"({"strings":{"Name":5}})"},
        CorruptCase{"IntAboveRange", R"({"ints":{"HighScore3":2147483648}})"},
        CorruptCase{"IntBelowRange", R"({"ints":{"HighScore3":-2147483649}})"},
        CorruptCase{"IntFarAboveRange", R"({"ints":{"HighScore3":18446744073709551615}})"},
        CorruptCase{"KeyInBothKinds", R"({"ints":{"A":1},"strings":{"A":"1"}})"},
        CorruptCase{"InvalidUtf8", "{\"strings\":{\"Name\":\"\xff\"}}"},
        CorruptCase{"UnknownVersion", R"({"version":2,"ints":{}})"},
        // The JSON reader stops at a NUL byte; what follows must not be lost.
        CorruptCase{"NulThenGarbage", std::string("{\"ints\":{\"HighScore3\":5}}\0garbage", 33)},
        CorruptCase{"NulAtTheEnd", std::string("{\"ints\":{}}\0", 12)}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(PrefStoreFileTest, IgnoresAndClearsTempFilesOfDeadWriters) {
    {
        auto store = Reopen();
        store->SetInt("HighScore3", 300);
    }
    // Forks a child that exits at once and collects it, which yields a process id known to have
    // ended. The temp file's name finishes with the id of the process that wrote it, and that is
    // how the store tells an abandoned save from one in progress.
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string deadTemp = path_ + ".tmp." + std::to_string(dead);
    const std::string liveTemp = path_ + ".tmp.1";  // init never dies: a save in progress
    WriteBytes(deadTemp, R"({"ints":{"HighScore3":)");
    WriteBytes(liveTemp, R"({"ints":{"HighScore3":999}})");

    auto store = Reopen();
    // Neither temp file may be taken for the store: one is cut short, the other is complete but
    // says 999, so reading either would show here.
    EXPECT_EQ(store->GetInt("HighScore3"), 300);
    EXPECT_FALSE(fs::exists(deadTemp));
    EXPECT_TRUE(fs::exists(liveTemp));
}

// Every step changes the contents, so each one is exactly one save.
void ApplyStep(PrefStore& store, int round, int step) {
    // The value depends only on round and step, so replaying the same steps on a store in memory
    // gives the contents the file should have. Round 3, step 7 falls under case 2 and sets Scratch
    // to 3000007.
    int value = round * 1000000 + step;
    switch (step % 5) {
        case 0:
            store.SetInt("LevelSelected", value);
            break;
        case 1:
            store.SetString("PlayerName", "player " + std::to_string(value));
            break;
        case 2:
            // Scratch goes through number, text and deletion in steps 2, 3 and 4 of each five. The
            // order has to stay: a deletion without a value before it would change nothing and so
            // would not be a save.
            store.SetInt("Scratch", value);
            break;
        case 3:
            store.SetString("Scratch", "s" + std::to_string(value));
            break;
        case 4:
            store.DeleteKey("Scratch");
            break;
    }
}

TEST_F(PrefStoreFileTest, SurvivesBeingKilledMidWrite) {
    constexpr int kRounds = 20;
    constexpr int kBest = 987654;
    {
        auto store = Reopen();
        // No step in ApplyStep touches HighScore3, so this value must still be there after every
        // kill.
        store->SetInt("HighScore3", kBest);
        ASSERT_EQ(store->LastError(), "");
    }
    // Steps the child has finished, i.e. whose save call returned.
    void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    // The mapping is shared across fork(), so the parent can read the child's progress even after
    // killing it. An ordinary variable would be copied into the child, and its changes would never
    // come back.
    auto* finished = new (shared) std::atomic<int>(0);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // What the file held when the round began: the state on which the round's steps are replayed.
    MemoryPrefStore previous;
    previous.SetInt("HighScore3", kBest);
    int killedAfterSave = 0, stepsSaved = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Reset before the fork, or the parent could take the count of the round before for this
        // child's progress.
        finished->store(0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(10);  // never outlive a parent that stopped watching
            std::string ignored;
            auto store = FilePrefStore::Open(path_, &ignored);
            for (int step = 0; step < 10000000; ++step) {
                ApplyStep(*store, round, step);
                // Counted only after the save has returned: a count of 3 means that steps 0, 1 and
                // 2 are on disk. A kill between the save and this line leaves the file one step
                // ahead of the count.
                finished->store(step + 1);
            }
            _exit(0);
        }
        // Mostly kill once saves are under way, sometimes straight away.
        int warmSteps = std::uniform_int_distribution<int>(0, 3)(rng);
        // Waits for at most a second, so a child that is slow or stuck cannot hang the test; the
        // kill then comes with fewer steps done.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (finished->load() < warmSteps && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(rng)));
        // SIGKILL cannot be caught, so the child gets no chance to finish a write or remove its
        // temp file.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Had the child ended on its own or through its alarm, the round would prove nothing about
        // being killed. The count is read after waitpid, when it can no longer change.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The file must hold the state after the last finished step, or after the one that
        // was in flight when the kill landed.
        const int done = finished->load();
        stepsSaved += done;
        // With done = 3, `last` gets steps 0, 1 and 2, and `inFlight` gets step 3 on top. The file
        // must equal one of the two; any mixture or older state is a lost or torn save.
        MemoryPrefStore last = previous;
        for (int step = 0; step < done; ++step)
            ApplyStep(last, round, step);
        MemoryPrefStore inFlight = last;
        ApplyStep(inFlight, round, done);

        auto reopened = Reopen();
        ASSERT_EQ(reopened->GetInt("HighScore3"), kBest) << Describe(*reopened);
        bool isLast = SameContents(*reopened, last);
        bool isInFlight = SameContents(*reopened, inFlight);
        ASSERT_TRUE(isLast || isInFlight)
            << "after " << done << " steps found " << Describe(*reopened) << "\nexpected "
            << Describe(last) << "\n or " << Describe(inFlight);
        // Each step changes the contents, so the two states differ. Not being `last` thus means
        // that the save had taken effect before the child could count it.
        if (!isLast) ++killedAfterSave;
        EXPECT_TRUE(TempFilesIn(dir_).empty()) << "reopening clears the dead child's temp file";
        EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
        // The next round builds on what was really found, which may include the step in flight.
        // Carrying on from `last` would make the next comparison fail for no reason.
        previous = Snapshot(*reopened);
    }
    RecordProperty("StepsSaved", stepsSaved);
    RecordProperty("KilledBetweenRenameAndReturn", killedAfterSave);
    munmap(shared, sizeof(std::atomic<int>));
}

// --- when saving fails ------------------------------------------------------------------------

enum class Sabotage { ParentIsAFile, DiskFull, ReadOnlyFolder, ReadOnlyFile };

class PrefStoreWriteFailureTest : public PrefStoreFileTest,
                                  public testing::WithParamInterface<Sabotage> {
  protected:
    void TearDown() override {
        // Comes first because an ASSERT can end the test between Break and Repair. The file-size
        // limit and the signal setting belong to the whole process and would spoil the tests that
        // follow.
        Repair();
        PrefStoreFileTest::TearDown();
    }

    void Break() {
        switch (GetParam()) {
            case Sabotage::ParentIsAFile:
                // The store's folder is now a plain file, so no folder can be made under that
                // name. path_ moves along with it, while the good file stays at dir_ +
                // "/prefs.json".
                WriteBytes(dir_ + "/blocker", "not a folder");
                path_ = dir_ + "/blocker/prefs.json";
                break;
            case Sabotage::DiskFull:
                // A tiny file-size limit fails the write just as a full disk does.
                getrlimit(RLIMIT_FSIZE, &savedLimit_);
                {
                    rlimit tiny = savedLimit_;
                    // Lowers only the soft limit. The hard limit stays as it was, so Repair can
                    // raise the soft one again without special rights.
                    tiny.rlim_cur = 16;
                    setrlimit(RLIMIT_FSIZE, &tiny);
                }
                // By default SIGXFSZ kills a process that writes past its limit. Ignored, it lets
                // the write fail with an error the store can handle.
                savedSignal_ = signal(SIGXFSZ, SIG_IGN);
                break;
            case Sabotage::ReadOnlyFolder:
                chmod(dir_.c_str(), 0500);
                break;
            case Sabotage::ReadOnlyFile:
                // Refused even where a rename would get through (root, a writable folder): the
                // player made the file read-only.
                chmod(path_.c_str(), 0444);
                break;
        }
        broken_ = true;
    }

    void Repair() {
        // Called by the test and again by TearDown. The flag makes the second call do nothing, and
        // keeps it from restoring a limit that was never saved when Break did not run.
        if (!broken_) return;
        broken_ = false;
        switch (GetParam()) {
            case Sabotage::ParentIsAFile:
                unlink((dir_ + "/blocker").c_str());
                break;
            case Sabotage::DiskFull:
                setrlimit(RLIMIT_FSIZE, &savedLimit_);
                signal(SIGXFSZ, savedSignal_);
                break;
            case Sabotage::ReadOnlyFolder:
                chmod(dir_.c_str(), 0700);
                break;
            case Sabotage::ReadOnlyFile:
                chmod((dir_ + "/prefs.json").c_str(), 0600);
                break;
        }
    }

    bool broken_ = false;
    rlimit savedLimit_{};
    sighandler_t savedSignal_ = SIG_DFL;
};

TEST_P(PrefStoreWriteFailureTest, KeepsValueInMemoryAndOldFileUntouched) {
    {
        auto store = Reopen();
        store->SetInt("HighScore3", 500);
    }
    const auto before = ReadBytes(path_);
    ASSERT_TRUE(before.has_value());

    // The whole sequence sits in a lambda so that it can run either here or in a child without
    // root. Break and Repair are both inside: changes the child makes to the fixture's members do
    // not reach the parent.
    auto play = [&] {
        Break();
        const std::string brokenPath = path_;
        // Called without a string, so opening must give no notice even though the place is already
        // broken. The trouble shows at the first save.
        auto store = Reopen();
        std::vector<std::string> told;
        store->onSaveFailure = [&](const std::string& line) { told.push_back(line); };
        store->SetInt("HighScore3", 900);
        EXPECT_EQ(store->GetInt("HighScore3"), 900);
        EXPECT_NE(store->LastError(), "");
        // rfind with position 0 looks only at the start, so this asks whether the text begins with
        // the phrase.
        EXPECT_EQ(store->SaveProblem().rfind("best scores can't be saved: ", 0), 0u)
            << store->SaveProblem();
        EXPECT_EQ(store->SaveProblem().find('\n'), std::string::npos);
        EXPECT_EQ(store->SaveProblem().find(dir_), std::string::npos)
            << "the window's line names no full path, it would not fit: " << store->SaveProblem();
        store->SetString("PlayerName", "pat");
        EXPECT_NE(store->LastError(), "");
        EXPECT_EQ(store->GetString("PlayerName"), "pat");
        EXPECT_EQ(told.size(), 1u) << "one cause, told once";
        // Names the original file directly, because in the ParentIsAFile case path_ points
        // somewhere else by now.
        EXPECT_EQ(ReadBytes(dir_ + "/prefs.json"), before);
        EXPECT_TRUE(TempFilesIn(dir_).empty());

        // Once saving works again, the next change brings the whole file up to date.
        Repair();
        // Only LevelSelected changes here, yet the reopened store must also show the two values
        // whose saves failed. A later save therefore has to write everything in memory, not just
        // the newest key.
        store->SetInt("LevelSelected", 4);
        EXPECT_EQ(store->LastError(), "");
        EXPECT_EQ(store->SaveProblem(), "") << "the notice clears with the first good save";
        auto again = Reopen();
        EXPECT_EQ(again->Path(), brokenPath);
        EXPECT_EQ(again->GetInt("HighScore3"), 900);
        EXPECT_EQ(again->GetString("PlayerName"), "pat");
        EXPECT_EQ(again->GetInt("LevelSelected"), 4);
    };
    // Root writes through a folder's permissions; a player does not.
    if (GetParam() == Sabotage::ReadOnlyFolder) {
        // Has to come before the body runs: Break changes the folder's mode from inside the child,
        // and only the owner of a folder or root may do that.
        HandToOrdinaryUser(dir_);
        AsOrdinaryUser(play);
    } else {
        play();
    }
}

INSTANTIATE_TEST_SUITE_P(Unwritable, PrefStoreWriteFailureTest,
                         testing::Values(Sabotage::ParentIsAFile, Sabotage::DiskFull,
                                         Sabotage::ReadOnlyFolder, Sabotage::ReadOnlyFile),
                         [](const testing::TestParamInfo<Sabotage>& info) {
                             switch (info.param) {
                                 case Sabotage::ParentIsAFile:
                                     return "ParentIsAFile";
                                 case Sabotage::DiskFull:
                                     return "DiskFull";
                                 case Sabotage::ReadOnlyFolder:
                                     return "ReadOnlyFolder";
                                 case Sabotage::ReadOnlyFile:
                                     return "ReadOnlyFile";
                             }
                             return "Unknown";
                         });

// --- hostile files and paths ---------------------------------------------------------------

// One entry of a folder tree as someone checking what changed sees it.
struct Entry {
    std::string mode;      // type and permission bits, in octal
    std::string content;   // a file's bytes, a link's target
    std::string identity;  // inode, size, modification time, device; "*": any (made anew)
};
using Files = std::map<std::string, Entry>;

// Everything under `root`, the root included, without following links.
Files Survey(const std::string& root) {
    Files found;
    std::error_code ec;
    auto add = [&](const std::string& path) {
        // lstat describes a link itself, so a link replaced by a regular file shows up as a
        // different type.
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) return;
        std::ostringstream mode, identity;
        // The number includes the file type: a regular file with mode 0640 reads 100640, one with
        // 0600 reads 100600. The expected trees below are written in this form.
        mode << std::oct << st.st_mode;
        identity << "ino " << st.st_ino << " size " << st.st_size << " mtime " << st.st_mtim.tv_sec
                 << "." << st.st_mtim.tv_nsec << " rdev " << st.st_rdev;
        std::string content;
        // Only regular files are opened. Opening a named pipe for reading would wait for a writer,
        // and a device has no fixed contents to compare.
        if (S_ISREG(st.st_mode)) content = ReadBytes(path).value_or("(unreadable)");
        if (S_ISLNK(st.st_mode)) content = "-> " + fs::read_symlink(path, ec).string();
        found[path] = {mode.str(), content, identity.str()};
    };
    // The recursive iterator begins with what is inside the root, so the root itself is added
    // separately.
    add(root);
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        add(it->path().string());
    return found;
}

std::string Show(const Files& files) {
    std::ostringstream out;
    for (const auto& [path, e] : files) {
        out << "  " << path << "  " << e.mode << "  " << e.identity << "  ";
        // Short contents are shown quoted, with bytes that are not UTF-8 replaced so that dump()
        // does not throw. Longer ones, up to the 16 MiB cases, shrink to a size and a hash.
        if (e.content.size() <= 160) {
            out << nlohmann::json(e.content).dump(-1, ' ', false,
                                                  nlohmann::json::error_handler_t::replace);
        } else {
            out << e.content.size() << " bytes, " << std::hash<std::string>{}(e.content);
        }
        out << "\n";
    }
    return out.str();
}

// Equal sizes plus every expected path being present rule out extra files too. An identity of "*"
// lifts only that one comparison; mode and content must still match.
bool Matches(const Files& actual, const Files& expected) {
    if (actual.size() != expected.size()) return false;
    for (const auto& [path, want] : expected) {
        auto it = actual.find(path);
        if (it == actual.end() || it->second.mode != want.mode ||
            it->second.content != want.content ||
            (want.identity != "*" && it->second.identity != want.identity))
            return false;
    }
    return true;
}

// What a store holding only HighScore3 = 900 writes.
const char* const kSaved900 =
    "{\n  \"ints\": {\n    \"HighScore3\": 900\n  },\n  \"strings\": {},\n  \"version\": 1\n}\n";

// The same, keeping the keys of `original` that are not our own.
std::string Saved900Keeping(const std::string& original) {
    // The JSON library keeps an object's keys sorted, so "future" comes before "ints" whatever the
    // order in `original`. The indent of two and the final line break match kSaved900, as the
    // comparison is byte for byte.
    nlohmann::json doc = nlohmann::json::parse(original);
    doc["version"] = 1;
    doc["ints"] = {{"HighScore3", 900}};
    doc["strings"] = nlohmann::json::object();
    return doc.dump(2) + "\n";
}

// Where a case lays out its files: the store's own folder and one elsewhere.
struct Sandbox {
    std::string root, data, outside, path;
};

// A file the store wrote anew (so a new inode) with `mode` and `bytes`.
void Rewritten(Files& f, const std::string& path, const std::string& mode,
               const std::string& bytes) {
    f[path] = {mode, bytes, "*"};
}
// A folder something was created or renamed in.
void Touched(Files& f, const std::string& dir) {
    // Adding, renaming or removing an entry changes a folder's modification time. Its mode still
    // has to match.
    f[dir].identity = "*";
}
// A damaged file kept aside whole: the same inode, bytes, mode and time under the new name.
void MovedAside(Files& f, const std::string& path) {
    // The entry is copied before it is erased, identity included: a rename keeps inode and
    // modification time, so a copy made by reading and writing would fail the comparison.
    f[path + ".corrupt"] = f[path];
    f.erase(path);
}

// Expects the tree exactly as surveyed. As folder times are compared too, even a temp file made
// and removed again in the store's folder would show.
void Nothing(Files&, const Sandbox&) {}
// The damaged file at the store's path kept aside, and a fresh one saved in its place.
void KeptAsideAndSavedAfresh(Files& f, const Sandbox& s) {
    // The old entry must be moved before the new one takes its key. The fresh file is expected
    // with mode 0600, not the 0640 that AtPath gave the damaged one.
    MovedAside(f, s.path);
    Rewritten(f, s.path, "100600", kSaved900);
    Touched(f, s.data);
}

// The depth counts the outer object: Nested(64) has 63 arrays inside it and is still allowed,
// Nested(65) has 64 and is refused.
std::string Nested(int depth) {
    // The top-level object is the first level.
    return R"({"version":1,"ints":{"HighScore3":5},"future":)" + std::string(depth - 1, '[') +
           std::string(depth - 1, ']') + "}";
}

std::string WideAndDeep() {
    // Two thousand siblings, each as deep as allowed: the limit is on nesting, not on the
    // number of brackets.
    std::string doc = R"({"ints":{"HighScore3":5},"future":[)";
    // The object, the "future" array and 62 arrays in each sibling make 64 levels. A reader that
    // counted opening brackets without taking off the closing ones would give up after the first
    // sibling.
    for (int i = 0; i < 2000; ++i)
        doc += (i == 0 ? "" : ",") + std::string(62, '[') + std::string(62, ']');
    return doc + "]}";
}

// Exactly `size` bytes: a valid store padded with spaces.
std::string PaddedTo(size_t size) {
    const std::string doc = R"({"ints":{"HighScore3":5}})";
    // Spaces after the object are valid JSON, so size alone decides the case. `size` must be at
    // least the 25 bytes of `doc`; the subtraction is unsigned and would wrap round below that.
    return doc + std::string(size - doc.size(), ' ');
}

const std::string kByteOrderMark = "\xef\xbb\xbf";
const std::string kValid5 = R"({"ints":{"HighScore3":5}})";

// One row of the table. `make` lays out the files, the test checks what is said and loaded, and
// `after` turns the first survey into the expected one. `refused` and `notice` are separate
// because they can differ: a link to a foreign file passes the check of the path but is turned
// down once its contents are read.
struct HostileCase {
    const char* name;
    // Lays out the files; false when this case cannot be made here (the reason in `*skip`).
    std::function<bool(const Sandbox& s, std::string* skip)> make;
    bool asPlayer;              // permissions decide it: run as an ordinary user, even under root
    const char* refused;        // what --prefs says of the path up front, "" for nothing
    const char* notice;         // a piece of the opening notice, "" for no notice at all
    std::optional<int> loaded;  // HighScore3 as read at opening
    bool saves;                 // a new best reaches a file
    // The files afterwards, from what they were before.
    std::function<void(Files& f, const Sandbox& s)> after;
};

// GoogleTest calls this when it prints a parameter; without it the struct would appear as a dump
// of its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// A file at the store's path with `bytes` and `mode`.
auto AtPath(std::string bytes, mode_t mode = 0640) {
    // The lambda owns its bytes, since the table keeps it long after AtPath has returned. chmod
    // afterwards sets the exact mode, whereas the mode of a newly created file depends on the
    // umask.
    return [bytes = std::move(bytes), mode](const Sandbox& s, std::string*) {
        WriteBytes(s.path, bytes);
        return chmod(s.path.c_str(), mode) == 0;
    };
}

// The store's path as a link (`target` as written in it) to a file elsewhere.
auto LinkTo(std::string target, std::string file, std::string bytes, mode_t mode = 0640) {
    return [=](const Sandbox& s, std::string*) {
        WriteBytes(s.outside + "/" + file, bytes);
        // "ABSOLUTE" is a marker, replaced here because the sandbox's path is not known when the
        // table is written. Any other target goes into the link as it is and is resolved from the
        // link's own folder, data, hence the "../outside/" in the rows.
        return chmod((s.outside + "/" + file).c_str(), mode) == 0 &&
               symlink((target == "ABSOLUTE" ? s.outside + "/" + file : target).c_str(),
                       s.path.c_str()) == 0;
    };
}

// The socket of the Socket case, closed after the test.
int openSocket = -1;

class PrefStoreHostileTest : public PrefStoreFileTest,
                             public testing::WithParamInterface<HostileCase> {
  protected:
    void SetUp() override {
        PrefStoreFileTest::SetUp();
        // The two folders lie side by side under the surveyed root, so damage done through a link
        // is seen as well as damage in the store's own folder.
        s_ = {dir_, dir_ + "/data", dir_ + "/outside", dir_ + "/data/prefs.json"};
        ASSERT_EQ(mkdir(s_.data.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(s_.outside.c_str(), 0755), 0);
        // A good store elsewhere must come through untouched whatever happens.
        WriteBytes(s_.outside + "/other.json", R"({"ints":{"HighScore3":7}})");
    }
    void TearDown() override {
        // Closed here and not in the test, so that it also happens when the test stops early. The
        // reset to -1 keeps the next test from closing the number again.
        if (openSocket >= 0) close(openSocket);
        openSocket = -1;
        PrefStoreFileTest::TearDown();
    }
    Sandbox s_;
};

TEST_P(PrefStoreHostileTest, TouchesNothingButItsOwnFile) {
    const HostileCase& c = GetParam();
    std::string skip;
    if (!c.make(s_, &skip)) GTEST_SKIP() << skip;
    // Handed over before the first look, so that the look afterwards sees the same owners.
    if (c.asPlayer) HandToOrdinaryUser(dir_);
    const Files before = Survey(dir_);
    // The prediction starts as a copy of what is there and is changed only by the row's `after`.
    // Whatever a row does not mention must therefore stay as it was.
    Files expected = before;
    c.after(expected, s_);

    auto play = [&] {
        // Asked before the store opens, and inside the stretch between the two surveys, so this
        // check too must leave the files alone.
        const std::string refused = PrefsPathProblem(s_.path);
        if (*c.refused == '\0') {
            EXPECT_EQ(refused, "");
        } else {
            EXPECT_NE(refused.find(c.refused), std::string::npos) << refused;
        }
        std::string notice;
        auto store = FilePrefStore::Open(s_.path, &notice);
        if (*c.notice == '\0') {
            EXPECT_EQ(notice, "");
        } else {
            EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
            EXPECT_NE(notice.find(s_.path), std::string::npos) << "names the path: " << notice;
        }
        EXPECT_EQ(notice.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(store->Usable(), c.saves) << notice;
        // Goes through HasKey so that a missing best and a stored 0 stay different; GetInt alone
        // gives 0 for both.
        std::optional<int> loaded;
        if (store->HasKey("HighScore3")) loaded = store->GetInt("HighScore3");
        EXPECT_EQ(loaded, c.loaded);
        int told = 0;
        // Attached after opening, so it hears only of later failures. A store that was unusable
        // from the start has said so in its notice and must not repeat it at the first change.
        store->onSaveFailure = [&](const std::string&) { ++told; };

        // A new best: kept in memory for the run whatever happens to it on disk.
        store->SetInt("HighScore3", 900);
        EXPECT_EQ(store->GetInt("HighScore3"), 900);
        if (c.saves) {
            EXPECT_EQ(store->LastError(), "");
            EXPECT_EQ(store->SaveProblem(), "");
        } else {
            EXPECT_EQ(store->SaveProblem().rfind("best scores can't be saved: ", 0), 0u)
                << store->SaveProblem();
            EXPECT_EQ(told, 0) << "said once, at opening";
        }
    };
    if (c.asPlayer) {
        AsOrdinaryUser(play);
    } else {
        play();
    }

    // By now the store in `play` has been destroyed, so anything written while closing it would be
    // caught as well.
    const Files after = Survey(dir_);
    EXPECT_TRUE(Matches(after, expected)) << "before:\n"
                                          << Show(before) << "expected:\n"
                                          << Show(expected) << "after:\n"
                                          << Show(after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefStoreHostileTest,
    testing::Values(
        // --- files at the store's own path ---
        HostileCase{"Nested64", AtPath(Nested(64)), false, "", "", 5, true,
                    [](Files& f, const Sandbox& s) {
                        // The file keeps its mode 0640, and the deep "future" value has to be
                        // written back along with the new best.
                        Rewritten(f, s.path, "100640", Saved900Keeping(Nested(64)));
                        Touched(f, s.data);
                    }},
        HostileCase{"Nested65", AtPath(Nested(65)), false, "", "nested more than 64 levels deep",
                    std::nullopt, true, KeptAsideAndSavedAfresh},
        HostileCase{"Nested100000", AtPath(Nested(100000)), false, "",
                    "nested more than 64 levels deep", std::nullopt, true, KeptAsideAndSavedAfresh},
        HostileCase{"WideAndDeep", AtPath(WideAndDeep()), false, "", "", 5, true,
                    [](Files& f, const Sandbox& s) {
                        Rewritten(f, s.path, "100640", Saved900Keeping(WideAndDeep()));
                        Touched(f, s.data);
                    }},
        HostileCase{"NulByte", AtPath(kValid5 + std::string(1, '\0')), false, "",
                    "holds a NUL byte", std::nullopt, true, KeptAsideAndSavedAfresh},
        HostileCase{"ByteOrderMark", AtPath(kByteOrderMark + kValid5), false, "", "", 5, true,
                    [](Files& f, const Sandbox& s) {
                        // The mark is accepted when reading but not written back: the expected
                        // bytes are kSaved900 without it.
                        Rewritten(f, s.path, "100640", kSaved900);
                        Touched(f, s.data);
                    }},
        HostileCase{"TrailingJunk", AtPath(kValid5 + " x"), false, "", "is not valid JSON",
                    std::nullopt, true, KeptAsideAndSavedAfresh},
        HostileCase{"DuplicateKey", AtPath(R"({"ints":{"HighScore3":5,"HighScore3":7}})"), false,
                    "", "holds the key \"HighScore3\" in \"ints\" more than once", 7, true,
                    [](Files& f, const Sandbox& s) {
                        // A repeated key is reported, yet the file is not treated as damaged. The
                        // later value, 7, counts, and the next save leaves the key in once.
                        Rewritten(f, s.path, "100640", kSaved900);
                        Touched(f, s.data);
                    }},
        HostileCase{"Exactly16MiB", AtPath(PaddedTo(16 << 20)), false, "", "", 5, true,
                    [](Files& f, const Sandbox& s) {
                        // 16 << 20 is 16777216 bytes and still loads. The next row has one byte
                        // more: it is neither read nor moved aside, and the store does not save.
                        Rewritten(f, s.path, "100640", kSaved900);
                        Touched(f, s.data);
                    }},
        HostileCase{"Over16MiB", AtPath(PaddedTo((16 << 20) + 1)), false, "", "far too large",
                    std::nullopt, false, Nothing},
        HostileCase{"UnreadableFile", AtPath(kValid5, 0200), true, "Permission denied",
                    "Permission denied", std::nullopt, false, Nothing},
        // --- things at the store's path that are not files ---
        HostileCase{"Folder",
                    [](const Sandbox& s, std::string*) {
                        if (mkdir(s.path.c_str(), 0700) != 0) return false;
                        WriteBytes(s.path + "/inside", "a file of the player's");
                        return true;
                    },
                    false, "is a folder", "is a folder", std::nullopt, false, Nothing},
        HostileCase{
            "Fifo",
            [](const Sandbox& s, std::string*) { return mkfifo(s.path.c_str(), 0600) == 0; }, false,
            "is a named pipe", "is a named pipe", std::nullopt, false, Nothing},
        // Like /dev/null: only root may make one, so only root runs this case.
        HostileCase{"Device",
                    [](const Sandbox& s, std::string* skip) {
                        if (mknod(s.path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return true;
                        *skip = std::string("cannot make a device node: ") + strerror(errno);
                        return false;
                    },
                    false, "is a device", "is a device", std::nullopt, false, Nothing},
        HostileCase{"Socket",
                    [](const Sandbox& s, std::string* skip) {
                        sockaddr_un addr{};
                        addr.sun_family = AF_UNIX;
                        // The address structure holds a path of limited length. The >= leaves room
                        // for the closing NUL that strcpy writes.
                        if (s.path.size() >= sizeof addr.sun_path) {
                            *skip = "temporary folder path too long for a socket";
                            return false;
                        }
                        std::strcpy(addr.sun_path, s.path.c_str());
                        // bind() creates the socket file at the store's path. The descriptor goes
                        // into the global because this lambda has no access to the fixture that
                        // closes it.
                        openSocket = socket(AF_UNIX, SOCK_STREAM, 0);
                        return openSocket >= 0 &&
                               bind(openSocket, reinterpret_cast<const sockaddr*>(&addr),
                                    sizeof addr) == 0;
                    },
                    false, "is a socket", "is a socket", std::nullopt, false, Nothing},
        // --- links ---
        HostileCase{
            "LinkToAForeignFile",
            LinkTo("../outside/passwd", "passwd", "root:x:0:0:root:/root:/bin/bash\n", 0644), false,
            "", "prefs.json is a link: ", std::nullopt, false, Nothing},
        HostileCase{
            "LinkToSomeoneElsesJson",
            LinkTo("../outside/package.json", "package.json", R"({"name":"tool","private":true})"),
            false, "", "has none of our keys", std::nullopt, false, Nothing},
        HostileCase{
            "LinkToADamagedStore", LinkTo("../outside/prefs.json", "prefs.json", "{damaged"), false,
            "", "does not hold preferences (it is not valid JSON)", std::nullopt, false, Nothing},
        HostileCase{"LinkToAValidStore", LinkTo("ABSOLUTE", "prefs.json", kValid5), false, "", "",
                    5, true,
                    [](Files& f, const Sandbox& s) {
                        // The new file appears beside the link's target. The data folder is not
                        // marked as touched, so neither the link nor its folder may change.
                        Rewritten(f, s.outside + "/prefs.json", "100640", kSaved900);
                        Touched(f, s.outside);
                    }},
        HostileCase{"LinkChain",
                    [](const Sandbox& s, std::string*) {
                        WriteBytes(s.outside + "/real.json", kValid5);
                        // The chain is prefs.json, hop1, hop2, real.json. The links can be made in
                        // any order, since symlink() does not ask whether the target exists, and
                        // each relative target is resolved from the folder of its own link.
                        return symlink("real.json", (s.outside + "/hop2").c_str()) == 0 &&
                               symlink(("../outside/hop1"), s.path.c_str()) == 0 &&
                               symlink("hop2", (s.outside + "/hop1").c_str()) == 0 &&
                               chmod((s.outside + "/real.json").c_str(), 0600) == 0;
                    },
                    false, "", "", 5, true,
                    [](Files& f, const Sandbox& s) {
                        Rewritten(f, s.outside + "/real.json", "100600", kSaved900);
                        Touched(f, s.outside);
                    }},
        HostileCase{"DanglingLink",
                    [](const Sandbox& s, std::string*) {
                        // The target is missing, and saving must not create it: the expected tree
                        // stays the same.
                        return symlink("../outside/later.json", s.path.c_str()) == 0;
                    },
                    false, "later.json does not exist", "later.json does not exist", std::nullopt,
                    false, Nothing},
        HostileCase{"LinkLoop",
                    [](const Sandbox& s, std::string*) {
                        // The link names itself, so following it never arrives and the system
                        // gives up with an error.
                        return symlink("prefs.json", s.path.c_str()) == 0;
                    },
                    false, "too many symbolic links", "too many symbolic links", std::nullopt,
                    false, Nothing},
        HostileCase{"LinkToAFolder",
                    [](const Sandbox& s, std::string*) {
                        return symlink("../outside", s.path.c_str()) == 0;
                    },
                    false, "is a folder", "is a folder", std::nullopt, false, Nothing},
        HostileCase{"LinkToAnUnreadableStore",
                    LinkTo("../outside/prefs.json", "prefs.json", kValid5, 0200), true,
                    "Permission denied", "Permission denied", std::nullopt, false, Nothing}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(PrefStoreFileTest, AStoreStillToBeMadeIsFineUnlessAFileBlocksItsFolder) {
    EXPECT_EQ(PrefsPathProblem(dir_ + "/new/deeper/prefs.json"), "");
    WriteBytes(dir_ + "/blocker", "a file");
    // The blocking file is two levels above the store. The message must name that file, not the
    // missing folder below it.
    EXPECT_EQ(PrefsPathProblem(dir_ + "/blocker/deeper/prefs.json"),
              dir_ + "/blocker is not a folder");
}

TEST_F(PrefStoreFileTest, AThingPutInPlaceDuringTheRunIsNotReplaced) {
    auto store = Reopen();
    store->SetInt("HighScore3", 100);
    unlink(path_.c_str());
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    // The path was a regular file at the last save, so what was learned then no longer holds.
    // Renaming a new file over the pipe would succeed and remove it, so the store has to look
    // again before each save.
    store->SetInt("HighScore3", 200);
    EXPECT_NE(store->LastError().find("is a named pipe"), std::string::npos) << store->LastError();
    struct stat st {};
    ASSERT_EQ(lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(TempFilesIn(dir_).empty());
}

TEST_F(PrefStoreFileTest, ALinkedFileStaysLinkedAndIsWrittenBesideItsTarget) {
    const std::string real = dir_ + "/synced/settings.json";
    fs::create_directories(dir_ + "/synced");
    WriteBytes(real, R"({"ints":{"HighScore3":5}})");
    chmod(real.c_str(), 0640);
    ASSERT_EQ(symlink("synced/settings.json", path_.c_str()), 0);

    auto store = Reopen();
    EXPECT_TRUE(store->Usable());
    EXPECT_EQ(store->GetInt("HighScore3"), 5);
    // Renaming a finished temp file onto prefs.json would replace the link with a regular file and
    // leave the real one out of date. The link has to be resolved first, and the temp file belongs
    // in the target's folder.
    store->SetInt("HighScore3", 60);
    EXPECT_EQ(store->LastError(), "");
    EXPECT_EQ(fs::read_symlink(path_).string(), "synced/settings.json") << "still a link";
    EXPECT_EQ(Reopen()->GetInt("HighScore3"), 60);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the player's permissions are kept";
    EXPECT_TRUE(TempFilesIn(dir_).empty());
    EXPECT_TRUE(TempFilesIn(dir_ + "/synced").empty());
}

TEST_F(PrefStoreFileTest, TwoStoresOnOneFileLoseNothing) {
    WriteBytes(path_, R"({"ints":{"HighScore3":100,"HighScore4":40}})");
    auto first = Reopen();
    auto second = Reopen();
    // Opens a new store each time, so the checks see the file and not what `first` or `second`
    // hold in memory.
    auto stored = [&] { return Reopen(); };

    first->SetInt("HighScore3", 500);
    second->SetInt("HighScore3", 300);  // a lower best, played in the other window
    // The file already has 500 when `second` saves 300. For a best score the higher number wins,
    // and `second` takes it over in its own memory too.
    EXPECT_EQ(stored()->GetInt("HighScore3"), 500);
    EXPECT_EQ(second->GetInt("HighScore3"), 500) << "the run sees what it saved";

    // Each one's switch survives the other's save; a key neither changed keeps its value.
    second->SetString("MusicSwitch", "false");
    first->SetString("SoundsSwitch", "false");
    // `second` saved before `first` did, and `first` had opened the file before either switch was
    // there. Writing out its own memory alone would have dropped MusicSwitch, so a save has to
    // merge with what is on disk.
    auto both = stored();
    EXPECT_EQ(both->GetString("MusicSwitch"), "false");
    EXPECT_EQ(both->GetString("SoundsSwitch"), "false");
    EXPECT_EQ(both->GetInt("HighScore4"), 40);
    // Changed after the other one's save, a switch is this run's again.
    second->SetString("SoundsSwitch", "true");
    first->SetInt("LevelSelected", 2);
    // `first` set this switch to "false" earlier, but its save of LevelSelected must not bring
    // that back: a save puts forward only the changes that run has not yet written.
    EXPECT_EQ(stored()->GetString("SoundsSwitch"), "true");

    // A newer version's key that arrived meanwhile is kept too.
    auto doc = nlohmann::json::parse(*ReadBytes(path_));
    doc["themes"] = {{"dark", true}};
    WriteBytes(path_, doc.dump());
    first->SetInt("HighScore5", 10);
    EXPECT_EQ(nlohmann::json::parse(*ReadBytes(path_))["themes"]["dark"], true);

    // A deliberate lower value (a script's `pref`) and a deletion go in as they are.
    second->SetInt("HighScore3", 20, PrefStore::Write::Exactly);
    // Write::Exactly sets aside the rule that the higher best wins, so 20 replaces the 500 in the
    // file.
    EXPECT_EQ(stored()->GetInt("HighScore3"), 20);
    first->DeleteKey("HighScore4");
    // `second` read HighScore4 as 40 when it opened and never changed it. Its save must not
    // restore the key that `first` has deleted in the meantime.
    second->SetInt("LevelSelected", 3);
    EXPECT_FALSE(stored()->HasKey("HighScore4"));
    EXPECT_EQ(stored()->GetInt("HighScore3"), 20) << "not raised again by the other's save";
    EXPECT_EQ(stored()->GetInt("LevelSelected"), 3);
}

TEST_F(PrefStoreFileTest, AMissingHomeIsNeverMadeEvenWhenItAppearsLater) {
    // Set before Reopen, which hands it to Open. The store may create folders below this one, but
    // not this one itself.
    mustExist_ = dir_ + "/home";
    path_ = mustExist_ + "/.local/share/hexbloom/prefs.json";
    std::string notice;
    auto store = Reopen(&notice);
    EXPECT_FALSE(store->Usable());
    EXPECT_NE(notice.find("the folder " + mustExist_ + " does not exist"), std::string::npos)
        << notice;
    EXPECT_EQ(store->SaveProblem(), "best scores can't be saved: the folder home does not exist");

    // Something else (an audio library, say) makes the home while the game runs.
    ASSERT_EQ(mkdir(mustExist_.c_str(), 0700), 0);
    // The home exists by now, but the decision taken at opening holds for the whole run. The value
    // lives in memory only, and the new folder stays empty.
    store->SetInt("HighScore3", 900);
    EXPECT_EQ(store->GetInt("HighScore3"), 900);
    EXPECT_TRUE(fs::is_empty(mustExist_)) << "nothing saved into it this run";
}

TEST_F(PrefStoreFileTest, AFileDamagedDuringTheRunIsKeptAsideBeforeTheNextSave) {
    auto store = Reopen();
    std::vector<std::string> told;
    store->onNotice = [&](const std::string& line) { told.push_back(line); };
    store->SetInt("HighScore3", 100);
    WriteBytes(path_, "{\"ints\":{\"HighScore3\":");  // someone's editor, cut short
    // The save reads the file first, finds it cut short and moves it away before writing what is
    // in memory. Nothing is lost on either side, so this arrives through onNotice and LastError
    // stays empty.
    store->SetInt("HighScore3", 200);
    EXPECT_EQ(store->LastError(), "");
    EXPECT_EQ(ReadBytes(path_ + ".corrupt"), "{\"ints\":{\"HighScore3\":");
    EXPECT_EQ(Reopen()->GetInt("HighScore3"), 200);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("moved it to " + path_ + ".corrupt"), std::string::npos) << told[0];

    // Behind a link, the same damage stops the save instead: that file is not moved.
    const std::string real = dir_ + "/real.json";
    // Turns the good file into the target of a link, so the second store starts out usable and
    // meets the damage only when it saves.
    ASSERT_EQ(rename(path_.c_str(), real.c_str()), 0);
    ASSERT_EQ(symlink("real.json", path_.c_str()), 0);
    auto linked = Reopen();
    ASSERT_TRUE(linked->Usable());
    WriteBytes(real, "not json");
    linked->SetInt("HighScore3", 300);
    EXPECT_EQ(linked->SaveProblem(),
              "best scores can't be saved: prefs.json is a link: real.json is not a preferences "
              "file");
    EXPECT_EQ(ReadBytes(real), "not json");
    EXPECT_FALSE(fs::exists(real + ".corrupt"));
}

TEST_F(PrefStoreFileTest, NamesWithControlBytesAreEscapedInEveryMessage) {
    // An escape sequence that clears a terminal, a tab, a line break, and a control character that
    // takes two bytes in UTF-8. Printed raw, such a folder name could wipe the screen or split the
    // notice into two lines.
    const std::string odd = dir_ + "/\x1b[2J\ttab\nline\xc2\x9b";
    ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
    path_ = odd + "/prefs.json";
    // A pipe at the path makes the store report trouble by every route, so one setup yields all
    // four messages.
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    std::string notice;
    auto store = Reopen(&notice);
    const std::string shown = dir_ + "/\\x1b[2J\\ttab\\nline\\xc2\\x9b/prefs.json";
    for (const std::string& message :
         {notice, store->SaveProblem(), store->LastError(), PrefsPathProblem(path_)}) {
        SCOPED_TRACE(message);
        // The cast matters where char is signed: bytes above 0x7f would be negative and fail. The
        // two-byte control character passes this test, as both its bytes are above 0x20, so it is
        // searched for separately below.
        for (char ch : message)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "a control byte shown raw";
        EXPECT_EQ(message.find("\xc2\x9b"), std::string::npos);
    }
    EXPECT_NE(notice.find(shown + " is a named pipe"), std::string::npos) << notice;
    EXPECT_NE(PrefsPathProblem(path_).find(shown), std::string::npos);
}

TEST_F(PrefStoreFileTest, KeepsTheFiveMostRecentDamagedCopies) {
    for (int i = 1; i <= 7; ++i) {
        WriteBytes(path_, "damaged " + std::to_string(i));
        std::string notice;
        // Each opening moves the file just written into .corrupt and shifts the older copies up by
        // one. After seven rounds .corrupt holds number 7, .corrupt.1 to .corrupt.4 hold 6 down to
        // 3, and numbers 1 and 2 are gone.
        Reopen(&notice);
        EXPECT_NE(notice, "");
    }
    EXPECT_EQ(ReadBytes(path_ + ".corrupt"), "damaged 7");
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(ReadBytes(path_ + ".corrupt." + std::to_string(k)),
                  "damaged " + std::to_string(7 - k));
    EXPECT_FALSE(fs::exists(path_ + ".corrupt.5"));

    // Something that is not a regular file in a slot stops the move: the damaged file stays
    // and is not overwritten either.
    fs::remove(path_ + ".corrupt.2");
    // A folder now sits in the middle of the row of copies. The store must notice it before
    // shifting anything: .corrupt still has number 7 at the end, and number 8 stays at the store's
    // path.
    fs::create_directory(path_ + ".corrupt.2");
    WriteBytes(path_, "damaged 8");
    std::string notice;
    auto store = Reopen(&notice);
    EXPECT_FALSE(store->Usable()) << notice;
    store->SetInt("HighScore3", 1);
    EXPECT_EQ(ReadBytes(path_), "damaged 8");
    EXPECT_EQ(ReadBytes(path_ + ".corrupt"), "damaged 7");
}

TEST_F(PrefStoreFileTest, KeysOfANewerVersionSurviveASave) {
    WriteBytes(path_, R"({"version":1,"ints":{"HighScore3":5},"strings":{},)"
                      R"("themes":{"dark":true,"names":["a","b"]},"lastPlayed":"2026-12-24"})");
    auto store = Reopen();
    store->SetInt("HighScore3", 6);
    auto doc = nlohmann::json::parse(*ReadBytes(path_));
    EXPECT_EQ(doc["ints"]["HighScore3"], 6);
    // Compared as parsed JSON, so key order and spacing may change in the save but nested values
    // may not.
    EXPECT_EQ(doc["themes"], nlohmann::json::parse(R"({"dark":true,"names":["a","b"]})"));
    EXPECT_EQ(doc["lastPlayed"], "2026-12-24");
    EXPECT_EQ(Reopen()->GetInt("HighScore3"), 6);
}

// A real full disk: a tiny file system of its own, where the system allows mounting one.
class PrefStoreFullDiskTest : public PrefStoreFileTest {
  protected:
    void SetUp() override {
        PrefStoreFileTest::SetUp();
        disk_ = dir_ + "/disk";
        fs::create_directory(disk_);
        // Mounting needs special rights. When it is refused, the flag stays false and the test
        // skips itself instead of failing.
        mounted_ = mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
        path_ = disk_ + "/prefs.json";
    }
    void TearDown() override {
        // The mount has to go before the base class deletes the folder. MNT_DETACH takes it out of
        // the tree even if something still has a file open there.
        if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
        PrefStoreFileTest::TearDown();
    }
    // Fills the file system to the last byte.
    void Fill() {
        const int fd = open((disk_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        // Writes whole blocks until one fails, then single bytes, so that no part of a last block
        // is left free for a small save to use.
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, "x", 1) > 0) {
        }
        close(fd);
    }
    std::string disk_;
    bool mounted_ = false;
};

TEST_F(PrefStoreFullDiskTest, KeepsTheOldFileAndSavesOnceThereIsRoom) {
    if (!mounted_) GTEST_SKIP() << "cannot mount a small file system here (not root)";
    auto store = Reopen();
    store->SetInt("HighScore3", 500);
    ASSERT_EQ(store->LastError(), "");
    const auto before = ReadBytes(path_);
    Fill();
    // The name is large enough to need room of its own; the failed save must leave the old file
    // whole and no temp file behind.
    store->SetString("PlayerName", std::string(2000, 'p'));
    EXPECT_EQ(store->SaveProblem(), "best scores can't be saved: No space left on device");
    EXPECT_EQ(ReadBytes(path_), before);
    EXPECT_TRUE(TempFilesIn(disk_).empty());
    fs::remove(disk_ + "/filler");
    // Changes only the score, but the name from the failed save must reach the disk with it.
    store->SetInt("HighScore3", 900);
    EXPECT_EQ(store->SaveProblem(), "");
    EXPECT_EQ(Reopen()->GetString("PlayerName"), std::string(2000, 'p'));
}

// Hostile files: whatever the bytes, opening and saving never crashes, and nothing appears in
// the folder but the store and its damaged copies.
TEST_F(PrefStoreFileTest, HostileFilesNeverCrashOrSpill) {
    // Fragments of JSON get further into the reader than plain random bytes would. Among them are
    // a number too large for a double, half of a surrogate pair and openings that are never
    // closed.
    const std::vector<std::string> pieces = {"{",
                                             "}",
                                             "[",
                                             "]",
                                             "\"ints\"",
                                             "\"strings\"",
                                             "\"version\"",
                                             ":",
                                             ",",
                                             "1",
                                             "-1",
                                             "2147483648",
                                             "1e400",
                                             "\"x\"",
                                             "null",
                                             "true",
                                             std::string(1, '\0'),
                                             "\xff",
                                             "\\u0000",
                                             "\"\\ud800\"",
                                             " ",
                                             "\n",
                                             "{\"ints\":{\"a\":",
                                             "{\"strings\":{\"a\":\"",
                                             "//",
                                             "/*"};
    // A fixed seed gives the same 2000 files on every run, so a failure can be repeated from the
    // index printed with it.
    std::mt19937 rng(20261224);
    for (int i = 0; i < 2000; ++i) {
        std::string bytes;
        const int n = static_cast<int>(rng() % 24);
        for (int k = 0; k < n; ++k) {
            // About one pick in eight is an arbitrary byte, the rest are fragments. n runs from 0
            // to 23, so empty files come up as well.
            if (rng() % 8 == 0) {
                bytes += static_cast<char>(rng() % 256);
            } else {
                bytes += pieces[rng() % pieces.size()];
            }
        }
        WriteBytes(path_, bytes);
        std::string notice;
        auto store = FilePrefStore::Open(path_, &notice);
        store->SetInt("HighScore3", i);
        ASSERT_EQ(store->LastError(), "") << i;
        // Reopen() without a string also demands that the file just saved opens with no notice,
        // whatever was there before.
        ASSERT_EQ(Reopen()->GetInt("HighScore3"), i);
    }
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "prefs.json" || name.rfind("prefs.json.corrupt", 0) == 0) << name;
    }
}

// --- the run's own choice of mode ----------------------------------------------------------

TEST(PrefStoreTest, AnOverrideIsReadButNeverWrittenAndEndsAtTheNextSet) {
    CountingPrefStore store;
    store.SetInt("LevelSelected", 3);
    store.OverrideInt("LevelSelected", 7);
    EXPECT_EQ(store.GetInt("LevelSelected"), 7);
    EXPECT_TRUE(store.IsOverridden("LevelSelected"));
    EXPECT_EQ(store.Ints().at("LevelSelected"), 3) << "the stored choice stays";
    EXPECT_EQ(store.persisted, 1) << "an override writes nothing";
    // An override works for a key that was never stored: HasKey sees it, but it does not enter the
    // stored map, so it cannot be saved by accident.
    store.OverrideInt("Fresh", 2);
    EXPECT_TRUE(store.HasKey("Fresh"));
    EXPECT_EQ(store.Ints().count("Fresh"), 0u);

    // Confirming the same choice that is stored still ends the override.
    store.SetInt("LevelSelected", 3);
    EXPECT_FALSE(store.IsOverridden("LevelSelected"));
    EXPECT_EQ(store.GetInt("LevelSelected"), 3);
    // 3 was already the stored value, so ending the override changes nothing on disk and the count
    // stays at 1.
    EXPECT_EQ(store.persisted, 1);
}

// --- where the store lives ------------------------------------------------------------------

class DefaultPrefsPathTest : public testing::Test {
  protected:
    void SetUp() override {
        // The environment belongs to the whole process, so both variables are put back after each
        // test.
        Save("XDG_DATA_HOME", &xdg_);
        Save("HOME", &home_);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", xdg_);
        Restore("HOME", home_);
    }

    static void Save(const char* name, std::optional<std::string>* out) {
        // The text is copied into a string, as the pointer from getenv may not survive a later
        // setenv. An unset variable leaves `out` without a value, so Restore unsets it again
        // instead of setting it to empty.
        const char* value = getenv(name);
        if (value != nullptr) *out = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static void Set(const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> xdg_, home_;
};

TEST_F(DefaultPrefsPathTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An unset, an empty and a relative XDG_DATA_HOME are treated alike: HOME decides. A slash at
    // the end of either variable must not lead to a double slash in the path.
    const Case cases[] = {
        {"/xdg/data", "/home/pat", "/xdg/data/hexbloom/prefs.json"},
        {"/xdg/data/", "/home/pat", "/xdg/data/hexbloom/prefs.json"},
        {nullptr, "/home/pat", "/home/pat/.local/share/hexbloom/prefs.json"},
        {"", "/home/pat", "/home/pat/.local/share/hexbloom/prefs.json"},
        {"relative/data", "/home/pat/", "/home/pat/.local/share/hexbloom/prefs.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)"));
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(DefaultPrefsPath(), c.expected);
    }
}

TEST_F(DefaultPrefsPathTest, NamesTheFolderThatMustAlreadyExist) {
    Set("XDG_DATA_HOME", "/xdg/data/");
    Set("HOME", "/home/pat");
    // With XDG_DATA_HOME set, the folder that must exist is the parent of the one it names, so
    // data itself may still be created. Without it, the home folder is the one that must be there.
    EXPECT_EQ(DefaultPrefsRoot(), "/xdg");
    Set("XDG_DATA_HOME", nullptr);
    Set("HOME", "/home/pat/");
    EXPECT_EQ(DefaultPrefsRoot(), "/home/pat");
}

TEST_F(DefaultPrefsPathTest, FallsBackToPasswordDatabaseWithoutHome) {
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
        GTEST_SKIP() << "no home folder in the password database";
    }
    std::string expected = std::string(entry->pw_dir) + "/.local/share/hexbloom/prefs.json";
    // With a home of "/" the join above gives "//.local/share/...", and one slash is taken off to
    // match the expected form.
    if (expected.rfind("//", 0) == 0) expected.erase(0, 1);  // a home of "/"
    Set("XDG_DATA_HOME", nullptr);
    // The cast gives all three items the same type, which the list needs to be iterated. Unset,
    // empty and relative values of HOME must each lead to the password database.
    for (const char* home : {static_cast<const char*>(nullptr), "", "not/absolute"}) {
        Set("HOME", home);
        EXPECT_EQ(DefaultPrefsPath(), expected);
    }
}

}  // namespace
}  // namespace hb
