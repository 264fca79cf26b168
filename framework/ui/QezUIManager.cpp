/*
 * Keeps the open panels of all layers in one vector, oldest first; a layer's stack is simply its
 * items in that order. Opening queues an item, numbers its layer and stores the data before it
 * asks for the template, so an item exists before its panel does. When the template arrives, the
 * item is looked up again by key and signature and takes over the new panel. Closing drops the
 * item and destroys its panel object, if it has one.
 */
#include "framework/ui/QezUIManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Render.h"
#include "framework/ui/QezResManager.h"

namespace framework {

namespace {
std::map<int, UIConfig>& ConfigTable() {
    static std::map<int, UIConfig> table;
    return table;
}
}  // namespace

void UIConfigs::AddUIConfig(const UIConfig& uiConfig) {
    if (!ConfigTable().emplace(uiConfig.uiKey, uiConfig).second)
        engine::Log::Error("UIConfigs: the key " + std::to_string(uiConfig.uiKey) + " is registered already");
}
// The pointer leads into the table; map entries do not move, so it stays good while further keys
// are added, until Clear.
const UIConfig* UIConfigs::GetUIConfig(int uiKey) {
    auto it = ConfigTable().find(uiKey);
    return it == ConfigTable().end() ? nullptr : &it->second;
}
void UIConfigs::Clear() { ConfigTable().clear(); }

// ---- queue items ----

void QezUIManager::UIQueueItem::Open(QezPanelDataPtr data, int sig) {
    signature = sig;
    // Compare before storing: the panel is reopened only when the data changed, while the
    // signature is written to it either way. Without a panel yet, the data waits here for
    // OnPanelLoaded.
    if (DataDirty(data, sig)) {
        uiData = std::move(data);
        if (uiPanel) uiPanel->OpenUI(uiData);
    }
    if (uiPanel) SetUIPanel();
}

bool QezUIManager::UIQueueItem::DataDirty(const QezPanelDataPtr& data, int) const {
    return !SamePanelData(uiData, data);
}

// The number is kept even while no canvas exists; SetUIPanel applies it once the panel has loaded.
void QezUIManager::UIQueueItem::ResetOrder(int order) {
    sortingOrder = order;
    if (uiCanvas) uiCanvas->SetSortingOrder(order);
}

void QezUIManager::UIQueueItem::OnPanelLoaded(QezUIPanel* panel, engine::Camera* camera) {
    uiPanel = engine::Ref<QezUIPanel>::From(panel);
    uiCanvas = engine::Ref<engine::ui::Canvas>::From(panel->canvas());
    if (camera && uiCanvas) uiCanvas->SetWorldCamera(camera);
    engine::Log::Info("==== 1 On Panel Loaded: " + panel->gameObject()->name());
    panel->SetData(uiData);
    SetUIPanel();
}

void QezUIManager::UIQueueItem::SetUIPanel() {
    if (uiCanvas) uiCanvas->SetSortingOrder(sortingOrder);
    if (!uiPanel) return;
    uiPanel->uiKey = uiConfig.uiKey;
    uiPanel->PanelLayer = uiConfig.uiLayer;
    uiPanel->Signature = signature;
}

// ---- manager ----

void QezUIManager::Awake() {
    gameObject()->DontDestroyOnLoad();
    inst_ = engine::Ref<QezUIManager>::From(this);
}

void QezUIManager::OpenPanel(int uiKey, int signature, QezPanelDataPtr data) {
    if (auto* m = Inst()) m->OpenUI(uiKey, signature, std::move(data));
    else engine::Log::Error("QezUIManager: no manager to open " + std::to_string(uiKey));
}
void QezUIManager::ClosePanel(int uiKey, int signature) {
    if (auto* m = Inst()) m->CloseUI(uiKey, signature);
}

const UILayerConfig* QezUIManager::LayerConfig(UILayer layer) const {
    for (const auto& c : layerConfigs)  // the first entry of a layer wins
        if (c.layer == layer) return &c;
    return nullptr;
}

std::shared_ptr<QezUIManager::UIQueueItem> QezUIManager::Find(int uiKey, int signature) const {
    for (const auto& item : uiQueue)
        if (item->uiConfig.uiKey == uiKey && item->signature == signature) return item;
    return nullptr;
}

std::shared_ptr<QezUIManager::UIQueueItem> QezUIManager::Top(UILayer layer, int signature) const {
    for (auto it = uiQueue.rbegin(); it != uiQueue.rend(); ++it)
        if ((*it)->uiConfig.uiLayer == layer && (*it)->signature == signature) return *it;
    return nullptr;
}

// Gives the layer's items consecutive orders in queue order: with a start of 100, three items get
// 100, 101 and 102, and raising the first makes it 102 and moves the others down by one. A layer
// without a configuration counts from -1.
void QezUIManager::Renumber(UILayer layer) {
    const UILayerConfig* lc = LayerConfig(layer);
    int n = lc ? lc->startSortingLayer : -1;
    for (auto& item : uiQueue)
        if (item->uiConfig.uiLayer == layer) item->ResetOrder(n++);
}

void QezUIManager::OpenUI(int uiKey, int signature, QezPanelDataPtr data) {
    auto item = Find(uiKey, signature);
    const UIConfig* config = UIConfigs::GetUIConfig(uiKey);
    if (item) {
        // Already on top among its signature's items in the layer, with equal data: nothing to do.
        // A lower place or different data leads to the raise below.
        if (Top(item->uiConfig.uiLayer, signature) == item && !item->DataDirty(data, signature)) return;
        uiQueue.erase(std::find(uiQueue.begin(), uiQueue.end(), item));
        uiQueue.push_back(item);
        // Renumber before Open, so the canvas already has its new order when the panel's OpenUI
        // runs.
        Renumber(item->uiConfig.uiLayer);
        item->Open(std::move(data), signature);
        return;
    }
    if (!config) {
        engine::Log::Error("未找到" + std::to_string(uiKey) + "的配置");
        return;
    }
    item = std::make_shared<UIQueueItem>(UIQueueItem{*config, {}, 0, nullptr, {}, signature});
    uiQueue.push_back(item);
    Renumber(config->uiLayer);
    item->Open(std::move(data), signature);
    // Comes last because the callback looks the item up in the queue, where it must already stand
    // with its data and order.
    LoadPanel(item);
}

void QezUIManager::LoadPanel(const std::shared_ptr<UIQueueItem>& item) {
    // The callback holds a Ref, the key and the signature instead of the item: the manager may be
    // gone, or the panel closed, by the time the template arrives.
    auto self = engine::Ref<QezUIManager>::From(this);
    const int key = item->uiConfig.uiKey, sig = item->signature;
    const std::string address = item->uiConfig.uiResName;
    QezResManager::Inst()->LoadAssetAsync(
        address, AssetType::Template, [self, key, sig, address](const QezAssetPtr& asset) {
            if (!self) return;
            if (!asset) {
                // The item stays queued without a panel; lookups read nothing.
                engine::Log::Error("QezUIManager: the panel template \"" + address + "\" did not load");
                return;
            }
            engine::GameObject* copy = asset->Instantiate(self->gameObject());
            if (!copy) return;
            // No item means the panel was closed while loading; the fresh copy is then destroyed,
            // as no queue entry could close it.
            auto owner = self->Find(key, sig);
            auto* panel = copy->GetComponent<QezUIPanel>();
            if (!owner || !panel) {
                if (owner && !panel) engine::Log::Error("QezUIManager: \"" + address + "\" holds no QezUIPanel");
                engine::Object::Destroy(copy);
                return;
            }
            owner->OnPanelLoaded(panel, self->uiCamera.get());
            if (const UILayerConfig* lc = self->LayerConfig(owner->uiConfig.uiLayer); lc && lc->parent)
                copy->transform()->SetParent(lc->parent->transform(), false);
            else engine::Log::Error("QezUIManager: no parent configured for the layer of \"" + address + "\"");
        });
}

// The local copy keeps the item alive after the erase, so its panel can still be reached.
void QezUIManager::CloseItem(size_t index) {
    auto item = uiQueue[index];
    uiQueue.erase(uiQueue.begin() + static_cast<std::ptrdiff_t>(index));
    if (item->uiPanel) engine::Object::Destroy(item->uiPanel->gameObject());
}

void QezUIManager::CloseUI(int uiKey, int signature) {
    for (size_t i = uiQueue.size(); i-- > 0;) {
        const auto& item = uiQueue[i];
        if (item->uiConfig.uiKey == uiKey && (signature < 0 || item->signature == signature)) {
            CloseItem(i);
            return;
        }
    }
}

void QezUIManager::CloseUI(int uiKey) {
    // Going backwards, an erase shifts only entries already checked, so none is skipped.
    for (size_t i = uiQueue.size(); i-- > 0;)
        if (uiQueue[i]->uiConfig.uiKey == uiKey) CloseItem(i);
}

void QezUIManager::CloseUI(QezUIPanel* uiPanel) {
    for (size_t i = 0; i < uiQueue.size(); ++i)
        if (uiPanel && uiQueue[i]->uiPanel.get() == uiPanel) {
            CloseItem(i);
            return;
        }
}

void QezUIManager::CloseAll() {
    // Emptied before the first Destroy, so whatever reacts to a panel going away sees no open
    // items.
    auto items = std::move(uiQueue);
    uiQueue.clear();
    for (auto& item : items)
        if (item->uiPanel) engine::Object::Destroy(item->uiPanel->gameObject());
}

// Protection by uncloseUIPanelId is tested first and applies only above 0. With it at 7, a queue
// of keys 5, 7, 5, 9 and uiKey 5 keeps the 7 and the first 5, destroys the panels of the other
// two, and leaves the order 7, 5.
void QezUIManager::CloseAllExcept(int uiKey) {
    std::shared_ptr<UIQueueItem> keptProtected, keptKey;
    for (size_t i = 0; i < uiQueue.size(); ++i) {
        auto& item = uiQueue[i];
        if (uncloseUIPanelId > 0 && item->uiConfig.uiKey == uncloseUIPanelId) {
            // The last one survives; an earlier one leaves the queue, so its panel goes too
            // instead of staying on screen with nothing that could close it.
            if (keptProtected && keptProtected->uiPanel) engine::Object::Destroy(keptProtected->uiPanel->gameObject());
            keptProtected = item;
            continue;
        }
        if (!keptKey && item->uiConfig.uiKey == uiKey) {
            keptKey = item;
            continue;
        }
        if (item->uiPanel) engine::Object::Destroy(item->uiPanel->gameObject());
        else engine::Log::Info("UIQueue[" + std::to_string(i) + "].uiPanel is NULL >>>>>>>>>>>>>");
    }
    uiQueue.clear();
    if (keptProtected) uiQueue.push_back(keptProtected);
    if (keptKey) uiQueue.push_back(keptKey);
}

QezUIPanel* QezUIManager::GetPanel(int uiKey) const {
    for (const auto& item : uiQueue)
        if (item->uiConfig.uiKey == uiKey && item->uiPanel) return item->uiPanel.get();
    return nullptr;
}

// The newest item decides alone: while it has no panel the result is null, even with loaded panels
// beneath it. GetPanel instead skips such items and returns the key's oldest loaded one.
QezUIPanel* QezUIManager::GetTopPanel(UILayer layer) const {
    for (auto it = uiQueue.rbegin(); it != uiQueue.rend(); ++it)
        if ((*it)->uiConfig.uiLayer == layer) return (*it)->uiPanel.get();
    return nullptr;
}

int QezUIManager::GetTopint(UILayer layer) const {
    for (auto it = uiQueue.rbegin(); it != uiQueue.rend(); ++it)
        if ((*it)->uiConfig.uiLayer == layer) return (*it)->uiConfig.uiKey;
    return -1;
}

}  // namespace framework
