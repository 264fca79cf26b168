#pragma once
// QezUIManager: the queue of open canvas panels. A panel is known by an integer key registered in
// UIConfigs (its template's address and its layer); the manager loads its template through
// QezResManager when it is first opened, places it under its layer's parent, and numbers the
// canvases of each layer from the layer's start so that the panel opened or raised last draws on
// top. Opening a queued panel again raises it and hands it new data. One key may be open several
// times under different signatures. A panel whose load fails stays queued without a panel; every
// lookup then reads nothing, and nothing of the caller's breaks.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "framework/ui/QezUIPanel.h"

namespace engine {
class Camera;
}

namespace framework {

struct UIConfig {
    UIConfig(int key, std::string resName, UILayer layer = UILayer::Panel)
        : uiKey(key), uiResName(std::move(resName)), uiLayer(layer) {}
    int uiKey;
    std::string uiResName;
    UILayer uiLayer;
};

class UIConfigs {
public:
    // A key registered twice keeps its first entry (logged as an error).
    static void AddUIConfig(const UIConfig& uiConfig);
    static const UIConfig* GetUIConfig(int uiKey);
    static void Clear();
};

struct UILayerConfig {
    UILayer layer = UILayer::Panel;
    engine::Ref<engine::GameObject> parent;
    int startSortingLayer = 0;
};

class QezUIManager : public engine::Component {
public:
    struct UIQueueItem {
        UIConfig uiConfig;
        engine::Ref<QezUIPanel> uiPanel;
        int sortingOrder = 0;
        QezPanelDataPtr uiData;
        engine::Ref<engine::ui::Canvas> uiCanvas;
        int signature = 1;

        void Open(QezPanelDataPtr data, int sig = 1);
        bool DataDirty(const QezPanelDataPtr& data, int sig) const;
        void ResetOrder(int order);
        void OnPanelLoaded(QezUIPanel* panel, engine::Camera* camera = nullptr);
        void SetUIPanel();
        void ActiveUI() {}
    };

    engine::Ref<engine::Camera> uiCamera;
    std::vector<UILayerConfig> layerConfigs;
    int uncloseUIPanelId = 0;

    static QezUIManager* Inst() { return inst_.get(); }
    static void OpenPanel(int uiKey, int signature = 1, QezPanelDataPtr data = nullptr);
    static void ClosePanel(int uiKey, int signature = 1);

    void OpenUI(int uiKey, int signature = 1, QezPanelDataPtr data = nullptr);
    // The newest item of that key and (when signature >= 0) that signature.
    void CloseUI(int uiKey, int signature);
    void CloseAllPanel(int uiKey) { CloseUI(uiKey, -1); }
    // Every item of that key, newest first.
    void CloseUI(int uiKey);
    void CloseUI(QezUIPanel* uiPanel);
    void CloseAll();
    void CloseAllExcept(int uiKey);
    QezUIPanel* GetPanel(int uiKey) const;
    QezUIPanel* GetTopPanel(UILayer layer) const;
    int GetTopint(UILayer layer) const;
    void RefreshUIQueue() {}
    const std::vector<std::shared_ptr<UIQueueItem>>& queue() const { return uiQueue; }

    void Awake() override;

private:
    const UILayerConfig* LayerConfig(UILayer layer) const;
    std::shared_ptr<UIQueueItem> Find(int uiKey, int signature) const;
    std::shared_ptr<UIQueueItem> Top(UILayer layer, int signature) const;
    void Renumber(UILayer layer);
    void LoadPanel(const std::shared_ptr<UIQueueItem>& item);
    void CloseItem(size_t index);

    std::vector<std::shared_ptr<UIQueueItem>> uiQueue;
    static inline engine::Ref<QezUIManager> inst_;
};

}  // namespace framework
