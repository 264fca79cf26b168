/*
 * Keeps one multicast handler per event id and delivers events to it, either at once or from a
 * queue drained in Update. Both ways end in ConsumeEvent, which looks the handler up at delivery
 * time, so a queued event reaches whoever is registered then, not when it was sent.
 */
#include "framework/core/QezEventManager.h"

namespace framework {

QezEventCallback& QezEventCallback::operator+=(const QezEventCallback& other) {
    // The copy lets a handler be added to itself: inserting from entries_ into entries_ would use
    // iterators that the insertion invalidates.
    const auto add = other.entries_;
    entries_.insert(entries_.end(), add.begin(), add.end());
    return *this;
}

bool QezEventCallback::RemoveLast(const QezEventCallback& other) {
    const size_t n = other.entries_.size();
    if (n == 0 || n > entries_.size()) return false;
    // Tries the latest position first; with 5 entries and n = 2, start runs from 3 down to 0. The
    // size check above keeps the unsigned subtraction from wrapping.
    for (size_t start = entries_.size() - n + 1; start-- > 0;) {
        bool match = true;
        for (size_t k = 0; k < n && match; ++k) match = entries_[start + k].SameAs(other.entries_[k]);
        if (match) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(start),
                           entries_.begin() + static_cast<std::ptrdiff_t>(start + n));
            return true;
        }
    }
    return false;
}

bool QezEventCallback::operator==(const QezEventCallback& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].SameAs(other.entries_[i])) return false;
    return true;
}

void QezEventManager::RegisterEvent(std::int32_t eventId, const QezEventCallback& callback) {
    if (callback.empty()) return;
    auto it = eventCallbackDict.find(eventId);
    if (it == eventCallbackDict.end()) {
        eventCallbackDict.emplace(eventId, callback);
        return;
    }
    // Registering again moves the callables to the end instead of doubling them: A, B, then A
    // leaves B, A.
    it->second.RemoveLast(callback);
    it->second += callback;
}

void QezEventManager::UnRegisterEvent(std::int32_t eventId, const QezEventCallback& callback) {
    auto it = eventCallbackDict.find(eventId);
    if (it == eventCallbackDict.end()) return;
    it->second.RemoveLast(callback);
    if (it->second.empty()) eventCallbackDict.erase(it);
}

void QezEventManager::SendEvent(std::int32_t eventId, QezEventParamPtr param) {
    eventList.push_back({eventId, std::move(param)});
}

void QezEventManager::SendEventNow(std::int32_t eventId, const QezEventParamPtr& param) {
    ConsumeEvent(eventId, param);
}

void QezEventManager::ConsumeEvent(std::int32_t eventId, const QezEventParamPtr& param) {
    auto it = eventCallbackDict.find(eventId);
    if (it == eventCallbackDict.end()) return;
    // A copy, because the handler may unregister itself and so erase the map entry while it runs.
    const QezEventCallback handler = it->second;
    handler(eventId, param);
}

void QezEventManager::Reset() {
    eventList.clear();
    eventCallbackDict.clear();
}

void QezEventManager::Update() {
    // The size is read anew on each turn, so a Reset from a handler ends the pass.
    for (size_t index = 0; index < eventList.size(); ++index) {
        const QezEvent ev = eventList[index];  // handlers may grow the list
        ConsumeEvent(ev.eventId, ev.param);
    }
    eventList.clear();
}

}  // namespace framework
