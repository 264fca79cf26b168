/*
 * Drives an action from start through updates to end and tells the event bus about both ends. The
 * flags guard the order: updates count only between start and end. An ActionQueue is itself an
 * action, so each update of the queue moves its front entry on by one step.
 */
#include "framework/core/BaseAction.h"

#include <algorithm>

#include "framework/core/EventID.h"
#include "framework/core/QezEventManager.h"

namespace framework {

void BaseAction::StartAction(float gameTime) {
    if (isStarted_) return;
    startTime_ = lastUpdateTime_ = gameTime;
    // Set before the event goes out, so a handler that calls StartAction again returns at once.
    isStarted_ = true;
    QezEventManager::Inst()->SendEvent(EventID::Event_OnActionStart, std::make_shared<QezIntEventParam>(actionId_));
    OnStartActin();
}

void BaseAction::UpdateAction(float gameTime) {
    if (!isStarted_ || isEnded_) return;
    lastUpdateTime_ = gameTime;
    OnUpdateAction();
}

void BaseAction::EndAction(float gameTime) {
    if (isEnded_) return;
    endTime_ = gameTime;
    isEnded_ = true;
    QezEventManager::Inst()->SendEvent(EventID::Event_OnActionEnd, std::make_shared<QezIntEventParam>(actionId_));
    OnEndAction();
}

float DurationalAction::GetProgress() const {
    if (duration_ <= 0) return 1.0f;
    return std::clamp((lastUpdateTime_ - startTime_) / duration_, 0.0f, 1.0f);
}

void ActionQueue::RemoveAction(const std::shared_ptr<BaseAction>& action) {
    // Iterates over a copy, since handlers and hooks run by EndAction may change the queue.
    for (auto& queued : std::deque<std::shared_ptr<BaseAction>>(actionQueue_))
        if (queued == action) queued->EndAction(-1);
}

void ActionQueue::OnUpdateAction() {
    if (actionQueue_.empty()) return;
    std::shared_ptr<BaseAction> head = actionQueue_.front();
    auto dropHead = [&] {
        // A hook may have changed the front, so pop only the entry this step handled.
        if (!actionQueue_.empty() && actionQueue_.front() == head) actionQueue_.pop_front();
    };
    if (head->isEnded_) {
        dropHead();
        return;
    }
    if (!head->isStarted_) {
        head->StartAction(lastUpdateTime_);
        return;
    }
    head->lastUpdateTime_ = lastUpdateTime_;
    head->OnUpdateAction();
    if (head->IsActionEnd()) {
        head->EndAction(lastUpdateTime_);
        dropHead();
    }
}

}  // namespace framework
