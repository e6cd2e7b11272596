// Test fixture for the panel framework and its effects: the core fixture plus silent
// sound, input with hit testing and a gyroscope, a registry of probe panels that log
// their hooks, and frames that also advance sound.
#pragma once
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/ui/UIBasePanel.h"
#include "core/ui/UIManager.h"
#include "engine/Gyroscope.h"
#include "engine/HeadlessAudio.h"
#include "engine/Input.h"
#include "engine/Log.h"

// How a probe panel looks: with a scaling window, with a close button, its opacity.
struct ProbeLook {
    bool window = false;
    bool closeButton = false;
    float alpha = 1;  // the template's opacity
};

class UiFixture : public CoreFixture {
public:
    // A panel that logs each hook with the frame it ran in, and offers a button, an
    // optional window and an optional close button that hides the panel.
    class ProbePanel : public bingo::UIBasePanel {
    public:
        struct Call {
            std::string hook;
            int64_t frame;
            bingo::PanelArgs args;
            bingo::UIPanelID sender = bingo::UIPanelID::Main;
        };
        std::vector<Call> calls;
        engine::Button* button = nullptr;
        int taps = 0;

        void Awake() override {
            UIBasePanel::Awake();
            calls.push_back({"create", Frame(), {}});
        }
        void BeforeShowAnimation(const bingo::PanelArgs& a) override { calls.push_back({"before-show", Frame(), a}); }
        void AfterShowAnimation(const bingo::PanelArgs& a) override { calls.push_back({"after-show", Frame(), a}); }
        void BeforeCloseAnimation(const bingo::PanelArgs& a) override { calls.push_back({"before-close", Frame(), a}); }
        void AfterCloseAnimation(const bingo::PanelArgs& a) override { calls.push_back({"after-close", Frame(), a}); }
        void OnReceiveArgs(bingo::UIPanelID from, const bingo::PanelArgs& a) override {
            calls.push_back({"receive", Frame(), a, from});
        }
        std::vector<std::string> Hooks() const {
            std::vector<std::string> out;
            for (const auto& c : calls) out.push_back(c.hook);
            return out;
        }
        const Call* Last(const std::string& hook) const {
            for (auto it = calls.rbegin(); it != calls.rend(); ++it)
                if (it->hook == hook) return &*it;
            return nullptr;
        }
        static int64_t Frame() { return engine::Ctx().time->frameCount; }
    };

    UiFixture() {
        audio = std::make_unique<engine::HeadlessAudioSystem>();
        context.audio = audio.get();
        input = std::make_unique<engine::Input>(scene);
        context.input = input.get();
        context.gyroscope = &gyroscope;
        context.soundsDir = SoundsDir();
    }

    ~UiFixture() override {
        game.reset();
        ui.reset();
    }

    static std::string SoundsDir() {
        return (std::filesystem::path(BINGO_BINARY).parent_path() / "sounds").string();
    }

    // A template for a probe panel (full-screen, with a tappable "Button").
    static bingo::PanelTemplate Probe(ProbeLook look = {}) {
        return [look](engine::Node* root) -> bingo::UIBasePanel* {
            root->AddComponent<engine::CanvasGroup>()->alpha = look.alpha;
            engine::Node* window = root->AddChild("Window");
            window->SetSize({800, 800});
            window->AddComponent<engine::Image>();
            engine::Node* buttonNode = window->AddChild("Button");
            buttonNode->SetSize({200, 100});
            buttonNode->rect.anchoredPosition = {0, -200};
            buttonNode->AddComponent<engine::Image>();
            auto* button = buttonNode->AddComponent<engine::Button>();
            auto* panel = root->AddComponent<ProbePanel>();
            panel->button = button;
            button->onClick += [panel] { ++panel->taps; };
            if (look.window) panel->WindowRoot = window;
            if (look.closeButton) {
                engine::Node* close = window->AddChild("CloseButton");
                close->SetSize({100, 100});
                close->rect.anchoredPosition = {300, 300};
                close->AddComponent<engine::Image>();
                close->AddComponent<engine::Button>()->onClick += [panel] {
                    bingo::UIManager::Instance->HidePanel(panel);
                };
            }
            return panel;
        };
    }

    // Replaces the panel manager with one over `rows` (the old one's layers are removed).
    void UseScreens(std::vector<bingo::UIPanelData> rows) {
        ui.reset();
        for (const char* layer : {"MainRoot", "PanelRoot", "MessageTip", "FlightRoot"})
            while (engine::Node* n = FindLayer(layer)) {
                n->Destroy();
                scene.ReapDestroyed();
            }
        ui = std::make_unique<bingo::UIManager>(scene.Canvas(), std::move(rows));
    }

    ProbePanel* Probe(bingo::UIPanelID id) const { return dynamic_cast<ProbePanel*>(ui->GetPanel(id)); }

    // Whole frames of 1/60 s: behaviours, tweens, routines, layout, sound, end of frame.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Step(1);
            scene.UpdateLayout();
            audio->Update(time.unscaledDeltaTime);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * time.EffectiveFrameRate()))); }

    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::Input> input;
    engine::Gyroscope gyroscope;

private:
    engine::Node* FindLayer(const char* name) const {
        for (const auto& child : scene.Canvas()->Children())
            if (child->Name() == name && !child->IsDestroyed()) return child.get();
        return nullptr;
    }
};
