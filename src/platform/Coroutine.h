// The one place that includes the coroutine header. The browser toolchain (clang 14 with
// libc++ 13) only has <experimental/coroutine>; everything else uses <coroutine>.
#pragma once

#if defined(__has_include) && __has_include(<coroutine>) && !defined(HEXBLOOM_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace hb::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace hb::coro
#else
#include <experimental/coroutine>
namespace hb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace hb::coro
#endif
