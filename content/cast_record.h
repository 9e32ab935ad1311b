#pragma once
// Remembers the characters a level was built with, so that the report still lists those who died
// and were removed (their plain fields stay readable through the record's references).

#include "engine/game_object.h"

namespace content {

class CastRecord : public engine::Behaviour {
 public:
  CastRecord() = default;
  CastRecord(const CastRecord&) = default;
  // Each character's body and the behaviour that speaks for it (a ReportedCharacter), in building
  // order; entry i of one list goes with entry i of the other.
  engine::RefList<engine::GameObject> bodies;
  engine::RefList<engine::Behaviour> characters;
};

}  // namespace content
