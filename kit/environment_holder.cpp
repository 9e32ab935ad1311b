/*
 * Registers itself on awake, replacing whichever holder was registered before.
 */
#include "kit/environment_holder.h"

#include "kit/kit_registry.h"

namespace kit {

void EnvironmentHolder::awake() { KitRegistry::setEnvironment(self<EnvironmentHolder>()); }

}  // namespace kit
