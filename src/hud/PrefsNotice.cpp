#include "hud/PrefsNotice.h"

#include "platform/PrefStore.h"
#include "platform/Services.h"

namespace hb {

std::string PrefsNotice::Current() const {
    const PrefStore& store = engine().prefs();
    if (!store.SaveProblem().empty()) return store.SaveProblem();
    if (!store.StartNotice().empty() && Time::time() < startNoticeSeconds)
        return store.StartNotice();
    return "";
}

void PrefsNotice::Update() {
    const std::string text = Current();
    // Touched only on a change: the label is redrawn only when its words change.
    if (label && label->text != text) label->SetText(text);
    if (panel && panel->activeSelf() == text.empty()) panel->SetActive(!text.empty());
}

}  // namespace hb
