// Keeps the output libraries' own error logging off stderr while they probe for a device.
#pragma once

namespace hb {

// A machine without a sound card makes OpenAL Soft and ALSA print a page of errors while
// OpenAL probes its backends; the player gets our one line instead. Both are quieted
// through their own settings (OpenAL Soft's log level, ALSA's error handler), never by
// touching the process' file descriptors: whatever else the program prints meanwhile, on
// any thread, still shows. HEXBLOOM_AUDIO_DEBUG (set to anything) leaves them talking.
// Call before the first OpenAL call; later calls do nothing. Not thread-safe: call it
// from the thread that opens the output, before starting any background open.
void QuietAudioLibraries();

}  // namespace hb
