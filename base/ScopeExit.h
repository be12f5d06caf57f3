#pragma once
// Runs an action when the scope ends, however it ends, unless it was released first: for
// one-off restores that have no resource of their own.

#include <utility>

template <class TAction>
class TScopeExit {
public:
    explicit TScopeExit(TAction action) : action_(std::move(action)) {}
    TScopeExit(TScopeExit&& other) noexcept
        : action_(std::move(other.action_)), active_(std::exchange(other.active_, false)) {}
    ~TScopeExit() {
        if (active_) action_();
    }
    TScopeExit& operator=(TScopeExit&&) = delete;

    // The action will not run.
    void Release() noexcept { active_ = false; }

private:
    TAction action_;
    bool active_ = true;
};
