// A part's markup made piece by piece, so that a large part streams into the zip instead of
// being built whole: the part's assemble function is a coroutine that writes into its sink
// and suspends (co_yield) after each sizeable piece; the zip entry's reader resumes it
// whenever it needs more bytes. An error the assemble function raises comes out of Next.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace office::package {

class TPartGenerator {
public:
    struct promise_type {
        std::exception_ptr Error;

        TPartGenerator get_return_object() {
            return TPartGenerator(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int) noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { Error = std::current_exception(); }
    };

    TPartGenerator(TPartGenerator&& other) noexcept : FHandle(std::exchange(other.FHandle, {})) {}
    TPartGenerator& operator=(TPartGenerator&&) = delete;
    ~TPartGenerator() {
        if (FHandle) FHandle.destroy();
    }

    // Writes the next piece; false once the part is complete. Rethrows the part's error.
    bool Next() {
        if (!FHandle || FHandle.done()) return false;
        FHandle.resume();
        if (FHandle.promise().Error) std::rethrow_exception(std::exchange(FHandle.promise().Error, nullptr));
        return !FHandle.done();
    }
    // Writes the whole part.
    void Run() {
        while (Next()) {
        }
    }

private:
    explicit TPartGenerator(std::coroutine_handle<promise_type> handle) : FHandle(handle) {}
    std::coroutine_handle<promise_type> FHandle;
};

}  // namespace office::package
