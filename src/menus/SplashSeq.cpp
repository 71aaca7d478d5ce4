/*
 * Applies the stored sound settings and runs the one-time hand-over to the menu. The settings
 * handlers pass their calls to the shared audio functions and do nothing while no mixer is set.
 */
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
    // Set before the load, so that a SplashSeq starting in the next scene finds 1 and begins no
    // second hand-over.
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
    if (mixer) audio::SoundOn(*mixer);
}
void SplashSeq::SoundOff() {
    if (mixer) audio::SoundOff(*mixer);
}
void SplashSeq::EffectsOn() {
    if (mixer) audio::EffectsOn(*mixer);
}
void SplashSeq::EffectsOff() {
    if (mixer) audio::EffectsOff(*mixer);
}
void SplashSeq::checkSoundPref() {
    if (mixer) audio::CheckSoundPref(*mixer);
}

}  // namespace hb
