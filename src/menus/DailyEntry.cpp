#include "menus/DailyEntry.h"

#include "game/Daily.h"
#include "game/Deal.h"
#include "prefs/Prefs.h"

namespace hb {

void DailyEntry::Start() {
    // Back in the menu, no daily game is under way any more.
    CurrentDailyGame().reset();
    date = LocalDate();
    seed = DailySeed(date);
}

void DailyEntry::OnDestroy() {
    par_.reset();
}

void DailyEntry::Update() {
    ++framesSeen_;
    const bool scripted = engine().fixedMode();
    // Once the first frame is out.
    if (framesSeen_ == 2) {
        par_ = std::make_unique<ParWork>(DealtBoard(kDailyLevel, seed), SolverRules{});
        par_->Begin(scripted);
    }
    if (!par_) return;
    par_->OnFrame(scripted);
    if (parText) {
        const std::optional<int> p = par_->Result();
        const std::string text = p ? "par " + GroupedNumber(*p) : "";
        if (parText->text != text) parText->text = text;
    }
}

void DailyEntry::Play() {
    CurrentDailyGame() = DailyGame{date, seed};
    // The daily board is a five-colour classic game for this run; the stored choice stays.
    prefs::OverrideLevelSelected(kDailyLevel);
    SceneManager::LoadScene("SampleScene");
}

}  // namespace hb
