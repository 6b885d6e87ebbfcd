// libsndfile, opened on first use rather than linked: a process that never reads or writes a sound
// file (an extension host drawing widgets) then maps neither it nor its codecs (FLAC, Vorbis, Opus,
// MP3), about a megabyte of pages.
//
// The functions mirror libsndfile's of the same name. When the library cannot be loaded, `open`
// gives null and `strerror(nullptr)` says why; the others are never reached without a file.
#pragma once

#include <sndfile.h>

namespace platform::audio::soundfile {

SNDFILE* open(const char* path, int mode, SF_INFO* info);
int close(SNDFILE* file);
const char* strerror(SNDFILE* file);
const char* errorNumber(int error);
int command(SNDFILE* file, int command, void* data, int size);
sf_count_t seek(SNDFILE* file, sf_count_t frames, int whence);
sf_count_t readFrames(SNDFILE* file, float* out, sf_count_t frames);
sf_count_t writeFrames(SNDFILE* file, const float* frames, sf_count_t count);

}  // namespace platform::audio::soundfile
