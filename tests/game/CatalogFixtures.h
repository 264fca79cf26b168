#pragma once
// Helpers of the catalogue tests: fixture files under tests/fixtures/catalogs and a switch that
// makes the resource folder the fixture catalogues, so that controllers load them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/Application.h"
#include "engine/testing/Harness.h"

namespace game::testing {

inline std::filesystem::path CatalogFixture(const std::string& relative) {
    return std::filesystem::path(FERROWICK_FIXTURES_DIR) / "catalogs" / relative;
}

inline std::string ReadCatalogFixture(const std::string& relative) {
    std::ifstream in(CatalogFixture(relative), std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + relative);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Resources are read from tests/fixtures/catalogs from now on; the data folder stays.
inline void UseFixtureCatalogs(engine::testing::TestWorld& world) {
    engine::ApplicationOptions options;
    options.assetsFolder = CatalogFixture("");
    options.dataFolder = world.dataFolder();
    options.platform = "Android";
    options.openUrls = false;
    engine::Application::Configure(options);
}

}  // namespace game::testing

#include <functional>
#include <vector>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/ui/UI.h"
#include "game/shell/DialogController.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"
#include "tests/game/GameTestWorld.h"

namespace game::testing {

// A dialog that records the arguments it was opened with.
struct RecordingDialog : DialogController {
    static inline std::vector<std::vector<std::string>> opened;
    void OnOpen(const std::vector<std::string>& arguments, std::function<void()> onClose) override {
        opened.push_back(arguments);
        DialogController::OnOpen(arguments, std::move(onClose));
    }
};

// A scene UI controller with recording dialogs registered under `names`.
class DialogStage {
public:
    explicit DialogStage(const std::vector<std::string>& names) {
        RecordingDialog::opened.clear();
        RegisterShellTemplates();
        RegisterUiTemplates();
        for (const auto& name : names)
            engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/" + name, [name] {
                engine::GameObject* go = MakeDialogShell(name);
                go->AddComponent<RecordingDialog>();
                return go;
            });
        engine::GameObject* root = engine::GameObject::Create("UI Root", nullptr, false);
        engine::GameObject::Create("Camera", root)->AddComponent<engine::Camera>();
        root->AddComponent<engine::ui::UIRoot>();
        root->SetActive(true);
        ui = engine::GameObject::Create("UI")->AddComponent<UIController>();
    }
    ~DialogStage() { engine::Resources::ClearTemplates(); }
    std::vector<std::string> OpenDialogs() const {
        std::vector<std::string> out;
        for (auto& d : UIController::Dialog::listDialogShowing)
            if (d) out.push_back(d->name());
        return out;
    }
    void CloseTop() { UIController::Dialog::listDialogShowing.back()->GetComponent<DialogController>()->Close(); }
    UIController* ui = nullptr;

private:
    game_testing::GameProcessStateGuard gameState_;  // no dialog layer before or after the stage
};

}  // namespace game::testing
