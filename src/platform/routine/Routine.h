// Resumable routines as C++20 coroutines, resumed by the frame loop on the
// main thread:
//
//     Routine dealEnd(Game& g) {
//         co_await waitRealtime(1.12f);
//         g.enableInput();
//     }
//     routines.start(dealEnd(game), this);
//
// A routine runs synchronously up to its first wait when started.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace tw {

using RoutineId = int32_t;
constexpr RoutineId kNoRoutine = -1;

// What a suspended routine waits for.
struct WaitCondition {
    enum class Kind { None, GameTime, RealTime, NextFrame, Until } kind = Kind::None;
    float remaining = 0;               // seconds, for the two time kinds
    std::function<bool()> until;       // for Until
};

class Routine {
public:
    struct promise_type {
        WaitCondition wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    std::coroutine_handle<promise_type> handle() const { return handle_; }

private:
    std::coroutine_handle<promise_type> handle_;
};

// The awaitable behind wait(), waitRealtime(), nextFrame() and waitUntil().
struct WaitAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept {
        return (condition.kind == WaitCondition::Kind::GameTime ||
                condition.kind == WaitCondition::Kind::RealTime) &&
               condition.remaining <= 0;
    }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        h.promise().wait = std::move(condition);
    }
    void await_resume() const noexcept {}
};

// Seconds of game time (stops while the time scale is 0).
WaitAwaiter wait(float seconds);
// Seconds of real time (runs while popups are open).
WaitAwaiter waitRealtime(float seconds);
WaitAwaiter nextFrame();
// Checked once a frame; the routine goes on in the frame it becomes true.
WaitAwaiter waitUntil(std::function<bool()> condition);

class Routines {
public:
    Routines();
    ~Routines();
    // Runs the routine up to its first wait. `owner` lets stopOwnedBy end
    // every routine of an object that is going away.
    RoutineId start(Routine routine, const void* owner = nullptr);
    void stop(RoutineId id);
    void stopOwnedBy(const void* owner);
    void stopAll();
    bool isRunning(RoutineId id) const;
    size_t count() const;
    // True when some routine waits on time (the frame loop must keep ticking).
    bool anyWaiting() const;

    // Resumes every routine whose wait is over. An exception thrown by a
    // routine ends it and is rethrown here: programming errors abort loudly.
    void update(float scaledDelta, float unscaledDelta);

    // The engine calls this when a frame begins. Routines started from then
    // until the routine step (by pointer handlers, updaters) sit that step
    // out: its time passed before they began, and nextFrame() means the next.
    void beginFrame() { midFrame_ = true; }

    // True when some routine could go on without input: it waits on real
    // time, a condition or the next frame, or on game time that is running.
    bool anyWaiting(float timeScale) const;

private:
    struct Entry {
        RoutineId id = kNoRoutine;
        const void* owner = nullptr;
        Routine routine;
        bool running = false;        // its frame is on the stack right now
        bool stopRequested = false;  // stopped from inside itself: destroyed once it suspends
        bool skipStep = false;       // started mid-frame: first resumed in the next frame
    };
    Entry* find(RoutineId id) const;
    void remove(RoutineId id);
    void resume(RoutineId id);
    RoutineId nextId_ = 0;
    bool midFrame_ = false;
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace tw
