// The browser's preference store: the same keys as the desktop's, one storage entry each,
// written through; damaged values kept aside; a storage that fails never loses a value.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/web/LocalStoragePrefStore.h"

namespace hb {
namespace {

// A storage in memory that can be told to fail, shared with the test through a pointer.
struct FakeStorage {
    std::map<std::string, std::string> items;
    std::string failWrites;  // non-empty: every write fails with this reason
    bool failList = false;
    int writes = 0;
};

class FakeBackend : public KeyValueBackend {
  public:
    explicit FakeBackend(FakeStorage* s) : s_(s) {}
    bool List(const std::string& prefix, std::map<std::string, std::string>* out,
              std::string* error) override {
        if (s_->failList) {
            *error = "SecurityError: access denied";
            return false;
        }
        for (const auto& [k, v] : s_->items)
            if (k.rfind(prefix, 0) == 0) (*out)[k] = v;
        return true;
    }
    bool Set(const std::string& name, const std::string& text, std::string* error) override {
        if (!s_->failWrites.empty()) {
            *error = s_->failWrites;
            return false;
        }
        ++s_->writes;
        s_->items[name] = text;
        return true;
    }
    bool Remove(const std::string& name, std::string* error) override {
        if (!s_->failWrites.empty()) {
            *error = s_->failWrites;
            return false;
        }
        ++s_->writes;
        s_->items.erase(name);
        return true;
    }

  private:
    FakeStorage* s_;
};

std::unique_ptr<LocalStoragePrefStore> Open(FakeStorage& s, std::string* notice = nullptr) {
    return LocalStoragePrefStore::Open(std::make_unique<FakeBackend>(&s), notice);
}

TEST(LocalStoragePrefStore, WritesEachChangeThroughAndReadsItBack) {
    FakeStorage s;
    s.items["other.app"] = "untouched";
    {
        auto store = Open(s);
        store->SetInt("HighScore3", 4200);
        store->SetString("MusicSwitch", "false");
        store->SetInt("LevelSelected", 7);
        store->DeleteKey("LevelSelected");
        EXPECT_EQ(s.items.at("hexbloom.HighScore3"), "4200");
        EXPECT_EQ(s.items.at("hexbloom.MusicSwitch"), "\"false\"");
        EXPECT_EQ(s.items.count("hexbloom.LevelSelected"), 0u);
        const int before = s.writes;
        store->SetInt("HighScore3", 4200);  // unchanged: nothing written
        EXPECT_EQ(s.writes, before);
        // A key that changes kind is rewritten as the new kind.
        store->SetString("HighScore3", "x");
        EXPECT_EQ(s.items.at("hexbloom.HighScore3"), "\"x\"");
        store->SetInt("HighScore3", -2147483647 - 1);
    }
    std::string notice;
    auto again = Open(s, &notice);
    EXPECT_TRUE(notice.empty());
    EXPECT_EQ(again->GetInt("HighScore3"), -2147483647 - 1);
    EXPECT_EQ(again->GetString("MusicSwitch"), "false");
    EXPECT_FALSE(again->HasKey("LevelSelected"));
    EXPECT_EQ(s.items.at("other.app"), "untouched");
}

struct DamageCase {
    const char* name;
    std::string stored;
};

class DamagedValueTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedValueTest, IsKeptAsideAndTheDefaultUsedWithOneLine) {
    FakeStorage s;
    s.items["hexbloom.HighScore0"] = GetParam().stored;
    s.items["hexbloom.HighScore1"] = "900";
    std::string notice;
    auto store = Open(s, &notice);
    EXPECT_FALSE(store->HasKey("HighScore0"));
    EXPECT_EQ(store->GetInt("HighScore0", 0), 0);
    EXPECT_EQ(store->GetInt("HighScore1"), 900);  // the sound values stay
    EXPECT_EQ(s.items.at("hexbloom.corrupt.HighScore0"), GetParam().stored);
    EXPECT_EQ(s.items.count("hexbloom.HighScore0"), 0u);
    EXPECT_NE(notice.find("HighScore0"), std::string::npos) << notice;
    EXPECT_EQ(notice.find('\n'), std::string::npos);
    EXPECT_FALSE(store->StartNotice().empty());  // the game shows it at its foot too
    // The copy kept aside is not read back as a key, and the next visit is quiet.
    std::string second;
    auto again = Open(s, &second);
    EXPECT_TRUE(second.empty()) << second;
    EXPECT_FALSE(again->HasKey("corrupt.HighScore0"));
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedValueTest,
    ::testing::Values(DamageCase{"NotJson", "12ab"}, DamageCase{"Empty", ""},
                      DamageCase{"TooLargeForInt", "2147483648"},
                      DamageCase{"Float", "1.5"}, DamageCase{"Boolean", "true"},
                      DamageCase{"Object", "{\"v\":1}"}, DamageCase{"CutOffString", "\"tru"},
                      DamageCase{"TrailingGarbage", "12 34"},
                      DamageCase{"NestedDeep",
                                 std::string(100000, '[') + std::string(100000, ']')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalStoragePrefStore, ADamagedValueThatCannotBeKeptAsideIsLeftInPlaceAndSaidSo) {
    FakeStorage s;
    s.items["hexbloom.HighScore0"] = "12ab";
    s.failWrites = "QuotaExceededError";
    std::string notice;
    auto store = Open(s, &notice);
    EXPECT_NE(notice.find("could not be kept aside (QuotaExceededError)"), std::string::npos)
        << notice;
    EXPECT_NE(notice.find("left in place"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("was kept aside"), std::string::npos) << notice;
    EXPECT_EQ(store->StartNotice(), "Damaged settings could not be kept aside; started afresh.");
    EXPECT_FALSE(store->HasKey("HighScore0"));
    EXPECT_EQ(s.items.at("hexbloom.HighScore0"), "12ab");
    EXPECT_EQ(s.items.count("hexbloom.corrupt.HighScore0"), 0u);

    // A new best on that key is not written over the only copy: not while the copy aside
    // fails, and once there is room, only after the copy is made.
    store->SetInt("HighScore0", 700);
    EXPECT_EQ(s.items.at("hexbloom.HighScore0"), "12ab");
    EXPECT_EQ(store->SaveProblem(), "best scores can't be saved: QuotaExceededError");
    s.failWrites.clear();
    store->SetInt("HighScore0", 800);
    EXPECT_EQ(s.items.at("hexbloom.corrupt.HighScore0"), "12ab");
    EXPECT_EQ(s.items.at("hexbloom.HighScore0"), "800");
    EXPECT_EQ(store->SaveProblem(), "");
}

TEST(LocalStoragePrefStore, TwoTabsKeepTheBetterBestAndEachOthersSwitches) {
    FakeStorage s;
    s.items["hexbloom.HighScore3"] = "100";
    auto first = Open(s);
    auto second = Open(s);
    first->SetInt("HighScore3", 500);
    second->SetInt("HighScore3", 300);  // a lower best, played in the other tab
    EXPECT_EQ(s.items.at("hexbloom.HighScore3"), "500");
    EXPECT_EQ(second->GetInt("HighScore3"), 500);

    second->SetString("MusicSwitch", "false");
    first->SetString("SoundsSwitch", "true");
    EXPECT_EQ(s.items.at("hexbloom.MusicSwitch"), "\"false\"") << "not undone by the other tab";
    EXPECT_EQ(s.items.at("hexbloom.SoundsSwitch"), "\"true\"");
    EXPECT_EQ(first->GetString("MusicSwitch"), "false");

    // A deliberate lower value goes in as it is.
    first->SetInt("HighScore3", 20, PrefStore::Write::Exactly);
    EXPECT_EQ(s.items.at("hexbloom.HighScore3"), "20");
    // A key another tab deleted stays deleted.
    second->SetInt("LevelSelected", 2);
    EXPECT_EQ(second->GetString("SoundsSwitch"), "true") << "taken in at its save";
    second->DeleteKey("SoundsSwitch");
    first->SetInt("LevelSelected", 4);
    EXPECT_EQ(s.items.count("hexbloom.SoundsSwitch"), 0u);
    EXPECT_FALSE(first->HasKey("SoundsSwitch"));
}

TEST(LocalStoragePrefStore, AStorageThatCannotBeReadKeepsValuesInMemory) {
    FakeStorage s;
    s.failList = true;
    std::string notice;
    auto store = Open(s, &notice);
    EXPECT_NE(notice.find("access denied"), std::string::npos) << notice;
    store->SetInt("HighScore2", 10);
    EXPECT_EQ(store->GetInt("HighScore2"), 10);
}

TEST(LocalStoragePrefStore, AFailedSaveIsSaidOncePerCauseAndRetriedAtTheNextChange) {
    FakeStorage s;
    auto store = Open(s);
    std::vector<std::string> lines;
    store->onNotice = [&](const std::string& l) { lines.push_back(l); };
    s.failWrites = "QuotaExceededError";
    store->SetInt("HighScore4", 100);
    store->SetInt("HighScore5", 200);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("QuotaExceededError"), std::string::npos);
    EXPECT_EQ(store->LastError(), "QuotaExceededError");
    EXPECT_EQ(store->SaveProblem(), "best scores can't be saved: QuotaExceededError");
    EXPECT_EQ(store->GetInt("HighScore4"), 100);  // kept in memory
    s.failWrites.clear();
    store->SetString("SoundsSwitch", "true");
    EXPECT_TRUE(store->LastError().empty());
    EXPECT_TRUE(store->SaveProblem().empty());
    // Everything that failed before went through with this change.
    EXPECT_EQ(s.items.at("hexbloom.HighScore4"), "100");
    EXPECT_EQ(s.items.at("hexbloom.HighScore5"), "200");
    EXPECT_EQ(s.items.at("hexbloom.SoundsSwitch"), "\"true\"");
}

TEST(LocalStoragePrefStore, StringsRoundTripWhateverTheyHold) {
    for (const std::string& v : {std::string(""), std::string("\"quoted\" \\ back"),
                                 std::string("line\nbreak"), std::string("caf\xC3\xA9")}) {
        LocalStoragePrefStore::Decoded d;
        ASSERT_TRUE(LocalStoragePrefStore::Decode(LocalStoragePrefStore::EncodeString(v), &d));
        EXPECT_FALSE(d.isInt);
        EXPECT_EQ(d.stringValue, v);
    }
    // A string that is not UTF-8 is stored with replacement characters, never refused.
    LocalStoragePrefStore::Decoded d;
    EXPECT_TRUE(LocalStoragePrefStore::Decode(LocalStoragePrefStore::EncodeString("\xFF"), &d));
}

// Under node there is no window.localStorage: the page's backend must say so, not crash.
TEST(LocalStorageBackend, WithoutAPageStorageReportsWhyAndTheStoreStillWorks) {
    std::string notice;
    auto store = LocalStoragePrefStore::Open(LocalStorageBackend(), &notice);
    EXPECT_FALSE(notice.empty());
    store->SetInt("HighScore0", 5);
    EXPECT_EQ(store->GetInt("HighScore0"), 5);
    EXPECT_FALSE(store->LastError().empty());
}

}  // namespace
}  // namespace hb
