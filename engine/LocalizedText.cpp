/*
 * Looks up a key with its variables and writes the result into the Text on the same node. The
 * setters and OnEnable end in Refresh, and Localization calls Refresh too for components
 * registered between OnEnable and OnDisable.
 */
#include "engine/LocalizedText.h"

#include "engine/Context.h"

namespace engine {

LocalizedText::~LocalizedText() {
    if (_registeredWith) _registeredWith->Unregister(this);
}

// A text that is not enabled still looks for a service through Ctx(), so setting its key can take
// effect before OnEnable.
Localization* LocalizedText::Service() const { return _registeredWith ? _registeredWith : Ctx().localization; }

void LocalizedText::SetKey(std::string key) {
    _key = std::move(key);
    Refresh();
}

void LocalizedText::SetVariable(const std::string& name, Localization::Value value) {
    _vars.insert_or_assign(name, std::move(value));
    Refresh();
}

void LocalizedText::SetVariables(Localization::Variables vars) {
    _vars = std::move(vars);
    Refresh();
}

void LocalizedText::Refresh() {
    if (_key.empty() || !GetNode()) return;
    Text* text = GetNode()->GetComponent<Text>();
    if (!text) return;
    Localization* loc = Service();
    if (!loc) return;
    text->text = loc->Format(_key, _vars);
}

void LocalizedText::OnEnable() {
    if (!_registeredWith) {
        _registeredWith = Ctx().localization;
        if (_registeredWith) _registeredWith->Register(this);
    }
    Refresh();
}

void LocalizedText::OnDisable() {
    if (_registeredWith) _registeredWith->Unregister(this);
    _registeredWith = nullptr;
}

// The copy starts unregistered and joins the service in its own OnEnable.
std::unique_ptr<Component> LocalizedText::Clone(const CloneMap&) const {
    auto copy = std::make_unique<LocalizedText>(_key);
    copy->_vars = _vars;
    copy->enabled = enabled;
    return copy;
}

}  // namespace engine
