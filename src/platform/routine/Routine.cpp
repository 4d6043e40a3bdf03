// The routine scheduler: resumes suspended coroutines once a frame when what
// they wait for has come.
#include "platform/routine/Routine.h"

#include <algorithm>

namespace tw {

namespace {
// Waits are summed from float frame steps; a wait within this of its end is
// over, so 30 steps of 1/60 s end a 0.5 s wait in the 30th frame.
constexpr float kEpsilon = 1e-4f;
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

WaitAwaiter wait(float seconds) {
    WaitAwaiter a;
    a.condition.kind = WaitCondition::Kind::GameTime;
    a.condition.remaining = seconds;
    return a;
}

WaitAwaiter waitRealtime(float seconds) {
    WaitAwaiter a;
    a.condition.kind = WaitCondition::Kind::RealTime;
    a.condition.remaining = seconds;
    return a;
}

WaitAwaiter nextFrame() {
    WaitAwaiter a;
    a.condition.kind = WaitCondition::Kind::NextFrame;
    return a;
}

WaitAwaiter waitUntil(std::function<bool()> condition) {
    WaitAwaiter a;
    a.condition.kind = WaitCondition::Kind::Until;
    a.condition.until = std::move(condition);
    return a;
}

Routines::Routines() = default;

Routines::~Routines() { stopAll(); }

Routines::Entry* Routines::find(RoutineId id) const {
    for (const auto& e : entries_) {
        if (e->id == id) return e.get();
    }
    return nullptr;
}

void Routines::remove(RoutineId id) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [id](const std::unique_ptr<Entry>& e) { return e->id == id; });
    if (it == entries_.end()) return;
    if ((*it)->running) {
        // Stopped from inside itself: its frame is on the stack, so it is
        // destroyed once it suspends.
        (*it)->stopRequested = true;
        return;
    }
    // Out of the list before the frame goes: destructors in the routine may
    // start or stop routines themselves.
    std::unique_ptr<Entry> gone = std::move(*it);
    entries_.erase(it);
    gone.reset();
}

RoutineId Routines::start(Routine routine, const void* owner) {
    if (!routine.valid() || routine.done()) return kNoRoutine;
    const RoutineId id = nextId_;
    nextId_ = nextId_ == INT32_MAX ? 0 : nextId_ + 1;
    auto entry = std::make_unique<Entry>();
    entry->id = id;
    entry->owner = owner;
    entry->routine = std::move(routine);
    entry->skipStep = midFrame_;
    entries_.push_back(std::move(entry));
    resume(id);
    return id;
}

void Routines::resume(RoutineId id) {
    Entry* e = find(id);
    if (!e) return;
    auto h = e->routine.handle();
    h.promise().wait = {};
    e->running = true;
    h.resume();
    // The entry may have moved in the list, never away: remove() defers
    // while it runs.
    e = find(id);
    e->running = false;
    std::exception_ptr error = h.promise().error;
    if (error || h.done() || e->stopRequested) {
        remove(id);
        if (error) std::rethrow_exception(error);
    }
}

void Routines::stop(RoutineId id) { remove(id); }

void Routines::stopOwnedBy(const void* owner) {
    std::vector<RoutineId> ids;
    for (const auto& e : entries_) {
        if (e->owner == owner) ids.push_back(e->id);
    }
    for (const RoutineId id : ids) remove(id);
}

void Routines::stopAll() {
    std::vector<RoutineId> ids;
    for (const auto& e : entries_) ids.push_back(e->id);
    for (const RoutineId id : ids) remove(id);
}

bool Routines::isRunning(RoutineId id) const {
    const Entry* e = find(id);
    return e && !e->stopRequested;
}

size_t Routines::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->stopRequested; }));
}

bool Routines::anyWaiting() const {
    for (const auto& e : entries_) {
        if (!e->stopRequested && !e->routine.done()) return true;
    }
    return false;
}

bool Routines::anyWaiting(float timeScale) const {
    for (const auto& e : entries_) {
        if (e->stopRequested || e->routine.done()) continue;
        // Frozen game time only moves again through code that runs in a frame
        // anyway (a popup closing after a click).
        if (e->routine.handle().promise().wait.kind == WaitCondition::Kind::GameTime &&
            timeScale == 0) {
            continue;
        }
        return true;
    }
    return false;
}

void Routines::update(float scaledDelta, float unscaledDelta) {
    // Routines started during this update run their first step at start and
    // their waits from the next update on.
    std::vector<RoutineId> ids;
    ids.reserve(entries_.size());
    for (const auto& e : entries_) ids.push_back(e->id);
    for (const RoutineId id : ids) {
        Entry* e = find(id);
        if (!e || e->running || e->stopRequested) continue;
        if (e->skipStep) {
            e->skipStep = false;
            continue;
        }
        WaitCondition& w = e->routine.handle().promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitCondition::Kind::GameTime:
                w.remaining -= scaledDelta;
                ready = w.remaining <= kEpsilon;
                break;
            case WaitCondition::Kind::RealTime:
                w.remaining -= unscaledDelta;
                ready = w.remaining <= kEpsilon;
                break;
            case WaitCondition::Kind::Until:
                ready = !w.until || w.until();
                break;
            case WaitCondition::Kind::NextFrame:
            case WaitCondition::Kind::None:
                ready = true;
                break;
        }
        // The condition may have stopped this routine (or others).
        if (ready && find(id)) resume(id);
    }
    midFrame_ = false;
    // Started by this update's routines: their time starts now.
    for (const auto& e : entries_) e->skipStep = false;
}

}  // namespace tw
