#include "game/frontend/vehicle_selection.h"

void VehicleSelection::awake() { instance = self<VehicleSelection>(); }

int VehicleSelection::Selected() { return instance.assigned() ? instance->PlayerID : -1; }
