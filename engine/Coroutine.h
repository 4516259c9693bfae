// The coroutine types, on toolchains whose library still keeps them under std::experimental
// (libc++ 13, which the emscripten of the browser build brings); elsewhere simply <coroutine>.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
