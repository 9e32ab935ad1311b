#pragma once
// A character that stands still while the kill camera follows a shot. Soldiers are frozen through
// the gameplay controller's register, civilians through the character registry's list; every other
// character (walkers, animals, shooters, wanderers) is found by this interface.

class Freezable {
 public:
  virtual ~Freezable() = default;
  virtual void Freeze() = 0;
  virtual void UnFreeze() = 0;
};
