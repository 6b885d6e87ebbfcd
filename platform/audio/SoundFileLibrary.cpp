/*
 * Loads libsndfile at run time and forwards calls to it through a table of function pointers,
 * filled once on first use. The table is either complete or empty with a reason. After a failed
 * load, open returns null and strerror and errorNumber give that reason. The remaining calls go
 * through their pointers untested, so they need a handle from a successful open.
 */
#include "platform/audio/SoundFileLibrary.h"

#include <dlfcn.h>

#include <string>

namespace platform::audio::soundfile {
namespace {

struct Library {
  decltype(&sf_open) open = nullptr;
  decltype(&sf_close) close = nullptr;
  decltype(&sf_strerror) strerror = nullptr;
  decltype(&sf_error_number) errorNumber = nullptr;
  decltype(&sf_command) command = nullptr;
  decltype(&sf_seek) seek = nullptr;
  decltype(&sf_readf_float) readFrames = nullptr;
  decltype(&sf_writef_float) writeFrames = nullptr;
  std::string failure;  // why it could not be loaded; empty when loaded
};

// The function type comes from the field passed in, so the cast follows the signature in the
// library's header.
template <typename Function>
bool bind(void* handle, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(handle, name));
  return out != nullptr;
}

Library load() {
  Library library;
  // Never closed: the handles it gives out live as long as their owners.
  void* handle = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read once into a variable, because dlerror clears the message as it returns it and may
    // return null.
    const char* why = dlerror();
    library.failure = std::string("the sound file library cannot be loaded: ") + (why ? why : "libsndfile.so.1");
    return library;
  }
  if (!bind(handle, "sf_open", library.open) || !bind(handle, "sf_close", library.close) ||
      !bind(handle, "sf_strerror", library.strerror) || !bind(handle, "sf_error_number", library.errorNumber) ||
      !bind(handle, "sf_command", library.command) || !bind(handle, "sf_seek", library.seek) ||
      !bind(handle, "sf_readf_float", library.readFrames) || !bind(handle, "sf_writef_float", library.writeFrames)) {
    // Drops the pointers already bound, so that open sees null and reports the failure instead of
    // running with half a table.
    library = Library{};
    library.failure = "the sound file library lacks an entry point";
  }
  return library;
}

const Library& library() {
  // Initialised once even when threads race here. A failed load is remembered too, so it is not
  // tried again in this process.
  static const Library loaded = load();
  return loaded;
}

}  // namespace

SNDFILE* open(const char* path, int mode, SF_INFO* info) {
  const Library& l = library();
  return l.open ? l.open(path, mode, info) : nullptr;
}

int close(SNDFILE* file) { return library().close(file); }

const char* strerror(SNDFILE* file) {
  const Library& l = library();
  // The failure text belongs to the static table, so the pointer remains valid after the return.
  return l.strerror ? l.strerror(file) : l.failure.c_str();
}

const char* errorNumber(int error) {
  const Library& l = library();
  return l.errorNumber ? l.errorNumber(error) : l.failure.c_str();
}

int command(SNDFILE* file, int command, void* data, int size) { return library().command(file, command, data, size); }

sf_count_t seek(SNDFILE* file, sf_count_t frames, int whence) { return library().seek(file, frames, whence); }

sf_count_t readFrames(SNDFILE* file, float* out, sf_count_t frames) { return library().readFrames(file, out, frames); }

sf_count_t writeFrames(SNDFILE* file, const float* frames, sf_count_t count) {
  return library().writeFrames(file, frames, count);
}

}  // namespace platform::audio::soundfile
