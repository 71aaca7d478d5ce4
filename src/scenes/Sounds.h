// The game's sounds, synthesized at start-up: there are no sample files to ship or load.
// They are worked out in float and kept as 16-bit samples.
//
// Each sound has a small parameter struct so pitch, length and colour can be tuned in one
// place. Every clip comes out clean: no DC offset, silent first and last samples (short
// fades, or for the music loop a phrase that breathes out before it comes round), and a
// peak of at most 0.7 so one voice never clips.
#pragma once

#include <vector>

#include "platform/AudioClip.h"

namespace hb {

// The short bright "tick up" played for each piece the selection reaches.
struct BlipParams {
    float frequency = 880.0f;  // Hz at the start
    float glide = 3.0f;        // semitones the pitch rises over the blip
    float length = 0.09f;      // seconds
    float attack = 0.004f;     // seconds to full level
    float decay = 0.035f;      // seconds, time constant of the fall after the attack
    float overtone = 0.22f;    // level of the octave partial; 0 gives a pure sine
    float peak = 0.7f;         // about -3 dBFS
    int sampleRate = 44100;
};
AudioClipPtr MakeSelectBlip(const BlipParams& params = {});  // "selectSFX"

// A group popping: a round tone whose pitch drops fast, with a puff of soft noise on top.
struct PopParams {
    float startFrequency = 600.0f;  // Hz
    float endFrequency = 150.0f;    // Hz the pitch settles towards
    float drop = 0.022f;            // seconds, time constant of the pitch fall
    float length = 0.15f;           // seconds
    float attack = 0.0015f;         // seconds
    float decay = 0.04f;            // seconds, time constant of the level fall
    float body = 0.18f;             // level of the octave partial
    float noise = 0.3f;             // level of the noise puff against the tone
    float noiseDecay = 0.008f;      // seconds, time constant of the puff
    float noiseCutoff = 3000.0f;    // Hz, softens the puff
    float peak = 0.7f;
    unsigned seed = 1;  // the puff is the same every run
    int sampleRate = 44100;
};
AudioClipPtr MakePop(const PopParams& params = {});  // "popSFX"

// A crisp, soft click for buttons: a bright tick over a short low knock.
struct ClickParams {
    float frequency = 2200.0f;  // Hz, the tick
    float decay = 0.005f;       // seconds, time constant of the tick
    float knock = 700.0f;       // Hz, the knock beneath it
    float knockLevel = 0.6f;
    float knockDecay = 0.011f;  // seconds
    float noise = 0.12f;        // a touch of noise for the edge
    float length = 0.04f;       // seconds
    float attack = 0.0008f;     // seconds
    float peak = 0.55f;         // quieter than the game sounds: buttons are pressed a lot
    unsigned seed = 2;
    int sampleRate = 44100;
};
AudioClipPtr MakeClick(const ClickParams& params = {});  // "selectButtonSFX"

// One bar of the music loop. Notes are MIDI numbers (60 = middle C).
struct MusicChord {
    int bass = 36;
    std::vector<int> pad;  // held chord tones
    std::vector<int> arp;  // tones the arpeggio walks through
};

// A calm loop of soft pad chords, a round bass and a plucked arpeggio in eighths. It lasts
// exactly its bars at its tempo, so it repeats in time; the last bar breathes out to
// silence, so the loop point is seamless whatever the player does to the volume.
struct MusicParams {
    float tempo = 80.0f;  // beats per minute
    int beatsPerBar = 4;
    // Two four-bar phrases, the second answering the first, so minutes of play do not hear
    // the same dozen seconds over and over.
    std::vector<MusicChord> chords = {
        {36, {55, 59, 64}, {60, 64, 67, 71}},  // Cmaj7
        {33, {55, 60, 64}, {57, 60, 64, 67}},  // Am7
        {41, {57, 60, 64}, {53, 57, 60, 64}},  // Fmaj7
        {43, {55, 59, 62}, {55, 59, 62, 67}},  // G
        {40, {55, 59, 62}, {52, 55, 59, 62}},  // Em7
        {33, {55, 60, 64}, {57, 60, 64, 69}},  // Am7, reaching higher
        {38, {57, 60, 65}, {50, 53, 57, 60}},  // Dm7
        {43, {55, 59, 62}, {55, 59, 62, 67}},  // G, leaning back to the top
    };
    std::vector<int> arpPattern = {0, 1, 2, 3, 2, 1, 2, 1};  // indices into arp, per eighth
    int arpRestAtEnd = 2;  // eighths left out at the end so the phrase can breathe
    float padLevel = 1.0f;
    float arpLevel = 0.8f;
    float bassLevel = 0.7f;
    float peak = 0.6f;  // under the effects
    // Nothing in the loop reaches 2 kHz (the highest partial is the arpeggio's third, under
    // 1.5 kHz), so 16 kHz, twice as high as it needs, loses nothing: the longest clip is
    // the smallest rate can make it without touching the sound.
    int sampleRate = 16000;
};
AudioClipPtr MakeMusicLoop(const MusicParams& params = {});  // "music"

// The menu's sounds. A swoosh is noise whose colour sweeps up and back down, like air
// pushed aside by the turning wheel; the slow one takes twice as long.
struct SwishParams {
    float length = 0.38f;        // seconds
    float lowCutoff = 400.0f;    // Hz at both ends
    float highCutoff = 3200.0f;  // Hz at the middle
    float peak = 0.45f;
    unsigned seed = 3;
    int sampleRate = 44100;
};
AudioClipPtr MakeSwish(const SwishParams& params = {}, const char* name = "swishSFX");

// A small bell: inharmonic partials that ring out, the higher ones faster.
struct ChimeParams {
    float frequency = 1318.5f;  // Hz (E6)
    float length = 1.2f;        // seconds
    float decay = 0.35f;        // seconds, time constant of the fundamental
    float peak = 0.45f;
    int sampleRate = 44100;
};
AudioClipPtr MakeChime(const ChimeParams& params = {});  // "chimeSFX"

// Confirming a game: two quick plucked notes rising a fifth.
AudioClipPtr MakeConfirm();  // "selectSFX" of the menu

struct MenuSounds {
    AudioClipPtr select, click, chime, swish, swishSlow;
};
MenuSounds MakeMenuSounds();

// The big moments of a game, each a short phrase of plucked bell-like notes over the
// music: rising for good news, falling for the end. Marked as cues of the look: they tell
// the player, never the rules.
struct StingerNote {
    int note;     // MIDI number
    float start;  // seconds from the start of the clip
    float level = 1.0f;
};
struct StingerParams {
    std::vector<StingerNote> notes;
    float length = 0.5f;  // seconds
    float decay = 0.14f;  // seconds, time constant of each note's fall
    float warmth = 0.35f;  // level of the octave partial; a touch of the twelfth above it
    float peak = 0.55f;    // under the game's own sounds: a moment, not an alarm
    // Held by every game for its whole length, so they are kept small: short, and at a
    // rate that still carries each note and its first partials (those that would pass
    // half the rate are left out), under 40 KB for all five.
    int sampleRate = 8000;
};
AudioClipPtr MakeStinger(const StingerParams& params, const char* name);
struct Stingers {
    AudioClipPtr levelUp, boardClear, timesUp, gameOver, newBest;
};
Stingers MakeStingers();

struct GameSounds {
    AudioClipPtr select, pop, click, music;
    Stingers stingers;
};
GameSounds MakeGameSounds();

}  // namespace hb
