#include "menus/SplashSeq.h"

#include "hud/AudioSettings.h"

namespace hb {

int SplashSeq::sceneNumber = 0;

void SplashSeq::Start() {
    checkSoundPref();
    if (sceneNumber == 0) StartCoroutine(ToMainMenu());
}

Routine SplashSeq::ToMainMenu() {
    co_await WaitForSeconds{3.9f};
    sceneNumber = 1;
    SceneManager::LoadScene("MenuScreen");
}

void SplashSeq::UpdateMusicValueOnChange(float level) {
    if (mixer) audio::UpdateMusicValueOnChange(*mixer, level);
}
void SplashSeq::UpdateEffectsValueOnChange(float level) {
    if (mixer) audio::UpdateEffectsValueOnChange(*mixer, level);
}
void SplashSeq::SoundOn() {
    UpdateMusicValueOnChange(audio::kOnLevel);
}
void SplashSeq::SoundOff() {
    UpdateMusicValueOnChange(audio::kOffLevel);
}
void SplashSeq::EffectsOn() {
    UpdateEffectsValueOnChange(audio::kOnLevel);
}
void SplashSeq::EffectsOff() {
    UpdateEffectsValueOnChange(audio::kOffLevel);
}
void SplashSeq::checkSoundPref() {
    if (mixer) audio::CheckSoundPref(*mixer);
}

}  // namespace hb
