// The stb_truetype implementation for the browser build. Debian ships it compiled only as
// a host library (libstb), which a wasm link cannot use.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
