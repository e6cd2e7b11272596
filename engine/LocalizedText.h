// Keeps a node's Text showing one string of the tables with its variables filled in,
// rewritten whenever a variable, the key or the locale changes, and when it is enabled.
#pragma once
#include <string>

#include "engine/Localization.h"
#include "engine/Scene.h"

namespace engine {

class LocalizedText : public Component {
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string key) : _key(std::move(key)) {}
    ~LocalizedText() override;

    void SetKey(std::string key);
    const std::string& Key() const { return _key; }
    void SetVariable(const std::string& name, Localization::Value value);
    void SetVariables(Localization::Variables vars);
    const Localization::Variables& Variables() const { return _vars; }
    // Writes the current string into the node's Text (nothing without a key or a Text).
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrames() const override { return false; }  // changes with the locale or its variables only
    std::unique_ptr<Component> Clone(const CloneMap&) const override;

private:
    friend class Localization;
    Localization* Service() const;

    std::string _key;
    Localization::Variables _vars;
    Localization* _registeredWith = nullptr;  // set while enabled, to follow locale changes
};

}  // namespace engine
