/*
 * Keeps one process-wide identity in a function-local static, built empty on first use; setting it
 * replaces the whole value, so references handed out earlier show the new one.
 */
#include "engine/AppIdentity.h"

#include <cstdlib>

namespace engine {
namespace {
AppIdentity& identity() {
    static AppIdentity current;
    return current;
}
}  // namespace

void SetAppIdentity(AppIdentity id) {
    identity() = std::move(id);
}
const AppIdentity& CurrentAppIdentity() {
    return identity();
}

const char* IdentityVariable(const std::string& name) {
    if (name.empty()) return nullptr;
    const char* value = std::getenv(name.c_str());
    return value && *value ? value : nullptr;
}

}  // namespace engine
