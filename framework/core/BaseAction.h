#pragma once
// Timed actions driven by their owner with the current game time. An action is started and
// ended at most once each; the bus announces both (Event_OnActionStart / Event_OnActionEnd with
// the action's id).
#include <cstdint>
#include <deque>
#include <memory>

namespace framework {

class ActionQueue;

class BaseAction {
public:
    BaseAction(std::int32_t actionId, std::int32_t actionType) : actionType_(actionType), actionId_(actionId) {}
    virtual ~BaseAction() = default;

    void StartAction(float gameTime);
    void UpdateAction(float gameTime);
    void EndAction(float gameTime);

    std::int32_t actionType() const { return actionType_; }
    std::int32_t actionId() const { return actionId_; }
    float startTime() const { return startTime_; }
    float lastUpdateTime() const { return lastUpdateTime_; }
    float endTime() const { return endTime_; }
    bool isStarted() const { return isStarted_; }
    bool isEnded() const { return isEnded_; }

    virtual bool IsActionEnd() { return false; }

protected:
    friend class ActionQueue;
    virtual void OnStartActin() {}
    virtual void OnUpdateAction() {}
    virtual void OnEndAction() {}

    std::int32_t actionType_;
    std::int32_t actionId_;
    float startTime_ = 0, lastUpdateTime_ = 0, endTime_ = 0;
    bool isStarted_ = false, isEnded_ = false;
};

class DurationalAction : public BaseAction {
public:
    DurationalAction(std::int32_t actionId, std::int32_t actionType, float duration)
        : BaseAction(actionId, actionType), duration_(duration) {}
    float duration() const { return duration_; }
    // Elapsed share of the duration, clamped to 0..1 (1 for a duration of 0 or less).
    float GetProgress() const;
    bool IsActionEnd() override { return duration_ <= lastUpdateTime_ - startTime_; }

private:
    float duration_;
};

// Runs its actions one after the other, one step per update; it never ends by itself.
class ActionQueue : public BaseAction {
public:
    ActionQueue(std::int32_t actionId, std::int32_t actionType) : BaseAction(actionId, actionType) {}

    void AddAction(std::shared_ptr<BaseAction> action) { actionQueue_.push_back(std::move(action)); }
    bool IsEmpty() const { return actionQueue_.empty(); }
    // Ends every queued entry that is this action (end time -1); it is dropped when it reaches
    // the head.
    void RemoveAction(const std::shared_ptr<BaseAction>& action);
    const std::deque<std::shared_ptr<BaseAction>>& actionQueue() const { return actionQueue_; }

protected:
    void OnUpdateAction() override;
    void OnEndAction() override {}

private:
    std::deque<std::shared_ptr<BaseAction>> actionQueue_;
};

}  // namespace framework
