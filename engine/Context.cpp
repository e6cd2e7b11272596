/*
 * Keeps a plain, unowned pointer to the current context; while it is null, Ctx() throws and
 * TryCtx() returns null.
 */
#include "engine/Context.h"

#include <stdexcept>

namespace engine {
namespace {
Context* g_context = nullptr;
}

Context& Ctx() {
    if (!g_context) throw std::logic_error("engine context used before it was installed");
    return *g_context;
}

Context* TryCtx() { return g_context; }

void SetContext(Context* context) { g_context = context; }

}  // namespace engine
